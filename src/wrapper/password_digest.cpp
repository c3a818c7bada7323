// SHA-1 digest of a host password, without leaving the plain text behind.
#include "wrapper/password_digest.h"

#include <cstddef>
#include <string>

#include "support/sha1.h"
#include "support/text_conversion.h"
#include "support/wipe.h"

namespace ZemLogin {
namespace {

// Holds the password's ANSI bytes and wipes them however the scope is left.
// The conversion's result initialises the member in place: a by-value
// parameter moved from would leave a copy (a short string's bytes stay in the
// moved-from object's own buffer).
class WipedText {
 public:
  explicit WipedText(const HostText& password) : m_text(HostToAnsi(password)) {}
  ~WipedText() { Wipe(m_text.data(), m_text.capacity()); }
  WipedText(const WipedText&) = delete;
  WipedText& operator=(const WipedText&) = delete;
  const char* c_str() const { return m_text.c_str(); }

 private:
  std::string m_text;
};

// The password read back from its ANSI bytes, wiped however the scope is left.
class WipedHostText {
 public:
  explicit WipedHostText(const char* ansi) : m_text(AnsiToHost(ansi)) {}
  ~WipedHostText() {
    if (m_text) Wipe(m_text->data(), m_text->capacity() * sizeof(char16_t));
  }
  WipedHostText(const WipedHostText&) = delete;
  WipedHostText& operator=(const WipedHostText&) = delete;
  const HostText& get() const { return m_text; }

 private:
  HostText m_text;
};

}  // namespace

PasswordFit CheckPassword(const HostText& password) {
  if (!password) return PasswordFit::kExact;
  if (password->find(u'\0') != std::u16string::npos) return PasswordFit::kHoldsNul;
  const WipedText plain(password);
  const WipedHostText back(plain.c_str());
  return back.get() == password ? PasswordFit::kExact : PasswordFit::kLossy;
}

PasswordDigest DigestPassword(const HostText& password) {
  PasswordDigest digest{};
  const WipedText plain(password);
  SHA1 sha;
  sha.SHA_GO(plain.c_str(), digest.data());
  // The last block held password bytes too.
  Wipe(sha.BlockBytes, sizeof sha.BlockBytes);
  return digest;
}

}  // namespace ZemLogin
