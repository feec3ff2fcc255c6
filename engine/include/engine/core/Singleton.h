#pragma once
// The single-instance accessor rule, written once: the registered instance if
// it is set and alive, else the first one found in the loaded scenes, which is
// then registered. A destroyed instance counts as absent.
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"

template <class T>
T* GetInstanceOf(Ref<T>& slot) {
    if (T* t = slot.Get(); t && !t->gameObject()->IsDestroying()) return t;
    T* found = FindObjectOfType<T>();
    slot = found;
    return found;
}
