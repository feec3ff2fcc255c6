/*
 * Keeps a process-wide table of component types and reads JSON values into their fields. Add files
 * a TypeInfo under its name and its C++ type; Find and RegisteredType look it up by one or the
 * other, and Base goes back through Find, so the inheritance chain is joined by name at each
 * lookup. The Read overloads turn a JSON value into a C++ value or throw LoadError, and they
 * assign the target as their last step, so a failed read leaves the old value in place.
 */
#include "engine/core/Reflection.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"

namespace {
// Function-local statics are built on first call, so a registration that runs during static
// initialization of another source file finds a ready map.
std::map<std::string, std::unique_ptr<TypeInfo>>& ByName() {
    static std::map<std::string, std::unique_ptr<TypeInfo>> types;
    return types;
}

std::unordered_map<std::type_index, TypeInfo*>& ByType() {
    static std::unordered_map<std::type_index, TypeInfo*> types;
    return types;
}
}  // namespace

const TypeInfo* RegisteredType(const std::type_info& type) {
    auto it = ByType().find(std::type_index(type));
    return it == ByType().end() ? nullptr : it->second;
}

// Registering the same type under the same name again reuses the slot: the TypeInfo keeps its
// address, so pointers from Find stay valid. Its field list is emptied, so FieldInfo pointers into
// the old list do not.
TypeInfo& ComponentRegistry::Add(const std::string& name, const std::string& base, std::type_index type) {
    auto& slot = ByName()[name];
    if (!slot) slot = std::make_unique<TypeInfo>();
    for (auto& [other, info] : ByType())
        if (info == slot.get() && other != type) {
            // Two types under one name would make files create the wrong one.
            std::fprintf(stderr, "[error] component type name '%s' is registered twice\n", name.c_str());
            std::abort();
        }
    slot->name = name;
    slot->baseName = base;
    slot->fields.clear();
    ByType()[type] = slot.get();
    return *slot;
}

TypeInfo* ComponentRegistry::Find(const std::string& name) {
    auto it = ByName().find(name);
    return it == ByName().end() ? nullptr : it->second.get();
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [name, info] : ByName()) out.push_back(name);
    return out;
}

const TypeInfo* TypeInfo::Base() const { return baseName.empty() ? nullptr : ComponentRegistry::Find(baseName); }

// Looks in the type itself before its bases, so a derived field hides a base field of the same
// name. The guard ends the walk after 32 types, which also stops base names that form a loop.
const FieldInfo* TypeInfo::FindField(const std::string& fieldName) const {
    int guard = 0;
    for (const TypeInfo* t = this; t && guard < 32; t = t->Base(), ++guard)
        for (const FieldInfo& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const FieldInfo*> out;
    int guard = 0;
    for (const TypeInfo* t = this; t && guard < 32; t = t->Base(), ++guard)
        for (const FieldInfo& f : t->fields) {
            // Types are walked from derived to base, so the first of two equal names is the
            // derived one. If both declare "speed", the list holds one entry, the same one
            // FindField returns.
            bool shadowed = false;
            for (auto* o : out) shadowed |= o->name == f.name;
            if (!shadowed) out.push_back(&f);
        }
    return out;
}

namespace reflect {
namespace {
template <class I>
I ReadWhole(const Json& j) {
    // 2.5, true or 1e300 where a whole number is stored are mistakes in the
    // file, never rounded, cast or wrapped.
    if (!j.is_number_integer()) throw LoadError("wrong type: expected a whole number");
    // The JSON library stores a parsed non-negative number as unsigned and a negative one as
    // signed, so each form is checked in its own type. For an int, 3000000000 takes this branch,
    // exceeds 2147483647 and throws.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
            throw LoadError("number out of range: " + DescribeJson(j));
        return static_cast<I>(u);
    }
    auto n = j.get<std::int64_t>();
    // For unsigned, -1 is below the minimum 0 and throws. The n > 0 test keeps negative numbers
    // out of the cast to unsigned, where -1 would become a huge value.
    if (n < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
        (n > 0 && static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(std::numeric_limits<I>::max())))
        throw LoadError("number out of range: " + DescribeJson(j));
    return static_cast<I>(n);
}

template <class F>
F ReadReal(const Json& j) {
    if (!j.is_number()) throw LoadError("wrong type: expected a number");
    double d = j.get<double>();
    // The range is tested as double, before the cast: 1e39 is a fine double but beyond float's
    // maximum near 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max()))
        throw LoadError("number out of range: " + DescribeJson(j));
    return static_cast<F>(d);
}

// A vector is an array of exactly N numbers, each within a float's range.
template <int N, class V>
void ReadFloats(const Json& j, V& v) {
    if (!j.is_array() || j.size() != N)
        throw LoadError("wrong type: expected an array of " + std::to_string(N) + " numbers");
    V out;
    for (int i = 0; i < N; ++i) out[i] = ReadReal<float>(j[static_cast<std::size_t>(i)]);
    v = out;
}

template <class V>
void ReadList(const Json& j, std::vector<V>& out) {
    if (!j.is_array()) throw LoadError("wrong type: expected an array");
    // Filled aside and moved in last, so an error at element 5 leaves the caller's list whole.
    std::vector<V> values(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) Read(j[i], values[i]);
    out = std::move(values);
}
}  // namespace

void Read(const Json& j, bool& v) {
    if (!j.is_boolean()) throw LoadError("wrong type: expected true or false");
    v = j.get<bool>();
}
void Read(const Json& j, int& v) { v = ReadWhole<int>(j); }
void Read(const Json& j, unsigned& v) { v = ReadWhole<unsigned>(j); }
void Read(const Json& j, long long& v) { v = ReadWhole<long long>(j); }
void Read(const Json& j, float& v) { v = ReadReal<float>(j); }
void Read(const Json& j, double& v) { v = ReadReal<double>(j); }
void Read(const Json& j, std::string& v) {
    if (!j.is_string()) throw LoadError("wrong type: expected a text");
    v = j.get<std::string>();
}
void Read(const Json& j, Vec2& v) { ReadFloats<2>(j, v); }
void Read(const Json& j, Vec3& v) { ReadFloats<3>(j, v); }
void Read(const Json& j, Vec4& v) { ReadFloats<4>(j, v); }
void Read(const Json& j, Quat& v) {
    // Euler degrees [x, y, z] or a quaternion [x, y, z, w]; a zero quaternion
    // has no direction and would fill the transform with NaN.
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        throw LoadError("wrong type: expected Euler angles [x, y, z] or a quaternion [x, y, z, w]");
    if (j.size() == 4) {
        Vec4 q;
        ReadFloats<4>(j, q);
        float n = glm::dot(q, q);
        // n is the squared length, so the limit of 1e-12 means a length of about 1e-6. The negated
        // test also turns away NaN, and isfinite catches components near 1e20, whose squares
        // overflow a float.
        if (!(n > 1e-12f) || !std::isfinite(n))
            throw LoadError("a rotation quaternion needs a usable length");
    } else {
        Vec3 e;
        ReadFloats<3>(j, e);
    }
    GuardJson([&] { v = j.get<Quat>(); });
}
void Read(const Json& j, std::vector<std::string>& v) { ReadList(j, v); }
void Read(const Json& j, std::vector<int>& v) { ReadList(j, v); }
void Read(const Json& j, std::vector<unsigned>& v) { ReadList(j, v); }
void Read(const Json& j, std::vector<float>& v) { ReadList(j, v); }
void Read(const Json& j, std::vector<Vec3>& v) { ReadList(j, v); }

bool IsNull(const Json& j) { return j.is_null(); }

bool ReadPath(const Json& j, std::string& out) {
    if (j.is_null()) return false;
    if (!j.is_string()) throw LoadError("expected a path (text) to an object");
    out = j.get<std::string>();
    return !out.empty();
}

std::size_t ArraySize(const Json& j) {
    if (!j.is_array()) throw LoadError("expected an array of paths");
    return j.size();
}
const Json& ArrayAt(const Json& j, std::size_t i) { return j[i]; }

// LoadError passes through with its own text; the JSON library's exceptions become LoadError, so
// callers handle one kind.
void GuardJson(const std::function<void()>& read) {
    try {
        read();
    } catch (const LoadError&) {
        throw;
    } catch (const nlohmann::json::exception& e) {
        throw LoadError(std::string("wrong type: ") + e.what());
    }
}

std::string PathOf(const Object* o) {
    if (auto* go = dynamic_cast<const GameObject*>(o)) return go->transform.Path();
    if (auto* t = dynamic_cast<const Transform*>(o)) return t->Path();
    if (auto* c = dynamic_cast<const Component*>(o)) return c->gameObject()->transform.Path();
    return {};
}
}  // namespace reflect
