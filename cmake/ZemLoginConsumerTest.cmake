# The consumer test: a host project finds and uses the installed package.

# The consumer test installs this build tree, so it runs after everything else
# is built; it uses its own compiler settings so sanitizer builds link too.
set(_zemlogin_consumer_args
  -DBUILD_DIR=${PROJECT_BINARY_DIR}
  -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/tests/consumer
  -DWORK_DIR=${PROJECT_BINARY_DIR}/consumer-test
  -DGENERATOR=${CMAKE_GENERATOR}
  -DCONFIG=$<CONFIG>
  -DMAKE_PROGRAM=${CMAKE_MAKE_PROGRAM})
if(CMAKE_CROSSCOMPILING)
  # CMake reads a relative toolchain path against the build tree, else the source tree.
  set(_zemlogin_toolchain "${CMAKE_TOOLCHAIN_FILE}")
  if(NOT IS_ABSOLUTE "${_zemlogin_toolchain}")
    if(EXISTS "${PROJECT_BINARY_DIR}/${_zemlogin_toolchain}")
      set(_zemlogin_toolchain "${PROJECT_BINARY_DIR}/${_zemlogin_toolchain}")
    else()
      set(_zemlogin_toolchain "${PROJECT_SOURCE_DIR}/${_zemlogin_toolchain}")
    endif()
  endif()
  list(APPEND _zemlogin_consumer_args
    -DTOOLCHAIN=${_zemlogin_toolchain}
    "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}")
else()
  list(APPEND _zemlogin_consumer_args
    -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
    "-DCXX_FLAGS=${CMAKE_CXX_FLAGS}"
    "-DLINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}")
endif()
add_test(NAME consumer.find_package
  COMMAND ${CMAKE_COMMAND} ${_zemlogin_consumer_args}
          -P ${PROJECT_SOURCE_DIR}/tests/consumer/run_consumer_test.cmake)
set_tests_properties(consumer.find_package PROPERTIES LABELS consumer TIMEOUT 600)
# A MinGW host built with the distribution's default compilers (the win32
# thread model, whose libstdc++ has no std::mutex) and an ordinary toolchain
# file, which finds the package on its root path.
if(MINGW AND CMAKE_CROSSCOMPILING AND ZEMLOGIN_MINGW_TRIPLE)
  list(FILTER _zemlogin_consumer_args EXCLUDE REGEX "^-D(TOOLCHAIN|WORK_DIR)=")
  add_test(NAME consumer.mingw_default_compilers
    COMMAND ${CMAKE_COMMAND} ${_zemlogin_consumer_args}
            -DMINGW_TRIPLE=${ZEMLOGIN_MINGW_TRIPLE}
            -DWORK_DIR=${PROJECT_BINARY_DIR}/consumer-mingw-test
            -P ${PROJECT_SOURCE_DIR}/tests/consumer/run_consumer_test.cmake)
  set_tests_properties(consumer.mingw_default_compilers PROPERTIES LABELS consumer TIMEOUT 600)
endif()
unset(_zemlogin_consumer_args)
unset(_zemlogin_toolchain)

# The add_subdirectory consumer: a host's build that contains the bridge's. It
# builds the library once more, so it runs in the native build only (neither
# cross nor under a sanitizer, whose builds test the same CMake code).
if(NOT CMAKE_CROSSCOMPILING AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  add_test(NAME consumer.add_subdirectory
    COMMAND ${CMAKE_COMMAND}
            -DZEMLOGIN_SOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/tests/consumer_subdir
            -DWORK_DIR=${PROJECT_BINARY_DIR}/consumer-subdir-test
            -DGENERATOR=${CMAKE_GENERATOR}
            -DMAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}
            -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
            "-DCXX_FLAGS=${CMAKE_CXX_FLAGS}"
            "-DLINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
            -P ${PROJECT_SOURCE_DIR}/tests/consumer_subdir/run_subdir_test.cmake)
  set_tests_properties(consumer.add_subdirectory PROPERTIES LABELS consumer TIMEOUT 900)
endif()
