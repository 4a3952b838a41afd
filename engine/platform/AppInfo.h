#pragma once
#include <string>

namespace engine {

// Who the running program is. The engine knows no product of its own: the
// program hands it these names before anything reads them (the data folder
// is fixed at its first use).
struct AppIdentity {
    std::string productName = "Game";  // window title, screenshot names
    std::string folderName = "Game";   // the data folder under $XDG_DATA_HOME
    std::string id = "game";           // reverse domain name; salts the device id
};

class AppInfo {
public:
    // major.minor.patch from the build.
    static std::string Version() { return NABBER_VERSION; }
    static void SetIdentity(AppIdentity identity);
    static const AppIdentity& Identity();
    static const std::string& ProductName() { return Identity().productName; }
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
