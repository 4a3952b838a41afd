#pragma once
// Token buckets per key (a token's device, a client address), in memory.
// Several servers behind a balancer each keep their own, so the rate a key
// gets is per server; a balancer pinning a client to one server keeps it exact.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimit {
public:
    RateLimit(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}
    // Takes one request from the key's bucket; false when it is empty.
    bool Take(const std::string& key);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point at;
    };
    void Sweep(std::chrono::steady_clock::time_point now);
    double perSecond_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::chrono::steady_clock::time_point lastSweep_{};
};

}  // namespace server
