# A Microsoft-format import library for Kelvara.dll, made from the export list,
# so that hosts built with Microsoft's tools (or clang-cl, lld-link) link the
# bridge without a MinGW import library:
#   Kelvara.lib  in the archive output folder, beside libKelvara.dll.a
# Kelvara.def and Kelvara.lib are installed beside the MinGW import library.
# Included after the Kelvara target is defined; needs llvm-dlltool (Debian
# package llvm), and does nothing off Windows.
#
# The exports are __cdecl with undecorated names on both architectures, so the
# list is used as it is: no -k (the 32-bit import symbols become _name, the
# names imported stay plain, as for any cdecl DLL built by Microsoft's tools).
#
# Sets the global property ZEMLOGIN_MSVC_IMPORT_LIBRARY to the file made, and
# defines the target Kelvara_msvc_import_library that makes it.
if(NOT WIN32)
  return()
endif()
include(GNUInstallDirs)

set(_zemlogin_def "${PROJECT_SOURCE_DIR}/src/Kelvara.def")
# The export list always goes with the package: lib.exe /def makes the same
# import library on a machine with Microsoft's tools.
install(FILES "${_zemlogin_def}" DESTINATION "${CMAKE_INSTALL_LIBDIR}")

# Versioned names too: Debian installs llvm-dlltool-<major> and the plain name
# only with the llvm package.
include(${CMAKE_CURRENT_LIST_DIR}/ZemLoginLlvmNames.cmake)
zemlogin_llvm_names(_zemlogin_names llvm-dlltool)
find_program(ZEMLOGIN_LLVM_DLLTOOL NAMES ${_zemlogin_names}
  DOC "llvm-dlltool, which makes the Microsoft-format import library Kelvara.lib")
unset(_zemlogin_names)
if(NOT ZEMLOGIN_LLVM_DLLTOOL)
  message(STATUS "llvm-dlltool not found: no Microsoft-format import library (Kelvara.lib)")
  unset(_zemlogin_def)
  return()
endif()

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_zemlogin_machine i386:x86-64)
else()
  set(_zemlogin_machine i386)
endif()
get_target_property(_zemlogin_archive_dir Kelvara ARCHIVE_OUTPUT_DIRECTORY)
if(NOT _zemlogin_archive_dir)
  set(_zemlogin_archive_dir "${CMAKE_CURRENT_BINARY_DIR}")
endif()
set(_zemlogin_lib "${_zemlogin_archive_dir}/Kelvara.lib")

add_custom_command(OUTPUT "${_zemlogin_lib}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${_zemlogin_archive_dir}"
  COMMAND "${ZEMLOGIN_LLVM_DLLTOOL}" -m ${_zemlogin_machine} -d "${_zemlogin_def}"
          -l "${_zemlogin_lib}"
  DEPENDS "${_zemlogin_def}"
  COMMENT "Making the Microsoft-format import library Kelvara.lib"
  VERBATIM)
add_custom_target(Kelvara_msvc_import_library ALL DEPENDS "${_zemlogin_lib}")
set_property(GLOBAL PROPERTY ZEMLOGIN_MSVC_IMPORT_LIBRARY "${_zemlogin_lib}")
install(FILES "${_zemlogin_lib}" DESTINATION "${CMAKE_INSTALL_LIBDIR}")

unset(_zemlogin_def)
unset(_zemlogin_machine)
unset(_zemlogin_archive_dir)
unset(_zemlogin_lib)
