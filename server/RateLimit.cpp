/*
 * Limits requests per key with token buckets refilled on demand: Take adds what the elapsed time
 * has earned, capped at the burst, then spends one. At 20 per second an empty bucket holds 10
 * after half a second.
 */
#include "RateLimit.h"

#include <algorithm>

namespace server {

bool RateLimit::Take(const std::string& key) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(mutex_);
    if (buckets_.size() > 100000) Sweep(now);
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        const double seconds = std::chrono::duration<double>(now - b.at).count();
        b.tokens = std::min(burst_, b.tokens + seconds * perSecond_);
        // Moved even when the call is refused, since the time up to now has been paid out.
        b.at = now;
    }
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

void RateLimit::Sweep(std::chrono::steady_clock::time_point now) {
    // A bucket that has refilled completely is the same as no bucket.
    if (now - lastSweep_ < std::chrono::seconds(1)) return;
    // Each sweep walks the whole map under the lock, hence the one-second gap.
    lastSweep_ = now;
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        const double seconds = std::chrono::duration<double>(now - it->second.at).count();
        if (it->second.tokens + seconds * perSecond_ >= burst_) it = buckets_.erase(it);
        else ++it;
    }
}

}  // namespace server
