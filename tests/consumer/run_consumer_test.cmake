# Installs a ZemLogin build into a fresh prefix, then configures, builds and runs
# the consumer project against it.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=...
#         [-DCONFIG=...] [-DCXX_COMPILER=...] [-DCXX_FLAGS=...] [-DLINKER_FLAGS=...]
#         [-DMAKE_PROGRAM=...] [-DTOOLCHAIN=...] [-DEMULATOR=...] -P run_consumer_test.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var BUILD_DIR SOURCE_DIR WORK_DIR GENERATOR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_consumer_test: ${var} not given")
  endif()
endforeach()
if(NOT CONFIG)
  set(CONFIG Release)
endif()

function(run step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "consumer test: ${step} failed (${rc}):\n${out}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
run(install ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}" --config "${CONFIG}")

foreach(required include/zemlogin/login_wrapper.h include/zemlogin/zemlogin.h)
  if(NOT EXISTS "${prefix}/${required}")
    message(FATAL_ERROR "consumer test: ${required} not installed")
  endif()
endforeach()
file(GLOB_RECURSE package_files RELATIVE "${prefix}" "${prefix}/*/cmake/ZemLogin/*")
foreach(required ZemLoginConfig.cmake ZemLoginConfigVersion.cmake ZemLoginTargets.cmake)
  if(NOT package_files MATCHES "(^|;)[^;]*/${required}(;|$)")
    message(FATAL_ERROR "consumer test: ${required} not installed (found: ${package_files})")
  endif()
endforeach()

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
else()
  list(APPEND configure_args "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}")
endif()
run(configure ${CMAKE_COMMAND} ${configure_args})
run(build ${CMAKE_COMMAND} --build "${WORK_DIR}/build" --config "${CONFIG}")

file(GLOB_RECURSE program "${WORK_DIR}/build/zemlogin_consumer" "${WORK_DIR}/build/zemlogin_consumer.exe")
if(NOT program)
  message(FATAL_ERROR "consumer test: no program built in ${WORK_DIR}/build")
endif()
list(GET program 0 program)
run(run ${EMULATOR} "${program}")
message(STATUS "${last_output}")
