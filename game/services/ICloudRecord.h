#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Oxlumen::Gaming {

// The outcome of a cloud copy's read or write.
enum class CloudStatus : int {
    Ok = 0,
    NotFound = 1,  // no copy of that slot yet
    Conflict = 2,  // the copy changed since the base revision; revision is the newer one
    Offline = 3,   // no answer: try again when the server is reachable
    Refused = 4,   // the server refused the bytes or the sign-in (it will not pass by itself)
};

// A copy of the progress record kept by a provider that stores records for
// this player across devices. Revisions grow with every write of a slot.
// Completions are called once, on the main thread, after the call returned.
class ICloudRecord {
public:
    virtual ~ICloudRecord() = default;

    // Who the copies belong to: changes when this device is linked to another
    // player; empty while not signed in.
    virtual std::string Account() const = 0;

    virtual void Read(const std::string& slot,
                      std::function<void(CloudStatus, const std::vector<uint8_t>& bytes, int64_t revision)> done) = 0;
    // baseRevision 0: the first write of the slot (refused as a Conflict when
    // a copy exists). Ok: revision is the new one. Conflict: the newer one.
    virtual void Write(const std::string& slot, const std::vector<uint8_t>& bytes, int64_t baseRevision,
                       std::function<void(CloudStatus, int64_t revision)> done) = 0;

    // Called (main thread) whenever copies may have changed under this device
    // or can be reached again: after a sign-in, after this device was linked
    // to another player, and when the server answers again after being
    // unreachable. One handler; a new one replaces the old.
    virtual void SetOnlineHandler(std::function<void()> handler) = 0;
};

}  // namespace Oxlumen::Gaming
