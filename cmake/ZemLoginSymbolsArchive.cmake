# The release's symbols archive, zemlogin-<version>-<platform>-symbols.zip or
# .tar.gz beside the release archive (scripts/package.sh): the symbols of every
# binary the release ships (cmake/ZemLoginDebugFiles.cmake), each at the place
# of its binary under the same top folder, so that unpacking both archives in
# one place puts each file of symbols beside its binary. Made with
#   cpack --config CPackSymbolsConfig.cmake
# Included by ZemLoginPackaging.cmake, after CPack.
include(GNUInstallDirs)

if(WIN32)
  zemlogin_install_debug_info(Kelvara DESTINATION "${CMAKE_INSTALL_BINDIR}")
else()
  zemlogin_install_debug_info(Kelvara DESTINATION "${CMAKE_INSTALL_LIBDIR}")
endif()
# The demo folder's binaries, its copy of the bridge among them.
foreach(_zemlogin_shipped Kelvara zemlogin_sim_sdk zemlogin-host)
  if(TARGET ${_zemlogin_shipped})
    zemlogin_install_debug_info(${_zemlogin_shipped} DESTINATION demo)
  endif()
endforeach()
unset(_zemlogin_shipped)

file(WRITE "${PROJECT_BINARY_DIR}/CPackSymbolsConfig.cmake"
"# The symbols archive: the release archive's settings, the symbols alone.
include(\"${CPACK_OUTPUT_CONFIG_FILE}\")
set(CPACK_COMPONENTS_ALL symbols)
set(CPACK_ARCHIVE_FILE_NAME \"\${CPACK_PACKAGE_FILE_NAME}-symbols\")
")
