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
class WipedText {
 public:
  explicit WipedText(std::string text) : m_text(std::move(text)) {}
  ~WipedText() { Wipe(m_text.data(), m_text.size()); }
  WipedText(const WipedText&) = delete;
  WipedText& operator=(const WipedText&) = delete;
  const char* c_str() const { return m_text.c_str(); }

 private:
  std::string m_text;
};

}  // namespace

PasswordDigest DigestPassword(const HostString& password) {
  PasswordDigest digest{};
  const WipedText plain(HostToAnsi(password));
  SHA1 sha;
  sha.SHA_GO(plain.c_str(), digest.data());
  // The last block held password bytes too.
  Wipe(sha.BlockBytes, sizeof sha.BlockBytes);
  return digest;
}

}  // namespace ZemLogin
