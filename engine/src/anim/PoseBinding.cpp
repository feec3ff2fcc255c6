/*
 * Mixes weighted animation clips into one pose and writes it to live transforms and renderers.
 * Bind comes first: it resolves curve paths to targets and gives each pair of target and property
 * one channel, a slice of the shared float buffers. For each pose, Begin clears the sums, AddClip
 * and AddSnapshot add weighted values through Accumulate, and Apply fills up or normalises the
 * sums and hands them to Write.
 */
#include "PoseBinding.h"

#include <map>
#include <utility>

#include "RendererColor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

// Keeps the clip pointers without owning them, so the clips must outlive their use here, and their
// curve lists must not change because m_CurveChannel matches them by position. New entries are
// appended to missing, which is not cleared.
void PoseBinding::Bind(Transform& root, const std::vector<const AnimationClip*>& clips,
                       std::vector<std::string>& missing) {
    m_Targets.clear();
    m_Channels.clear();
    m_CurveChannel.clear();
    m_Clips = clips;
    std::map<std::string, int> targetOf;  // path -> target, or -1 when missing
    std::map<std::pair<int, AnimatedProperty>, int> channelOf;
    int floats = 0;
    for (const AnimationClip* clip : clips) {
        std::vector<int>& curveChannel = m_CurveChannel.emplace_back();
        for (const ClipCurve& curve : clip->curves) {
            int target = -1;
            if (auto it = targetOf.find(curve.path); it != targetOf.end()) {
                target = it->second;
            } else {
                Transform* t = curve.path.empty() ? &root : root.Find(curve.path);
                if (t) {
                    target = static_cast<int>(m_Targets.size());
                    m_Targets.push_back({t, nullptr});
                } else {
                    missing.push_back(curve.path);
                }
                targetOf.emplace(curve.path, target);
            }
            // The renderer is looked up only when a colour curve needs it. A failure drops just
            // this curve: the target stays, so position or rotation curves on the same path still
            // bind.
            if (target >= 0 && curve.property == AnimatedProperty::Color && !m_Targets[target].renderer) {
                Transform* t = m_Targets[target].transform.Get();
                MeshRenderer* r = t ? t->gameObject()->GetComponent<MeshRenderer>() : nullptr;
                if (r) {
                    m_Targets[target].renderer = r;
                } else {
                    missing.push_back(curve.path + " (a colour needs a MeshRenderer)");
                    target = -1;
                }
            }
            if (target < 0) {
                // Unresolved curves still get an entry, so that AddClip can use the same index for
                // a curve and its channel.
                curveChannel.push_back(-1);
                continue;
            }
            auto key = std::make_pair(target, curve.property);
            auto it = channelOf.find(key);
            // Clips that drive the same property of the same object share a channel, which is what
            // lets them blend. Offsets are running sums of widths: a rotation at offset 0 puts the
            // next channel at 4.
            if (it == channelOf.end()) {
                it = channelOf.emplace(key, static_cast<int>(m_Channels.size())).first;
                m_Channels.push_back({curve.property, target, floats});
                floats += Width(curve.property);
            }
            curveChannel.push_back(it->second);
        }
    }
    m_Rest.assign(static_cast<std::size_t>(floats), 0.0f);
    m_Acc.assign(static_cast<std::size_t>(floats), 0.0f);
    m_Snapshot.assign(static_cast<std::size_t>(floats), 0.0f);
    m_Weight.assign(m_Channels.size(), 0.0f);
    // Rest is whatever the objects hold at this moment, so binding again in the middle of an
    // animation makes that pose the new rest.
    for (const Channel& c : m_Channels) Read(c, &m_Rest[c.offset]);
    // Until TakeSnapshot is called, AddSnapshot therefore mixes in the rest pose.
    m_Snapshot = m_Rest;
    m_Bound = true;
}

// Returns false without touching out when the transform or the needed renderer is gone, so the
// caller's buffer keeps its old values.
bool PoseBinding::Read(const Channel& c, float* out) const {
    const Target& target = m_Targets[c.target];
    Transform* t = target.transform.Get();
    if (!t) return false;
    switch (c.property) {
        case AnimatedProperty::Position: {
            const Vec3& p = t->localPosition();
            out[0] = p.x, out[1] = p.y, out[2] = p.z;
            break;
        }
        case AnimatedProperty::Rotation: {
            const Quat& q = t->localRotation();
            out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
            break;
        }
        case AnimatedProperty::Scale: {
            const Vec3& s = t->localScale();
            out[0] = s.x, out[1] = s.y, out[2] = s.z;
            break;
        }
        case AnimatedProperty::Color: {
            MeshRenderer* r = target.renderer.Get();
            if (!r) return false;
            Color col = RendererColor(*r);
            out[0] = col.x, out[1] = col.y, out[2] = col.z, out[3] = col.w;
            break;
        }
        case AnimatedProperty::Active:
            out[0] = t->gameObject()->activeSelf() ? 1.0f : 0.0f;
            break;
    }
    return true;
}

void PoseBinding::Write(const Channel& c, const float* v) {
    const Target& target = m_Targets[c.target];
    Transform* t = target.transform.Get();
    if (!t) return;
    // Only real changes are written: an unchanged transform keeps its cached world pose.
    switch (c.property) {
        case AnimatedProperty::Position: {
            Vec3 p(v[0], v[1], v[2]);
            if (p != t->localPosition()) t->SetLocalPosition(p);
            break;
        }
        case AnimatedProperty::Rotation: {
            // The buffers hold x, y, z, w, but this constructor takes w first.
            Quat q(v[3], v[0], v[1], v[2]);
            if (q != t->localRotation()) t->SetLocalRotation(q);
            break;
        }
        case AnimatedProperty::Scale: {
            Vec3 s(v[0], v[1], v[2]);
            if (s != t->localScale()) t->SetLocalScale(s);
            break;
        }
        case AnimatedProperty::Color: {
            MeshRenderer* r = target.renderer.Get();
            Color col(v[0], v[1], v[2], v[3]);
            if (r && col != RendererColor(*r)) SetRendererColor(*r, col);
            break;
        }
        case AnimatedProperty::Active:
            // A mixed on/off value switches at half: on at weight 0.3 against off at 0.7 gives
            // 0.3, so the object is inactive.
            t->gameObject()->SetActive(v[0] >= 0.5f);
            break;
    }
}

// Needed before each new mix, because Apply changes the sums and weights in place.
void PoseBinding::Begin() {
    std::fill(m_Acc.begin(), m_Acc.end(), 0.0f);
    std::fill(m_Weight.begin(), m_Weight.end(), 0.0f);
}

void PoseBinding::Accumulate(const Channel& c, int index, const float* value, float weight) {
    float* acc = &m_Acc[c.offset];
    const int n = Width(c.property);
    float sign = 1.0f;
    if (c.property == AnimatedProperty::Rotation) {
        // q and -q are the same turn: add the one on the side of what is there.
        float dot = acc[0] * value[0] + acc[1] * value[1] + acc[2] * value[2] + acc[3] * value[3];
        // Adding q and then -q at weight 0.5 each would cancel to zero; here the dot product is
        // -0.5, the second is flipped and the sum is q. The first value meets an all-zero sum and
        // keeps its sign.
        if (dot < 0.0f) sign = -1.0f;
    }
    for (int i = 0; i < n; ++i) acc[i] += sign * weight * value[i];
    m_Weight[index] += weight;
}

void PoseBinding::AddClip(int clip, float time, float weight) {
    if (weight <= 0.0f || clip < 0 || clip >= static_cast<int>(m_Clips.size())) return;
    const AnimationClip& c = *m_Clips[clip];
    const std::vector<int>& curveChannel = m_CurveChannel[clip];
    for (std::size_t i = 0; i < c.curves.size(); ++i) {
        int ch = curveChannel[i];
        if (ch < 0) continue;
        float v[AnimationCurve::kMaxDimension];
        c.curves[i].curve.Evaluate(time, v);
        const Channel& channel = m_Channels[ch];
        if (channel.property == AnimatedProperty::Rotation) {
            // Rotation curves hold three Euler angles, while their channel holds a quaternion.
            // Converting before the mix lets Accumulate blend turns and not raw angles.
            Quat q = math::Euler(Vec3(v[0], v[1], v[2]));
            v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
        }
        Accumulate(channel, ch, v, weight);
    }
}

void PoseBinding::AddSnapshot(float weight) {
    if (weight <= 0.0f) return;
    for (std::size_t i = 0; i < m_Channels.size(); ++i)
        Accumulate(m_Channels[i], static_cast<int>(i), &m_Snapshot[m_Channels[i].offset], weight);
}

// With writeRest, a channel at weight 0.25 gets 0.75 of its rest value. Without it, the sum is
// divided by 0.25, so the clip's value is written in full.
void PoseBinding::Apply(bool writeRest) {
    for (std::size_t i = 0; i < m_Channels.size(); ++i) {
        const Channel& c = m_Channels[i];
        float w = m_Weight[i];
        if (w <= 0.0f && !writeRest) continue;
        if (w < 1.0f && writeRest) Accumulate(c, static_cast<int>(i), &m_Rest[c.offset], 1.0f - w);
        float* v = &m_Acc[c.offset];
        // Read again because Accumulate has just raised it.
        w = m_Weight[i];
        if (c.property == AnimatedProperty::Rotation) {
            float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
            // Rotations that cancel out have no direction left to normalise, so the object keeps
            // its present one. Scaling to unit length also removes the total weight, so rotations
            // need no division by w.
            if (len < 1e-8f) continue;
            for (int k = 0; k < 4; ++k) v[k] /= len;
        } else if (w > 0.0f && w != 1.0f) {
            for (int k = 0, n = Width(c.property); k < n; ++k) v[k] /= w;
        }
        Write(c, v);
    }
}

// Reads the live objects and not the mixing buffers, so changes made by other code are included.
// Where an object is gone, the rest value stands in and no stale snapshot remains.
void PoseBinding::TakeSnapshot() {
    for (const Channel& c : m_Channels)
        if (!Read(c, &m_Snapshot[c.offset]))
            std::copy_n(&m_Rest[c.offset], Width(c.property), &m_Snapshot[c.offset]);
}
