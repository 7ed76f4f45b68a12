#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

// A token bucket per key (a player, an address): `perMinute` requests a minute on average, up to
// `burst` at once. Thread-safe. Keys idle long enough to have a full bucket again are forgotten
// once the table grows past `maxKeys`.
class RateLimit {
public:
    using Clock = std::function<double()>;  // seconds, monotonic

    RateLimit(double perMinute, double burst, std::size_t maxKeys = 100'000, Clock clock = {});

    // True, taking one token, when `key` may make a request now; false when it must wait.
    bool Allow(const std::string& key);
    // Whole seconds until `key` has a token again (at least 1).
    int RetryAfter(const std::string& key);

private:
    struct Bucket {
        double tokens = 0;
        double updated = 0;
    };
    Bucket& Refill(const std::string& key, double now);
    void Forget(double now);

    double perSecond_;
    double burst_;
    std::size_t maxKeys_;
    Clock clock_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace server
