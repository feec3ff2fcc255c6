#pragma once
// The JSON type by name only, for headers that pass documents around without
// reading them (the whole library is a heavy include: only readers take it).
#include <nlohmann/json_fwd.hpp>

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
