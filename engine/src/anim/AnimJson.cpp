/*
 * Checks and converts single JSON values for the animation loaders, and turns a mismatch into an
 * Error that starts with the place of the field. Callers build that place with Join and Index as
 * they go down the document and pass it on. A wrong type throws rather than giving a default.
 */
#include "AnimJson.h"

#include <cmath>
#include <limits>

namespace animjson {
void Fail(const std::string& where, const std::string& what) {
    throw Error(where.empty() ? what : where + ": " + what);
}

std::string Join(const std::string& where, const std::string& field) {
    return where.empty() ? field : where + "." + field;
}

std::string Index(const std::string& where, std::size_t i) { return where + "[" + std::to_string(i) + "]"; }

void CheckObject(const Json& j, std::initializer_list<const char*> allowed, const std::string& where) {
    if (!j.is_object()) Fail(where, "expected a JSON object");
    for (auto& [key, value] : j.items()) {
        if (!key.empty() && key[0] == '_') continue;
        bool known = false;
        for (const char* a : allowed) known = known || key == a;
        if (!known) Fail(Join(where, key), "unknown field");
    }
}

// The reference points into obj, so obj must outlive it. A field that is present but null passes
// here and is refused by the typed readers.
const Json& Required(const Json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) Fail(Join(where, key), "missing");
    return *it;
}

// A null pointer means the field is absent, not that it holds a JSON null.
const Json* Optional(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

float Number(const Json& j, const std::string& where) {
    if (!j.is_number()) Fail(where, "expected a number");
    double v = j.get<double>();
    // Tested as a double, before narrowing: 1e39 is finite as a double but above the largest float
    // (about 3.4e38).
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        Fail(where, "number out of range");
    return static_cast<float>(v);
}

int Integer(const Json& j, const std::string& where) {
    // A number written as 2.0 is stored as floating point, so it is refused here too.
    if (!j.is_number_integer()) Fail(where, "expected a whole number");
    // 18446744073709551615 read as a signed 64-bit number would be -1.
    if (!IsInt32(j)) Fail(where, "whole number out of range");
    return j.get<int>();
}

bool Boolean(const Json& j, const std::string& where) {
    if (!j.is_boolean()) Fail(where, "expected true or false");
    return j.get<bool>();
}

std::string Text(const Json& j, const std::string& where) {
    if (!j.is_string()) Fail(where, "expected a text");
    return j.get<std::string>();
}

const Json& Array(const Json& j, const std::string& where) {
    if (!j.is_array()) Fail(where, "expected an array");
    return j;
}
}  // namespace animjson
