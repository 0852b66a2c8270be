# Libraries built from Debian's source trees (scripts/debian-sources) for a
# system Debian has no -dev package for: the parts that do not depend on the
# target. Included by a recipe project; each function adds one static
# library and installs it with its headers, laid out as Debian's -dev
# package lays them out.

# SQLite: the amalgamation, made from the source tree on the build machine
# (its generators are native programs and Tcl scripts), then compiled for
# the target. Sets sqlite_version.
function(quizdeck_sqlite_from_debian target source)
  set(amalgamation ${CMAKE_CURRENT_BINARY_DIR}/amalgamation)
  find_program(QUIZDECK_TCLSH NAMES tclsh8.6 tclsh REQUIRED)
  add_custom_command(
    OUTPUT ${amalgamation}/sqlite3.c ${amalgamation}/sqlite3.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${amalgamation}
    COMMAND sh -c "cd '${amalgamation}' && env -u CC -u CFLAGS -u LDFLAGS -u AR -u RANLIB sh '${source}/configure' --disable-tcl TCLSH_CMD='${QUIZDECK_TCLSH}' >configure.log && make -s sqlite3.c sqlite3.h >make.log"
    COMMENT "Making SQLite's amalgamation from Debian's source tree"
    VERBATIM)
  add_library(${target} STATIC ${amalgamation}/sqlite3.c)
  target_include_directories(${target} PRIVATE ${amalgamation})
  install(TARGETS ${target} ARCHIVE DESTINATION lib)
  install(FILES ${amalgamation}/sqlite3.h DESTINATION include)
  file(READ ${source}/VERSION version)
  string(STRIP "${version}" version)
  set(sqlite_version ${version} PARENT_SCOPE)
endfunction()

# zstd: the common and decompression halves (packages are only ever read),
# in C (its x86-64 assembly is for ELF and Mach-O only). Sets zstd_version.
function(quizdeck_zstd_decompression_from_debian target source)
  set(lib ${source}/lib)
  file(GLOB sources ${lib}/common/*.c ${lib}/decompress/*.c)
  add_library(${target} STATIC ${sources})
  target_compile_definitions(${target} PRIVATE ZSTD_DISABLE_ASM XXH_NAMESPACE=ZSTD_ ZSTD_MULTITHREAD=0)
  install(TARGETS ${target} ARCHIVE DESTINATION lib)
  install(FILES ${lib}/zstd.h ${lib}/zstd_errors.h ${lib}/zdict.h DESTINATION include)
  file(STRINGS ${lib}/zstd.h lines REGEX "#define ZSTD_VERSION_(MAJOR|MINOR|RELEASE) ")
  string(REGEX REPLACE ".*MAJOR +([0-9]+).*MINOR +([0-9]+).*RELEASE +([0-9]+).*" "\\1.\\2.\\3" version "${lines}")
  set(zstd_version ${version} PARENT_SCOPE)
endfunction()

# expat: its three sources, configured as Debian's libexpat is (XML
# namespaces, DTDs and general entities compiled in, so that expat's own
# limits on entity expansion hold), a static archive (XML_STATIC). `source`
# is the expat folder of the source tree. Sets expat_version.
function(quizdeck_expat_from_debian target source)
  set(lib ${source}/lib)
  set(config ${CMAKE_CURRENT_BINARY_DIR}/expat-config)
  file(WRITE ${config}/expat_config.h
       "/* Written by Quizdeck's library recipe for expat. */\n"
       "#ifndef EXPAT_CONFIG_H\n#define EXPAT_CONFIG_H 1\n"
       "#define BYTEORDER 1234\n#define XML_NS 1\n#define XML_DTD 1\n#define XML_GE 1\n"
       "#define XML_CONTEXT_BYTES 1024\n#define HAVE_STDINT_H 1\n#define HAVE_STDLIB_H 1\n#define HAVE_STRING_H 1\n"
       "#endif\n")
  add_library(${target} STATIC ${lib}/xmlparse.c ${lib}/xmlrole.c ${lib}/xmltok.c)
  target_include_directories(${target} PRIVATE ${config} ${lib})
  target_compile_definitions(${target} PRIVATE XML_STATIC)
  install(TARGETS ${target} ARCHIVE DESTINATION lib)
  install(FILES ${lib}/expat.h ${lib}/expat_external.h DESTINATION include)
  file(STRINGS ${lib}/expat.h lines REGEX "#define XML_(MAJOR|MINOR|MICRO)_VERSION ")
  string(REGEX REPLACE ".*MAJOR_VERSION +([0-9]+).*MINOR_VERSION +([0-9]+).*MICRO_VERSION +([0-9]+).*" "\\1.\\2.\\3"
         version "${lines}")
  set(expat_version ${version} PARENT_SCOPE)
endfunction()
