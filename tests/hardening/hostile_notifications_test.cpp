// Hostile notifications through the SDK's own sink: what the host hears of each.
// Every text either reaches the host as designed or is dropped, and a dropped
// one is reported by a single log line naming command and member, never the
// value. Nothing crashes, leaks, or throws back into the SDK.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hardening/hostile_texts.h"
#include "platform/platform.h"
#include "sdk_double/sdk_double.h"
#include "sdk_double/sdk_double_client.h"
#include "testsupport/event_recorder.h"
#include "wrapper/fake_module_system.h"
#include "wrapper/injected_wrapper.h"
#include "wrapper/wrapper_test_support.h"

namespace ZemLogin::hardening {
namespace {

using ZemLogin::testing::EventRecorder;
using ZemLogin::testing::FakeModuleSystem;
using ZemLogin::testing::H;
using ZemLogin::testing::InjectedWrapper;
using ZemLogin::testing::PlatformWithDouble;

// Gives "OnLoginFailed" for "OnLoginFailed(c, d, 5)". A line without a parenthesis is returned
// whole, since substr accepts npos as its length.
std::string EventName(const std::string& heard) { return heard.substr(0, heard.find('(')); }

// Order and repeats are kept, so comparing the result with a list also checks how many events
// there were.
std::vector<std::string> EventNames(const std::vector<std::string>& heard) {
  std::vector<std::string> names;
  for (const std::string& line : heard) names.push_back(EventName(line));
  return names;
}

// Exactly one OnSDKLogMsg line, naming the command and the member and holding
// none of the replacement values.
::testing::AssertionResult DroppedAndReported(const std::vector<std::string>& heard, int command,
                                              const std::string& member) {
  // The size is tested first, so heard[0] is read only when there is exactly one line.
  if (heard.size() != 1 || EventName(heard[0]) != "OnSDKLogMsg") {
    auto failure = ::testing::AssertionFailure()
                   << "expected one OnSDKLogMsg line, heard " << heard.size() << ":";
    for (const std::string& line : heard) failure << "\n  " << line;
    return failure;
  }
  const std::string& line = heard[0];
  if (line.find("command " + std::to_string(command)) == std::string::npos) {
    return ::testing::AssertionFailure()
           << "the line does not name command " << command << ": " << line;
  }
  // The quotes belong to the search, so a member whose name merely contains this one does not
  // match.
  if (line.find("\"" + member + "\"") == std::string::npos) {
    return ::testing::AssertionFailure()
           << "the line does not name member \"" << member << "\": " << line;
  }
  // The markers are looked for anywhere in the line, so a value quoted in part is caught too if a
  // marker survives in it.
  for (const char* secret : kSecretMarkers) {
    if (line.find(secret) != std::string::npos) {
      return ::testing::AssertionFailure()
             << "the line shows the value (" << secret << "): " << line;
    }
  }
  return ::testing::AssertionSuccess();
}

class HostileNotificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal assertion in SetUp makes GoogleTest skip the test body, so no test runs against a
    // wrapper that failed to initialise.
    ASSERT_TRUE(wrapper.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), false, false));
    // TearDown counts whatever is in this list as a failure, so the expected line has to go first.
    modules->debugLines.clear();  // the line initialisation writes
  }
  // Applies to every test of the fixture: a notification may be reported through the host's log
  // event, but not through the platform's debug output.
  void TearDown() override {
    for (const std::u16string& line : modules->debugLines) {
      ADD_FAILURE() << "debug line: " << ZemLogin::testing::Show(line);
    }
  }

  // Delivers `text` through the sink the wrapper installed in the SDK; returns
  // what the host heard.
  std::vector<std::string> Deliver(const std::string& text) {
    // The size is passed beside the pointer, so a text with a NUL inside is announced at its full
    // length. A return of 1 means a sink took the text.
    EXPECT_EQ(sdkdouble_send_to_app(text.c_str(), static_cast<std::uint32_t>(text.size())), 1)
        << "no sink installed";
    // Hands over what was recorded and leaves the recorder empty, so each delivery is judged by
    // its own events and two deliveries can be compared directly.
    return recorder.Take();
  }

  // The order of these members matters: `modules` must exist when `wrapper` is built from it, and
  // `recorder` is built on `wrapper`. Destruction runs the other way round, so the recorder goes
  // before the wrapper it listens to.
  SdkDoubleReset reset;
  // Shared with the wrapper, which lets the fixture read and clear the debug lines written during
  // a test.
  std::shared_ptr<FakeModuleSystem> modules = PlatformWithDouble();
  InjectedWrapper wrapper{modules};
  EventRecorder recorder{wrapper};
};

TEST_F(HostileNotificationTest, SamplesReachTheHostWhole) {
  // The baseline every other table compares with: each sample is read without
  // a log line, and at most one event follows.
  for (const Sample& sample : Samples()) {
    SCOPED_TRACE(sample.name);
    const std::vector<std::string> heard = Deliver(sample.text);
    EXPECT_LE(heard.size(), 1u);
    for (const std::string& line : heard) EXPECT_NE(EventName(line), "OnSDKLogMsg") << line;
  }
  // Checks one event by name, because the loop above would also pass if no sample raised anything.
  EXPECT_EQ(EventNames(Deliver(Samples()[0].text)), std::vector<std::string>{"OnLoginSuccess"});
}

TEST_F(HostileNotificationTest, MemberOfTheWrongKindIsDroppedAndReported) {
  struct KindRule {
    Member::Kind kind;
    // Replacements this kind must refuse. A string is wrong for an integer member, while for a
    // text member it is the right kind and so is not listed.
    std::vector<Replacement> wrong;
  };
  const std::vector<KindRule> rules = {
      {Member::kText, {Replacement::kNumber, Replacement::kArray, Replacement::kObject}},
      {Member::kInteger,
       {Replacement::kString, Replacement::kArray, Replacement::kObject, Replacement::kHugeNumber}},
  };
  int cases = 0;
  for (const Sample& sample : Samples()) {
    for (const Member& member : MembersOf(sample)) {
      for (const KindRule& rule : rules) {
        // Lists and nested objects match no rule and are passed over; a separate test covers them,
        // as they are not reported.
        if (rule.kind != member.kind) continue;
        for (Replacement wrong : rule.wrong) {
          SCOPED_TRACE(std::string(sample.name) + ", member " + member.path + ", replacement " +
                       std::to_string(static_cast<int>(wrong)));
          EXPECT_TRUE(DroppedAndReported(Deliver(Replace(sample, member.path, wrong)),
                                         sample.command, member.path));
          // Counted so that the check after the loops can tell a full run from one with nothing to
          // iterate over.
          ++cases;
        }
      }
    }
  }
  // Without this floor, empty samples or member lists would let the test pass with no case tried.
  EXPECT_GT(cases, 300) << "the samples lost their members";
}

TEST_F(HostileNotificationTest, MembersNoRecordReadsMayHoldAnyKind) {
  const Sample& sms = Samples()[4];
  // Here data_type holds an object. The twin text below leaves it out, and both must be heard
  // alike, with no log line for the odd kind.
  const std::string smsWithDataType =
      R"({"op_cmd": "2", "sendsms_res": {"errcode": "3", "description": "d",
      "next_verify": [{"strategy": "64", "data_type": {"SECRET-key": 1}}]}})";
  const std::string smsWithout =
      R"({"op_cmd": "2", "sendsms_res": {"errcode": "3", "description": "d",
      "next_verify": [{"strategy": "64"}]}})";
  EXPECT_EQ(Deliver(smsWithDataType), Deliver(smsWithout));
  for (const char* value : {"987654321", "[\"SECRET-array\"]", "{\"SECRET-key\": null}"}) {
    SCOPED_TRACE(value);
    // Cuts the two closing braces off the sample, adds a member inside the payload and closes both
    // objects again. This relies on the sample ending in exactly "}}", with no space between or
    // after.
    const std::string extra =
        sms.text.substr(0, sms.text.size() - 2) + ",\"unknown\":" + value + "}}";
    EXPECT_EQ(Deliver(extra), Deliver(sms.text));
  }
}

TEST_F(HostileNotificationTest, ListOrNestedObjectOfTheWrongKindReadsAsMissing) {
  for (const Sample& sample : Samples()) {
    for (const Member& member : MembersOf(sample)) {
      if (member.kind != Member::kList && member.kind != Member::kObject) continue;
      // The reference is the same sample with the member taken out, so the test does not need to
      // know which event each sample raises.
      const std::vector<std::string> missing =
          Deliver(Replace(sample, member.path, Replacement::kRemoved));
      for (Replacement wrong : {Replacement::kString, Replacement::kNumber}) {
        SCOPED_TRACE(std::string(sample.name) + ", member " + member.path + ", replacement " +
                     std::to_string(static_cast<int>(wrong)));
        // Equal to the removed case means no log line is added: a list or object of the wrong kind
        // is skipped in silence, unlike a text or integer member.
        EXPECT_EQ(Deliver(Replace(sample, member.path, wrong)), missing);
      }
    }
  }
}

TEST_F(HostileNotificationTest, PayloadOfTheWrongKindReadsAsMissing) {
  for (const Sample& sample : Samples()) {
    // The reference has a command and no payload at all, such as {"op_cmd":"2"}. Whatever the host
    // hears of that, it must hear of a payload of the wrong kind.
    const std::vector<std::string> missing =
        Deliver("{\"op_cmd\":\"" + std::to_string(sample.command) + "\"}");
    for (const char* payload : {"\"SECRET-string\"", "987654321", "[\"SECRET-array\"]", "true"}) {
      SCOPED_TRACE(std::string(sample.name) + ", payload " + payload);
      EXPECT_EQ(Deliver(WithPayload(sample, payload)), missing);
    }
  }
}

#if defined(_WIN32)
// What the host hears of `bytes` in a field read as ANSI text, as the recorder shows it.
std::string ShownAsAnsi(const std::string& bytes) {
  // Goes through the same Show as the recorder, so the result can be searched for inside recorded
  // lines.
  return ZemLogin::testing::Show(platform::AnsiToUtf16(bytes));
}

// `heard` is `replaced` with the field's replacement characters read as ANSI
// text exchanged for the invalid bytes read as ANSI text.
bool SameButReadAsAnsi(const std::vector<std::string>& heard, std::vector<std::string> replaced) {
  // The bytes the two replacements put into the field.
  const std::string invalid = ShownAsAnsi("\xC3\x28\xFF\xED\xA0\x80");
  // One replacement for each ill-formed part of the six bytes: C3 gives one, 28 is a plain "(",
  // and FF, ED, A0 and 80 give one each, five in all.
  const std::string replacements =
      ShownAsAnsi("\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  for (std::string& line : replaced) {
    // Lines without the replacement run stay as they are. If none has it, the result is a plain
    // comparison of the two lists.
    const std::size_t at = line.find(replacements);
    if (at != std::string::npos) line.replace(at, replacements.size(), invalid);
  }
  return heard == replaced;
}

// Each run of replacement characters (U+FFFD, or the ANSI default character '?'
// it becomes) shortened to one U+FFFD.
std::vector<std::string> CollapseReplacements(const std::vector<std::string>& heard) {
  static const std::string kFffd = "\xEF\xBF\xBD";
  std::vector<std::string> collapsed;
  for (const std::string& line : heard) {
    std::string out;
    bool inRun = false;
    // The header has no increment because each branch moves `i` itself, by one byte for ordinary
    // text or by `width` for a replacement.
    for (std::size_t i = 0; i < line.size();) {
      // Three bytes for an encoded U+FFFD, one for "?", and 0 for anything else.
      const std::size_t width = line.compare(i, kFffd.size(), kFffd) == 0 ? kFffd.size()
                                : line[i] == '?'                          ? 1
                                                                          : 0;
      if (width == 0) {
        out += line[i++];
        inRun = false;
        continue;
      }
      if (!inRun) out += kFffd;
      inRun = true;
      i += width;
    }
    collapsed.push_back(out);
  }
  return collapsed;
}
#endif

TEST_F(HostileNotificationTest, InvalidUtf8InEveryTextFieldReachesTheHost) {
  for (const Sample& sample : Samples()) {
    for (const Member& member : MembersOf(sample)) {
      if (member.kind != Member::kText) continue;
      SCOPED_TRACE(std::string(sample.name) + ", member " + member.path);
      const std::vector<std::string> heard =
          Deliver(Replace(sample, member.path, Replacement::kInvalidUtf8));
      // The same sample with valid replacement characters already in the field: what the host
      // should hear if the decoder replaces the bad bytes.
      const std::vector<std::string> replaced =
          Deliver(Replace(sample, member.path, Replacement::kReplacementCharacters));
#if defined(_WIN32)
      // A field read as UTF-8: the platform decoder may give fewer replacements
      // than one per maximal ill-formed subpart, and the ANSI code page may turn
      // them into its default character, so the same events and texts up to the
      // length of each run. A field read as ANSI text: the code page's reading of
      // the bytes themselves, which holds no malformed sequence to replace.
      if (!SameButReadAsAnsi(heard, replaced)) {
        // Reached only when the exact ANSI reading did not match, so a field passes under either
        // of the two readings.
        EXPECT_EQ(CollapseReplacements(heard), CollapseReplacements(replaced));
      }
#else
      // A UTF-8 locale: each maximal ill-formed subsequence becomes one U+FFFD.
      EXPECT_EQ(heard, replaced);
#endif
    }
  }
}

TEST_F(HostileNotificationTest, NulInsideATextFieldEndsTheFieldThere) {
  for (const Sample& sample : Samples()) {
    for (const Member& member : MembersOf(sample)) {
      if (member.kind != Member::kText) continue;
      SCOPED_TRACE(std::string(sample.name) + ", member " + member.path);
      // Only the field is shortened. Both deliveries must give the same events, so the members
      // around it are still read and no log line is added.
      EXPECT_EQ(Deliver(Replace(sample, member.path, Replacement::kEmbeddedNul)),
                Deliver(Replace(sample, member.path, Replacement::kCutAtNul)));
    }
  }
}

TEST_F(HostileNotificationTest, RawNulEndsTheNotification) {
  const std::string login = Samples()[1].text;
  // The explicit length keeps the leading NUL, at which a plain C string would end. The 16 bytes
  // are that NUL, the 14 characters of the second object and the literal's own terminator.
  const std::string afterObject = login + std::string("\0{\"op_cmd\":\"9\"}", 16);
  EXPECT_EQ(Deliver(afterObject), Deliver(login));
  // Half of the text is unfinished JSON. With a NUL at the cut, the complete text must behave like
  // this half although its remainder follows.
  const std::string halfway = login.substr(0, login.size() / 2);
  EXPECT_EQ(Deliver(halfway + std::string("\0", 1) + login.substr(login.size() / 2)),
            Deliver(halfway));
  // Shows that the two equal results above are both empty: a truncated notification raises neither
  // an event nor a log line.
  EXPECT_TRUE(Deliver(halfway).empty());
}

TEST_F(HostileNotificationTest, EveryRootKindOtherThanAnObjectRaisesNothing) {
  const std::vector<std::string> roots = {
      "null",
      "true",
      "false",
      "0",
      "-1.5e300",
      "\"1\"",
      "\"op_cmd\"",
      "[]",
      "[{\"op_cmd\":\"1\"}]",
      "{}",
      "",
      "   \n\t ",
      "/* only a comment */",
      "// only a comment",
      "{\"op_cmd\":",
      "\xFF\xFE\x00",
  };
  for (const std::string& root : roots) {
    SCOPED_TRACE("root " + root);
    // Empty also rules out OnSDKLogMsg: a root that is not a usable object is ignored without the
    // report a wrong member gets.
    EXPECT_TRUE(Deliver(root).empty());
  }
}

TEST_F(HostileNotificationTest, EnvelopeMembersOfTheWrongKindRaiseNothing) {
  // A bare member without braces, to be pasted into each envelope. It describes a login failure
  // with members of the right kind, so the silence checked below is due to the envelope.
  const std::string payload =
      R"("login_res": {"errcode": "5", "uiaction": "1", "description": "d"})";
  // First op_cmd is not a string, where even the number 1 is refused although "1" is accepted.
  // Then json_ver is present but not a string. Last come strings that raise nothing: one beyond
  // the 64-bit range, "-1" and "13".
  const std::vector<std::string> texts = {
      R"({"op_cmd": 1, )" + payload + "}",
      R"({"op_cmd": ["1"], )" + payload + "}",
      R"({"op_cmd": {"1": "1"}, )" + payload + "}",
      R"({"op_cmd": true, )" + payload + "}",
      R"({"op_cmd": null, )" + payload + "}",
      R"({"op_cmd": "1", "json_ver": 1, )" + payload + "}",
      R"({"op_cmd": "1", "json_ver": [], )" + payload + "}",
      R"({"op_cmd": "1", "json_ver": {}, )" + payload + "}",
      R"({"op_cmd": "99999999999999999999", )" + payload + "}",
      R"({"op_cmd": "-1", )" + payload + "}",
      R"({"op_cmd": "13", )" + payload + "}",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(Deliver(text).empty());
  }
}

TEST_F(HostileNotificationTest, DuplicateKeysTakeTheLastValue) {
  struct Row {
    const char* name;
    // `lastOnly` is the same notification with the earlier duplicate left out, and serves as the
    // expected behaviour.
    std::string duplicated, lastOnly;
  };
  const std::vector<Row> rows = {
      {"command",
       R"({"op_cmd": "9", "op_cmd": "2", "sendsms_res": {"errcode": "3", "description": "d"}})",
       R"({"op_cmd": "2", "sendsms_res": {"errcode": "3", "description": "d"}})"},
      {"payload",
       R"({"op_cmd": "2", "sendsms_res": {"errcode": "3", "description": "a"}, "sendsms_res": {"errcode": "4", "description": "b"}})",
       R"({"op_cmd": "2", "sendsms_res": {"errcode": "4", "description": "b"}})"},
      {"member",
       R"({"op_cmd": "2", "sendsms_res": {"errcode": "3", "description": "a", "errcode": "0"}})",
       R"({"op_cmd": "2", "sendsms_res": {"description": "a", "errcode": "0"}})"},
      {"wrong kind overwritten",
       R"({"op_cmd": "2", "sendsms_res": {"errcode": 3, "errcode": "6"}})",
       R"({"op_cmd": "2", "sendsms_res": {"errcode": "6"}})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // In the last row the numeric errcode is replaced by "6" before its kind is judged, so no log
    // line may appear for the value that was overwritten.
    EXPECT_EQ(Deliver(row.duplicated), Deliver(row.lastOnly));
  }
  // A guard for the comparisons above, which would also hold if neither text of a row raised
  // anything.
  EXPECT_EQ(EventNames(Deliver(rows[1].lastOnly)), std::vector<std::string>{"OnSendSmsFailed"});
}

TEST_F(HostileNotificationTest, NestingFarBeyondTheParserLimitRaisesNothing) {
  constexpr std::size_t kDepth = 100000;
  const std::string open(kDepth, '['), close(kDepth, ']');
  std::string objects;
  // These objects are opened and never closed, so the text is both too deep and incomplete.
  for (std::size_t i = 0; i < kDepth; ++i) objects += "{\"a\":";
  // The last two texts have a proper envelope and put the depth inside a member. One of those
  // members is not read by any record, yet it still costs the whole notification, because the
  // parser meets the depth before members are picked.
  const std::vector<std::string> texts = {
      open,
      open + close,
      objects,
      R"({"op_cmd": "1", "login_res": {"uiaction": "1", "ignored": )" + open + close + "}}",
      R"({"op_cmd": "1", "login_res": {"uiaction": "1", "next_verify": )" + open + close + "}}",
  };
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE("text " + std::to_string(i));
    EXPECT_TRUE(Deliver(texts[i]).empty());
  }
}

TEST_F(HostileNotificationTest, NestingWithinTheLimitInAnUnreadMemberStillReachesTheHost) {
  // 200 levels are accepted where 100000 are not, which shows that the member is skipped for its
  // name and not for holding nested lists.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  const Sample& failure = Samples()[1];
  const std::string text =
      failure.text.substr(0, failure.text.size() - 2) + ",\"ignored\":" + deep + "}}";
  EXPECT_EQ(Deliver(text), Deliver(failure.text));
}

TEST_F(HostileNotificationTest, SixteenMebibyteTextsAreReadWhole) {
  // 16 shifted left by 20 bits is 16 times 1,048,576, or 16,777,216 bytes.
  constexpr std::size_t kSize = 16u << 20;
  const std::string description(kSize, 'd');
  const std::vector<std::string> failed = Deliver(
      R"({"op_cmd":"1","login_res":{"errcode":"5","uiaction":"1","context":"c","description":")" +
      description + "\"}}");
  // Fatal on purpose, since the next line reads the first element.
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0], "OnLoginFailed(c, " + description + ", 5)");

  const Sample& sms = Samples()[4];
  // Leading white space of any such length is skipped, and in the next line whatever follows the
  // complete object is ignored, even when it is not JSON.
  EXPECT_EQ(Deliver(std::string(kSize, ' ') + sms.text), Deliver(sms.text));
  EXPECT_EQ(Deliver(sms.text + std::string(kSize, 'x')), Deliver(sms.text));
  // Size together with depth or a missing end: sixteen million open braces, then a string that is
  // never closed. Both must end in silence.
  EXPECT_TRUE(Deliver(std::string(kSize, '{')).empty());
  EXPECT_TRUE(Deliver("\"" + description).empty());
}

TEST_F(HostileNotificationTest, TheDispatcherNeverThrows) {
  // The sink would contain an exception; the wrapper's operation must not need it to.
  std::vector<std::string> texts = {std::string(100000, '['), "null", Samples()[0].text};
  for (const Sample& sample : Samples()) {
    for (const Member& member : MembersOf(sample)) {
      // An object is the wrong kind for a text or integer member, so these texts take the
      // dispatcher through its drop-and-report path as well.
      texts.push_back(Replace(sample, member.path, Replacement::kObject));
    }
  }
  for (const std::string& text : texts) {
    // Calls the wrapper's operation directly and not through Deliver, because the sink would catch
    // an exception and hide it from this check.
    EXPECT_NO_THROW(
        wrapper.core().LoginSdkSendToApp(text.c_str(), static_cast<std::uint32_t>(text.size())));
  }
  // A null text with size 0 is a permitted call and must not throw either.
  EXPECT_NO_THROW(wrapper.core().LoginSdkSendToApp(nullptr, 0));
  // Empties the recorder; which events were raised is left to the other tests.
  recorder.Take();
}

}  // namespace
}  // namespace ZemLogin::hardening
