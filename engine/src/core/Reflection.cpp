#include "engine/core/Reflection.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace {
std::map<std::string, std::unique_ptr<TypeInfo>>& ByName() {
    static std::map<std::string, std::unique_ptr<TypeInfo>> types;
    return types;
}
}  // namespace

std::unordered_map<std::type_index, TypeInfo*>& ComponentRegistry::ByType() {
    static std::unordered_map<std::type_index, TypeInfo*> types;
    return types;
}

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
            bool shadowed = false;
            for (auto* o : out) shadowed |= o->name == f.name;
            if (!shadowed) out.push_back(&f);
        }
    return out;
}

namespace reflect {
std::string PathOf(const Object* o) {
    if (auto* go = dynamic_cast<const GameObject*>(o)) return go->transform.Path();
    if (auto* t = dynamic_cast<const Transform*>(o)) return t->Path();
    if (auto* c = dynamic_cast<const Component*>(o)) return c->gameObject()->transform.Path();
    return {};
}
}  // namespace reflect
