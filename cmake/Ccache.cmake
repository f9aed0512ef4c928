# Every build (release, sanitizers, fuzzers) compiles through ccache when it is
# installed. The sloppiness lets it cache sources built with a precompiled
# header (cmake/Precompile.cmake); the base folder and the unhashed working
# folder let a fresh clone elsewhere reuse what another clone compiled.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(RX310_CCACHE ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${RX310_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${RX310_CCACHE})
endif()
