# The Microsoft-ABI tools of the Windows tests (tests/msvc_host, tests/msvc_sdk):
# Debian's clang for the *-pc-windows-msvc targets, lld-link and llvm-dlltool.
# Sets, for the build's bitness:
#   ZEMLOGIN_MSVC_CLANG, ZEMLOGIN_LLD_LINK, ZEMLOGIN_LLVM_DLLTOOL   the tools
#   ZEMLOGIN_MSVC_TOOLS_MISSING  empty, or why a test cannot be built
#   ZEMLOGIN_MSVC_TARGET         clang's --target
#   ZEMLOGIN_MSVC_MACHINE        llvm-dlltool's -m
#   ZEMLOGIN_MSVC_LINK_FLAGS     lld-link's machine flags: for 32-bit, no SafeSEH
#                                table, since nothing built so registers handlers
# zemlogin_msvc_skipped_test(NAME) registers NAME as a test CTest counts as
# skipped, saying which tools are missing.

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/ZemLoginLlvmNames.cmake)
zemlogin_llvm_names(_zemlogin_names clang)
find_program(ZEMLOGIN_MSVC_CLANG NAMES ${_zemlogin_names}
  DOC "clang, which compiles for the Microsoft ABI")
zemlogin_llvm_names(_zemlogin_names lld-link)
find_program(ZEMLOGIN_LLD_LINK NAMES ${_zemlogin_names}
  DOC "lld-link, which links for the Microsoft ABI")
zemlogin_llvm_names(_zemlogin_names llvm-dlltool)
find_program(ZEMLOGIN_LLVM_DLLTOOL NAMES ${_zemlogin_names}
  DOC "llvm-dlltool, which makes Microsoft-format import libraries")
unset(_zemlogin_names)

set(ZEMLOGIN_MSVC_TOOLS_MISSING "")
set(_missing "")
foreach(tool ZEMLOGIN_MSVC_CLANG ZEMLOGIN_LLD_LINK ZEMLOGIN_LLVM_DLLTOOL)
  if(NOT ${tool})
    string(REGEX REPLACE "^ZEMLOGIN_(MSVC_)?" "" shown "${tool}")
    string(TOLOWER "${shown}" shown)
    string(REPLACE "_" "-" shown "${shown}")
    list(APPEND _missing "${shown}")
  endif()
endforeach()
if(_missing)
  list(JOIN _missing ", " _missing)
  set(ZEMLOGIN_MSVC_TOOLS_MISSING
    "no ${_missing} (Debian packages clang, lld, llvm: scripts/install-deps.sh windows)")
endif()
unset(_missing)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ZEMLOGIN_MSVC_TARGET x86_64-pc-windows-msvc)
  set(ZEMLOGIN_MSVC_MACHINE i386:x86-64)
  set(ZEMLOGIN_MSVC_LINK_FLAGS /machine:x64)
else()
  set(ZEMLOGIN_MSVC_TARGET i686-pc-windows-msvc)
  set(ZEMLOGIN_MSVC_MACHINE i386)
  set(ZEMLOGIN_MSVC_LINK_FLAGS /machine:x86 /safeseh:no)
endif()

function(zemlogin_msvc_skipped_test name)
  message(STATUS "${name} skipped: ${ZEMLOGIN_MSVC_TOOLS_MISSING}")
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E echo "${name} skipped: ${ZEMLOGIN_MSVC_TOOLS_MISSING}")
  # CTest counts the test as skipped when its output says so.
  string(REPLACE "." "\\." pattern "${name}")
  set_tests_properties(${name} PROPERTIES
    LABELS windows SKIP_REGULAR_EXPRESSION "${pattern} skipped")
endfunction()
