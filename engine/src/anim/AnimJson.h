#pragma once
// Reading the animation files: every failure names the field it is about
// ("curves[2].keys[1]: ..."), and the loader adds the file.
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "engine/core/Json.h"

namespace animjson {
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what);
std::string Join(const std::string& where, const std::string& field);
std::string Index(const std::string& where, std::size_t i);

// Throws unless j is an object whose keys are all allowed (keys starting
// with '_' are comments).
void CheckObject(const Json& j, std::initializer_list<const char*> allowed, const std::string& where);
const Json& Required(const Json& obj, const char* key, const std::string& where);
const Json* Optional(const Json& obj, const char* key);
float Number(const Json& j, const std::string& where);
int Integer(const Json& j, const std::string& where);
bool Boolean(const Json& j, const std::string& where);
std::string Text(const Json& j, const std::string& where);
const Json& Array(const Json& j, const std::string& where);
}  // namespace animjson
