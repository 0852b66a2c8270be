# Cross-builds the Windows programs (x86-64) with Debian's mingw-w64, posix
# thread model. The tests run under Wine through the emulator below.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUIZDECK_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUIZDECK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUIZDECK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QUIZDECK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUIZDECK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything static: the programs run from an unpacked folder with no DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(QUIZDECK_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT QUIZDECK_WINE)
  find_program(QUIZDECK_WINE NAMES wine64 wine)
endif()
if(QUIZDECK_WINE)
  # Programs of the build (the tests) run in a private Wine prefix of the
  # build folder's own, made on first use.
  get_filename_component(QUIZDECK_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run ABSOLUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUIZDECK_WINE_RUN} ${CMAKE_BINARY_DIR}/wine-prefix)
endif()

# Quizdeck's own project (not CMake's test projects) brings the libraries for
# Anki packages, built for Windows from Debian's sources, at the end of project().
set(CMAKE_PROJECT_Quizdeck_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-libraries.cmake)
