#pragma once
// Builds objects from scene-file JSON (scenes, templates, instances) into a
// staging scene. Nothing is live until the engine commits the result, so a
// broken file leaves nothing half-loaded.
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Reflection.h"

class GameObject;
class Scene;
class Transform;

class SceneBuilder {
public:
    explicit SceneBuilder(std::string sourceName) : m_Source(std::move(sourceName)) {}

    // A whole scene document {"objects": [...]}; false with one error logged.
    bool BuildScene(const Json& doc, Scene& staging);
    // One object description (may name a template); null with one error logged.
    GameObject* BuildInstance(const Json& desc, Scene& staging);
    // Copies a live hierarchy; components of unregistered types are skipped.
    GameObject* Clone(GameObject* original, Scene& staging);

    const std::vector<GameObject*>& Created() const { return m_Created; }
    // Scenes a path may name when the file itself has no such object
    // (unset: every loaded scene).
    void SetOuterScenes(std::vector<Scene*> scenes) {
        m_Outer = std::move(scenes);
        m_OuterSet = true;
    }

private:
    GameObject* BuildObject(const Json& desc, Scene& staging, Transform* parent, GameObject* refRoot, int depth);
    void ApplyObjectProps(GameObject* go, const Json& desc);
    void ApplyComponents(GameObject* go, const Json& list, GameObject* refRoot, bool merge);
    void ApplyOverrides(GameObject* root, const Json& overrides, GameObject* refRoot);
    void ResolveReferences(Scene& staging);
    std::string FailureText(const std::string& what) const;

    std::string m_Source;
    std::string m_ObjectPath;
    std::string m_Component;
    std::string m_Field;
    std::vector<std::string> m_TemplateStack;
    LoadContext m_Context;
    std::vector<GameObject*> m_Created;
    std::vector<Scene*> m_Outer;
    bool m_OuterSet = false;
};
