/*
 * Limits how often each key may act, using token buckets that refill by elapsed time whenever they
 * are looked at, so no timer is needed. Allow and RetryAfter lock the mutex and go through Refill,
 * which expects it held.
 */
#include "server/RateLimit.h"

#include <algorithm>
#include <cmath>

namespace server {

namespace {

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

RateLimit::RateLimit(double perMinute, double burst, std::size_t maxKeys, Clock clock)
    : perSecond_(perMinute / 60.0),
      burst_(std::max(1.0, burst)),
      maxKeys_(maxKeys),
      clock_(clock ? std::move(clock) : Clock(SteadySeconds)) {}

RateLimit::Bucket& RateLimit::Refill(const std::string& key, double now) {
    auto found = buckets_.find(key);
    if (found == buckets_.end()) {
        if (buckets_.size() >= maxKeys_) Forget(now);
        return buckets_[key] = Bucket{burst_, now};
    }
    Bucket& b = found->second;
    // At 30 a minute, 4 idle seconds add 2 tokens, never beyond the burst.
    b.tokens = std::min(burst_, b.tokens + (now - b.updated) * perSecond_);
    b.updated = now;
    return b;
}

void RateLimit::Forget(double now) {
    const double refillTime = perSecond_ > 0 ? burst_ / perSecond_ : 0;
    // After this long a bucket is full again, just like a new one.
    std::erase_if(buckets_,
                  [&](const auto& entry) { return now - entry.second.updated >= refillTime; });
}

bool RateLimit::Allow(const std::string& key) {
    std::lock_guard lock(mutex_);
    Bucket& b = Refill(key, clock_());
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

int RateLimit::RetryAfter(const std::string& key) {
    std::lock_guard lock(mutex_);
    const Bucket& b = Refill(key, clock_());
    if (b.tokens >= 1 || perSecond_ <= 0) return 1;
    // With 0.25 tokens at 0.5 a second, 1.5 seconds round up to 2.
    return std::max(1, static_cast<int>(std::ceil((1 - b.tokens) / perSecond_)));
}

}  // namespace server
