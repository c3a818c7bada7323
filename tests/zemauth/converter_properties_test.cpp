// Properties of every conversion: over all record fixtures and over the JSONTestSuite corpus.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/reader.h>

#include "zemauth/auth_event_converter.h"
#include "zemauth/fixture_registry.h"

namespace {

using zemauth::AuthEventConverter;
using zemauth::AuthEventPtr;

// The command codes and the kinds they select, as the notification format fixes them.
template <class K>
bool is(const zemauth::AuthBaseEvent& record) {
  return zemauth::as<K>(record) != nullptr;
}

struct KnownCommand {
  int code;
  bool (*isKind)(const zemauth::AuthBaseEvent&);
};

const std::vector<KnownCommand> kKnownCommands = {
    {1, is<zemauth::LoginEvent>},
    {2, is<zemauth::SendSmsEvent>},
    {3, is<zemauth::RefreshPicEvent>},
    {4, is<zemauth::QueryEvent>},
    {5, is<zemauth::AnonymousEvent>},
    {6, is<zemauth::TimeoutEvent>},
    {7, is<zemauth::CreditRenewEvent>},
    {8, is<zemauth::VerifySmsCodeEvent>},
    {9, is<zemauth::RegisterEvent>},
    {10, is<zemauth::CheckModPwdEvent>},
    {11, is<zemauth::ModPwdEvent>},
    {12, is<zemauth::AuthCheckRegEvent>},
    {17, is<zemauth::Exchange3rdTokenEvent>},
    {100, is<zemauth::QuickGetVQListEvent>},
    {101, is<zemauth::QuickGetVQTicketEvent>},
    {102, is<zemauth::KickOffEvent>},
    {103, is<zemauth::ThirdLoginAuthEvent>},
    {104, is<zemauth::PackThirdSessionLoginIdEvent>},
};

// The root an independent lenient parse gives for the text up to its first NUL.
Json::Value independentParse(const std::string& text) {
  Json::Value root;
  Json::Reader reader;
  const char* begin = text.c_str();
  EXPECT_TRUE(reader.parse(begin, begin + std::char_traits<char>::length(begin), root, false));
  return root;
}

TEST(AuthEventConverter, EveryFixtureRecordCarriesItsCodeTextAndUnchangedRoot) {
  const std::vector<std::string>& fixtures = zemauth_test::allFixtures();
  // The record tables at namespace scope registered their texts before main; tables
  // local to other tests add theirs only when those run first.
  ASSERT_GT(fixtures.size(), 80u);
  std::size_t records = 0;
  for (const std::string& text : fixtures) {
    SCOPED_TRACE(text);
    AuthEventPtr record;
    ASSERT_NO_THROW(record = AuthEventConverter::toAuthEvent(text));
    if (!record) continue;
    ++records;
    const auto known =
        std::find_if(kKnownCommands.begin(), kKnownCommands.end(),
                     [&](const KnownCommand& c) { return c.code == record->op_cmd; });
    ASSERT_NE(known, kKnownCommands.end()) << "op_cmd " << record->op_cmd;
    EXPECT_TRUE(known->isKind(*record));
    EXPECT_EQ(record->jsonText, text);
    EXPECT_EQ(record->getParentJsonObject(), independentParse(text));
  }
  EXPECT_GT(records, 80u);
}

// The text handed over to be kept, and the text read where it is without being
// kept, give the same record as the text copied; the record holds the text
// whole, or (read in place) not at all.
TEST(AuthEventConverter, ATextHandedOverOrReadInPlaceConvertsAsACopiedOne) {
  for (const std::string& text : zemauth_test::allFixtures()) {
    SCOPED_TRACE(text);
    AuthEventPtr copied, kept, inPlace;
    try {
      copied = AuthEventConverter::toAuthEvent(text);
    } catch (const zemauth::ConversionError&) {
      EXPECT_THROW(AuthEventConverter::toAuthEvent(std::string(text)), zemauth::ConversionError);
      EXPECT_THROW(AuthEventConverter::toAuthEventWithoutText(text.c_str()),
                   zemauth::ConversionError);
      continue;
    }
    ASSERT_NO_THROW(kept = AuthEventConverter::toAuthEvent(std::string(text)));
    ASSERT_NO_THROW(inPlace = AuthEventConverter::toAuthEventWithoutText(text.c_str()));
    ASSERT_EQ(kept == nullptr, copied == nullptr);
    ASSERT_EQ(inPlace == nullptr, copied == nullptr);
    if (!kept) continue;
    EXPECT_EQ(kept->kind(), copied->kind());
    EXPECT_EQ(inPlace->kind(), copied->kind());
    EXPECT_EQ(kept->jsonText, text);
    EXPECT_EQ(inPlace->jsonText, "");
    EXPECT_EQ(kept->getParentJsonObject(), copied->getParentJsonObject());
    EXPECT_EQ(inPlace->getParentJsonObject(), copied->getParentJsonObject());
  }
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The texts of the JSON test suite: its parsing cases, then its transformation cases.
std::vector<std::filesystem::path> jsonTestSuiteFiles() {
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"test_parsing", "test_transform"}) {
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(ZEMAUTH_JSON_TEST_SUITE_DIR) / folder)) {
      if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
  }
  return files;
}

TEST(AuthEventConverter, NoJsonTestSuiteFileYieldsARecordOrAnException) {
  const std::vector<std::filesystem::path> files = jsonTestSuiteFiles();
  // All of the suite, 318 parsing and 22 transformation cases.
  EXPECT_EQ(files.size(), 340u);
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string text = readFile(file);
    AuthEventPtr record;
    EXPECT_NO_THROW(record = AuthEventConverter::toAuthEvent(text));
    EXPECT_EQ(record, nullptr);
  }
}

TEST(AuthEventConverter, JsonTestSuiteDocumentsUnderAKnownCommandStillGiveNoException) {
  // Each corpus document as a payload: records may or may not come back, but
  // only a ConversionError may leave the converter.
  for (const std::filesystem::path& file : jsonTestSuiteFiles()) {
    SCOPED_TRACE(file.filename().string());
    const std::string document = readFile(file);
    for (const char* key : {"login_res", "get_vq_list"}) {
      const std::string code = std::string(key) == "login_res" ? "1" : "100";
      const std::string text = "{\"op_cmd\": \"" + code + "\", \"" + key +
                               "\": {\"next_verify\": " + document + ", \"UerInfo\": " + document +
                               ", \"3rd\": " + document + "}}";
      try {
        AuthEventPtr record = AuthEventConverter::toAuthEvent(text);
        if (record) {
          EXPECT_EQ(record->op_cmd, std::stoi(code));
        }
      } catch (const zemauth::ConversionError&) {
      }
    }
  }
}

}  // namespace
