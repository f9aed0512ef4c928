# JUCE's modules are compiled once, into the static library rx310core that the
# app and every test link (src/CMakeLists.txt adds the program's own sources).
find_package(JUCE 7.0.5 CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(HIDAPI REQUIRED IMPORTED_TARGET hidapi-hidraw)
pkg_check_modules(OPENSSL REQUIRED IMPORTED_TARGET libcrypto)
# Outside XML is read with expat (src/base/UntrustedXml.cpp).
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
# Debian builds JUCE against the system image and web libraries.
pkg_check_modules(JUCE_SYSTEM_DEPS REQUIRED IMPORTED_TARGET libpng libjpeg libcurl)
find_library(RESAMPLE_LIBRARY NAMES resample REQUIRED)
find_path(RESAMPLE_INCLUDE_DIR NAMES libresample.h REQUIRED)

# Settings every target of the program shares.
add_library(rx310_settings INTERFACE)
target_compile_definitions(rx310_settings INTERFACE
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_USE_CURL=1
  JUCE_WEB_BROWSER=0
  JUCE_USE_FLAC=0
  JUCE_USE_OGGVORBIS=0
  JUCE_USE_MP3AUDIOFORMAT=0
  JUCE_USE_LAME_AUDIO_FORMAT=0
  JUCE_USE_WINDOWS_MEDIA_FORMAT=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_STANDALONE_APPLICATION=1
  JUCE_REPORT_APP_USAGE=0
  JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
  RX310_VERSION_STRING="${PROJECT_VERSION}"
  RX310_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  RX310_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  RX310_VERSION_PATCH=${PROJECT_VERSION_PATCH})
target_compile_features(rx310_settings INTERFACE cxx_std_20)
# -pthread on every object, not only on those whose libraries ask for it
# (hidapi, libsecret): clang refuses a precompiled header built without it.
target_compile_options(rx310_settings INTERFACE -pthread)
target_link_options(rx310_settings INTERFACE -pthread)
