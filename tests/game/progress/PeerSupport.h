#pragma once
// Builds and runs the C# peer (peer/*.cs) with Mono: the platform's own
// binary serializer, to check our save files against.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace peer {

inline bool OnPath(const char* tool) {
    std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Runs a shell command; its exit status, output in *out.
inline int Run(const std::string& cmd, std::string* out = nullptr) {
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    std::string text;
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    int rc = pclose(p);
    if (out) *out = text;
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The peer program, compiled once per process into a temporary folder; empty
// with *why set when mcs or mono are missing or the build fails.
inline std::string Executable(const std::filesystem::path& sources, std::string* why) {
    static std::string exe, failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (!OnPath("mcs") || !OnPath("mono")) {
            failure = "mcs and mono are not installed: scripts/setup.sh test installs them (mono-mcs, mono-runtime)";
        } else {
            auto dir = std::filesystem::temp_directory_path() / ("nabber-peer-" + std::to_string(::getpid()));
            std::filesystem::create_directories(dir);
            std::string out = (dir / "NabberNed.exe").string();
            std::string cmd = "mcs -nologo -optimize+ -out:'" + out + "' '" + (sources / "Records.cs").string() + "' '" +
                              (sources / "Peer.cs").string() + "' '" + (sources / "AssemblyInfo.cs").string() + "'";
            std::string log;
            if (Run(cmd, &log) != 0)
                failure = "the peer does not compile: " + log;
            else
                exe = out;
        }
    }
    if (why) *why = failure;
    return exe;
}

}  // namespace peer
