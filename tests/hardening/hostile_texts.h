// Builders of hostile notification texts: one well-formed sample per command and
// the variants made from it by replacing one member at a time.
#pragma once

#include <string>
#include <vector>

namespace ZemLogin::hardening {

// A well-formed notification whose payload holds every member its command reads,
// each text member with a value of its own ("v-<member>") so it can be traced.
struct Sample {
  const char* name;
  int command;
  const char* payloadKey;
  std::string text;
};
const std::vector<Sample>& Samples();

// How one member of a sample was replaced.
enum class Replacement {
  kNumber,                 // 987654321
  kHugeNumber,             // an integer far outside int32
  kArray,                  // ["SECRET-array"]
  kObject,                 // {"SECRET-key": "SECRET-object"}
  kString,                 // "SECRET-string"
  kRemoved,                // the member taken out
  kInvalidUtf8,            // raw bytes C3 28 FF ED A0 80 in the text
  kReplacementCharacters,  // what kInvalidUtf8 decodes to: U+FFFD ( U+FFFD U+FFFD U+FFFD U+FFFD
  kEmbeddedNul,            // "ab\u0000SECRET-after-nul"
  kCutAtNul,               // "ab", what kEmbeddedNul must read as
};

// Every member of the sample's payload, nested ones included, with its kind.
struct Member {
  std::string path;  // as errors name it: "errcode", "next_verify.box_high", "3rd.3rd_uid"
  enum Kind { kText, kInteger, kList, kObject } kind;
};
std::vector<Member> MembersOf(const Sample& sample);

// The sample with the member at `path` replaced; in a list, the first element's member.
std::string Replace(const Sample& sample, const std::string& path, Replacement replacement);

// The sample with its payload member replaced by `payload` (raw JSON text).
std::string WithPayload(const Sample& sample, const std::string& payload);

// Every replacement value contains one of these; no log line may.
inline const char* const kSecretMarkers[] = {"SECRET", "987654321", "98765432109876"};

}  // namespace ZemLogin::hardening
