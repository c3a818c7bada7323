/// @file
/// @brief ZemLogin::HostString, the host's string type: UTF-16 text that may be absent.
#pragma once

#include "zemlogin/cplusplus_version.h"

#include <optional>
#include <string>

namespace ZemLogin {

/// A host string: UTF-16 code units, or no string at all.
///
/// Absent (`std::nullopt`) and empty are different values. Operations that
/// check their arguments treat both as "not present" (an initialisation
/// refuses them, several requests send nothing: each function says so), but
/// the two are never confused when passed back to the host: an event argument
/// is absent only when the C interface handed the C++ layer a null text.
/// Elsewhere an absent argument reaches the SDK as an empty text.
///
/// The bridge hands the SDK these strings in the ANSI code page, which may lose
/// characters (see the host developer's guide, "Text encodings");
/// zemlogin/text.h converts them to and from UTF-8 without loss.
using HostString = std::optional<std::u16string>;

}  // namespace ZemLogin
