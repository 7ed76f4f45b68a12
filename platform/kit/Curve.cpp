/*
 * Keeps the keys sorted by time, with a parallel array of slopes that is rebuilt in full after
 * every added key. Evaluate finds the segment around a time by binary search and blends its two
 * end values and slopes as a cubic Hermite. It indexes both arrays alike, so whatever changes the
 * keys must also rebuild or clear the slopes.
 */
#include "kit/Curve.h"

#include <algorithm>
#include <cmath>

namespace kit {

Curve::Curve(std::initializer_list<Key> keys) {
    for (const Key& k : keys) AddKey(k.time, k.value);
}

void Curve::AddKey(float time, float value) {
    // Finds the first key not earlier than time, so an equal time lands on its own key. Keeping
    // times distinct also keeps the divisions in UpdateTangents away from zero.
    auto at = std::lower_bound(keys_.begin(), keys_.end(), time,
                               [](const Key& k, float t) { return k.time < t; });
    if (at != keys_.end() && at->time == time)
        at->value = value;
    else
        keys_.insert(at, Key{time, value});
    UpdateTangents();
}

void Curve::Clear() {
    keys_.clear();
    tangents_.clear();
}

// Fritsch-Carlson tangents: zero at the ends (so the flat continuation joins smoothly) and at
// local extrema, otherwise limited so that each segment stays monotone.
void Curve::UpdateTangents() {
    const std::size_t n = keys_.size();
    tangents_.assign(n, 0.0f);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const float before =
            (keys_[i].value - keys_[i - 1].value) / (keys_[i].time - keys_[i - 1].time);
        const float after =
            (keys_[i + 1].value - keys_[i].value) / (keys_[i + 1].time - keys_[i].time);
        // Skips flat neighbours as well as extrema, so neither reciprocal below divides by zero.
        // Secants of 1 and 3 give a slope of 1.5.
        if (before * after <= 0) continue;
        // Harmonic mean of the two secants keeps the segment monotone.
        tangents_[i] = 2.0f / (1.0f / before + 1.0f / after);
    }
}

float Curve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The returns above leave time strictly between the first and last key, so both i and i + 1
    // are valid.
    const auto upper = std::upper_bound(keys_.begin(), keys_.end(), time,
                                        [](float t, const Key& k) { return t < k.time; });
    const std::size_t i = static_cast<std::size_t>(upper - keys_.begin()) - 1;
    const Key& a = keys_[i];
    const Key& b = keys_[i + 1];
    const float h = b.time - a.time;
    const float s = (time - a.time) / h;
    const float s2 = s * s, s3 = s2 * s;
    // Slopes are per unit of time while s runs from 0 to 1, hence the factor h.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * h * tangents_[i] +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * h * tangents_[i + 1];
}

}  // namespace kit
