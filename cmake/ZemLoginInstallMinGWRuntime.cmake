# Ships the MinGW runtime DLLs a 32-bit build imports: copied beside every
# folder of built programs and DLLs, and installed next to Kelvara.dll.
#
# 32-bit MinGW unwinds with DWARF-2 tables, and a static libgcc gives each
# module its own unwinder that knows only that module's frames: an exception
# thrown by a host subscriber could not pass the bridge's frames (nor one of
# the bridge's pass the host's). So that build links libgcc shared, and with
# it winpthread, which libgcc_s_dw2-1.dll imports. The C++ library stays
# static in each module. Sets ZEMLOGIN_MINGW_RUNTIME_DLLS (file names).
include(GNUInstallDirs)

set(ZEMLOGIN_MINGW_RUNTIME_DLLS libgcc_s_dw2-1.dll libwinpthread-1.dll)

set(_zemlogin_runtime_sources "")
foreach(dll IN LISTS ZEMLOGIN_MINGW_RUNTIME_DLLS)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  # The compiler echoes the bare name back when it has no such file.
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no ${dll} to ship beside the binaries")
  endif()
  get_filename_component(path "${path}" REALPATH)
  list(APPEND _zemlogin_runtime_sources "${path}")
endforeach()

# Every folder that holds a program or a DLL that Windows loads from there.
set(_zemlogin_runtime_copies "")
foreach(dir "${ZEMLOGIN_RUNTIME_DIR}" "${ZEMLOGIN_RUNTIME_DIR}/noexport")
  foreach(source IN LISTS _zemlogin_runtime_sources)
    get_filename_component(name "${source}" NAME)
    add_custom_command(OUTPUT "${dir}/${name}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${source}" "${dir}/${name}"
      DEPENDS "${source}"
      COMMENT "Shipping ${name} in ${dir}"
      VERBATIM)
    list(APPEND _zemlogin_runtime_copies "${dir}/${name}")
  endforeach()
endforeach()
add_custom_target(zemlogin_mingw_runtime ALL DEPENDS ${_zemlogin_runtime_copies})

install(FILES ${_zemlogin_runtime_sources} DESTINATION "${CMAKE_INSTALL_BINDIR}")

unset(_zemlogin_runtime_sources)
unset(_zemlogin_runtime_copies)
