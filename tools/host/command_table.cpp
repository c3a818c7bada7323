// The command table and the help built from it.
#include "host/command_table.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace zemhost {
namespace {

using A = Arg;
using K = CommandKind;

}  // namespace

const std::vector<CommandInfo>& Commands() {
  static const std::vector<CommandInfo> table = {
      {"InitWrapper",
       K::Lifecycle,
       {{{A::HostText, "version"},
         {A::HostText, "appid"},
         {A::HostText, "appkey"},
         {A::Bool, "isHome"},
         {A::Bool, "isTestEnv"}}},
       "loads the SDK beside the bridge and initialises it; then reports the connection",
       R"(InitWrapper "1.0.0" "demo-app" "demo-key" false false)"},
      {"InitWrapperEx",
       K::Lifecycle,
       {{{A::HostText, "version"},
         {A::HostText, "appid"},
         {A::HostText, "appkey"},
         {A::Bool, "isHome"},
         {A::Bool, "isTestEnv"},
         {A::Bool, "isUseWS"}}},
       "InitWrapper, also choosing the SDK's own web-socket channel",
       R"(InitWrapperEx "1.0.0" "demo-app" "demo-key" false false true)"},
      {"Dispose",
       K::Lifecycle,
       {{}},
       "unloads the SDK; the wrapper can be initialised again",
       "Dispose"},
      {"SendLoginRequest",
       K::Request,
       {{{A::HostText, "user"}, {A::HostText, "pwd"}},
        {{A::HostText, "user"},
         {A::HostText, "pwd"},
         {A::HostText, "userAction"},
         {A::HostText, "extJson"}}},
       "password login; the SDK receives the password's SHA-1 digest",
       R"(SendLoginRequest "alice" "alice-pass")"},
      {"SendMobileSMS",
       K::Request,
       {{{A::HostText, "mobile"}}},
       "asks for an SMS code to sign in with",
       R"(SendMobileSMS "13800000002")"},
      {"SendMobileLoginReq",
       K::Request,
       {{{A::HostText, "mobile"}, {A::HostText, "smsCode"}, {A::HostText, "authCode"}}},
       "signs in with a mobile number and its SMS code",
       R"(SendMobileLoginReq "13800000002" "123456" "")"},
      {"SendThirdLoginRequest",
       K::Request,
       {{{A::Int32, "thirdType"}, {A::HostText, "accessCode"}, {A::HostText, "zemCode"}}},
       "signs in through an outside provider (3 WeChat, 4 QQ, 5 Sina, 20 VQ)",
       R"(SendThirdLoginRequest 4 "demo-qq-friend" "")"},
      {"SendCreditLoginReq",
       K::Request,
       {{{A::Uid, "uid"}, {A::HostText, "loginType"}}},
       "signs in again with the credential a login stored",
       "SendCreditLoginReq 10001 null"},
      {"SendVQTicketLoginRequest",
       K::Request,
       {{{A::Uid, "uid"}, {A::HostText, "token"}}},
       "signs in with a ticket (the demo takes the web token)",
       R"(SendVQTicketLoginRequest 10001 "${webtoken}")"},
      {"LoginByOnceToken",
       K::Request,
       {{{A::Uid, "uid"},
         {A::HostText, "otp"},
         {A::HostText, "srcAppId"},
         {A::HostText, "targetAppId"}}},
       "signs in with a once-login token",
       R"(LoginByOnceToken 10001 "${oncetoken}" "demo-app" "other-app")"},
      {"LoginH5Data",
       K::Request,
       {{{A::HostText, "data"}}},
       "finishes a QR or H5 login with its data",
       R"(LoginH5Data "${oncetoken}")"},
      {"SendAnonymousRequest",
       K::Request,
       {{}},
       "signs in with a new anonymous account",
       "SendAnonymousRequest"},
      {"RegisterSendSMS",
       K::Request,
       {{{A::HostText, "mobile"}}},
       "asks for an SMS code to register with",
       R"(RegisterSendSMS "13900000009")"},
      {"Register",
       K::Request,
       {{{A::HostText, "mobile"}, {A::HostText, "smsCode"}, {A::HostText, "pwd"}}},
       "registers a mobile number with its SMS code and a password",
       R"(Register "13900000009" "123456" "fresh-pass")"},
      {"KickOff",
       K::Request,
       {{{A::Uid, "uid"}, {A::HostText, "data"}}},
       "signs the account out everywhere else",
       R"(KickOff 10001 "signed out by the host")"},
      {"Logout", K::Request, {{}}, "signs the current account out", "Logout"},
      {"SetCurrentNetStatus",
       K::Request,
       {{{A::Bool, "isConnect"},
         {A::Int32, "netType"},
         {A::HostText, "serverHost"},
         {A::Bool, "isTestEnv"}}},
       "tells the SDK about the network (the host does this itself on connect and disconnect)",
       R"(SetCurrentNetStatus true 1 "127.0.0.1:7878" false)"},
      {"SetUseAPPNetRequest",
       K::Request,
       {{{A::Bool, "isUse"}}},
       "tells the SDK whether the application carries its packets",
       "SetUseAPPNetRequest true"},
      {"ServerSendToLoginSdk",
       K::Relay,
       {{{A::UInt64, "reqId"}, {A::HostText, "data"}}},
       "hands the SDK a server reply, as the connection does",
       R"(ServerSendToLoginSdk 1 "{\"errcode\":\"0\"}")"},
      {"LoginSdkSendToApp",
       K::Relay,
       {{{A::HostText, "data"}}},
       "hands the bridge a notification, as the SDK would",
       R"(LoginSdkSendToApp "{\"op_cmd\":\"102\",\"kickoff\":{\"uid\":\"7\"}}")"},
      {"GetOTP", K::Query, {{}}, "the one-time password and its token type", "GetOTP"},
      {"GetWebToken", K::Query, {{}}, "the session's web token", "GetWebToken"},
      {"GetBindMobileWebUrl",
       K::Query,
       {{}},
       "the page that binds a mobile number",
       "GetBindMobileWebUrl"},
      {"GetQUrlData", K::Query, {{}}, "the data for the Q web address", "GetQUrlData"},
      {"GetAppCommonData",
       K::Query,
       {{{A::Uid, "uid"}}},
       "the application's common data for an account",
       "GetAppCommonData 10001"},
      {"GetH5InfoEx",
       K::Query,
       {{{A::Uid, "uid"}}},
       "the H5 page data for an account",
       "GetH5InfoEx 10001"},
      {"GetWebTokenUrl",
       K::Query,
       {{{A::HostText, "baseUrl"}, {A::HostText, "busiId"}, {A::HostText, "domainList"}}},
       "a web address that carries the web token",
       R"(GetWebTokenUrl "https://shop.demo.invalid/" "shop" "demo.invalid")"},
      {"GetOnceLoginToken",
       K::Query,
       {{}},
       "a token another application signs in with",
       "GetOnceLoginToken"},
      {"GetUnionId",
       K::Query,
       {{{A::Uid, "uid"}, {A::HostText, "developerId"}}},
       "the account's id for one developer",
       R"(GetUnionId 10001 "developer-1")"},
      {"Echo",
       K::Host,
       {{{A::Text, "text"}}},
       "prints {\"step\":text}",
       R"(Echo "password login")"},
      {"Sleep", K::Host, {{{A::Millis, "ms"}}}, "pauses", "Sleep 500"},
      {"Wait",
       K::Host,
       {{{A::Text, "event"}}, {{A::Text, "event"}, {A::Millis, "ms"}}},
       "waits (default 5000 ms) for an event of that name not matched before",
       R"(Wait "OnLoginSuccess" 3000)"},
      {"Expect",
       K::Host,
       {{{A::Object, "pattern"}}, {{A::Object, "pattern"}, {A::Millis, "ms"}}},
       "waits for a line matching the pattern; an error if none comes",
       R"(Expect {"event":"OnLoginSuccess","uid":"10001"})"},
      {"Capture",
       K::Host,
       {{{A::Text, "name"}, {A::Object, "pattern"}, {A::Text, "member"}, {A::Text, "regex"}},
        {{A::Text, "name"},
         {A::Object, "pattern"},
         {A::Text, "member"},
         {A::Text, "regex"},
         {A::Millis, "ms"}}},
       "as Expect, then stores the regex's first group of that member as ${name}",
       R"(Capture "sms" {"event":"OnSDKLogMsg","msg":"*demo SMS code*"} "msg" "([0-9]{6})$")"},
      {"Session",
       K::Host,
       {{{A::Text, "name"}}, {{A::Text, "name"}, {A::Bool, "connect"}}},
       "switches to (creating) another wrapper with its own connection",
       R"(Session "second")"},
      {"debug",
       K::Host,
       {{}, {{A::Text, "on|off"}}},
       "shows the bridge's debug lines at the prompt as {\"debug\":...} lines, or hides them",
       "debug on",
       /*takesWord=*/true},
      {"help",
       K::Host,
       {{}, {{A::Text, "command"}}},
       "lists the commands, those starting with a prefix, or explains one",
       "help SendLoginRequest",
       /*takesWord=*/true},
  };
  return table;
}

namespace {

// "  NAME<blanks>USAGE", the usages of all commands aligned.
std::string ListLine(const CommandInfo& c) {
  // Measured once, on the first line listed, and over the whole table instead of the commands
  // being shown, so `help PREFIX` puts its usages in the same column as the full `help`. Keeping
  // the result is sound because the table does not change after it is built.
  static const std::size_t width = [] {
    std::size_t longest = 0;
    for (const CommandInfo& each : Commands()) longest = std::max(longest, std::strlen(each.name));
    return longest;
  }();
  // The two leading blanks set a command off from the group titles, which start at the margin.
  std::string line = "  " + std::string(c.name);
  const std::string usage = Usage(c.forms);
  // With SendVQTicketLoginRequest the longest name at 24 characters, Echo gets 24 - 4 + 1 = 21
  // blanks, and the longest name itself still gets one. The subtraction is unsigned: it cannot
  // wrap as long as `c` comes from Commands(), whose names are what `width` was taken from. A
  // command without a usage text ends at its name, with no trailing blanks.
  if (!usage.empty()) line += std::string(width - std::strlen(c.name) + 1, ' ') + usage;
  return line;
}

}  // namespace

// Keeps the caller's order, which for CommandsStartingWith is table order without the group
// titles. The pointers are followed unchecked, so none may be null. An empty list still yields the
// closing line.
std::vector<std::string> HelpLines(const std::vector<const CommandInfo*>& commands) {
  std::vector<std::string> lines;
  for (const CommandInfo* c : commands) lines.push_back(ListLine(*c));
  lines.push_back("help COMMAND explains one command.");
  return lines;
}

// Goes through the table once per group, so commands of one kind come out together in table order
// even if their entries are not adjacent in the table.
std::vector<std::string> HelpLines() {
  std::vector<std::string> lines;
  // The order of these rows is the order of the sections. A CommandKind needs a row here for its
  // commands to appear in the full `help`; without one they would be left out silently, though
  // `help PREFIX` would still list them, as it does not look at the kind.
  const struct {
    CommandKind kind;
    const char* title;
  } groups[] = {{K::Lifecycle, "Start and end:"},
                {K::Request, "Requests (their events follow as JSON lines):"},
                {K::Relay, "Relaying by hand:"},
                {K::Query, "Queries (each prints a result line):"},
                {K::Host, "The host's own commands:"}};
  for (const auto& group : groups) {
    // Added before looking for members, so a group without commands would still show its title.
    lines.push_back(group.title);
    for (const CommandInfo& c : Commands())
      if (c.kind == group.kind) lines.push_back(ListLine(c));
  }
  lines.push_back(
      "Arguments are JSON literals: \"text\", null (an absent string), 42, true, {\"k\":\"v\"}.");
  // One sentence over two elements, since an element stands for one printed line; the next one
  // must follow directly.
  lines.push_back("Command names may be typed in any case; help PREFIX lists those that start");
  lines.push_back("with it, help COMMAND explains one.");
  return lines;
}

// Takes a reference, so a result of FindCommand has to be checked for null before it is passed on.
std::vector<std::string> HelpLines(const CommandInfo& command) {
  std::vector<std::string> lines;
  const std::string usage = Usage(command.forms);
  // The blank belongs to the usage, so a command whose usage is empty shows just its name.
  lines.push_back(std::string(command.name) + (usage.empty() ? "" : " " + usage));
  lines.push_back("  " + std::string(command.summary));
  // Names already explained, compared by their text. Forms of one command tend to repeat their
  // leading arguments: SendLoginRequest has user and pwd in both forms, and gets four lines
  // instead of six.
  std::set<std::string> seen;
  // Lines follow the first appearance of a name across the forms, not the set's sorted order:
  // Capture lists name, pattern, member and regex from its first form, and the second adds ms. The
  // first appearance also decides the type shown, so a name must keep one kind across the forms of
  // a command.
  for (const Form& form : command.forms)
    for (const Param& p : form)
      if (seen.insert(p.name).second)
        lines.push_back("  " + std::string(p.name) + ": " + Describe(p.kind));
  // Printed exactly as the table holds it, quotes and backslashes included, so it can be typed
  // back at the prompt as it stands.
  lines.push_back("  example: " + std::string(command.example));
  return lines;
}

}  // namespace zemhost
