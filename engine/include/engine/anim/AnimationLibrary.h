#pragma once
// The clips and state machines of content/anim/, read once per run and
// shared by every animator that names them: "Hero/Run" is
// content/anim/Hero/Run.json. A file that cannot be read logs one error (the
// first time it is asked for) and stays absent for the rest of the run.
#include <memory>
#include <string>

#include "engine/core/JsonFwd.h"

class AnimationClip;
class AnimatorController;
class Object;

class AnimationLibrary {
public:
    // Null when the file is missing or broken; context names who asked in the log.
    static std::shared_ptr<const AnimationClip> Clip(const std::string& path,
                                                     const Object* context = nullptr);
    static std::shared_ptr<const AnimatorController> Controller(const std::string& path,
                                                                const Object* context = nullptr);
    // Assets given in code (tests, generated content) under a path; they are
    // read in place of a file of that path from then on.
    static void RegisterClip(const std::string& path, const Json& doc);
    static void RegisterController(const std::string& path, const Json& doc);
    // Forgets what was read (the files are read again when next asked for).
    static void Clear();
};
