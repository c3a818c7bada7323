// The portable SHA-1 block compression (FIPS 180-1), and the choice of the
// compression for this processor.
#include "support/sha1_blocks.h"

#include "support/sha1.h"
#include "support/wipe.h"

namespace ZemLogin {
namespace sha1_blocks {

void CompressPortable(std::uint32_t hash[5], const unsigned char block[64]) {
  // Each word is read or expanded in the step that uses it. Loops of their own
  // get vectorised, and their wide accesses stall against the narrow ones of
  // the steps and of the block's last writes (a block then costs three times
  // as long).
  std::uint32_t w[80];
  auto word = [block, &w](int t) {
    if (t < 16) {
      w[t] = static_cast<std::uint32_t>(block[4 * t]) << 24 |
             static_cast<std::uint32_t>(block[4 * t + 1]) << 16 |
             static_cast<std::uint32_t>(block[4 * t + 2]) << 8 |
             static_cast<std::uint32_t>(block[4 * t + 3]);
    } else {
      w[t] = SHA1::CircularShift(1, w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16]);
    }
    return w[t];
  };
  // One step, given f(b, c, d). Instead of shifting the five working values
  // along after every step, the callers rename them: step t + 1 uses
  // (e, a, b, c, d) where step t used (a, b, c, d, e).
  auto step = [](std::uint32_t a, std::uint32_t& b, std::uint32_t& e, std::uint32_t f,
                 std::uint32_t k, std::uint32_t wt) {
    e += SHA1::CircularShift(5, a) + f + k + wt;
    b = SHA1::CircularShift(30, b);
  };
  auto choose = [](std::uint32_t b, std::uint32_t c, std::uint32_t d) { return d ^ (b & (c ^ d)); };
  auto parity = [](std::uint32_t b, std::uint32_t c, std::uint32_t d) { return b ^ c ^ d; };
  auto majority = [](std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return (b & c) | (d & (b | c));
  };

  std::uint32_t a = hash[0], b = hash[1], c = hash[2], d = hash[3], e = hash[4];
  // Five steps per pass, so the names come back to where they started.
  auto fiveSteps = [&](int t, auto f, std::uint32_t k) {
    step(a, b, e, f(b, c, d), k, word(t));
    step(e, a, d, f(a, b, c), k, word(t + 1));
    step(d, e, c, f(e, a, b), k, word(t + 2));
    step(c, d, b, f(d, e, a), k, word(t + 3));
    step(b, c, a, f(c, d, e), k, word(t + 4));
  };
  for (int t = 0; t < 20; t += 5) fiveSteps(t, choose, 0x5A827999u);
  for (int t = 20; t < 40; t += 5) fiveSteps(t, parity, 0x6ED9EBA1u);
  for (int t = 40; t < 60; t += 5) fiveSteps(t, majority, 0x8F1BBCDCu);
  for (int t = 60; t < 80; t += 5) fiveSteps(t, parity, 0xCA62C1D6u);
  hash[0] += a;
  hash[1] += b;
  hash[2] += c;
  hash[3] += d;
  hash[4] += e;
  // The schedule holds the block's words, and the block may be a password's.
  Wipe(w, sizeof w);
}

Compress Chosen() {
  static const Compress chosen = [] {
    const Compress withInstructions = CompressWithShaInstructions();
    return withInstructions != nullptr ? withInstructions : &CompressPortable;
  }();
  return chosen;
}

}  // namespace sha1_blocks
}  // namespace ZemLogin
