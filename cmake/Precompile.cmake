# Nearly every source of the program and its tests includes JUCE's GUI module,
# whose headers take seconds to parse: they are parsed once instead.
option(RX310_PRECOMPILE_HEADERS "Precompile JUCE's and the standard headers" ON)

# rx310_precompile(target [headers...]): target gets its own precompiled header.
# rx310_precompile(target REUSE_FROM other): target uses other's (same flags).
function(rx310_precompile target)
  if(NOT RX310_PRECOMPILE_HEADERS)
    return()
  endif()
  if(ARGV1 STREQUAL "REUSE_FROM")
    target_precompile_headers(${target} REUSE_FROM ${ARGV2})
  else()
    target_precompile_headers(${target} PRIVATE
      <juce_gui_basics/juce_gui_basics.h>
      <juce_audio_formats/juce_audio_formats.h>
      <algorithm> <array> <atomic> <functional> <map> <memory> <mutex> <optional> <string> <vector>
      ${ARGN})
  endif()
  # Without a timestamp in the header, ccache can reuse what was built from it.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
endfunction()

# Several sources of a target compiled as one object: each object pays for
# loading the precompiled header and instantiating the same JUCE templates, so
# fewer, larger objects cost much less on a cold machine.
option(RX310_UNITY "Compile the project's targets in batches of sources" ON)
set(RX310_UNITY_BATCH 6 CACHE STRING "Sources per batch of a unity build")
function(rx310_unity target)
  if(RX310_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${RX310_UNITY_BATCH})
  endif()
endfunction()

# The same for a library of several folders, batched within each folder: the
# file-local helpers and `using namespace` lines of one folder never meet
# another folder's in one object.
function(rx310_unity_by_folder target)
  if(NOT RX310_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    get_filename_component(dir ${source} DIRECTORY)
    file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${dir})
    string(MAKE_C_IDENTIFIER "${dir}" key)
    if(NOT DEFINED n_${key})
      set(n_${key} 0)
    endif()
    math(EXPR batch "${n_${key}} / ${RX310_UNITY_BATCH}")
    math(EXPR n_${key} "${n_${key}} + 1")
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${key}_${batch})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
