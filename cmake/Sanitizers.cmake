# RX310_SANITIZE: "", "address" (ASan + UBSan) or "thread" (TSan).
set(RX310_SANITIZE "" CACHE STRING "Sanitizer build: address or thread")
if(RX310_SANITIZE STREQUAL "address")
  # JUCE 7.0.5 copies an empty MemoryBlock (inside every juce::URL copy) with
  # memcpy (nullptr, nullptr, 0): harmless, but flagged as a null argument.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=nonnull-attribute
                      -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(RX310_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
# Line tables are all a sanitizer report needs to name files and lines; full
# debug information only makes every object and link of these builds slower.
if(RX310_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-gline-tables-only)
endif()
