/* Start-up of Kelvara.dll on 32-bit MinGW (GCC, DWARF-2 unwinding): the DLL's
 * own unwinder must know the DLL's own frames, whatever runtime the host
 * carries.
 *
 * Kelvara links libgcc statically, so its throws are unwound by its own copy of
 * the DWARF unwinder, which finds frames only in the tables registered with it.
 * GCC's start-up code (crtbegin.o) registers the DLL's .eh_frame while the DLL
 * initialises, but it asks GetModuleHandle for the shared libgcc_s_dw2-1.dll
 * first and, when the host (or anything loaded before) has that runtime in the
 * process, hands the tables to that foreign unwinder instead of ours. Every
 * exception thrown and caught inside the DLL then finds no frame and ends the
 * process in std::terminate. A host built the ordinary MinGW way
 * (-shared-libgcc) does exactly that.
 *
 * So, right after crtbegin.o's registration and before any other constructor of
 * the DLL, this asks our own unwinder whether it knows a frame of ours, and if
 * it does not, registers the whole .eh_frame section with it too. The foreign
 * registration stays as it is: crtbegin.o takes it back at exit. Ours is taken
 * back when the DLL is unloaded: registering allocates its record (and, at the
 * first search, a sorted table) from the C runtime's heap, which outlives the
 * DLL, so a host that loads and frees the DLL again and again would otherwise
 * lose them each round. Only our own unwinder is asked to forget: the foreign
 * runtime's teardown never sees our registration.
 *
 * It also has our unwinder fill its table of register sizes, which it
 * otherwise fills on its first unwind. An exception of a module on the foreign
 * unwinder (an SDK built with the shared runtime) that passes through the DLL's
 * frames has the DLL's own personality routine set registers through that
 * table; empty, it fails an assertion and aborts the process.
 *
 * x86_64 unwinds through the image's .pdata tables and registers nothing, and
 * other compilers bring other unwinders: there this file compiles to nothing. */
#if defined(__MINGW32__) && defined(__i386__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__USING_SJLJ_EXCEPTIONS__) && !defined(__SEH__)

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <stdlib.h>
#include <unwind.h>
#include <windows.h>

/* libgcc's registry, as the statically linked unwinder exports it (declared in
 * GCC's unwind-dw2-fde.h, which is not installed). */
struct dwarf_eh_bases {
  void* tbase;
  void* dbase;
  void* func;
};
extern const void* _Unwind_Find_FDE(void* pc, struct dwarf_eh_bases* bases);
extern void __register_frame(void* begin);
extern void __deregister_frame(void* begin);

/* Linker-made: the first byte of the DLL's image, its DOS header. */
extern const unsigned char __ImageBase[];

/* An empty object in .eh_frame, so its address lies inside the DLL's .eh_frame
 * output section; the section's start is the start of the DLL's tables. The
 * section's name cannot be searched for: a name longer than eight characters
 * lives in the string table, which is not mapped at run time. */
static const char own_frames_marker[] __attribute__((used, section(".eh_frame"), aligned(4))) = {};

/* The start of the image section that holds `address`, or null. */
static void* section_start(const void* address) {
  const unsigned char* base = __ImageBase;
  const IMAGE_NT_HEADERS* nt =
      (const IMAGE_NT_HEADERS*)(base + ((const IMAGE_DOS_HEADER*)base)->e_lfanew);
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  const size_t offset = (size_t)((const unsigned char*)address - base);
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    const size_t size =
        section->Misc.VirtualSize ? section->Misc.VirtualSize : section->SizeOfRawData;
    if (offset >= section->VirtualAddress && offset < section->VirtualAddress + size) {
      return (void*)(base + section->VirtualAddress);
    }
  }
  return NULL;
}

/* Ends a walk of the stack at its first frame. */
static _Unwind_Reason_Code first_frame_only(struct _Unwind_Context* context, void* data) {
  (void)context;
  (void)data;
  return _URC_END_OF_STACK;
}

/* The tables this file registered, or null when crtbegin.o's registration
 * reached our unwinder (crtbegin.o then takes it back itself). */
static void* registered_frames;

/* Frees the registration's record and its sorted table. */
static void deregister_own_frames(void) {
  __deregister_frame(registered_frames);
  registered_frames = NULL;
}

/* Priority 101, the first one a program may use: runs right after crtbegin.o's
 * registration (priority 0) and before the DLL's C++ static constructors. */
__attribute__((constructor(101))) static void register_own_frames(void) {
  struct dwarf_eh_bases bases;
  if (!_Unwind_Find_FDE((void*)&register_own_frames, &bases)) {
    void* begin = section_start(own_frames_marker);
    if (begin) {
      __register_frame(begin);
      registered_frames = begin;
      /* The DLL's own exit list, run when it is unloaded, last in first out:
       * registered before the C++ static constructors register their
       * destructors, this runs after them, the last code of the DLL that may
       * throw. */
      atexit(deregister_own_frames);
    }
  }
  _Unwind_Backtrace(first_frame_only, NULL); /* fills the table of register sizes */
}

#endif
