/*
 * Converts glm vectors and rotations to and from JSON arrays, and offers helpers for describing
 * and checking values. The glm functions are found by nlohmann::json through their namespace.
 * Wrong shapes throw its type_error, which LoadJson's kind of catch for json exceptions also
 * covers.
 */
#include "engine/core/Json.h"

#include <climits>
#include <cstdint>
#include <string>

namespace {
// Writes straight into v, so when [1, "a", 3] throws at the second entry, the first is already
// changed.
template <int N, class V>
void ReadArray(const nlohmann::json& j, V& v) {
    if (!j.is_array() || j.size() != N)
        throw nlohmann::json::type_error::create(302, "expected an array of " + std::to_string(N) + " numbers",
                                                 &j);
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) throw nlohmann::json::type_error::create(302, "expected numbers", &j);
        v[i] = j[i].get<float>();
    }
}
}  // namespace

std::string DescribeJson(const Json& j) {
    constexpr std::size_t kLongest = 40;
    switch (j.type()) {
        case Json::value_t::array:
            return "an array of " + std::to_string(j.size());
        case Json::value_t::object:
            return "an object";
        case Json::value_t::string: {
            const auto& text = j.get_ref<const std::string&>();
            if (text.size() <= kLongest) break;
            // Cutting at 40 bytes can split a UTF-8 character; the replace handler keeps dump from
            // throwing on the broken end.
            return Json(text.substr(0, kLongest)).dump(-1, ' ', false, Json::error_handler_t::replace) + "...";
        }
        default:
            break;
    }
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool IsInt32(const Json& v) {
    // Must come first: is_number_integer is also true for unsigned values, and one too large for
    // int64 would wrap when read that way. 2147483648 is refused here, and 3.0 fails both tests
    // because it is a float.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
    if (v.is_number_integer()) {
        std::int64_t n = v.get<std::int64_t>();
        return n >= INT_MIN && n <= INT_MAX;
    }
    return false;
}

namespace glm {
void to_json(nlohmann::json& j, const vec2& v) { j = {v.x, v.y}; }
void from_json(const nlohmann::json& j, vec2& v) { ReadArray<2>(j, v); }
void to_json(nlohmann::json& j, const vec3& v) { j = {v.x, v.y, v.z}; }
void from_json(const nlohmann::json& j, vec3& v) { ReadArray<3>(j, v); }
void to_json(nlohmann::json& j, const vec4& v) { j = {v.x, v.y, v.z, v.w}; }
void from_json(const nlohmann::json& j, vec4& v) { ReadArray<4>(j, v); }
void to_json(nlohmann::json& j, const quat& q) {
    Vec3 e = math::EulerAngles(q);
    j = {e.x, e.y, e.z};
}
void from_json(const nlohmann::json& j, quat& q) {
    if (j.is_array() && j.size() == 4) {
        vec4 v;
        ReadArray<4>(j, v);
        // The array holds x, y, z, w, but the quat constructor takes w first. Three numbers are
        // read as Euler angles instead, the form to_json writes.
        q = glm::normalize(quat(v.w, v.x, v.y, v.z));
        return;
    }
    vec3 e;
    ReadArray<3>(j, e);
    q = math::Euler(e);
}
}  // namespace glm
