// Which codeset a code-set test runs under, and per-codeset expectations.
#pragma once

#include <gtest/gtest.h>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#endif

#include <cstdlib>
#include <string>
#include <string_view>

#include "test_helpers/hex.h"

namespace ZemLogin::testing_support {

enum class Codeset { kUtf8, kCp1252, kGbk, kAscii };

#if defined(_WIN32)
// The codeset of the system's active ANSI code page, named as the POSIX locales
// name it; "CP<n>" for a code page the expectations do not cover.
inline const std::string& EnvironmentCodeset() {
  static const std::string name = [] {
    switch (const UINT page = GetACP()) {
      case 65001:
        return std::string("UTF-8");
      case 1252:
        return std::string("CP1252");
      case 936:
        return std::string("GBK");
      default:
        return "CP" + std::to_string(page);
    }
  }();
  return name;
}
#else
// The codeset the environment's locale names, as the code page would be read;
// "ANSI_X3.4-1968" when the locale cannot be loaded.
inline const std::string& EnvironmentCodeset() {
  static const std::string name = [] {
    std::string codeset = "ANSI_X3.4-1968";
    if (locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
      codeset = nl_langinfo_l(CODESET, locale);
      freelocale(locale);
    }
    return codeset;
  }();
  return name;
}
#endif

// Reads the codeset into `codeset`. Fails when it is not one the expectations
// cover, or when the test entry asked for another (its locale did not load).
inline ::testing::AssertionResult DetermineCodeset(Codeset& codeset) {
  const std::string& name = EnvironmentCodeset();
  if (const char* expected = std::getenv("ZEMLOGIN_EXPECTED_CODESET")) {
    if (name != expected) {
      return ::testing::AssertionFailure()
             << "the locale gives codeset " << name << ", the test entry expects " << expected;
    }
  }
  if (name == "UTF-8") {
    codeset = Codeset::kUtf8;
  } else if (name == "CP1252") {
    codeset = Codeset::kCp1252;
  } else if (name == "GBK") {
    codeset = Codeset::kGbk;
  } else if (name == "ANSI_X3.4-1968") {
    codeset = Codeset::kAscii;
  } else {
    return ::testing::AssertionFailure()
           << "no expectations for codeset " << name
           << "; run under LC_ALL=C.UTF-8, en_US.CP1252, zh_CN.GBK or C";
  }
  return ::testing::AssertionSuccess();
}

// One expected value per codeset.
template <typename T>
struct PerCodeset {
  T utf8, cp1252, gbk, ascii;

  const T& For(Codeset codeset) const {
    switch (codeset) {
      case Codeset::kUtf8:
        return utf8;
      case Codeset::kCp1252:
        return cp1252;
      case Codeset::kGbk:
        return gbk;
      case Codeset::kAscii:
        break;
    }
    return ascii;
  }
};

// Test fixture that knows its codeset before each test body runs.
class CodesetTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(DetermineCodeset(codeset_)); }
  Codeset codeset_ = Codeset::kAscii;
};

using test_helpers::Hex;

}  // namespace ZemLogin::testing_support
