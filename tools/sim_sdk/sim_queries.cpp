// The simulated SDK's queries: what a successful login left behind.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "common/json_line.h"
#include "common/stable_id.h"
#include "sim_sdk/sim_login_proxy.h"
#include "sim_sdk/sim_text.h"

namespace zemsim {
namespace {

// Answers the host's questions about the signed-in account from state that login replies left in
// the proxy, without contacting the server. Most queries copy the session through LoggedIn, build
// their result from that copy without holding the session lock, and park text in the calling
// thread's slot through Answer. Without a session the text queries give an empty text, while
// credentials are looked up separately and outlive the session.
std::string PercentEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: std::isalnum is undefined for negative values, and the shift below
  // must give an index from 0 to 15. '/' is 0x2F, so it becomes "%2F".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace

// Copies the whole session under the lock, so a caller's uid and tokens belong to the same login
// even if a logout or kick-off follows at once.
bool SimLoginProxy::LoggedIn(Session& out) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!haveSession_) return false;
  out = session_;
  return true;
}

QuonGetCredRsp* SimLoginProxy::GetCred(std::uint64_t uid) {
  std::lock_guard<std::mutex> guard(lock_);
  const auto found = credentials_.find(uid);
  return found == credentials_.end() ? nullptr : found->second.get();
}

// Each thread gets its own answer texts, so one caller's text is not overwritten
// by another thread's query before it has been copied. They live in the proxy,
// not in thread_local strings: in a MinGW DLL the thread's storage can be freed
// before such a string's destructor runs at thread exit.
const char* SimLoginProxy::Answer(std::size_t slot, std::string value) {
  std::lock_guard<std::mutex> guard(answersLock_);
  // Each text query has its own slot from 0 to 5, so a returned pointer holds until the same
  // thread repeats the same query. Map nodes do not move when another thread's entry is added.
  std::string& answer = answers_[std::this_thread::get_id()].at(slot);
  answer = std::move(value);
  return answer.c_str();
}

const char* SimLoginProxy::GetWebToken() {
  Session s;
  return Answer(0, LoggedIn(s) ? s.webToken : "");
}

// The record belongs to the calling thread and is rewritten by its next successful GetOTP. A null
// kind gives token type 0.
QuonRegInfo* SimLoginProxy::GetOTP(const char* kind) {
  thread_local QuonRegInfo record;
  Session s;
  if (!LoggedIn(s) || s.otp.empty()) return nullptr;
  std::memset(&record, 0, sizeof record);
  record.tokenType = std::atoi(Text(kind).c_str());
  // Copying at most one byte less than the array keeps the final zero from the memset, so a long
  // token is cut but still terminated.
  std::strncpy(record.token, s.otp.c_str(), sizeof record.token - 1);
  return &record;
}

const char* SimLoginProxy::GetBindMobileWebUrl() {
  Session s;
  if (!LoggedIn(s)) return Answer(1, "");
  return Answer(1, "https://account.demo.invalid/bind-mobile?uid=" + std::to_string(s.uid) +
                       "&token=" + s.webToken);
}

const char* SimLoginProxy::GetQUrlData(std::uint64_t id, const char* a, const char* b) {
  Session s;
  if (!LoggedIn(s)) return Answer(2, "");
  Json::Value data(Json::objectValue);
  data["uid"] = std::to_string(s.uid);
  data["vqid"] = s.vqid;
  data["id"] = std::to_string(id);
  data["a"] = Text(a);
  data["b"] = Text(b);
  data["url"] = "https://q.demo.invalid/?uid=" + std::to_string(s.uid);
  return Answer(2, zemtools::CompactJson(data));
}

const char* SimLoginProxy::GetAppCommonData(std::uint64_t uid) {
  Session s;
  if (!LoggedIn(s) || s.uid != uid) return Answer(3, "");
  Json::Value data(Json::objectValue);
  // Taken only after LoggedIn has released the same non-recursive mutex. Answer then takes
  // answersLock_ inside it, so no code may take the two in the opposite order.
  std::lock_guard<std::mutex> guard(lock_);
  data["appid"] = appId_;
  data["platform"] = platform_;
  data["version"] = version_;
  data["uid"] = std::to_string(s.uid);
  data["vqid"] = s.vqid;
  return Answer(3, zemtools::CompactJson(data));
}

const char* SimLoginProxy::GetUnionId(std::uint64_t uid, const char* developerId) {
  Session s;
  if (!LoggedIn(s) || s.uid != uid || s.unionSeed.empty()) return Answer(4, "");
  // One account has one union id per developer, stable across sessions.
  return Answer(4, "un" + zemtools::StableHex(Text(developerId) + "|" + s.unionSeed, 24));
}

// Returns the number of bytes copied and adds no terminator: a 40-byte token with capacity 32
// yields 32 bytes and returns 32. Capacity is checked first because a negative value would turn
// huge as a size_t.
std::int32_t SimLoginProxy::GetOnceLoginToken(char* buffer, std::int32_t capacity) {
  Session s;
  if (!buffer || capacity <= 0 || !LoggedIn(s)) return 0;
  const auto count = static_cast<std::int32_t>(std::min<size_t>(s.onceToken.size(), capacity));
  std::memcpy(buffer, s.onceToken.data(), count);
  return count;
}

const char* SimLoginProxy::GetWebTokenUrl(const char* baseUrl, const char* busiId,
                                          const char* domainList) {
  Session s;
  if (!LoggedIn(s) || Text(baseUrl).empty()) return Answer(5, "");
  const std::string base = Text(baseUrl);
  // A base of "page?x=1" already has a query and continues with '&', while "page" starts one with
  // '?'.
  return Answer(5, base + (base.find('?') == std::string::npos ? "?" : "&") +
                       "busiId=" + PercentEncode(Text(busiId)) +
                       "&domains=" + PercentEncode(Text(domainList)) + "&token=" + s.webToken);
}

}  // namespace zemsim
