// SHA-1 block compression with the x86 SHA extensions (SHA1RNDS4, SHA1NEXTE,
// SHA1MSG1, SHA1MSG2), compiled for them whatever the build's target, and
// used only when the processor reports them. 64-bit builds only: the block's
// words must stay in registers, since the portable form wipes its copy of
// them and spills of vector registers cannot be wiped; 32-bit x86 has 8
// vector registers where this needs 10, and spilled a password's bytes.
#include "support/sha1_blocks.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZEMLOGIN_SHA1_X86 1
#include <cpuid.h>
#include <immintrin.h>

#include <utility>
#endif

namespace ZemLogin {
namespace sha1_blocks {

#ifdef ZEMLOGIN_SHA1_X86
namespace {

#define ZEMLOGIN_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

// Four of the 80 steps. The schedule lives in four registers, each holding
// four words: msg[i % 4] holds words 4i to 4i + 3 when round group i uses
// them, and the groups ahead extend the others (msg1, the XOR, msg2) so that
// each is ready in time. e[] alternates between the group's E value and the
// saved ABCD that becomes the next group's.
template <int I>
ZEMLOGIN_SHA_TARGET inline void FourSteps(__m128i& abcd, __m128i (&e)[2], __m128i (&msg)[4],
                                          const unsigned char* block, __m128i byteOrder) {
  if constexpr (I < 4) {
    msg[I] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * I)),
                              byteOrder);
  }
  if constexpr (I == 0) {
    e[0] = _mm_add_epi32(e[0], msg[0]);
  } else {
    e[I % 2] = _mm_sha1nexte_epu32(e[I % 2], msg[I % 4]);
  }
  e[(I + 1) % 2] = abcd;
  if constexpr (I >= 3 && I <= 18)
    msg[(I + 1) % 4] = _mm_sha1msg2_epu32(msg[(I + 1) % 4], msg[I % 4]);
  abcd = _mm_sha1rnds4_epu32(abcd, e[I % 2], I / 5);
  if constexpr (I >= 1 && I <= 16)
    msg[(I + 3) % 4] = _mm_sha1msg1_epu32(msg[(I + 3) % 4], msg[I % 4]);
  if constexpr (I >= 2 && I <= 17) msg[(I + 2) % 4] = _mm_xor_si128(msg[(I + 2) % 4], msg[I % 4]);
}

template <int... I>
ZEMLOGIN_SHA_TARGET inline void AllSteps(__m128i& abcd, __m128i (&e)[2], __m128i (&msg)[4],
                                         const unsigned char* block, __m128i byteOrder,
                                         std::integer_sequence<int, I...>) {
  (FourSteps<I>(abcd, e, msg, block, byteOrder), ...);
}

ZEMLOGIN_SHA_TARGET void CompressSha(std::uint32_t hash[5], const unsigned char block[64]) {
  // The block's bytes are big-endian words; the instructions want A in the top lane.
  const __m128i byteOrder = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hash)), 0x1B);
  __m128i e[2] = {_mm_set_epi32(static_cast<int>(hash[4]), 0, 0, 0), _mm_setzero_si128()};
  const __m128i abcdBefore = abcd, eBefore = e[0];
  __m128i msg[4];
  AllSteps(abcd, e, msg, block, byteOrder, std::make_integer_sequence<int, 20>());
  // After the last group, e[0] holds the ABCD from before it, whose A rotated is the new E.
  e[0] = _mm_sha1nexte_epu32(e[0], eBefore);
  abcd = _mm_add_epi32(abcd, abcdBefore);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(hash), _mm_shuffle_epi32(abcd, 0x1B));
  hash[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e[0], 3));
}

bool ProcessorHasShaInstructions() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  const bool ssse3 = (ecx & bit_SSSE3) != 0, sse41 = (ecx & bit_SSE4_1) != 0;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
  const bool sha = (ebx & (1u << 29)) != 0;
  return ssse3 && sse41 && sha;
}

}  // namespace

Compress CompressWithShaInstructions() {
  return ProcessorHasShaInstructions() ? &CompressSha : nullptr;
}
#else
Compress CompressWithShaInstructions() { return nullptr; }
#endif

}  // namespace sha1_blocks
}  // namespace ZemLogin
