#pragma once
// A keyframed curve of one to four numbers (a position, Euler angles, a
// colour, an on/off flag). Each key says how the segment that starts at it
// runs to the next key: straight (Linear), eased through its neighbours
// (Smooth: a cubic whose slopes are taken from the neighbouring keys) or held
// until the next key (Step). Before the first key the curve holds the first
// value, after the last key the last.
#include <cstdint>
#include <vector>

enum class KeyInterpolation : std::uint8_t { Linear, Smooth, Step };

class AnimationCurve {
public:
    static constexpr int kMaxDimension = 4;

    explicit AnimationCurve(int dimension = 1) : m_Dimension(dimension) {}

    int Dimension() const { return m_Dimension; }
    std::size_t KeyCount() const { return m_Times.size(); }
    float KeyTime(std::size_t i) const { return m_Times[i]; }
    const float* KeyValue(std::size_t i) const { return &m_Values[i * m_Dimension]; }
    float StartTime() const { return m_Times.empty() ? 0.0f : m_Times.front(); }
    float EndTime() const { return m_Times.empty() ? 0.0f : m_Times.back(); }

    // Keys go in increasing time order (the loader checks it).
    void AddKey(float time, const float* value, KeyInterpolation interpolation = KeyInterpolation::Linear);
    // Takes the slopes of smooth segments from the keys. With wrapAround the
    // curve is read as one period of a loop of that length, so a loop whose
    // first and last keys agree passes through its seam without a kink;
    // otherwise the end keys are flat (the motion eases in and out).
    void ComputeSlopes(bool wrapAround, float length);

    // Writes Dimension() numbers to out.
    void Evaluate(float time, float* out) const;

private:
    int m_Dimension;
    std::vector<float> m_Times;
    std::vector<float> m_Values;  // Dimension() numbers per key
    std::vector<float> m_Slopes;  // the same, per unit of time
    std::vector<KeyInterpolation> m_Interpolation;
};
