# Every build (release, sanitizers, fuzzers) compiles through ccache when it is
# installed. The sloppiness lets it cache sources built with a precompiled
# header (cmake/Precompile.cmake).
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(RX310_CCACHE ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${RX310_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${RX310_CCACHE})
endif()
