# Run at the end of the Windows build's project(): brings the libraries for
# Anki packages and spreadsheets (minizip, SQLite, zstd, expat) built for
# Windows from Debian's source packages, and points pkg-config at them, so
# that import/ finds them as it finds Debian's -dev packages on Linux.
#
# They are built once per source version, toolchain and recipe, into
# ${XDG_CACHE_HOME:-~/.cache}/quizdeck/mingw-w64-x86_64/KEY; every later
# configure, in any build folder, reuses that at once.
if(DEFINED QUIZDECK_ANKI_PACKAGES AND NOT QUIZDECK_ANKI_PACKAGES AND
   DEFINED QUIZDECK_WORKBOOKS AND NOT QUIZDECK_WORKBOOKS)
  return()
endif()

execute_process(
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/debian-sources minizip sqlite3 libzstd expat
  OUTPUT_VARIABLE trees RESULT_VARIABLE failed ERROR_VARIABLE why OUTPUT_STRIP_TRAILING_WHITESPACE)
if(failed)
  message(FATAL_ERROR "The Windows build reads Anki packages and spreadsheets with minizip, SQLite, zstd and "
                      "expat built from Debian's source packages, and scripts/debian-sources could not bring them:\n"
                      "${why}\nConfigure with -DQUIZDECK_ANKI_PACKAGES=OFF -DQUIZDECK_WORKBOOKS=OFF for a build "
                      "without them.")
endif()
string(REPLACE "\n" ";" trees "${trees}")
list(GET trees 0 minizip_source)
list(GET trees 1 sqlite_source)
list(GET trees 2 zstd_source)
list(GET trees 3 expat_source)

# The key: each tree's source package and version (its folder's name), the
# compiler, and the recipe.
set(recipe ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-libraries)
set(key_text "")
foreach(file CMakeLists.txt minizip.pc.in sqlite3.pc.in libzstd.pc.in expat.pc.in ../debian-source-libraries.cmake)
  file(SHA256 ${recipe}/${file} hash)
  string(APPEND key_text ${hash})
endforeach()
foreach(tree IN LISTS trees)
  get_filename_component(versioned ${tree} DIRECTORY)
  get_filename_component(versioned ${versioned} NAME)
  string(APPEND key_text ${versioned})
endforeach()
string(APPEND key_text ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER_VERSION})
string(SHA256 key "${key_text}")
string(SUBSTRING ${key} 0 16 key)
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(cache_home $ENV{XDG_CACHE_HOME})
else()
  set(cache_home $ENV{HOME}/.cache)
endif()
set(QUIZDECK_WINDOWS_LIBRARIES ${cache_home}/quizdeck/mingw-w64-x86_64/${key})
set(prefix ${QUIZDECK_WINDOWS_LIBRARIES}/prefix)

if(NOT EXISTS ${prefix}/done)
  # One build at a time; another configure waiting here then finds it done.
  file(MAKE_DIRECTORY ${QUIZDECK_WINDOWS_LIBRARIES})
  file(LOCK ${QUIZDECK_WINDOWS_LIBRARIES}/lock GUARD PROCESS TIMEOUT 900)
  if(NOT EXISTS ${prefix}/done)
    message(STATUS "Building minizip, SQLite, zstd and expat for Windows from Debian's sources (once; cached in ${QUIZDECK_WINDOWS_LIBRARIES})")
    file(REMOVE_RECURSE ${QUIZDECK_WINDOWS_LIBRARIES}/build ${prefix})
    include(ProcessorCount)
    ProcessorCount(cores)
    if(cores GREATER 6)
      set(cores 6)
    endif()
    foreach(step
        "${CMAKE_COMMAND};-S;${recipe};-B;${QUIZDECK_WINDOWS_LIBRARIES}/build;-DCMAKE_BUILD_TYPE=Release;-DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE};-DCMAKE_INSTALL_PREFIX=${prefix};-DQUIZDECK_MINIZIP_SOURCE=${minizip_source};-DQUIZDECK_SQLITE_SOURCE=${sqlite_source};-DQUIZDECK_ZSTD_SOURCE=${zstd_source};-DQUIZDECK_EXPAT_SOURCE=${expat_source}/expat"
        "${CMAKE_COMMAND};--build;${QUIZDECK_WINDOWS_LIBRARIES}/build;-j;${cores}"
        "${CMAKE_COMMAND};--install;${QUIZDECK_WINDOWS_LIBRARIES}/build")
      execute_process(COMMAND ${step} RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
      if(failed)
        message(FATAL_ERROR "Building the Windows libraries failed:\n${log}")
      endif()
    endforeach()
    file(WRITE ${prefix}/done "${trees}\n")
  endif()
  file(LOCK ${QUIZDECK_WINDOWS_LIBRARIES}/lock RELEASE)
endif()

# A build folder configured against another key (an older recipe or source
# version) forgets what it found there, and pkg-config is asked again.
get_cmake_property(cached CACHE_VARIABLES)
foreach(variable IN LISTS cached)
  if(("$CACHE{${variable}}" MATCHES "/quizdeck/mingw-w64-x86_64/" AND
      NOT "$CACHE{${variable}}" MATCHES "/quizdeck/mingw-w64-x86_64/${key}/") OR
     ("$CACHE{${variable}}" MATCHES "\\.dll\\.a$" AND variable MATCHES "^pkgcfg_lib_"))
    unset(${variable} CACHE)
    foreach(module MINIZIP SQLITE3 LIBZSTD EXPAT)
      unset(__pkg_config_checked_${module} CACHE)
    endforeach()
  endif()
endforeach()

# pkg-config reads only the libraries built for Windows, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${prefix}/lib/pkgconfig:${CMAKE_FIND_ROOT_PATH}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
list(APPEND CMAKE_FIND_ROOT_PATH ${prefix})
# The programs are linked statically: a library named by a pkg-config file
# (zlib, for minizip) must be found as its static archive, never as the import
# library of a DLL (libz.dll.a) that a Windows machine would not have.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
