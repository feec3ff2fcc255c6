#pragma once
// The reflection registry: component types by name, and their fields by name,
// so scene files and templates can create components and set their fields.
//
//   HH_COMPONENT(PlayerMove)
//       .Field("accel", &PlayerMove::accel)
//       .Field("m_Target", &PlayerMove::m_Target);  // Ref<...>: a path in files
//   HH_COMPONENT_DERIVED(EnemyHealth, Health);      // inherits Health's fields
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Object.h"

class Component;
class GameObject;
class Transform;

// Thrown while building objects from files; the loader adds file and object path.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Collects references by path while a file is read; resolved once all of its
// objects exist.
class LoadContext {
public:
    using Resolver = std::function<void(GameObject* target)>;  // target may be null for "no reference"
    void AddReference(const std::string& path, const std::string& field, Resolver r) {
        m_Refs.push_back({path, field, std::move(r), m_Root, m_Object});
    }
    struct PendingRef {
        std::string path;
        std::string field;
        Resolver resolve;
        GameObject* root;     // relative root (template root), or null for the scene root
        std::string object;   // object path, for errors
    };
    std::vector<PendingRef> m_Refs;
    GameObject* m_Root = nullptr;
    std::string m_Object;
};

// Maps an object of a copied hierarchy to its copy (Instantiate of live objects).
using CloneMap = std::function<Object*(Object*)>;

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const Json&, LoadContext&)> read;
    std::function<Json(const Component&)> write;
    std::function<void(const Component& src, Component& dst, const CloneMap&)> copy;
};

struct TypeInfo {
    std::string name;
    std::string baseName;
    std::function<Component*()> create;
    unsigned hooks = 0;
    std::vector<FieldInfo> fields;

    const TypeInfo* Base() const;
    // Own fields first, then those of the bases.
    const FieldInfo* FindField(const std::string& fieldName) const;
    std::vector<const FieldInfo*> AllFields() const;
};

namespace reflect {
std::string PathOf(const Object* o);  // scene path of a GameObject, Transform or Component

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsRefVector : std::false_type {};
template <class T>
struct IsRefVector<std::vector<Ref<T>>> : std::true_type {
    using Target = T;
};

// The object a path names, as the reference type wants it.
template <class T>
T* Resolve(GameObject* go);

template <class M>
void ReadValue(M& member, const Json& j) {
    // A whole-number field takes whole numbers only: 2.5 is a mistake in the file.
    if constexpr ((std::is_integral_v<M> && !std::is_same_v<M, bool>) || std::is_enum_v<M>) {
        if (!j.is_number_integer()) throw LoadError("wrong type: expected a whole number");
    }
    member = j.get<M>();
}
}  // namespace reflect

class ComponentRegistry {
public:
    static TypeInfo* Find(const std::string& name);
    static std::vector<std::string> Names();
    template <class T>
    static const TypeInfo* Of() {
        auto it = ByType().find(std::type_index(typeid(T)));
        return it == ByType().end() ? nullptr : it->second;
    }
    static TypeInfo& Add(const std::string& name, const std::string& base, std::type_index type);

    template <class T>
    class Builder {
    public:
        explicit Builder(TypeInfo& info) : m_Info(&info) {}
        template <class C, class M>
        Builder& Field(const std::string& name, M C::*member) {
            static_assert(std::is_base_of_v<C, T>, "field of another type");
            FieldInfo f;
            f.name = name;
            if constexpr (reflect::IsRef<M>::value) {
                using Target = typename reflect::IsRef<M>::Target;
                f.read = [member, name](Component& c, const Json& j, LoadContext& ctx) {
                    T& t = static_cast<T&>(c);
                    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
                        (t.*member).Reset();
                        return;
                    }
                    if (!j.is_string()) throw LoadError("expected a path (text) to an object");
                    Ref<Target>* slot = &(t.*member);
                    ctx.AddReference(j.get<std::string>(), name, [slot](GameObject* go) {
                        *slot = go ? reflect::Resolve<Target>(go) : nullptr;
                    });
                };
                f.write = [member](const Component& c) -> Json {
                    auto* p = (static_cast<const T&>(c).*member).Get();
                    return p ? Json(reflect::PathOf(p)) : Json(nullptr);
                };
                f.copy = [member](const Component& s, Component& d, const CloneMap& map) {
                    Target* p = (static_cast<const T&>(s).*member).Get();
                    static_cast<T&>(d).*member = p ? static_cast<Target*>(map(p)) : nullptr;
                };
            } else if constexpr (reflect::IsRefVector<M>::value) {
                using Target = typename reflect::IsRefVector<M>::Target;
                f.read = [member, name](Component& c, const Json& j, LoadContext& ctx) {
                    T& t = static_cast<T&>(c);
                    if (!j.is_array()) throw LoadError("expected an array of paths");
                    auto& vec = t.*member;
                    vec.assign(j.size(), Ref<Target>());
                    for (std::size_t i = 0; i < j.size(); ++i) {
                        if (j[i].is_null()) continue;
                        if (!j[i].is_string()) throw LoadError("expected a path (text) to an object");
                        auto* v = &vec;
                        ctx.AddReference(j[i].get<std::string>(), name, [v, i](GameObject* go) {
                            (*v)[i] = go ? reflect::Resolve<Target>(go) : nullptr;
                        });
                    }
                };
                f.write = [member](const Component& c) -> Json {
                    Json arr = Json::array();
                    for (auto& r : static_cast<const T&>(c).*member)
                        arr.push_back(r.Get() ? Json(reflect::PathOf(r.Get())) : Json(nullptr));
                    return arr;
                };
                f.copy = [member](const Component& s, Component& d, const CloneMap& map) {
                    auto& out = static_cast<T&>(d).*member;
                    out.clear();
                    for (auto& r : static_cast<const T&>(s).*member) {
                        Target* p = r.Get();
                        out.push_back(p ? static_cast<Target*>(map(p)) : nullptr);
                    }
                };
            } else {
                f.read = [member](Component& c, const Json& j, LoadContext&) {
                    try {
                        reflect::ReadValue(static_cast<T&>(c).*member, j);
                    } catch (const nlohmann::json::exception& e) {
                        throw LoadError(std::string("wrong type: ") + e.what());
                    }
                };
                f.write = [member](const Component& c) -> Json { return Json(static_cast<const T&>(c).*member); };
                f.copy = [member](const Component& s, Component& d, const CloneMap&) {
                    static_cast<T&>(d).*member = static_cast<const T&>(s).*member;
                };
            }
            m_Info->fields.push_back(std::move(f));
            return *this;
        }
        // A field with hand-written read/write (for types that need checks or
        // side effects when set, such as a collider's size).
        Builder& Property(const std::string& name, std::function<void(T&, const Json&)> set,
                          std::function<Json(const T&)> get) {
            FieldInfo f;
            f.name = name;
            f.read = [set](Component& c, const Json& j, LoadContext&) {
                try {
                    set(static_cast<T&>(c), j);
                } catch (const nlohmann::json::exception& e) {
                    throw LoadError(std::string("wrong type: ") + e.what());
                }
            };
            f.write = [get](const Component& c) { return get(static_cast<const T&>(c)); };
            f.copy = [set, get](const Component& s, Component& d, const CloneMap&) {
                set(static_cast<T&>(d), get(static_cast<const T&>(s)));
            };
            m_Info->fields.push_back(std::move(f));
            return *this;
        }

    private:
        TypeInfo* m_Info;
    };

    template <class T>
    static Builder<T> Register(const std::string& name, const std::string& base = "");

private:
    static std::unordered_map<std::type_index, TypeInfo*>& ByType();
};

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace reflect {
template <class T>
T* Resolve(GameObject* go) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return go;
    } else if constexpr (std::is_same_v<T, Transform>) {
        return &go->transform;
    } else {
        T* c = go->GetComponent<T>();
        if (!c) throw LoadError("the object '" + PathOf(go) + "' has no component of the referenced type");
        return c;
    }
}
}  // namespace reflect

template <class T>
ComponentRegistry::Builder<T> ComponentRegistry::Register(const std::string& name, const std::string& base) {
    static_assert(std::is_base_of_v<Component, T>);
    TypeInfo& info = Add(name, base, std::type_index(typeid(T)));
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.create = [] { return static_cast<Component*>(new T()); };
    }
    info.hooks = ComputeHooks<T>();
    return Builder<T>(info);
}

#define HH_CONCAT_INNER(a, b) a##b
#define HH_CONCAT(a, b) HH_CONCAT_INNER(a, b)
#define HH_COMPONENT(T) \
    [[maybe_unused]] static const auto HH_CONCAT(hh_component_, __LINE__) = ComponentRegistry::Register<T>(#T)
#define HH_COMPONENT_DERIVED(T, Base)                                    \
    [[maybe_unused]] static const auto HH_CONCAT(hh_component_, __LINE__) = \
        ComponentRegistry::Register<T>(#T, #Base)
