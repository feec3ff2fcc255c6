/*
 * Keeps type-erased values by key address, in the running engine's store or, while no engine
 * exists, in one static store.
 */
#include "engine/core/RunLocal.h"

#include <unordered_map>

#include "engine/core/Engine.h"

struct RunLocalStore::Slots {
    std::unordered_map<const void*, std::shared_ptr<void>> values;
};

RunLocalStore::RunLocalStore() : m_Slots(std::make_unique<Slots>()) {}
RunLocalStore::~RunLocalStore() = default;

RunLocalStore& RunLocalStore::Current() {
    if (Engine::Exists()) return Engine::Get().RunLocals();
    static RunLocalStore resting;
    return resting;
}

void* RunLocalStore::Find(const void* key) {
    auto it = m_Slots->values.find(key);
    return it == m_Slots->values.end() ? nullptr : it->second.get();
}

// Inserting an existing key drops the store's hold on the old value, so pointers Find gave for it
// may dangle.
void* RunLocalStore::Insert(const void* key, std::shared_ptr<void> value) {
    return (m_Slots->values[key] = std::move(value)).get();
}
