#include "engine/core/Assets.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace fs = std::filesystem;
namespace {
std::vector<std::string>& RootList() {
    static std::vector<std::string> roots;
    return roots;
}
bool g_initialised = false;

void AddIfDir(const fs::path& p) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
        std::string s = fs::weakly_canonical(p, ec).string();
        auto& v = RootList();
        if (std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
    }
}
}  // namespace

void Assets::Init(const std::string& executablePath) {
    g_initialised = true;
    auto& v = RootList();
    v.clear();
    if (const char* env = std::getenv("NABBER_ASSETS")) AddIfDir(env);
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(executablePath), ec);
    // Started through PATH (a desktop entry's "Exec=nabber"), argv[0] has no
    // folder: the kernel knows where the executable really is.
    if (!executablePath.empty() && executablePath.find('/') == std::string::npos) {
        fs::path self = fs::read_symlink("/proc/self/exe", ec);
        if (!ec) exe = self;
    }
    if (!executablePath.empty()) {
        fs::path dir = exe.parent_path();
        // An installed game reads only its installed data, never a build or
        // source tree that happens to exist on the machine it was built on.
        fs::path installed = dir / NABBER_INSTALLED_ASSETS;
        if (fs::is_directory(installed, ec)) {
            AddIfDir(installed);
            return;
        }
        AddIfDir(dir / "../assets");  // generated assets in the build tree
        AddIfDir(dir / "assets");
    }
    AddIfDir(NABBER_GENERATED_ASSETS);
    AddIfDir(NABBER_SOURCE_ASSETS);
}

const std::vector<std::string>& Assets::Roots() {
    if (!g_initialised) Init("");
    return RootList();
}

std::optional<std::string> Assets::Find(const std::string& relative) {
    for (auto& r : Roots()) {
        fs::path p = fs::path(r) / relative;
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return std::nullopt;
}

bool Assets::ReadText(const std::string& fullPath, std::string& out) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

void Assets::AddRoot(const std::string& dir, bool front) {
    Roots();
    auto& v = RootList();
    v.erase(std::remove(v.begin(), v.end(), dir), v.end());
    if (front) v.insert(v.begin(), dir);
    else v.push_back(dir);
}

void Assets::RemoveRoot(const std::string& dir) {
    auto& v = RootList();
    v.erase(std::remove(v.begin(), v.end(), dir), v.end());
}

}  // namespace engine
