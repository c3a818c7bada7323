# Test programs built the ordinary MinGW way, beside the ones built this
# build's way.
#
# On MinGW every program of this build links the runtime statically (the top
# CMakeLists.txt). A host built the ordinary MinGW way carries the runtime as
# DLLs instead (libgcc_s, libstdc++, libwinpthread), and on 32-bit Windows that
# decides which unwinder knows whose frames. zemlogin_shared_runtime_twin(NAME
# [GTEST] [ENVIRONMENT VAR=value...]) builds the program or library NAME a
# second time that way, as NAME_shared_runtime with ZEMLOGIN_SHARED_RUNTIME
# defined, into a folder of its own: shared-runtime/ under the build tree,
# outside the runtime folder whose binaries must import no runtime DLL. The
# folder also holds the toolchain's runtime DLLs, copies of the bridge and of
# the double without a factory (noexport/), an empty nosdk/, and the SDK double
# built the same way: a twin links that double where NAME links
# quonzem_double. CTest runs a twin program as NAME@shared-runtime, or with
# GTEST each of its tests, in a process of its own, as TEST@shared-runtime.
# Outside MinGW nothing is built.

set(ZEMLOGIN_SHARED_RUNTIME_DIR ${PROJECT_BINARY_DIR}/shared-runtime)

if(MINGW)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(_zemlogin_libgcc libgcc_s_seh-1.dll)
  else()
    set(_zemlogin_libgcc libgcc_s_dw2-1.dll)
  endif()
  # The GCC whose runtime the build links (the clang builds name theirs).
  set(_zemlogin_gcc ${CMAKE_CXX_COMPILER})
  if(ZEMLOGIN_MINGW_GCC)
    set(_zemlogin_gcc ${ZEMLOGIN_MINGW_GCC})
  endif()
  set(_zemlogin_runtime_dlls "")
  foreach(dll ${_zemlogin_libgcc} libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${_zemlogin_gcc} -print-file-name=${dll}
      OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
      message(FATAL_ERROR "the toolchain has no ${dll} for the shared-runtime tests")
    endif()
    list(APPEND _zemlogin_runtime_dlls "${found}")
  endforeach()
  set(dir ${ZEMLOGIN_SHARED_RUNTIME_DIR})
  add_custom_target(zemlogin_shared_runtime_folder
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/noexport ${dir}/nosdk
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_zemlogin_runtime_dlls} $<TARGET_FILE:Kelvara>
            ${dir}/
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:quonzem_noexport> ${dir}/noexport/
    COMMENT "Filling the shared-runtime test folder"
    VERBATIM)
  add_dependencies(zemlogin_shared_runtime_folder Kelvara quonzem_noexport)
  unset(dir)
  unset(_zemlogin_gcc)
  unset(_zemlogin_libgcc)
endif()

function(zemlogin_shared_runtime_twin name)
  if(NOT MINGW)
    return()
  endif()
  cmake_parse_arguments(ARG "GTEST" "" "ENVIRONMENT" ${ARGN})
  set(twin ${name}_shared_runtime)
  get_target_property(type ${name} TYPE)
  get_target_property(sources ${name} SOURCES)
  if(type STREQUAL "EXECUTABLE")
    add_executable(${twin} ${sources})
  else()
    add_library(${twin} SHARED ${sources})
  endif()
  foreach(property
      INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS
      COMPILE_FEATURES C_STANDARD C_STANDARD_REQUIRED C_EXTENSIONS C_VISIBILITY_PRESET
      CXX_VISIBILITY_PRESET VISIBILITY_INLINES_HIDDEN OUTPUT_NAME PREFIX LINKER_LANGUAGE)
    get_target_property(value ${name} ${property})
    if(NOT value MATCHES "-NOTFOUND$")
      set_property(TARGET ${twin} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  get_target_property(libs ${name} LINK_LIBRARIES)
  if(libs)
    list(TRANSFORM libs REPLACE "^quonzem_double$" quonzem_double_shared_runtime)
    target_link_libraries(${twin} PRIVATE ${libs})
  endif()
  target_compile_definitions(${twin} PRIVATE ZEMLOGIN_SHARED_RUNTIME)
  # The ordinary MinGW way: instead of the static runtime every program here
  # links, the toolchain's defaults with libgcc as a DLL too (clang's default
  # for C++; GCC's needs the word).
  set_target_properties(${twin} PROPERTIES
    LINK_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-shared-libgcc>
    RUNTIME_OUTPUT_DIRECTORY ${ZEMLOGIN_SHARED_RUNTIME_DIR}
    LIBRARY_OUTPUT_DIRECTORY ${ZEMLOGIN_SHARED_RUNTIME_DIR}
    ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib/shared-runtime)
  add_dependencies(${twin} zemlogin_shared_runtime_folder)
  if(ARG_GTEST)
    gtest_discover_tests(${twin} TEST_SUFFIX @shared-runtime
      WORKING_DIRECTORY ${ZEMLOGIN_SHARED_RUNTIME_DIR} DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS shared-runtime ENVIRONMENT "${ARG_ENVIRONMENT}")
  elseif(type STREQUAL "EXECUTABLE")
    add_test(NAME ${name}@shared-runtime COMMAND ${twin}
      WORKING_DIRECTORY ${ZEMLOGIN_SHARED_RUNTIME_DIR})
    set_tests_properties(${name}@shared-runtime PROPERTIES
      LABELS shared-runtime ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
endfunction()
