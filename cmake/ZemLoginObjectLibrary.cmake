# The folders of src/ and what each may see.
#
# A folder's headers are included as "<folder>/<file>.h". So that a folder sees
# only itself and what it names as a dependency, no target is given src/ as a
# whole: each folder gets an include root of its own under the build tree that
# holds nothing but a link to that folder, and dependencies add their roots.
# tests/layout checks the #include lines against the same edges.

# zemlogin_include_root(FOLDER OUT_VAR): the include root that holds src/FOLDER only.
function(zemlogin_include_root folder out_var)
  set(root "${PROJECT_BINARY_DIR}/include-roots/${folder}")
  if(NOT IS_SYMLINK "${root}/${folder}")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/${folder}" "${root}/${folder}" SYMBOLIC)
  endif()
  set(${out_var} "${root}" PARENT_SCOPE)
endfunction()

# On ELF systems the bridge reads its thread-local state on every event. With
# TLS descriptors that read is a few instructions when the loader has placed the
# library's thread-local block statically (as it does for a library loaded at
# start-up, and for a small one loaded later), instead of a call of
# __tls_get_addr; the loader falls back to the general form by itself.
include(CheckCXXCompilerFlag)
if(NOT WIN32 AND NOT APPLE)
  check_cxx_compiler_flag(-mtls-dialect=gnu2 ZEMLOGIN_HAS_TLS_DESCRIPTORS)
endif()

# zemlogin_object_library(NAME FOLDER folder SOURCES... [DEPENDS targets...])
# One subsystem of the bridge, compiled once for both the shared library and the
# static archive the tests use. It sees its own folder and, through DEPENDS, the
# folders (and outside libraries) it is built on; nothing else of src/.
function(zemlogin_object_library name)
  cmake_parse_arguments(ARG "" "FOLDER" "SOURCES;DEPENDS" ${ARGN})
  if(NOT ARG_FOLDER)
    message(FATAL_ERROR "zemlogin_object_library(${name}): FOLDER is required")
  endif()
  zemlogin_include_root(${ARG_FOLDER} root)
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${root}")
  target_compile_definitions(${name} PRIVATE ZEMLOGIN_BUILDING_LIBRARY)
  if(ZEMLOGIN_HAS_TLS_DESCRIPTORS)
    target_compile_options(${name} PRIVATE -mtls-dialect=gnu2)
  endif()
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(ARG_DEPENDS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  endif()
endfunction()
