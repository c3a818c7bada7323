# Configures the add_subdirectory consumer against this source tree, builds its
# program (and so the bridge) and runs it: the bridge must land in the host's
# output folder and look for the SDK there.
#   cmake -DZEMLOGIN_SOURCE_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=...
#         [-DCXX_COMPILER=...] [-DCXX_FLAGS=...] [-DLINKER_FLAGS=...] [-DMAKE_PROGRAM=...]
#         -P run_subdir_test.cmake
cmake_minimum_required(VERSION 3.25)
function(run step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "add_subdirectory consumer: ${step} failed (${rc}):\n${out}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
# No build type: the host leaves it empty, and it must stay so.
set(args -S "${SOURCE_DIR}" -B "${WORK_DIR}" -G "${GENERATOR}"
  "-DZEMLOGIN_SOURCE_DIR=${ZEMLOGIN_SOURCE_DIR}" "-DHOST_BUILD_TYPE=")
if(MAKE_PROGRAM)
  list(APPEND args "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
endif()
if(CXX_COMPILER)
  list(APPEND args "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_SHARED_LINKER_FLAGS=${LINKER_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}")
endif()
run(configure ${CMAKE_COMMAND} ${args})
include(ProcessorCount)
ProcessorCount(jobs)
run(build ${CMAKE_COMMAND} --build "${WORK_DIR}" --target zemlogin_consumer --parallel ${jobs})
if(NOT EXISTS "${WORK_DIR}/app/zemlogin_consumer")
  message(FATAL_ERROR "add_subdirectory consumer: no program in the host's output folder")
endif()
file(GLOB bridge "${WORK_DIR}/app/libKelvara.so*")
if(NOT bridge)
  file(GLOB_RECURSE elsewhere "${WORK_DIR}/*libKelvara.so*")
  message(FATAL_ERROR "add_subdirectory consumer: the bridge is not in the host's output folder: ${elsewhere}")
endif()
run(run "${WORK_DIR}/app/zemlogin_consumer" --sdk-missing "${WORK_DIR}/app")
message(STATUS "${last_output}")
