// The simulated SDK's side of the server's answers: replies become
// notifications, pushes become kick-offs, and unanswered requests time out.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/json_line.h"
#include "sim_sdk/notifications.h"
#include "sim_sdk/sim_login_proxy.h"

namespace zemsim {
namespace {

// Turns what the server sends into session state, log lines and sink notifications. Request id 0
// marks a push; any other id is matched with its pending request in the request table, whose kind
// selects the handling and whose context goes back out with the notification. Successful logins
// are stored before the sink hears of them, and a kick-off clears the session before its notice.
// Requests that expire end in OnExpired instead of HandleReply.
std::string Masked(const std::string& mobile) {
  if (mobile.size() <= 4) return "****";
  return mobile.substr(0, 3) + "****" +
         mobile.substr(mobile.size() - std::min<size_t>(4, mobile.size() - 3));
}

// Picks the operation code for a time-out notice by request kind. Login uses the default; KickOff
// and Logout do not get this far, because OnExpired returns before asking.
const char* TimeoutOpCmd(RequestKind kind) {
  switch (kind) {
    case RequestKind::Sms:
      return "2";
    case RequestKind::Register:
      return "9";
    case RequestKind::Anonymous:
      return "5";
    default:
      return "1";
  }
}

}  // namespace

void SimLoginProxy::ServerSendToLoginSdk(std::uint64_t requestId, const char* data) {
  Json::Value reply;
  std::string why;
  const bool readable = data && zemtools::ParseStrictJson(data, reply, &why) && reply.isObject();
  // Ids handed out by Send start at 1, which leaves 0 free to mean a push.
  if (requestId == 0) {
    if (readable)
      HandlePush(reply);
    else
      Log("unreadable push from the server dropped");
    return;
  }
  const auto request = requests_->Take(requestId);
  if (!request) {
    Log("reply to unknown or expired request " + std::to_string(requestId) + " dropped");
    return;
  }
  if (!readable) {
    // The request is answered, just not usefully: fail it now rather than
    // letting it time out.
    Log("unreadable reply to " + request->cmd + " request " + std::to_string(requestId));
    // The failed parse may have left a non-object behind, so the reply is rebuilt from scratch.
    // Its non-zero errcode then takes the ordinary error path in HandleReply.
    reply = Json::Value(Json::objectValue);
    reply["errcode"] = "502";
    reply["description"] = "unreadable reply from the server";
  }
  HandleReply(requestId, *request, reply);
}

void SimLoginProxy::RememberLogin(const Json::Value& reply) {
  const auto uid = std::strtoull(ReplyText(reply, "uid").c_str(), nullptr, 10);
  // strtoull gives 0 for text that is not a number, so a reply without a usable uid leaves the
  // earlier session and credentials as they were.
  if (uid == 0) return;
  std::lock_guard<std::mutex> guard(lock_);
  session_.uid = uid;
  session_.vqid = ReplyText(reply, "vqid");
  session_.webToken = ReplyText(reply, "web_token");
  session_.onceToken = ReplyText(reply, "once_token");
  session_.otp = ReplyText(reply, "otp");
  session_.unionSeed = ReplyText(reply, "union_seed");
  haveSession_ = true;
  const std::string credit = ReplyText(reply, "credit");
  // The strict size limit leaves at least one zero byte after the credential, which
  // SendCreditLoginReq needs to read it as a C string. An empty or oversized credential keeps the
  // account's earlier record, though the session is already updated.
  if (credit.empty() || credit.size() >= sizeof(QuonGetCredRsp::opaque)) return;
  auto& record = credentials_[uid];
  if (!record) record = std::make_unique<QuonGetCredRsp>();
  // Clears the remains of a longer predecessor: writing 12 bytes over 20 would otherwise leave 8
  // old ones at the end.
  std::memset(record->opaque, 0, sizeof record->opaque);
  std::memcpy(record->opaque, credit.data(), credit.size());
}

void SimLoginProxy::HandleReply(std::uint64_t id, const PendingRequest& request,
                                const Json::Value& reply) {
  const std::string errcode = ReplyText(reply, "errcode", "500");
  const std::string outcome = request.cmd + " request " + std::to_string(id) + ": " +
                              (errcode == "0" ? "ok" : "error " + errcode);
  switch (request.kind) {
    case RequestKind::Login: {
      // For logins uiaction, not errcode, decides whether a session is stored. When absent it
      // follows errcode: "0" gives "0" and anything else gives "1".
      const std::string uiaction = ReplyText(reply, "uiaction", errcode == "0" ? "0" : "1");
      // Must come before Notify, so that a sink asking for tokens inside its callback already
      // finds the new session.
      if (uiaction == "0") RememberLogin(reply);
      Log(outcome + (uiaction == "2" ? ", secondary verification asked" : ""));
      Notify(LoginResult(reply, request.context));
      return;
    }
    case RequestKind::Sms: {
      Log(outcome);
      // The demo server has no phone to text, so it hands the code back.
      const std::string demoCode = ReplyText(reply, "demo");
      if (!demoCode.empty())
        Log("demo SMS code for " + Masked(ReplyText(reply, "mobile")) + ": " + demoCode);
      Notify(SmsResult(reply, request.context));
      return;
    }
    case RequestKind::Register:
      Log(outcome + (errcode == "0" ? ", new uid " + ReplyText(reply, "uid") : ""));
      Notify(RegisterResult(reply, request.context));
      return;
    case RequestKind::Anonymous:
      if (errcode == "0") RememberLogin(reply);
      Log(outcome);
      Notify(AnonymousResult(reply, request.context));
      return;
    case RequestKind::KickOff:
      Log(outcome + (errcode == "0" ? ", sessions ended: " + ReplyText(reply, "kicked", "0") : ""));
      return;
    case RequestKind::Logout:
      Log(outcome);
      return;
  }
}

void SimLoginProxy::HandlePush(const Json::Value& push) {
  const std::string cmd = ReplyText(push, "cmd");
  if (cmd != "kickoff") {
    Log("push '" + cmd + "' ignored");
    return;
  }
  const auto uid = std::strtoull(ReplyText(push, "uid").c_str(), nullptr, 10);
  {
    // The lock ends with this block because the sink may call a query from its callback, and that
    // query would block on the same mutex.
    std::lock_guard<std::mutex> guard(lock_);
    // A push for another uid leaves the current session alone, but its notice is still passed on.
    // Stored credentials are not touched in either case.
    if (haveSession_ && session_.uid == uid) {
      haveSession_ = false;
      session_ = Session{};
    }
  }
  Log("kicked off: uid " + ReplyText(push, "uid"));
  Notify(KickOffNotice(push));
}

void SimLoginProxy::OnExpired(std::uint64_t id, const PendingRequest& request) {
  Log(request.cmd + " request " + std::to_string(id) + " timed out");
  // These two kinds only log their replies as well, so the sink hears nothing about them either
  // way.
  if (request.kind == RequestKind::KickOff || request.kind == RequestKind::Logout) return;
  Notify(TimeoutNotice(request.context,
                       "no reply to " + request.cmd + " request " + std::to_string(id),
                       TimeoutOpCmd(request.kind)));
}

}  // namespace zemsim
