# Install rules: headers, the bridge library (with its import library on
# Windows), a CMake package so hosts can find_package(ZemLogin) and link
# ZemLogin::Kelvara, and elsewhere a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZEMLOGIN_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/ZemLogin")

install(DIRECTORY "${PROJECT_SOURCE_DIR}/include/zemlogin"
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}"
  FILES_MATCHING PATTERN "*.h")

install(TARGETS Kelvara EXPORT ZemLoginTargets
  RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}")

install(EXPORT ZemLoginTargets
  NAMESPACE ZemLogin::
  DESTINATION "${ZEMLOGIN_INSTALL_CMAKEDIR}")

# The folder of the import libraries, for the configuration to pick one.
set(ZEMLOGIN_PACKAGE_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
configure_package_config_file(
  "${PROJECT_SOURCE_DIR}/cmake/ZemLoginInstallConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/ZemLoginConfig.cmake"
  INSTALL_DESTINATION "${ZEMLOGIN_INSTALL_CMAKEDIR}"
  PATH_VARS ZEMLOGIN_PACKAGE_LIBDIR)
# Same major version, and the same pointer size: a 32-bit host cannot use a
# 64-bit bridge.
write_basic_package_version_file("${PROJECT_BINARY_DIR}/ZemLoginConfigVersion.cmake"
  VERSION "${PROJECT_VERSION}"
  COMPATIBILITY SameMajorVersion)
install(FILES
  "${PROJECT_BINARY_DIR}/ZemLoginConfig.cmake"
  "${PROJECT_BINARY_DIR}/ZemLoginConfigVersion.cmake"
  DESTINATION "${ZEMLOGIN_INSTALL_CMAKEDIR}")

# A pkg-config file for hosts that build without CMake. Its prefix follows the
# file (${pcfiledir}), so an archive works wherever it is unpacked.
if(NOT WIN32)
  file(RELATIVE_PATH ZEMLOGIN_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
  string(REGEX REPLACE "/$" "" ZEMLOGIN_PC_TO_PREFIX "${ZEMLOGIN_PC_TO_PREFIX}")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/zemlogin.pc.in" "${PROJECT_BINARY_DIR}/zemlogin.pc"
    @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/zemlogin.pc"
    DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
endif()
