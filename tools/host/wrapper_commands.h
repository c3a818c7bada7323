// The runners of the host's LoginWrapper commands; their argument forms are in
// the command table.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <json/value.h>

#include "common/json_line.h"
#include "host/session.h"

namespace zemhost {

// Runs the operation with arguments that fit form number `form`; returns the
// result line to print and keep, if the operation has one.
using WrapperRunner =
    std::function<std::optional<zemtools::JsonLine>(Session&, const Json::Value&, int form)>;

const std::map<std::string, WrapperRunner>& WrapperRunners();

}  // namespace zemhost
