# Shipped binaries carry no debug information; their symbols lie beside them,
# in files that the platform's debuggers load:
#   64-bit Windows (clang and lld)  Kelvara.pdb: CodeView, for Microsoft's debuggers
#   32-bit Windows (GCC), Linux     Kelvara.dll.debug, libKelvara.so.1.0.0.debug: DWARF,
#                                   named by the binary's .gnu_debuglink (and, on
#                                   Linux, matched by its build id), for GDB
# The split is made when the binary is linked, so that the tests run the
# binaries as they ship. ZEMLOGIN_SEPARATE_DEBUG_INFO (on in ZemLogin's own
# builds) turns it off; a host's build that adds ZemLogin keeps its own ways.
#
#   zemlogin_separate_debug_info(TARGET)
#     strips TARGET after each link and keeps its symbols beside it; records the
#     symbols' file in the target property ZEMLOGIN_DEBUG_FILE (a generator
#     expression), which stays empty when the split is off.
#   zemlogin_install_debug_info(TARGET DESTINATION dir)
#     installs that file into the component "symbols" (the release's symbols
#     archive), if there is one.
option(ZEMLOGIN_SEPARATE_DEBUG_INFO
  "Strip the shipped binaries after linking and keep their symbols in files beside them"
  ${PROJECT_IS_TOP_LEVEL})

if(ZEMLOGIN_SEPARATE_DEBUG_INFO)
  if(MINGW AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # lld writes the PDB. It keeps in the DLL, too, the DWARF that GCC's static
    # runtime libraries bring along; llvm-objcopy removes that afterwards, which
    # leaves code, debug directory and PDB as lld wrote them.
    include(${CMAKE_CURRENT_LIST_DIR}/ZemLoginLlvmNames.cmake)
    zemlogin_llvm_names(_zemlogin_names llvm-objcopy)
    find_program(ZEMLOGIN_LLVM_OBJCOPY NAMES ${_zemlogin_names}
      DOC "llvm-objcopy, which strips the DWARF of the runtime libraries from PDB-linked modules")
    if(NOT ZEMLOGIN_LLVM_OBJCOPY)
      message(FATAL_ERROR "ZEMLOGIN_SEPARATE_DEBUG_INFO needs llvm-objcopy (Debian package llvm)")
    endif()
    # Reads the PDBs in the tests.
    zemlogin_llvm_names(_zemlogin_names llvm-pdbutil)
    find_program(ZEMLOGIN_LLVM_PDBUTIL NAMES ${_zemlogin_names}
      DOC "llvm-pdbutil, which reads PDBs")
    unset(_zemlogin_names)
    set(_zemlogin_debug_kind pdb)
  elseif(CMAKE_OBJCOPY AND (MINGW OR CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF"))
    set(_zemlogin_debug_kind debuglink)
  else()
    message(FATAL_ERROR "ZEMLOGIN_SEPARATE_DEBUG_INFO: no way known to split the symbols "
                        "off with this toolchain; configure with -DZEMLOGIN_SEPARATE_DEBUG_INFO=OFF")
  endif()
endif()

function(zemlogin_separate_debug_info target)
  if(NOT ZEMLOGIN_SEPARATE_DEBUG_INFO)
    return()
  endif()
  set(binary "$<TARGET_FILE:${target}>")
  if(_zemlogin_debug_kind STREQUAL "pdb")
    # The PDB under the module's base name beside it; the module records the
    # PDB's file name only, not the build machine's folder.
    target_link_options(${target} PRIVATE "LINKER:-pdb=" "LINKER:-Xlink=-pdbaltpath:%_PDB%")
    set(debug_file "$<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.pdb")
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND "${ZEMLOGIN_LLVM_OBJCOPY}" --strip-debug "${binary}"
      VERBATIM)
  else()
    set(debug_file "${binary}.debug")
    if(MINGW)
      # A PE image needs no symbol table at all; its exports are a table of their own.
      set(strip --strip-all)
    else()
      # The dynamic symbols stay.
      set(strip --strip-unneeded)
      target_link_options(${target} PRIVATE "LINKER:--build-id")
    endif()
    # The link names the symbols' file only; debuggers look for it beside the
    # binary (GDB also in .debug/ there and under its debug-file-directory).
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND "${CMAKE_OBJCOPY}" --only-keep-debug "${binary}" "${debug_file}"
      COMMAND "${CMAKE_OBJCOPY}" ${strip} "--add-gnu-debuglink=${debug_file}" "${binary}"
      VERBATIM)
  endif()
  set_property(TARGET ${target} PROPERTY ZEMLOGIN_DEBUG_FILE "${debug_file}")
endfunction()

function(zemlogin_install_debug_info target)
  cmake_parse_arguments(ARG "" "DESTINATION" "" ${ARGN})
  get_property(debug_file TARGET ${target} PROPERTY ZEMLOGIN_DEBUG_FILE)
  if(debug_file)
    install(FILES "${debug_file}" DESTINATION "${ARG_DESTINATION}"
      COMPONENT symbols EXCLUDE_FROM_ALL)
  endif()
endfunction()
