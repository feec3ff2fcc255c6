/*
 * Turns scene-file JSON into objects owned by a staging scene, or copies a live hierarchy into
 * one. BuildObject works down the tree: it creates the object or builds its template, applies
 * properties and components, then children, then overrides. Fields that name other objects are
 * collected in m_Context and resolved once the whole tree stands, so a path may name an object
 * described later. Errors travel as exceptions up to BuildScene or BuildInstance, and m_Source,
 * m_ObjectPath, m_Component and m_Field track the current place so that the logged message can
 * name it.
 */
#include "SceneBuilder.h"

#include <unordered_map>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace {
bool IsCommentKey(const std::string& k) { return !k.empty() && k[0] == '_'; }

const char* kObjectKeys[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                             "scale", "components", "children", "template", "overrides"};
bool IsObjectKey(const std::string& k) {
    for (const char* o : kObjectKeys)
        if (k == o) return true;
    return IsCommentKey(k);
}
}  // namespace

// Empty parts are left out. A bad value may read: a.json: object 'Room/Lamp', component 'Light',
// field 'range': wrong type: expected a number.
std::string SceneBuilder::FailureText(const std::string& what) const {
    std::string s = m_Source;
    if (!m_ObjectPath.empty()) s += ": object '" + m_ObjectPath + "'";
    if (!m_Component.empty()) s += ", component '" + m_Component + "'";
    if (!m_Field.empty()) s += ", field '" + m_Field + "'";
    return s + ": " + what;
}

// On failure the objects built so far stay in staging and in Created(), so the caller must drop
// them, not commit them.
bool SceneBuilder::BuildScene(const Json& doc, Scene& staging) {
    try {
        if (!doc.is_object()) throw LoadError("a scene file is a JSON object with an \"objects\" array");
        for (auto& [key, value] : doc.items()) {
            if (key != "objects" && !IsCommentKey(key)) throw LoadError("unknown key '" + key + "'");
        }
        auto it = doc.find("objects");
        if (it == doc.end() || !it->is_array()) throw LoadError("a scene file needs an \"objects\" array");
        for (const Json& desc : *it) BuildObject(desc, staging, nullptr, nullptr, 0);
        m_ObjectPath.clear();
        ResolveReferences(staging);
        return true;
    } catch (const std::exception& e) {
        Log::Error(FailureText(e.what()));
        return false;
    }
}

GameObject* SceneBuilder::BuildInstance(const Json& desc, Scene& staging) {
    try {
        GameObject* go = BuildObject(desc, staging, nullptr, nullptr, 0);
        m_ObjectPath.clear();
        ResolveReferences(staging);
        return go;
    } catch (const std::exception& e) {
        Log::Error(FailureText(e.what()));
        return nullptr;
    }
}

// A key that is missing leaves the object's value as it is, so the same code fills a new object
// and lays changes over a template's. Values go straight into the members, and one Changed() at
// the end covers position, rotation and scale together.
void SceneBuilder::ApplyObjectProps(GameObject* go, const Json& desc) {
    // Through the same strict readers as component fields: "layer": 8.9 or
    // true is a mistake in the file, not layer 8 or 1.
    auto get = [&](const char* key, auto& out) {
        auto it = desc.find(key);
        if (it == desc.end()) return false;
        // Set before the read and cleared after it: when Read throws, the name stays for the error
        // text.
        m_Field = key;
        reflect::Read(*it, out);
        m_Field.clear();
        return true;
    };
    std::string name;
    if (get("name", name)) go->name = name;
    m_ObjectPath = go->transform.Path();
    std::string tag;
    if (get("tag", tag)) go->tag = tag;
    int layer = 0;
    if (get("layer", layer)) {
        if (layer < 0 || layer > 31) {
            // The successful read cleared the field name, so it is set again for this error.
            m_Field = "layer";
            throw LoadError("layer must be 0 to 31");
        }
        go->layer = layer;
    }
    bool active = true;
    if (get("active", active)) go->m_ActiveSelf = active;
    Vec3 v;
    if (get("position", v)) go->transform.m_LocalPosition = v;
    Quat q;
    if (get("rotation", q)) go->transform.m_LocalRotation = q;
    if (get("scale", v)) go->transform.m_LocalScale = v;
    go->transform.Changed();
}

// With merge, an entry changes the first existing component of exactly its type, and one is added
// where none exists; two entries of one type both reach the first. Without merge, each entry adds
// a component.
void SceneBuilder::ApplyComponents(GameObject* go, const Json& list, GameObject* refRoot, bool merge) {
    m_Field = "components";
    if (!list.is_array()) throw LoadError("\"components\" must be an array");
    m_Field.clear();
    for (const Json& entry : list) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            throw LoadError("each component needs a \"type\" text");
        std::string typeName = entry["type"].get<std::string>();
        m_Component = typeName;
        TypeInfo* type = ComponentRegistry::Find(typeName);
        if (!type) throw LoadError("unknown component type '" + typeName + "'");
        Component* c = nullptr;
        if (merge) {
            for (auto& existing : go->m_Components)
                if (existing->m_Type == type) {
                    c = existing.get();
                    break;
                }
        }
        if (!c) {
            if (!type->create) throw LoadError("component type '" + typeName + "' cannot be created");
            c = type->create();
            go->AttachComponent(c, type->hooks, type);
        }
        // Field readers get the root, object and source through the context; a reference keeps
        // them for ResolveReferences, which runs when the builder's own state has moved on.
        m_Context.m_Root = refRoot;
        m_Context.m_Object = m_ObjectPath;
        m_Context.m_Source = m_Source;
        for (auto& [key, value] : entry.items()) {
            if (key == "type" || IsCommentKey(key)) continue;
            m_Field = key;
            if (key == "enabled") {
                if (!value.is_boolean()) throw LoadError("wrong type: expected true or false");
                c->m_Enabled = value.get<bool>();
                continue;
            }
            const FieldInfo* field = type->FindField(key);
            if (!field) throw LoadError("unknown field '" + key + "'");
            field->read(*c, value, m_Context);
        }
        m_Field.clear();
        m_Component.clear();
    }
}

// refRoot is the object that reference paths start from; null means the scene's own roots. Returns
// the new object, which staging owns.
GameObject* SceneBuilder::BuildObject(const Json& desc, Scene& staging, Transform* parent, GameObject* refRoot,
                                      int depth) {
    if (depth > 64) throw LoadError("objects nested too deeply (a template including itself?)");
    if (!desc.is_object()) throw LoadError("each object is a JSON object");
    // Errors name this object, not the one read before it.
    {
        std::string own = "GameObject";
        if (auto n = desc.find("name"); n != desc.end() && n->is_string())
            own = n->get<std::string>();
        else if (auto t = desc.find("template"); t != desc.end() && t->is_string())
            own = t->get<std::string>();
        m_ObjectPath = parent ? parent->Path() + "/" + own : own;
    }
    for (auto& [key, value] : desc.items())
        if (!IsObjectKey(key)) throw LoadError("unknown key '" + key + "'");

    GameObject* go = nullptr;
    if (auto t = desc.find("template"); t != desc.end()) {
        if (!t->is_string()) throw LoadError("\"template\" must be a path text");
        std::string path = t->get<std::string>();
        // The stack holds the templates being built right now, so using one twice side by side is
        // fine, while a using b using a fails at the second a.
        for (auto& open : m_TemplateStack)
            if (open == path) throw LoadError("template '" + path + "' includes itself");
        std::string error;
        const Json* tmpl = Assets::LoadJson("templates/" + path + ".json", error);
        if (!tmpl) throw LoadError("template '" + path + "': " + error);
        std::string outerSource = m_Source;
        std::string outerPath = m_ObjectPath;
        m_TemplateStack.push_back(path);
        m_Source = "templates/" + path + ".json (in " + outerSource + ")";
        // References inside a template are relative to the template's root.
        go = BuildObject(*tmpl, staging, parent, /*refRoot=*/nullptr, depth + 1);
        // Restored on success alone: a throw leaves the template's name in m_Source, so the error
        // names the inner file.
        m_TemplateStack.pop_back();
        m_Source = outerSource;
        m_ObjectPath = outerPath;
        // The template is complete by now, children included, so the values beside the "template"
        // key win.
        ApplyObjectProps(go, desc);
        if (auto c = desc.find("components"); c != desc.end()) ApplyComponents(go, *c, refRoot, true);
    } else {
        // The name itself is read (and checked) with the other object values.
        auto owned = std::make_unique<GameObject>("GameObject");
        go = owned.get();
        staging.Adopt(std::move(owned));
        if (parent) {
            go->transform.SetParent(parent, false);
        }
        m_Created.push_back(go);
        ApplyObjectProps(go, desc);
        if (auto c = desc.find("components"); c != desc.end()) {
            // Top-level template files resolve their paths from their own root.
            GameObject* root = refRoot ? refRoot : (m_TemplateStack.empty() ? nullptr : go);
            ApplyComponents(go, *c, root, false);
        }
    }
    // For a plain scene object refRoot is null and the stack empty, so its children get null too.
    // For a template's root the stack is not empty: go becomes the root, and its children receive
    // it as refRoot.
    GameObject* childRoot = refRoot ? refRoot : (m_TemplateStack.empty() ? nullptr : go);
    // Children written beside a "template" key belong to the file that uses the template, so their
    // paths do not start at the template's root.
    if (desc.contains("template")) childRoot = refRoot;
    if (auto ch = desc.find("children"); ch != desc.end()) {
        if (!ch->is_array()) throw LoadError("\"children\" must be an array");
        for (const Json& child : *ch) BuildObject(child, staging, &go->transform, childRoot, depth + 1);
        // The children left their own path here; errors from now on concern go again.
        m_ObjectPath = go->transform.Path();
    }
    // Last, so that paths can name the template's children as well as those just added.
    if (auto ov = desc.find("overrides"); ov != desc.end()) ApplyOverrides(go, *ov, refRoot);
    return go;
}

// Paths start below root. Keys that would change the tree's shape are refused; components are
// merged, so an override can adjust one field of an existing component.
void SceneBuilder::ApplyOverrides(GameObject* root, const Json& overrides, GameObject* refRoot) {
    if (!overrides.is_object()) throw LoadError("\"overrides\" maps child paths to changes");
    for (auto& [path, change] : overrides.items()) {
        Transform* t = root->transform.Find(path);
        if (!t) throw LoadError("override for a missing child '" + path + "'");
        GameObject* target = t->gameObject();
        m_ObjectPath = target->transform.Path();
        if (!change.is_object()) throw LoadError("an override is a JSON object");
        for (auto& [key, value] : change.items())
            if (!IsObjectKey(key) || key == "template" || key == "children" || key == "overrides")
                throw LoadError("unknown key '" + key + "' in an override");
        ApplyObjectProps(target, change);
        if (auto c = change.find("components"); c != change.end()) ApplyComponents(target, *c, refRoot, true);
    }
    m_ObjectPath = root->transform.Path();
}

void SceneBuilder::ResolveReferences(Scene& staging) {
    const std::string source = m_Source;
    for (auto& ref : m_Context.m_Refs) {
        // A failure names the file that gave the path (a template's, maybe).
        m_Source = ref.source;
        m_ObjectPath = ref.object;
        m_Field = ref.field;
        m_Component.clear();
        GameObject* target = nullptr;
        // A reference with a root is looked up below that root alone, "." being the root itself,
        // and never falls back to staging or the loaded scenes.
        if (ref.root) {
            if (ref.path == ".") {
                target = ref.root;
            } else if (Transform* t = ref.root->transform.Find(ref.path)) {
                target = t->gameObject();
            }
        } else {
            target = staging.Find(ref.path);
            // Instances made at run time may point into the running scenes;
            // a scene only into those that outlive its load.
            if (!target && m_OuterSet) {
                // The flag keeps an empty list of outer scenes apart from none given: the first
                // allows staging alone, the second searches every loaded scene.
                for (Scene* s : m_Outer)
                    if ((target = s->Find(ref.path))) break;
            } else if (!target && Engine::Exists()) {
                target = FindGameObject(ref.path);
            }
        }
        if (!target) throw LoadError("no object at path '" + ref.path + "'");
        ref.resolve(target);
    }
    // Emptied so that a second build with this builder does not resolve them again.
    m_Context.m_Refs.clear();
    m_Source = source;
    m_Field.clear();
}

// Works in two passes: copy builds the tree and records each original with its counterpart, then
// fields are copied. Fields must wait, since a component may refer to an object that copy reaches
// later.
GameObject* SceneBuilder::Clone(GameObject* original, Scene& staging) {
    std::unordered_map<Object*, Object*> map;
    std::vector<std::pair<Component*, Component*>> pairs;
    bool warned = false;
    std::function<GameObject*(GameObject*, Transform*)> copy = [&](GameObject* src, Transform* parent) {
        auto owned = std::make_unique<GameObject>(src->name);
        GameObject* go = owned.get();
        staging.Adopt(std::move(owned));
        if (parent) go->transform.SetParent(parent, false);
        m_Created.push_back(go);
        go->tag = src->tag;
        go->layer = src->layer;
        go->m_ActiveSelf = src->m_ActiveSelf;
        go->transform.m_LocalPosition = src->transform.localPosition();
        go->transform.m_LocalRotation = src->transform.localRotation();
        go->transform.m_LocalScale = src->transform.localScale();
        go->transform.Changed();
        map[src] = go;
        map[&src->transform] = &go->transform;
        for (auto& c : src->m_Components) {
            if (c->m_Destroying) continue;
            if (!c->m_Type || !c->m_Type->create) {
                if (!warned) Log::Warning("Instantiate skips a component of an unregistered type", src);
                warned = true;
                continue;
            }
            Component* d = c->m_Type->create();
            go->AttachComponent(d, c->m_Type->hooks, c->m_Type);
            d->m_Enabled = c->m_Enabled;
            map[c.get()] = d;
            pairs.emplace_back(c.get(), d);
        }
        for (Transform* child : src->transform.children())
            if (!child->gameObject()->IsDestroying()) copy(child->gameObject(), &go->transform);
        return go;
    };
    // The top copy gets no parent, even where the original has one; its local values are kept as
    // they are.
    GameObject* root = copy(original, nullptr);
    // A reference inside the hierarchy turns to the copy, one to the outside stays, and null stays
    // null. Cloning a door whose component points at its own handle and at a shared lamp gives a
    // new handle but the same lamp.
    CloneMap remap = [&](Object* o) -> Object* {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    };
    for (auto& [src, dst] : pairs)
        for (const FieldInfo* f : src->m_Type->AllFields()) f->copy(*src, *dst, remap);
    return root;
}
