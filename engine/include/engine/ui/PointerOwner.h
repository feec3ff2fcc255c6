#pragma once
// Which finger a widget listens to: the first one that presses it, until that
// finger lifts. A second finger neither takes the widget over nor lets it go,
// so a child resting one thumb on a button cannot spoil the other's tap.
class PointerOwner {
public:
    // The pointer takes the widget if no other holds it.
    bool Take(int id) {
        if (m_Held) return m_Id == id;
        m_Held = true;
        m_Id = id;
        return true;
    }
    bool Holds(int id) const { return m_Held && m_Id == id; }
    bool Held() const { return m_Held; }
    int Id() const { return m_Id; }
    // Lets go if that pointer holds it; says whether it did.
    bool Release(int id) {
        if (!Holds(id)) return false;
        m_Held = false;
        return true;
    }
    void Clear() { m_Held = false; }

private:
    int m_Id = 0;
    bool m_Held = false;
};
