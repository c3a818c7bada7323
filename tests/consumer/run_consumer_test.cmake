# Makes a ZemLogin package from a build tree or a release archive, then
# configures, builds and runs the consumer project against it.
#   cmake -DBUILD_DIR=... | -DARCHIVE=zemlogin-<version>-<platform>.zip|.tar.gz
#         -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=...
#         [-DCONFIG=...] [-DCXX_COMPILER=...] [-DCXX_FLAGS=...] [-DLINKER_FLAGS=...]
#         [-DMAKE_PROGRAM=...] [-DTOOLCHAIN=... | -DMINGW_TRIPLE=...] [-DEMULATOR=...]
#         -P run_consumer_test.cmake
# BUILD_DIR: installs the build tree into a fresh prefix. ARCHIVE: unpacks the
# archive into an empty folder, checks what it ships, and also runs the consumer
# with the archive's simulated SDK deployed beside the bridge. TOOLCHAIN: the
# project's own toolchain file, the package named by ZemLogin_DIR. MINGW_TRIPLE:
# an ordinary toolchain file for that triple (mingw-toolchain.cmake.in), which
# finds the package through CMAKE_FIND_ROOT_PATH alone.
cmake_minimum_required(VERSION 3.25)
foreach(var SOURCE_DIR WORK_DIR GENERATOR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_consumer_test: ${var} not given")
  endif()
endforeach()
if(NOT BUILD_DIR AND NOT ARCHIVE)
  message(FATAL_ERROR "run_consumer_test: BUILD_DIR or ARCHIVE not given")
endif()
if(NOT CONFIG)
  set(CONFIG Release)
endif()
set(windows OFF)
if(TOOLCHAIN MATCHES "mingw" OR MINGW_TRIPLE OR ARCHIVE MATCHES "-win(32|64)\\.zip$")
  set(windows ON)
endif()

function(run step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "consumer test: ${step} failed (${rc}):\n${out}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

function(require_files root)
  foreach(required IN LISTS ARGN)
    if(NOT EXISTS "${root}/${required}")
      file(GLOB_RECURSE present RELATIVE "${root}" "${root}/*")
      message(FATAL_ERROR "consumer test: ${required} missing; the package holds:\n${present}")
    endif()
  endforeach()
endfunction()

# Every relative link of the archive's documents names a file the archive holds.
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/ZemLoginArchiveLinks.cmake")
function(require_links_inside root)
  file(GLOB_RECURSE documents RELATIVE "${root}" "${root}/*.md")
  foreach(document IN LISTS documents)
    file(READ "${root}/${document}" text)
    cmake_path(GET document PARENT_PATH folder)
    zemlogin_markdown_links("${text}" links)
    foreach(link IN LISTS links)
      zemlogin_markdown_link_parts("${link}" "${folder}" label target anchor)
      if(target MATCHES "^\\.\\." OR NOT EXISTS "${root}/${target}")
        message(FATAL_ERROR "consumer test: ${document} links to ${target}, which the archive "
          "does not hold: ${link}")
      endif()
    endforeach()
  endforeach()
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/package_prefix.cmake")
zemlogin_package_prefix(prefix)
if(ARCHIVE)
  require_files("${prefix}" README.md CHANGELOG.md LICENSE THIRD_PARTY_NOTICES.md docs/GUIDE.md
    demo/README.txt demo/README.md)
  require_links_inside("${prefix}")
  # The READMEs are written for the archive: its demo command, not the source
  # tree's scripts, and the SDK under the file name the demo folder holds.
  file(READ "${prefix}/README.md" readme)
  if(NOT readme MATCHES "cd demo\n" OR readme MATCHES "scripts/")
    message(FATAL_ERROR "consumer test: README.md is not the archive's own:\n${readme}")
  endif()
  if(windows)
    set(sdk_file quonzem.dll)
  else()
    set(sdk_file libquonzem.so)
  endif()
  foreach(note demo/README.md demo/README.txt)
    file(READ "${prefix}/${note}" text)
    string(REGEX MATCHALL "[A-Za-z]*quonzem[.A-Za-z]*" named "${text}")
    list(REMOVE_DUPLICATES named)
    if(NOT named STREQUAL sdk_file)
      message(FATAL_ERROR "consumer test: ${note} names the SDK ${named}; the folder holds ${sdk_file}")
    endif()
  endforeach()
  if(windows)
    require_files("${prefix}" bin/Kelvara.dll lib/Kelvara.lib lib/Kelvara.def lib/libKelvara.dll.a
      demo/quonzem.dll demo/Kelvara.dll)
    # The simulated SDK never sits where the real one goes: beside the bridge.
    if(EXISTS "${prefix}/bin/quonzem.dll")
      message(FATAL_ERROR "consumer test: bin/ holds an SDK library")
    endif()
  else()
    require_files("${prefix}" lib/libKelvara.so.1 demo/libquonzem.so demo/zemlogin-host
      demo/tour.zl)
    if(EXISTS "${prefix}/lib/libquonzem.so")
      message(FATAL_ERROR "consumer test: lib/ holds an SDK library")
    endif()
  endif()
else()
  # A plain install is the library's: no demo, no documents at the prefix's root.
  foreach(unwanted demo README.md docs)
    if(EXISTS "${prefix}/${unwanted}")
      message(FATAL_ERROR "consumer test: a plain install put ${unwanted} into the prefix")
    endif()
  endforeach()
endif()

require_files("${prefix}" include/zemlogin/login_wrapper.h include/zemlogin/zemlogin.h
  include/zemlogin/text.h)
file(GLOB_RECURSE package_files RELATIVE "${prefix}" "${prefix}/*/cmake/ZemLogin/*")
foreach(required ZemLoginConfig.cmake ZemLoginConfigVersion.cmake ZemLoginTargets.cmake)
  if(NOT package_files MATCHES "(^|;)[^;]*/${required}(;|$)")
    message(FATAL_ERROR "consumer test: ${required} not installed (found: ${package_files})")
  endif()
endforeach()
if(NOT windows)
  # The SONAME chain: programs record libKelvara.so.1 and find it through the link name.
  # In the library folder (lib/, lib64/ or a multiarch lib/<triple>/), not demo/.
  file(GLOB sonames "${prefix}/lib*/libKelvara.so.1" "${prefix}/lib/*/libKelvara.so.1")
  if(NOT sonames)
    message(FATAL_ERROR "consumer test: no libKelvara.so.1 installed")
  endif()
  list(GET sonames 0 soname)
  get_filename_component(libdir "${soname}" DIRECTORY)
  if(NOT IS_SYMLINK "${libdir}/libKelvara.so" OR NOT IS_SYMLINK "${soname}")
    message(FATAL_ERROR "consumer test: libKelvara.so and libKelvara.so.1 should be links")
  endif()
endif()

set(configure_args -S "${SOURCE_DIR}" -B "${WORK_DIR}/build" -G "${GENERATOR}"
  "-DCMAKE_BUILD_TYPE=${CONFIG}" "-DCMAKE_PREFIX_PATH=${prefix}")
if(MAKE_PROGRAM)
  list(APPEND configure_args "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
endif()
if(TOOLCHAIN)
  # A cross toolchain searches packages only below its root path; point the
  # package at the install prefix directly.
  file(GLOB config_file "${prefix}/*/cmake/ZemLogin/ZemLoginConfig.cmake")
  get_filename_component(config_dir "${config_file}" DIRECTORY)
  list(APPEND configure_args "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}" "-DZemLogin_DIR=${config_dir}")
elseif(MINGW_TRIPLE)
  # As a host project would: the archive is one more root of the cross
  # environment, and CMAKE_PREFIX_PATH is not needed.
  configure_file("${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain.cmake.in" "${WORK_DIR}/mingw-toolchain.cmake"
    @ONLY)
  list(REMOVE_ITEM configure_args "-DCMAKE_PREFIX_PATH=${prefix}")
  list(APPEND configure_args "-DCMAKE_TOOLCHAIN_FILE=${WORK_DIR}/mingw-toolchain.cmake")
else()
  list(APPEND configure_args "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}")
endif()
run(configure ${CMAKE_COMMAND} ${configure_args})
run(build ${CMAKE_COMMAND} --build "${WORK_DIR}/build" --config "${CONFIG}")
if(windows)
  # A MinGW host links the MinGW import library (a Microsoft-ABI host gets
  # Kelvara.lib: tests/msvc_host).
  file(READ "${WORK_DIR}/build/bridge-import-library.txt" import_library)
  get_filename_component(import_library_name "${import_library}" NAME)
  if(NOT import_library_name STREQUAL "libKelvara.dll.a")
    message(FATAL_ERROR "consumer test: the package gave a MinGW host ${import_library} "
                        "to link, not libKelvara.dll.a")
  endif()
endif()

file(GLOB_RECURSE program "${WORK_DIR}/build/zemlogin_consumer" "${WORK_DIR}/build/zemlogin_consumer.exe")
if(NOT program)
  message(FATAL_ERROR "consumer test: no program built in ${WORK_DIR}/build")
endif()
list(GET program 0 program)
# Where the bridge is loaded from, and so where it looks for the SDK: beside
# the program on Windows (the consumer copies Kelvara.dll there), the package's
# library folder elsewhere.
if(windows)
  get_filename_component(bridge_dir "${program}" DIRECTORY)
else()
  set(bridge_dir "${libdir}")
endif()
run(run ${EMULATOR} "${program}" --sdk-missing "${bridge_dir}")
message(STATUS "${last_output}")

if(NOT windows)
  # A host that builds without CMake: the same program from pkg-config's flags.
  find_program(pkg_config NAMES pkg-config REQUIRED)
  set(pc ${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${libdir}/pkgconfig" ${pkg_config})
  run(pkg-config ${pc} --modversion zemlogin)
  string(STRIP "${last_output}" pc_version)
  run(pkg-config ${pc} --cflags --libs zemlogin)
  string(STRIP "${last_output}" pc_flags)
  separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
  if(NOT CXX_COMPILER)
    set(CXX_COMPILER c++)
  endif()
  separate_arguments(extra_flags UNIX_COMMAND "${CXX_FLAGS} ${LINKER_FLAGS}")
  run(pkg-config-build ${CXX_COMPILER} -std=c++17 ${extra_flags} "${SOURCE_DIR}/main.cpp"
    "-DZEMLOGIN_PACKAGE_VERSION=\"${pc_version}\"" ${pc_flags} "-Wl,-rpath,${libdir}"
    -o "${WORK_DIR}/pkg-config-consumer")
  run(pkg-config-run "${WORK_DIR}/pkg-config-consumer" --sdk-missing "${libdir}")
  message(STATUS "pkg-config consumer: ${last_output}")
endif()

if(ARCHIVE)
  # A deployment: the archive's simulated SDK beside the bridge.
  if(windows)
    file(COPY "${prefix}/demo/quonzem.dll" DESTINATION "${bridge_dir}")
  else()
    file(COPY "${prefix}/demo/libquonzem.so" DESTINATION "${bridge_dir}")
  endif()
  run(run-with-sdk ${EMULATOR} "${program}" --sdk-present "${bridge_dir}")
  message(STATUS "${last_output}")
endif()
