/*
 * Works out which file a path really leads to, refuses paths that cannot take a write, and hands
 * the bytes to Storage. CheckPath and both Write overloads go through Target, so an early check
 * and the later write follow the same rules, and a change on disk in between is still noticed.
 * EncodePng touches no file: it fills a byte vector that a caller can pass to Write.
 */
#include "engine/platform/OutputFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/platform/Storage.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
void SetError(std::string* e, const std::string& msg) {
    if (e) *e = msg;
}

// The file a write goes to: a link to a file is followed, so the link stays.
bool Target(const std::string& path, std::string& target, std::string* error) {
    target = path;
    struct stat st {};
    // lstat describes the link itself; stat would follow it, and S_ISLNK could never be true.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        fs::path resolved = fs::canonical(path, ec);
        if (!ec) target = resolved.string();
    }
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            SetError(error, path + " is not a regular file; it is left as it is");
            return false;
        }
        return true;
    }
    // Only ENOENT means the name is free. Other errors, such as a folder that may not be searched,
    // end here.
    if (errno != ENOENT) {
        SetError(error, "cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    std::error_code ec;
    fs::path dir = fs::path(target).parent_path();
    // A bare name such as shot.png has no parent part, so the current folder is tested.
    if (dir.empty()) dir = ".";
    if (!fs::is_directory(dir, ec)) {
        SetError(error, "cannot write " + path + ": the folder " + dir.string() + " does not exist");
        return false;
    }
    return true;
}

// An SDL stream that grows a byte vector.
size_t GrowWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size * count);
    // SDL counts objects, not bytes; returning less than count would signal a failed write.
    return count;
}
Sint64 GrowSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1)->size());
}
// Writes only append, so the current position and the end are both the vector's size.
Sint64 GrowSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Only asking where it stands is needed: the encoder writes front to back.
    if (offset == 0 && whence != RW_SEEK_SET) return GrowSize(rw);
    return SDL_SetError("a PNG is written front to back");
}
int GrowClose(SDL_RWops* rw) {
    // Frees the stream alone; the vector belongs to EncodePng's caller.
    SDL_FreeRW(rw);
    return 0;
}
}  // namespace

bool OutputFile::CheckPath(const std::string& path, std::string* error) {
    std::string target;
    return Target(path, target, error);
}

bool OutputFile::Write(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::string target;
    if (!Target(path, target, error)) return false;
    // A local string takes the message, because the caller's error may be null.
    std::string err;
    if (!Storage::WriteAtomic(target, bytes, &err)) {
        SetError(error, err);
        return false;
    }
    return true;
}

bool OutputFile::Write(const std::string& path, const std::string& text, std::string* error) {
    return Write(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}

bool OutputFile::EncodePng(SDL_Surface* surface, std::vector<uint8_t>& out, std::string* error) {
    out.clear();
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SetError(error, std::string("cannot encode the picture: ") + SDL_GetError());
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->write = GrowWrite;
    rw->size = GrowSize;
    rw->seek = GrowSeek;
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->close = GrowClose;
    // The 1 makes SDL_image close the stream through GrowClose, also on failure, so rw must not be
    // used afterwards. After a failure out may hold part of a picture.
    if (IMG_SavePNG_RW(surface, rw, 1) != 0 || out.empty()) {
        SetError(error, std::string("cannot encode the picture: ") + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
