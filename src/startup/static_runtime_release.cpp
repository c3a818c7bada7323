// Unloading of Kelvara.dll on MinGW: the C++ runtime linked into the DLL gives
// back the heap blocks it holds for the DLL's whole life.
//
// The DLL carries its own copy of libstdc++ (linked statically), whose
// allocations come from the C runtime's heap, shared with the host and
// outliving the DLL. The largest is the pool kept for exceptions thrown when
// memory runs out, allocated when the DLL loads; without this a host that
// loads and frees the DLL again and again loses it each round. The runtime's
// own release function frees it (and whatever else it keeps for the life of
// the program).
//
// Other runtimes, and the shared libstdc++ of other platforms, belong to the
// whole process: there this file compiles to nothing.
#include <cstdlib>  // also names the C++ library (__GLIBCXX__)

#if defined(__MINGW32__) && defined(__GLIBCXX__)

namespace __gnu_cxx {
// libstdc++'s release of its lifetime allocations (eh_alloc.cc), for tools
// that check for leaks at exit; not declared in its headers.
void __freeres() noexcept;
}  // namespace __gnu_cxx

namespace {

// Priority 101, before the DLL's C++ static constructors: the DLL's exit list
// runs last in first out when the DLL is unloaded, so the release runs after
// the static destructors, the last code of the DLL that may throw.
__attribute__((constructor(101))) void ReleaseStaticRuntimeAtUnload() {
  std::atexit([] { __gnu_cxx::__freeres(); });
}

}  // namespace

#endif
