# zemlogin_llvm_names(<out> <tool>): the names an LLVM tool goes by, for
# find_program(... NAMES ${<out>}): the plain name first, which Debian installs
# only with the llvm (or clang, lld) package, then its versioned names.
# Included by the build, the toolchain files and the -P scripts alike.
include_guard(GLOBAL)

function(zemlogin_llvm_names out tool)
  set(names ${tool})
  foreach(version 19 18 17 16 15 14)
    list(APPEND names ${tool}-${version})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()
