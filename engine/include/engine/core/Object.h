#pragma once
// Base of everything that lives in a scene, and the weak handle that reads
// empty once its target is destroyed, so "a destroyed instance counts as
// absent" holds at every use without extra care.
#include <memory>
#include <type_traits>

struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() : m_Life(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { m_Life->alive = false; }

    // False from the moment the engine destroys the object (end of frame).
    bool IsAlive() const { return m_Life->alive; }
    const std::shared_ptr<LifeToken>& Life() const { return m_Life; }

protected:
    friend class Engine;
    friend class ObjectLifetime;
    void MarkDead() { m_Life->alive = false; }

private:
    std::shared_ptr<LifeToken> m_Life;
};

// True when the pointer is set and its object has not been destroyed.
inline bool IsAlive(const Object* o) { return o != nullptr && o->IsAlive(); }

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Set(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Set(other.Get());
    }

    T* Get() const {
        if (m_Ptr == nullptr) return nullptr;
        auto life = m_Life.lock();
        return (life && life->alive) ? m_Ptr : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }
    void Reset() {
        m_Ptr = nullptr;
        m_Life.reset();
    }
    Ref& operator=(T* p) {
        Set(p);
        return *this;
    }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

    // The pointer as stored, even if dead; only for identity (never dereference).
    const T* RawIdentity() const { return m_Ptr; }

private:
    void Set(T* p) {
        m_Ptr = p;
        if (p) {
            m_Life = static_cast<const Object*>(p)->Life();
        } else {
            m_Life.reset();
        }
    }
    T* m_Ptr = nullptr;
    std::weak_ptr<LifeToken> m_Life;
};
