#pragma once

#include <vector>

namespace kit {

// A curve through keys of (time, value), smooth between keys and flat beyond the first and the
// last: a monotone cubic, so it never overshoots its keys (no torque bumps between them).
class Curve {
public:
    struct Key {
        float time = 0;
        float value = 0;
        bool operator==(const Key&) const = default;
    };

    Curve() = default;
    Curve(std::initializer_list<Key> keys);

    // Adds a key in time order; a key at the time of an existing one replaces it.
    void AddKey(float time, float value);
    // Removes every key, keeping the storage so that a rebuild does not allocate.
    void Clear();
    const std::vector<Key>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

    // 0 for an empty curve.
    float Evaluate(float time) const;

private:
    void UpdateTangents();

    std::vector<Key> keys_;
    std::vector<float> tangents_;  // slope at each key
};

}  // namespace kit
