# Release archives, made by CPack (scripts/package.sh):
#   zemlogin-<version>-win32.zip, zemlogin-<version>-win64.zip,
#   zemlogin-<version>-linux-<processor>.tar.gz
# Each holds one folder zemlogin-<version>-<platform>/ with
#   bin/       Kelvara.dll (Windows)
#   lib/       libKelvara.so* (Linux); Kelvara.lib, Kelvara.def, libKelvara.dll.a (Windows)
#   lib/cmake/ZemLogin/   the CMake package (find_package(ZemLogin))
#   lib/pkgconfig/        zemlogin.pc (Linux)
#   include/zemlogin/     the public headers
#   demo/      the simulated SDK with a copy of the bridge, the console host and
#              its tour: a demo deployment, kept apart from the folder where a real
#              SDK goes, with its README (cmake/archive/demo-README.md.in)
#   dotnet/    the .NET binding ZemLogin.dll (netstandard2.0, and net8.0/), when it was built
#   README.md (the archive's own, cmake/archive/README-*.md.in), CHANGELOG.md,
#   LICENSE, THIRD_PARTY_NOTICES.md, docs/
# The binaries are stripped; their symbols go into an archive of their own,
# zemlogin-<version>-<platform>-symbols (cmake/ZemLoginSymbolsArchive.cmake).
# Included by the top-level project only. The demo and the documents are
# components of their own that a plain `cmake --install` leaves out.
include(GNUInstallDirs)

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(_zemlogin_platform win64)
  else()
    set(_zemlogin_platform win32)
  endif()
  set(CPACK_GENERATOR ZIP)
else()
  string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" _zemlogin_platform)
  set(CPACK_GENERATOR TGZ)
endif()

# ---- The documents ---------------------------------------------------------
# As the archive holds them (ZemLoginArchiveLinks.cmake): a link to a file it
# lacks names that file in the source tree instead, and one to the console
# host's README points to demo/zemlogin-host.md.
include(${CMAKE_CURRENT_LIST_DIR}/ZemLoginArchiveLinks.cmake)
file(GLOB _zemlogin_guides RELATIVE "${PROJECT_SOURCE_DIR}" CONFIGURE_DEPENDS
  "${PROJECT_SOURCE_DIR}/docs/*.md")
# The source tree's README is for a clone; the archive has one of its own
# (below), so links to the former name it in the source tree.
set(_zemlogin_documents CHANGELOG.md THIRD_PARTY_NOTICES.md ${_zemlogin_guides})
set(_zemlogin_shipped ${_zemlogin_documents} LICENSE)
# The .NET binding's README goes with the binding, into dotnet/.
list(APPEND _zemlogin_documents bindings/dotnet/README.md)
list(APPEND _zemlogin_shipped dotnet/README.md)
set(_zemlogin_moved bindings/dotnet/README.md dotnet/README.md)
if(TARGET zemlogin_sim_sdk AND TARGET zemlogin-host)
  list(APPEND _zemlogin_documents tools/README.md)
  list(APPEND _zemlogin_shipped demo/zemlogin-host.md demo/tour.zl)
  list(APPEND _zemlogin_moved tools/README.md demo/zemlogin-host.md tools/demo/tour.zl demo/tour.zl)
endif()
set(_zemlogin_written "${PROJECT_BINARY_DIR}/package/documents")
foreach(_zemlogin_document IN LISTS _zemlogin_documents)
  set(_zemlogin_where "${_zemlogin_document}")
  list(FIND _zemlogin_moved "${_zemlogin_document}" _zemlogin_from)
  if(_zemlogin_from GREATER_EQUAL 0)
    math(EXPR _zemlogin_to "${_zemlogin_from} + 1")
    list(GET _zemlogin_moved ${_zemlogin_to} _zemlogin_where)
  endif()
  zemlogin_archive_document("${PROJECT_SOURCE_DIR}/${_zemlogin_document}" "${_zemlogin_where}"
    "${_zemlogin_written}/${_zemlogin_where}"
    SHIPPED ${_zemlogin_shipped} MOVED ${_zemlogin_moved})
  cmake_path(GET _zemlogin_where PARENT_PATH _zemlogin_folder)
  if(NOT _zemlogin_folder)
    set(_zemlogin_folder .)
  endif()
  if(_zemlogin_folder STREQUAL "demo" OR _zemlogin_folder STREQUAL "dotnet")
    set(_zemlogin_component ${_zemlogin_folder})
  else()
    set(_zemlogin_component docs)
  endif()
  install(FILES "${_zemlogin_written}/${_zemlogin_where}" DESTINATION "${_zemlogin_folder}"
    COMPONENT ${_zemlogin_component} EXCLUDE_FROM_ALL)
endforeach()
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION . COMPONENT docs EXCLUDE_FROM_ALL)

# The archive's own README, for someone who downloaded it.
set(ZEMLOGIN_ARCHIVE_PLATFORM "${_zemlogin_platform}")
if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(ZEMLOGIN_ARCHIVE_BITS 64)
    set(ZEMLOGIN_ARCHIVE_MACHINE x64)
    set(ZEMLOGIN_ARCHIVE_GCC_RUNTIME libgcc_s_seh-1.dll)
    set(ZEMLOGIN_ARCHIVE_SYMBOLS "`Kelvara.pdb` beside `bin/Kelvara.dll`, and a PDB
for each program and DLL of `demo/`, for Microsoft's debuggers.")
  else()
    set(ZEMLOGIN_ARCHIVE_BITS 32)
    set(ZEMLOGIN_ARCHIVE_MACHINE x86)
    set(ZEMLOGIN_ARCHIVE_GCC_RUNTIME libgcc_s_dw2-1.dll)
    set(ZEMLOGIN_ARCHIVE_SYMBOLS "one `.debug` file beside each binary, named by its
`.gnu_debuglink`, for GDB.")
  endif()
  set(_zemlogin_readme README-windows.md.in)
else()
  set(_zemlogin_readme README-linux.md.in)
endif()
configure_file("${CMAKE_CURRENT_LIST_DIR}/archive/${_zemlogin_readme}"
  "${PROJECT_BINARY_DIR}/package/archive-README.md" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/package/archive-README.md" DESTINATION . RENAME README.md
  COMPONENT docs EXCLUDE_FROM_ALL)

# ---- The demo deployment ---------------------------------------------------
if(TARGET zemlogin_sim_sdk)
  install(TARGETS zemlogin_sim_sdk
    LIBRARY DESTINATION demo COMPONENT demo EXCLUDE_FROM_ALL
    RUNTIME DESTINATION demo COMPONENT demo EXCLUDE_FROM_ALL)
  # The bridge beside the simulated SDK, under the name programs load it by.
  if(WIN32)
    install(FILES $<TARGET_FILE:Kelvara> DESTINATION demo COMPONENT demo EXCLUDE_FROM_ALL)
  else()
    install(FILES $<TARGET_FILE:Kelvara> DESTINATION demo COMPONENT demo EXCLUDE_FROM_ALL
      RENAME $<TARGET_SONAME_FILE_NAME:Kelvara>)
  endif()
  if(TARGET zemlogin-host)
    install(TARGETS zemlogin-host RUNTIME DESTINATION demo COMPONENT demo EXCLUDE_FROM_ALL)
    # Its README is among the documents above.
    install(FILES "${PROJECT_SOURCE_DIR}/tools/demo/tour.zl"
      DESTINATION demo COMPONENT demo EXCLUDE_FROM_ALL)
  endif()
  set(_zemlogin_demo_note "${PROJECT_BINARY_DIR}/package/demo-README.txt")
  file(GENERATE OUTPUT "${_zemlogin_demo_note}" CONTENT
"This folder is a demo deployment: the bridge beside a SIMULATED login SDK
($<TARGET_FILE_NAME:zemlogin_sim_sdk>) that talks to the demo server of the console host.
Never copy that SDK where the real one goes. See README.md here, and
docs/GUIDE.md, section \"Deployment\".
")
  install(FILES "${_zemlogin_demo_note}" DESTINATION demo RENAME README.txt
    COMPONENT demo EXCLUDE_FROM_ALL)
  if(TARGET zemlogin-host)
    # The demo folder's README, for the archive's layout.
    if(WIN32)
      set(ZEMLOGIN_DEMO_HOST zemlogin-host.exe)
      set(ZEMLOGIN_DEMO_RUN zemlogin-host.exe)
      set(ZEMLOGIN_DEMO_BRIDGE Kelvara.dll)
      set(ZEMLOGIN_DEMO_SDK quonzem.dll)
      set(ZEMLOGIN_DEMO_DEPENDENCIES "The programs here need no DLL but these and Windows' own.")
    else()
      set(ZEMLOGIN_DEMO_HOST zemlogin-host)
      set(ZEMLOGIN_DEMO_RUN ./zemlogin-host)
      set(ZEMLOGIN_DEMO_BRIDGE libKelvara.so.${PROJECT_VERSION_MAJOR})
      set(ZEMLOGIN_DEMO_SDK libquonzem.so)
      set(ZEMLOGIN_DEMO_DEPENDENCIES "The host needs the system's RE2 (`libre2.so.9`, Debian
package `libre2-9`) and libedit (`libedit.so.2`, `libedit2`); the bridge and the
SDK need JsonCpp (`libjsoncpp.so.25`, `libjsoncpp25`).")
    endif()
    configure_file("${CMAKE_CURRENT_LIST_DIR}/archive/demo-README.md.in"
      "${PROJECT_BINARY_DIR}/package/demo-README.md" @ONLY)
    install(FILES "${PROJECT_BINARY_DIR}/package/demo-README.md" DESTINATION demo RENAME README.md
      COMPONENT demo EXCLUDE_FROM_ALL)
  endif()
endif()

# ---- The .NET binding, as scripts/pack-dotnet.sh built it ---------------------
# The same managed assembly goes into every archive; an archive made before
# the .NET build ran has no dotnet/ folder.
set(ZEMLOGIN_DOTNET_DIR "${PROJECT_SOURCE_DIR}/build/dotnet/archive" CACHE PATH
  "The folder whose files become the archives' dotnet/ folder (scripts/pack-dotnet.sh fills it)")
install(DIRECTORY "${ZEMLOGIN_DOTNET_DIR}/" DESTINATION dotnet COMPONENT dotnet EXCLUDE_FROM_ALL OPTIONAL)
set(_zemlogin_dotnet dotnet)

set(CPACK_PACKAGE_NAME zemlogin)
set(CPACK_PACKAGE_VENDOR "The ZemLogin authors")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME "zemlogin-${PROJECT_VERSION}-${_zemlogin_platform}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified docs demo ${_zemlogin_dotnet})
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/package")
set(CPACK_SOURCE_IGNORE_FILES "/build[^/]*/" "/\\\\.git/")
include(CPack)
include(${PROJECT_SOURCE_DIR}/cmake/ZemLoginSymbolsArchive.cmake)

unset(_zemlogin_platform)
unset(_zemlogin_guides)
unset(_zemlogin_documents)
unset(_zemlogin_shipped)
unset(_zemlogin_moved)
unset(_zemlogin_written)
unset(_zemlogin_document)
unset(_zemlogin_where)
unset(_zemlogin_folder)
unset(_zemlogin_component)
unset(_zemlogin_demo_note)
unset(_zemlogin_dotnet)
unset(_zemlogin_readme)
