#pragma once
#include <string>

namespace engine {

class AppInfo {
public:
    // major.minor.patch from the build.
    static std::string Version() { return NABBER_VERSION; }
    static std::string ProductName() { return "Nabber Ned"; }
    // Platform the game runs on: "Linux" here, "WebGLPlayer" in the browser;
    // phones report "Android" / "IPhonePlayer".
    static std::string Platform() {
#if defined(__EMSCRIPTEN__)
        return "WebGLPlayer";
#else
        return "Linux";
#endif
    }
};

// A stable identifier of this device for this game: an application-specific
// hash of the machine id (never the raw id), or a generated value kept in the
// preferences when there is no machine id.
class DeviceId {
public:
    static std::string Get();
    // The hash itself, for tests.
    static std::string FromMachineId(const std::string& machineId);
};

std::string Sha256Hex(const std::string& data);

}  // namespace engine
