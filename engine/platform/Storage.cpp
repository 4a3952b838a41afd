/*
 * Keeps the program's files in one data folder and changes them so that a failure comes back as a
 * false result and a reason in an optional string. Both atomic writers go through Replace, which
 * fills a temporary file beside the target, flushes it, optionally keeps the old file through
 * KeepPrevious, and then renames. OverwriteInPlace skips the temporary file but shares WriteAll,
 * where a test's injected fault also enters. The folder and the fault hook are process-wide
 * statics. Successful writes, copies and renames end in Persist, which matters only in the
 * browser.
 */
#include "engine/platform/Storage.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/platform/AppInfo.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine {
namespace fs = std::filesystem;
namespace {
// The default is worked out once, at the first call, so the identity and the environment must be
// set before then; later only SetDataFolder changes it, by assigning through this reference.
std::string& Folder() {
    static std::string f = Storage::DefaultDataFolder();
    return f;
}
void SetError(std::string* e, const std::string& msg) {
    if (e) *e = msg;
}
// In the browser the data folder lives in memory and is copied to the page's
// persistent storage (IndexedDB) after every change; the page does the copy.
void Persist() {
#if defined(__EMSCRIPTEN__)
    EM_ASM({
        if (Module.nabberPersist) Module.nabberPersist();
    });
#endif
}
}  // namespace

std::string Storage::DefaultDataFolder() {
    const std::string& name = AppInfo::Identity().folderName;
    // A variable that is set but empty counts as unset, otherwise the result would be a path
    // straight under the root.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/" + name;
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/" + name;
    return "./" + name + "Data";
}

const std::string& Storage::DataFolder() { return Folder(); }
void Storage::SetDataFolder(const std::string& dir) { Folder() = dir; }

std::vector<std::string> Storage::RemoveStaleTemporaryFiles() {
    std::vector<std::string> removed;
    std::error_code ec;
    for (fs::directory_iterator it(Folder(), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // Takes the last marker, matching how TempName appends it: in "save.dat.tmp-1234" it is at
        // 8 and the digits begin at 13. A name that starts with the marker has no target before it
        // and is left alone.
        auto at = name.rfind(".tmp-");
        if (at == std::string::npos || at == 0) continue;
        std::string digits = name.substr(at + 5);
        // At most nine digits, so the value stays within 999999999 and std::stol below can neither
        // throw nor overflow a 32-bit pid.
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // Signal 0 delivers nothing and only asks whether the process exists; EPERM means it does,
        // under another user. A file bearing this process's own number is a leftover from an
        // earlier process that had the same pid.
        auto pid = static_cast<pid_t>(std::stol(digits));
        // Another running game may be writing it; this process writes nothing yet.
        if (pid != ::getpid() && pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM)) continue;
        std::error_code rm;
        if (it->is_regular_file(rm) && fs::remove(it->path(), rm)) removed.push_back(name);
    }
    return removed;
}

bool Storage::EnsureDataFolder(std::string* error) {
    std::error_code ec;
    fs::create_directories(Folder(), ec);
    // The error code decides, not the return value, because create_directories also returns false
    // when the folder already exists.
    if (ec) {
        SetError(error, "cannot create data folder " + Folder() + ": " + ec.message());
        return false;
    }
    return true;
}

std::string Storage::Join(const std::string& dir, const std::string& name) { return dir + "/" + name; }

bool Storage::Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool Storage::ReadAll(const std::string& path, std::vector<uint8_t>& out, std::string* error, size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "cannot open " + path + ": " + std::strerror(errno));
        return false;
    }
    in.seekg(0, std::ios::end);
    std::streamoff n = in.tellg();
    in.seekg(0);
    // tellg gives -1 on failure, and this must be ruled out before the unsigned cast below, which
    // would turn it into a huge size.
    if (n < 0) {
        SetError(error, "cannot read " + path);
        return false;
    }
    if (static_cast<uint64_t>(n) > maxBytes) {
        SetError(error, path + ": " + std::to_string(n) + " bytes, more than the " + std::to_string(maxBytes) +
                            " such a file may have");
        return false;
    }
    out.resize(static_cast<size_t>(n));
    // An empty file succeeds with out emptied. When the read itself fails, out has already been
    // resized and its contents are not to be used.
    if (n > 0 && !in.read(reinterpret_cast<char*>(out.data()), n)) {
        SetError(error, "cannot read " + path);
        return false;
    }
    return true;
}

namespace {

std::function<int(const std::string&)>& Fault() {
    static std::function<int(const std::string&)> fault;
    return fault;
}
// Calling an empty std::function would throw, so no hook means 0, no fault.
int InjectedFault(const std::string& path) { return Fault() ? Fault()(path) : 0; }

// Writes every byte at offset (or at the file position for -1); errno is the
// reason on failure. An injected fault for target fails like the disk would.
bool WriteAll(int fd, const std::vector<uint8_t>& bytes, off_t offset, const std::string& target) {
    if (int fault = InjectedFault(target); fault && !bytes.empty()) {
        errno = fault;
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked: if 6 of 10 go out, the next round sends 4 from
        // position 6. A signal before any byte is written (EINTR) just repeats the round.
        ssize_t w = offset < 0 ? ::write(fd, bytes.data() + done, bytes.size() - done)
                               : ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                          offset + static_cast<off_t>(done));
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(w);
    }
    return true;
}

// Staying in the target's folder keeps the rename within one file system, and the pid keeps two
// processes apart. RemoveStaleTemporaryFiles parses this form, so change both together.
std::string TempName(const std::string& path) { return path + ".tmp-" + std::to_string(::getpid()); }

// The file at path becomes previous as well: a second name for the same data
// costs no space; where links are not possible, a copy.
bool KeepPrevious(const std::string& path, const std::string& previous, std::string* error) {
    if (!Storage::Exists(path)) return true;
    // link refuses an existing name, so it cannot replace previous directly; linking to a
    // temporary name and renaming that leaves no moment without a previous file.
    std::string tmp = TempName(previous);
    ::unlink(tmp.c_str());
    if (::link(path.c_str(), tmp.c_str()) == 0) {
        if (::rename(tmp.c_str(), previous.c_str()) == 0) return true;
        SetError(error, "cannot replace " + previous + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // WriteAtomic passes no previous file, so this call back into Replace goes no deeper.
    std::vector<uint8_t> bytes;
    return Storage::ReadAll(path, bytes, error) && Storage::WriteAtomic(previous, bytes, error);
}

bool Replace(const std::string& path, const std::vector<uint8_t>& bytes, const std::string* previous,
             std::string* error, std::string* previousError) {
    std::string tmp = TempName(path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, "cannot create " + tmp + ": " + std::strerror(errno));
        return false;
    }
    if (!WriteAll(fd, bytes, -1, path)) {
        // The message is built before close and unlink, which may change errno.
        SetError(error, "cannot write " + tmp + ": " + std::strerror(errno));
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    // Without this flush before the rename, a crash could leave the target's name on data that
    // never reached the disk.
    if (::fsync(fd) != 0) {
        SetError(error, "cannot flush " + tmp + ": " + std::strerror(errno));
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    ::close(fd);
    // Only once the new data is whole on disk does the old file move over.
    if (previous) {
        // Failing to keep the old file goes only to previousError; the new data still replaces it.
        std::string why;
        if (!KeepPrevious(path, *previous, &why)) SetError(previousError, why);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        SetError(error, "cannot replace " + path + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = fs::path(path).parent_path().string();
    // A bare file name has an empty parent path, hence ".". Failures here are ignored, since the
    // target has already been replaced.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    Persist();
    return true;
}

}  // namespace

void Storage::SetWriteFault(std::function<int(const std::string& path)> fault) { Fault() = std::move(fault); }

bool Storage::WriteAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    return Replace(path, bytes, nullptr, error, nullptr);
}

bool Storage::WriteAtomicKeepingPrevious(const std::string& path, const std::vector<uint8_t>& bytes,
                                         const std::string& previousPath, std::string* error,
                                         std::string* previousError) {
    return Replace(path, bytes, &previousPath, error, previousError);
}

bool Storage::OverwriteInPlace(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    // With neither O_CREAT nor O_TRUNC a missing file is an error and the old blocks stay. Unlike
    // Replace, a failure midway can leave new bytes followed by old ones.
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot open " + path + ": " + std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) != bytes.size()) {
        SetError(error, path + " is not " + std::to_string(bytes.size()) + " bytes long");
        ::close(fd);
        return false;
    }
    if (!WriteAll(fd, bytes, 0, path) || ::fsync(fd) != 0) {
        SetError(error, "cannot write " + path + ": " + std::strerror(errno));
        ::close(fd);
        return false;
    }
    ::close(fd);
    Persist();
    return true;
}

bool Storage::WriteAtomic(const std::string& path, const std::string& text, std::string* error) {
    return WriteAtomic(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}

bool Storage::CopyNoOverwrite(const std::string& from, const std::string& to, std::string* error) {
    std::error_code ec;
    if (fs::exists(to, ec)) {
        SetError(error, to + " already exists");
        return false;
    }
    // With no options copy_file itself refuses an existing target, which covers one that appears
    // after the check above.
    fs::copy_file(from, to, fs::copy_options::none, ec);
    if (ec) {
        SetError(error, "cannot copy " + from + " to " + to + ": " + ec.message());
        return false;
    }
    Persist();
    return true;
}

bool Storage::Delete(const std::string& path, std::string* error) {
    std::error_code ec;
    // remove returns false without an error code when nothing was there, so a missing file counts
    // as a failure with its own wording.
    if (!fs::remove(path, ec) || ec) {
        SetError(error, "cannot delete " + path + (ec ? ": " + ec.message() : ": not found"));
        return false;
    }
    Persist();
    return true;
}

bool Storage::Rename(const std::string& from, const std::string& to, std::string* error) {
    std::error_code ec;
    // Unlike CopyNoOverwrite, this replaces an existing target file.
    fs::rename(from, to, ec);
    if (ec) {
        SetError(error, "cannot rename " + from + " to " + to + ": " + ec.message());
        return false;
    }
    Persist();
    return true;
}

}  // namespace engine
