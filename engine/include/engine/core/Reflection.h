#pragma once
// The reflection registry: component types by name, and their fields by name,
// so scene files and templates can create components and set their fields.
// Only the sources that register components (and the scene loader) include
// this header; the object model itself does not.
//
//   HH_COMPONENT(PlayerMove)
//       .Field("accel", &PlayerMove::accel)
//       .Field("m_Target", &PlayerMove::m_Target);  // Ref<...>: a path in files
//   HH_COMPONENT_DERIVED(EnemyHealth, Health);      // inherits Health's fields
//   HH_COMPONENT(Door).Operation("Open", &Door::Open);  // callable by name (timeline signals)
//
// Plain fields of the types listed under reflect::Read below need no JSON
// include; a type that needs its own reading goes through Property, whose
// source includes "engine/core/Json.h".
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/JsonFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Component;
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
    struct PendingRef {
        std::string path;
        std::string field;
        Resolver resolve;
        GameObject* root;    // relative root (template root), or null for the scene root
        std::string object;  // object path, for errors
        const void* slot;    // the member (or list) the reference is written to
        std::string source;  // the file that gave the path, for errors
    };
    // A later value for the same slot (a scene overriding a template's
    // field) replaces the pending references of the earlier one.
    void ForgetSlot(const void* slot) {
        if (m_Slots.erase(slot)) std::erase_if(m_Refs, [slot](const PendingRef& r) { return r.slot == slot; });
    }
    void AddReference(const void* slot, const std::string& path, const std::string& field, Resolver r) {
        m_Slots.insert(slot);
        m_Refs.push_back({path, field, std::move(r), m_Root, m_Object, slot, m_Source});
    }
    std::vector<PendingRef> m_Refs;
    std::unordered_set<const void*> m_Slots;
    GameObject* m_Root = nullptr;
    std::string m_Object;
    std::string m_Source;
};

// Maps an object of a copied hierarchy to its copy (Instantiate of live objects).
using CloneMap = std::function<Object*(Object*)>;

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const Json&, LoadContext&)> read;
    std::function<void(const Component& src, Component& dst, const CloneMap&)> copy;
};

// A public operation that content may call by name (a cut-scene's signals):
// it takes nothing, or one object that may be absent (null).
struct OperationInfo {
    std::string name;
    bool takesObject = false;
    std::function<void(Component&, GameObject*)> call;
};

struct TypeInfo {
    std::string name;
    std::string baseName;
    std::function<Component*()> create;
    unsigned hooks = 0;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const TypeInfo* Base() const;
    // Own fields first, then those of the bases.
    const FieldInfo* FindField(const std::string& fieldName) const;
    std::vector<const FieldInfo*> AllFields() const;
    // Own operations first, then those of the bases.
    const OperationInfo* FindOperation(const std::string& operationName) const {
        int guard = 0;
        for (const TypeInfo* t = this; t && guard < 32; t = t->Base(), ++guard)
            for (const OperationInfo& o : t->operations)
                if (o.name == operationName) return &o;
        return nullptr;
    }
    // True when this type is `other` or derives from it.
    bool IsA(const TypeInfo* other) const {
        int guard = 0;
        for (const TypeInfo* t = this; t && guard < 32; t = t->Base(), ++guard)
            if (t == other) return true;
        return false;
    }
};

namespace reflect {
std::string PathOf(const Object* o);  // scene path of a GameObject, Transform or Component

// Field readers. Each throws LoadError naming what was expected; whole
// numbers take whole numbers only, in the member's range.
void Read(const Json& j, bool& v);
void Read(const Json& j, int& v);
void Read(const Json& j, unsigned& v);
void Read(const Json& j, long long& v);
void Read(const Json& j, float& v);
void Read(const Json& j, double& v);
void Read(const Json& j, std::string& v);
void Read(const Json& j, Vec2& v);
void Read(const Json& j, Vec3& v);
void Read(const Json& j, Vec4& v);
void Read(const Json& j, Quat& v);
void Read(const Json& j, std::vector<std::string>& v);
void Read(const Json& j, std::vector<int>& v);
void Read(const Json& j, std::vector<unsigned>& v);
void Read(const Json& j, std::vector<float>& v);
void Read(const Json& j, std::vector<Vec3>& v);
template <class E>
    requires std::is_enum_v<E>
void Read(const Json& j, E& v) {
    int n = 0;
    Read(j, n);
    v = static_cast<E>(n);
}
// The value through the readers above, for Property setters:
// c.SetRadius(reflect::As<float>(j)).
template <class T>
T As(const Json& j) {
    T v{};
    Read(j, v);
    return v;
}

bool IsNull(const Json& j);
// A value as an error line shows it: scalars as written (texts cut short),
// arrays and objects by kind only, so a deeply nested value cannot exhaust
// the stack when it is printed.
// The text of a path value; false for null or "" (no reference). Throws
// LoadError for anything but text.
bool ReadPath(const Json& j, std::string& out);
// For lists of paths: the number of elements; throws LoadError if not an array.
std::size_t ArraySize(const Json& j);
const Json& ArrayAt(const Json& j, std::size_t i);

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

// Runs a field's own reader, turning any JSON error into a LoadError.
void GuardJson(const std::function<void()>& read);
}  // namespace reflect

class ComponentRegistry {
public:
    static TypeInfo* Find(const std::string& name);
    static std::vector<std::string> Names();
    template <class T>
    static const TypeInfo* Of() {
        return RegisteredType(typeid(T));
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
                    Ref<Target>* slot = &(static_cast<T&>(c).*member);
                    ctx.ForgetSlot(slot);
                    slot->Reset();
                    std::string path;
                    if (!reflect::ReadPath(j, path)) return;
                    ctx.AddReference(slot, path, name, [slot](GameObject* go) {
                        *slot = go ? reflect::Resolve<Target>(go) : nullptr;
                    });
                };
                f.copy = [member](const Component& s, Component& d, const CloneMap& map) {
                    Target* p = (static_cast<const T&>(s).*member).Get();
                    static_cast<T&>(d).*member = p ? static_cast<Target*>(map(p)) : nullptr;
                };
            } else if constexpr (reflect::IsRefVector<M>::value) {
                using Target = typename reflect::IsRefVector<M>::Target;
                f.read = [member, name](Component& c, const Json& j, LoadContext& ctx) {
                    auto* vec = &(static_cast<T&>(c).*member);
                    std::size_t n = reflect::ArraySize(j);
                    ctx.ForgetSlot(vec);
                    vec->assign(n, Ref<Target>());
                    for (std::size_t i = 0; i < n; ++i) {
                        std::string path;
                        if (!reflect::ReadPath(reflect::ArrayAt(j, i), path)) continue;
                        ctx.AddReference(vec, path, name, [vec, i](GameObject* go) {
                            (*vec)[i] = go ? reflect::Resolve<Target>(go) : nullptr;
                        });
                    }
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
                    // Unqualified, so a type's own Read next to it is found too.
                    using reflect::Read;
                    Read(j, static_cast<T&>(c).*member);
                };
                f.copy = [member](const Component& s, Component& d, const CloneMap&) {
                    static_cast<T&>(d).*member = static_cast<const T&>(s).*member;
                };
            }
            m_Info->fields.push_back(std::move(f));
            return *this;
        }
        // A field with a hand-written reader, for types that need checks or
        // side effects when set (such as a collider's size). `set(T&, const
        // Json&)` reads the value; `get(const T&) -> Json` gives it back, so
        // Instantiate copies it through the same reader. Sources using it
        // include "engine/core/Json.h".
        template <class Set, class Get>
        Builder& Property(const std::string& name, Set set, Get get) {
            FieldInfo f;
            f.name = name;
            f.read = [set](Component& c, const Json& j, LoadContext&) {
                reflect::GuardJson([&] { set(static_cast<T&>(c), j); });
            };
            f.copy = [set, get](const Component& s, Component& d, const CloneMap&) {
                set(static_cast<T&>(d), get(static_cast<const T&>(s)));
            };
            m_Info->fields.push_back(std::move(f));
            return *this;
        }

        // An operation content may call by name: `void T::Op()` or
        // `void T::Op(GameObject*)` (given null when no object is named).
        template <class C>
        Builder& Operation(const std::string& name, void (C::*op)()) {
            static_assert(std::is_base_of_v<C, T>, "operation of another type");
            m_Info->operations.push_back(
                {name, false, [op](Component& c, GameObject*) { (static_cast<T&>(c).*op)(); }});
            return *this;
        }
        template <class C>
        Builder& Operation(const std::string& name, void (C::*op)(GameObject*)) {
            static_assert(std::is_base_of_v<C, T>, "operation of another type");
            m_Info->operations.push_back(
                {name, true, [op](Component& c, GameObject* g) { (static_cast<T&>(c).*op)(g); }});
            return *this;
        }

    private:
        TypeInfo* m_Info;
    };

    template <class T>
    static Builder<T> Register(const std::string& name, const std::string& base = "") {
        static_assert(std::is_base_of_v<Component, T>);
        TypeInfo& info = Add(name, base, std::type_index(typeid(T)));
        info.operations.clear();
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info.create = [] { return static_cast<Component*>(new T()); };
        }
        info.hooks = ComputeHooks<T>();
        return Builder<T>(info);
    }
};

#define HH_CONCAT_INNER(a, b) a##b
#define HH_CONCAT(a, b) HH_CONCAT_INNER(a, b)
#define HH_COMPONENT(T) \
    [[maybe_unused]] static const auto HH_CONCAT(hh_component_, __LINE__) = ComponentRegistry::Register<T>(#T)
#define HH_COMPONENT_DERIVED(T, Base)                                    \
    [[maybe_unused]] static const auto HH_CONCAT(hh_component_, __LINE__) = \
        ComponentRegistry::Register<T>(#T, #Base)
