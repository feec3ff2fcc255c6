#pragma once
// JSON conversions of the engine's math types (scene files, data assets).
// Vectors are arrays; rotations are Euler angles in degrees [x, y, z]
// (a four-element array is read as a quaternion [x, y, z, w]).
#include <nlohmann/json.hpp>

#include "engine/core/JsonFwd.h"
#include "engine/core/Math.h"

// A value as an error line shows it: short values whole, arrays and objects
// by their kind (printing one nested a million deep would overflow the stack).
std::string DescribeJson(const nlohmann::json& j);
// A whole number that fits 32 bits: 1.9, true and 4294967297 are not.
bool IsInt32(const nlohmann::json& j);

namespace glm {
void to_json(nlohmann::json& j, const vec2& v);
void from_json(const nlohmann::json& j, vec2& v);
void to_json(nlohmann::json& j, const vec3& v);
void from_json(const nlohmann::json& j, vec3& v);
void to_json(nlohmann::json& j, const vec4& v);
void from_json(const nlohmann::json& j, vec4& v);
void to_json(nlohmann::json& j, const quat& q);
void from_json(const nlohmann::json& j, quat& q);
}  // namespace glm
