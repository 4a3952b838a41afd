#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The persistent data folder and the file operations the game needs. Every
// operation reports failure with a reason instead of throwing.
class Storage {
public:
    // The folder for saves, preferences and the log. Defaults to
    // $XDG_DATA_HOME/<folder name> (or ~/.local/share/<folder name>), the name
    // the program gave AppInfo::SetIdentity; --data-dir sets it.
    static const std::string& DataFolder();
    static void SetDataFolder(const std::string& dir);
    static std::string DefaultDataFolder();
    // Creates the folder when missing.
    static bool EnsureDataFolder(std::string* error = nullptr);

    static bool Exists(const std::string& path);
    // Refuses a file larger than maxBytes before reading any of it. Errors name the path.
    static bool ReadAll(const std::string& path, std::vector<uint8_t>& out, std::string* error = nullptr,
                        size_t maxBytes = SIZE_MAX);
    // Writes a temporary file beside the target, flushes it to disk and renames
    // it over the target: the old file stays whole if anything fails.
    static bool WriteAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    static bool WriteAtomic(const std::string& path, const std::string& text, std::string* error = nullptr);
    // WriteAtomic that keeps the file it replaces as previousPath (replacing
    // what was there): a hard link, or a copy where links are not possible.
    // When the previous file cannot be kept the new one is still written and
    // *previousError says why.
    static bool WriteAtomicKeepingPrevious(const std::string& path, const std::vector<uint8_t>& bytes,
                                           const std::string& previousPath, std::string* error = nullptr,
                                           std::string* previousError = nullptr);
    // Rewrites an existing file of exactly bytes.size() bytes in place, without
    // creating, truncating or growing it: blocks it already has need no free
    // space, so this still works on a full disk.
    static bool OverwriteInPlace(const std::string& path, const std::vector<uint8_t>& bytes,
                                 std::string* error = nullptr);
    // Tests: makes every data write to a path for which fault returns an errno
    // value fail with it, as a full disk or a read-only folder would (0 writes
    // normally). An empty function ends it.
    static void SetWriteFault(std::function<int(const std::string& path)> fault);
    // Deletes the temporary files WriteAtomic left in the data folder when a
    // process was killed mid-write (NAME.tmp-PID of a process no longer
    // running); returns their names. Called at start.
    static std::vector<std::string> RemoveStaleTemporaryFiles();
    // Fails when the target exists.
    static bool CopyNoOverwrite(const std::string& from, const std::string& to, std::string* error = nullptr);
    static bool Delete(const std::string& path, std::string* error = nullptr);
    static bool Rename(const std::string& from, const std::string& to, std::string* error = nullptr);
    static std::string Join(const std::string& dir, const std::string& name);
};

}  // namespace engine
