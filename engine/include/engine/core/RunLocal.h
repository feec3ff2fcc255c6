#pragma once
// Class-wide state that lives as long as one run of the game: a static
// member declared RunLocal<T> reads and writes a value kept by the running
// engine, so a new engine (a new run, or the next test) starts from the
// initial value without anyone resetting it by hand.
//
//   static inline RunLocal<int> m_LevelIndex{0};
//   m_LevelIndex = 3;  int n = m_LevelIndex;  m_SceneName->empty();
#include <memory>
#include <utility>

// Storage of one run's class-wide values, owned by the engine. Without a
// running engine a resting store serves (tools, code run before start-up).
class RunLocalStore {
public:
    RunLocalStore();
    ~RunLocalStore();
    RunLocalStore(const RunLocalStore&) = delete;
    RunLocalStore& operator=(const RunLocalStore&) = delete;

    static RunLocalStore& Current();
    // The value for key, made by make() the first time.
    void* Find(const void* key);
    void* Insert(const void* key, std::shared_ptr<void> value);

private:
    struct Slots;
    std::unique_ptr<Slots> m_Slots;
};

template <class T>
class RunLocal {
public:
    RunLocal() = default;
    explicit RunLocal(T initial) : m_Initial(std::move(initial)) {}
    RunLocal(const RunLocal&) = delete;
    RunLocal& operator=(const RunLocal&) = delete;

    T& Get() const {
        RunLocalStore& store = RunLocalStore::Current();
        if (void* p = store.Find(this)) return *static_cast<T*>(p);
        return *static_cast<T*>(store.Insert(this, std::make_shared<T>(m_Initial)));
    }
    operator T&() const { return Get(); }
    T* operator->() const { return &Get(); }
    template <class U>
    RunLocal& operator=(U&& value) {
        Get() = std::forward<U>(value);
        return *this;
    }
    template <class U>
    RunLocal& operator+=(const U& value) {
        Get() += value;
        return *this;
    }

private:
    T m_Initial{};
};
