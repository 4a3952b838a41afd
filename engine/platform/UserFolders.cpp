/*
 * Finds the folder for the player's pictures and makes up file names for screenshots in it.
 * Pictures asks the user-dirs configuration first and falls back to a folder under $HOME, then
 * makes sure the result exists. NewScreenshotPath only builds a name and creates nothing, so the
 * caller writes the file.
 */
#include "engine/platform/UserFolders.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/platform/AppInfo.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

std::string Home() {
    const char* h = std::getenv("HOME");
    return h && *h ? h : "";
}

// XDG_PICTURES_DIR="$HOME/Pictures" as xdg-user-dirs writes it: a quoted
// absolute path or one that starts with $HOME/. Anything else is ignored.
std::string FromUserDirs() {
    std::string config;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) config = x;
    else if (!Home().empty()) config = Home() + "/.config";
    else return "";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    int lines = 0;
    // The counter stops the search after 999 lines, however long the file is.
    while (std::getline(in, line) && ++lines < 1000) {
        const std::string key = "XDG_PICTURES_DIR=\"";
        // The key has to start the line, so a commented-out entry does not match.
        if (line.rfind(key, 0) != 0) continue;
        auto end = line.find('"', key.size());
        if (end == std::string::npos) return "";
        std::string v = line.substr(key.size(), end - key.size());
        if (v.rfind("$HOME", 0) == 0) {
            if (Home().empty()) return "";
            // Five is the length of "$HOME": with HOME=/home/me, "$HOME/Pictures" becomes
            // "/home/me/Pictures".
            v = Home() + v.substr(5);
        }
        if (v.empty() || v[0] != '/') return "";
        // xdg-user-dirs sets a folder to $HOME itself when it is switched off.
        auto bare = [](std::string p) {
            while (p.size() > 1 && p.back() == '/') p.pop_back();
            return fs::path(p).lexically_normal();
        };
        // Trailing slashes are stripped first, so "$HOME/" also counts as the home folder and
        // leads to the fallback.
        if (bare(v) == bare(Home())) return "";
        return v;
    }
    return "";
}

}  // namespace

std::string UserFolders::Pictures(std::string* error) {
    std::string dir = FromUserDirs();
    if (dir.empty()) {
        if (Home().empty()) {
            if (error) *error = "no home folder ($HOME is not set)";
            return "";
        }
        dir = Home() + "/Pictures";
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    // An existing folder is no error for create_directories. The second call reuses ec, so the
    // message below tells of whichever step failed.
    if (ec || !fs::is_directory(dir, ec)) {
        if (error) *error = "cannot create " + dir + ": " + (ec ? ec.message() : "not a folder");
        return "";
    }
    return dir;
}

std::string UserFolders::NewScreenshotPath(const std::string& folder) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
    std::string base = folder + "/" + AppInfo::ProductName() + " " + stamp;
    std::string path = base + ".png";
    std::error_code ec;
    for (int n = 2; fs::exists(path, ec) && n < 1000; ++n) path = base + " (" + std::to_string(n) + ").png";
    return path;
}

}  // namespace engine
