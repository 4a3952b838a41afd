/*
 * Turns text art into sprites and animation sets and keeps them in one shared library, looked up
 * by name. The first lookup calls EnsureLoaded, which reads the art files and then runs the
 * registered sources; both go through AddArt, which parses with ParseArt and registers whatever
 * parsed well. ParseArt itself does not touch the library, though it adds each finished image to
 * TextureStore. Every access to the library's maps holds its one mutex.
 */
#include "engine/render/Art.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/TextLines.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {
constexpr int kMaxSpriteSide = 1024;
// 8 shifted left by 20 is 8388608 bytes, the 8 MB named in the log message.
constexpr size_t kMaxArtFile = 8u << 20;

struct Library {
    // Recursive because EnsureLoaded and AddSource hold it while they call AddArt, which locks it
    // again on the same thread.
    std::recursive_mutex mutex;
    bool loaded = false;
    std::map<std::string, SpritePtr> sprites;
    std::map<std::string, SpritePtr> lowerSprites;  // "hero/idle_0" finds "hero/Idle_0"
    std::map<std::string, AnimationSetPtr> sets;
    struct Source {
        std::string file, prefix;
        ArtLibrary::ArtSource make;
    };
    std::vector<Source> sources;
};
Library& Lib() {
    static Library lib;
    return lib;
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// strtof rather than from_chars: libc++ 14 (the browser build's) has no
// floating-point from_chars. The same strict form: the whole text, no sign
// '+', no spaces, no hexadecimal.
bool ToFloat(const std::string& s, float& out) {
    if (s.empty() || s[0] == '+' || std::isspace(static_cast<unsigned char>(s[0])) ||
        s.find_first_of("xX") != std::string::npos)
        return false;
    // strtof sets errno on a range error but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    // Stopping before the end means trailing characters: "12px" leaves end at the 'p' and is
    // refused.
    if (end != s.c_str() + s.size() || errno == ERANGE) return false;
    out = v;
    return true;
}

// The result is 0xRRGGBBAA. Six digits get full alpha: "#ff8000" is read as 0xff8000, shifted by 8
// and filled up to 0xff8000ff. out is untouched on failure.
bool ParseHexColor(const std::string& s, uint32_t& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    uint32_t v = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    out = s.size() == 7 ? (v << 8) | 0xFF : v;
    return true;
}

// A later sprite of the same name replaces the earlier one. Names that differ only in case stay
// apart in sprites but share one entry in lowerSprites, where the last registered wins.
void Register(Library& lib, const SpritePtr& s) {
    lib.sprites[s->name] = s;
    lib.lowerSprites[Lower(s->name)] = s;
}
}  // namespace

// The pointer leads into clips, so it is valid only while the set lives and its clips do not
// change. With two clips of one name the first is found.
const AnimationClip* AnimationSet::Find(const std::string& state) const {
    for (auto& c : clips)
        if (c.name == state) return &c;
    return nullptr;
}

// One pass over the lines: prefix, ppu, pivot and palette change the current settings, and each
// sprite takes those in force where it stands. The anim lines are only collected on the way and
// resolved after the pass, so they may stand before their sprites.
ArtParseResult ParseArt(const std::string& text, const std::string& file, const std::string& defaultPrefix) {
    ArtParseResult res;
    std::string prefix = defaultPrefix;
    float ppu = 16;
    Vec2 pivot{0.5f, 0.5f};
    // '.' is transparent from the start, without a palette line; an entry for '.' replaces it.
    std::map<char, uint32_t> palette{{'.', 0x00000000u}};
    struct AnimLine {
        std::string state;
        float fps;
        bool loop;
        int line;
    };
    std::vector<AnimLine> anims;

    const std::vector<std::string> lines = Lines(text);
    // Takes the zero-based index into lines and reports it counted from one.
    auto err = [&](size_t line, const std::string& what) {
        res.errors.push_back(file + ":" + std::to_string(line + 1) + ": " + what);
    };

    bool inPalette = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = Trim(lines[i]);
        // This comes before the palette branch, so '#' cannot be a palette key, and blank lines
        // inside a palette do not close it; only "end" does.
        if (line.empty() || line[0] == '#') continue;
        auto w = Words(line);
        if (inPalette) {
            if (w[0] == "end") { inPalette = false; continue; }
            uint32_t c;
            if (w.size() < 2 || w[0].size() != 1 || !ParseHexColor(w[1], c)) {
                err(i, "a palette entry is one character and a colour #rrggbb or #rrggbbaa");
                continue;
            }
            // A repeated key changes the colour for the sprites that follow. Those already read
            // keep theirs, since their pixels were resolved at once.
            palette[w[0][0]] = c;
            continue;
        }
        if (w[0] == "prefix" && w.size() == 2) { prefix = w[1]; continue; }
        if (w[0] == "ppu" && w.size() == 2) {
            // ToFloat may have stored a number that is then refused, such as -4, so the default is
            // put back for the sprites that follow.
            if (!ToFloat(w[1], ppu) || ppu <= 0) { err(i, "ppu needs a positive number"); ppu = 16; }
            continue;
        }
        if (w[0] == "pivot" && w.size() == 3) {
            if (!ToFloat(w[1], pivot.x) || !ToFloat(w[2], pivot.y)) { err(i, "pivot needs two numbers"); pivot = {0.5f, 0.5f}; }
            continue;
        }
        if (w[0] == "palette") { inPalette = true; continue; }
        if (w[0] == "anim") {
            float fps = 0;
            if (w.size() < 3 || !ToFloat(w[2], fps) || fps <= 0 || fps > 1000) {
                err(i, "anim needs a state name and a frame rate: anim Run 12 [once]");
                continue;
            }
            bool loop = !(w.size() >= 4 && w[3] == "once");
            anims.push_back({w[1], fps, loop, static_cast<int>(i)});
            continue;
        }
        if (w[0] == "sprite") {
            if (w.size() < 2) { err(i, "sprite needs a name"); continue; }
            std::string name = w[1];
            float sppu = ppu;
            Vec2 spivot = pivot;
            bool ok = true;
            for (size_t k = 2; k < w.size(); ++k) {
                if (w[k] == "ppu" && k + 1 < w.size()) { ok &= ToFloat(w[++k], sppu) && sppu > 0; }
                else if (w[k] == "pivot" && k + 2 < w.size()) { ok &= ToFloat(w[k + 1], spivot.x) && ToFloat(w[k + 2], spivot.y); k += 2; }
                else ok = false;
            }
            // No skip here: the grid below must still be consumed, or its rows would each be
            // reported as unknown lines.
            if (!ok) err(i, "sprite " + name + ": options are 'ppu N' and 'pivot X Y'");
            // The grid: every following line up to a blank one.
            size_t first = i + 1;
            size_t j = first;
            std::vector<std::string> rows;
            while (j < lines.size() && !Trim(lines[j]).empty()) rows.push_back(Trim(lines[j++]));
            // i now rests on the blank line that ended the grid, and the loop's own step moves
            // past it.
            i = j;
            if (rows.empty()) { err(first - 1, "sprite " + name + " has no rows"); continue; }
            size_t width = rows[0].size();
            // Checked before any memory is reserved, so a grid takes at most 1024 x 1024 = 1048576
            // pixels. Rows are never empty, so the width is at least 1.
            if (width > kMaxSpriteSide || rows.size() > kMaxSpriteSide) { err(first - 1, "sprite " + name + " is larger than 1024 pixels"); continue; }
            TextureStore::Image img;
            img.w = static_cast<int>(width);
            img.h = static_cast<int>(rows.size());
            img.rgba.reserve(width * rows.size());
            bool good = true;
            for (size_t r = 0; r < rows.size() && good; ++r) {
                if (rows[r].size() != width) {
                    err(first + r, "sprite " + name + ": row " + std::to_string(r + 1) + " has " + std::to_string(rows[r].size()) +
                                       " pixels, the first row " + std::to_string(width));
                    good = false;
                    break;
                }
                for (char c : rows[r]) {
                    auto it = palette.find(c);
                    if (it == palette.end()) {
                        err(first + r, std::string("sprite ") + name + ": '" + c + "' is not in the palette");
                        good = false;
                        break;
                    }
                    img.rgba.push_back(it->second);
                }
            }
            if (!good) continue;
            auto s = std::make_shared<Sprite>();
            s->name = prefix.empty() ? name : prefix + "/" + name;
            s->source = {0, 0, static_cast<float>(img.w), static_cast<float>(img.h)};
            s->pixelsPerUnit = sppu;
            s->pivot = spivot;
            // The texture is added only once the whole grid has passed, so a refused sprite leaves
            // nothing in the store. The move empties img, so its size has to be read before.
            s->texture = TextureStore::Add(std::move(img));
            res.sprites.push_back(s);
            continue;
        }
        err(i, "unknown line \"" + line + "\" (expected prefix, ppu, pivot, palette, sprite or anim)");
    }

    if (!anims.empty()) {
        auto set = std::make_shared<AnimationSet>();
        set->name = prefix;
        for (auto& a : anims) {
            AnimationClip clip;
            clip.name = a.state;
            clip.fps = a.fps;
            clip.loop = a.loop;
            // Frames are the sprites <state>_0, <state>_1, ... of this file.
            for (int n = 0;; ++n) {
                std::string want = (prefix.empty() ? "" : prefix + "/") + a.state + "_" + std::to_string(n);
                auto it = std::find_if(res.sprites.begin(), res.sprites.end(), [&](const SpritePtr& s) { return s->name == want; });
                if (it == res.sprites.end()) break;
                clip.frames.push_back(*it);
            }
            if (clip.frames.empty()) {
                err(a.line, "anim " + a.state + " has no frames (sprites " + a.state + "_0, " + a.state + "_1, ...)");
                continue;
            }
            set->clips.push_back(std::move(clip));
        }
        // The set is returned even when all its clips were refused; Find then gives null for any
        // state.
        res.animationSets.push_back(set);
    }
    return res;
}

// Errors do not undo the good parts: what parsed is registered even when the result is false.
bool ArtLibrary::AddArt(const std::string& text, const std::string& file, const std::string& defaultPrefix) {
    auto res = ParseArt(text, file, defaultPrefix);
    auto& lib = Lib();
    std::lock_guard lock(lib.mutex);
    for (auto& s : res.sprites) Register(lib, s);
    for (auto& a : res.animationSets) lib.sets[a->name] = a;
    for (auto& e : res.errors) Log::Error("art: " + e);
    return res.errors.empty();
}

// The name is used as given, with no prefix. This does not trigger loading, so art loaded later
// under the same name replaces the sprite.
SpritePtr ArtLibrary::AddSolid(const std::string& name, int w, int h, uint32_t rgba, float pixelsPerUnit) {
    TextureStore::Image img;
    img.w = w;
    img.h = h;
    // The cast makes the product a size_t, so it cannot overflow int.
    img.rgba.assign(static_cast<size_t>(w) * h, rgba);
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->source = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    s->pixelsPerUnit = pixelsPerUnit;
    s->texture = TextureStore::Add(std::move(img));
    auto& lib = Lib();
    std::lock_guard lock(lib.mutex);
    Register(lib, s);
    return s;
}

void ArtLibrary::EnsureLoaded() {
    auto& lib = Lib();
    std::lock_guard lock(lib.mutex);
    if (lib.loaded) return;
    // Set before the work begins, so a source that looks up a sprite while it runs returns from
    // here at once instead of starting the load again.
    lib.loaded = true;
    for (auto& path : Resources::ListFolder("art", ".art")) {
        // Drops the leading folder: "art/hero" gives the default prefix "hero". Without a slash,
        // npos + 1 is 0 and the whole path stays.
        std::string stem = path.substr(path.find('/') + 1);
        auto file = Assets::Find(path + ".art");
        if (!file) continue;
        std::string text;
        if (!Assets::ReadText(*file, text)) {
            Log::Error("art: cannot read " + *file);
            continue;
        }
        if (text.size() > kMaxArtFile) {
            Log::Error("art: " + *file + " is larger than 8 MB; skipped");
            continue;
        }
        AddArt(text, *file, stem);
    }
    // Sources come after the files, so a sprite from a source replaces one of the same name from a
    // file.
    for (auto& src : lib.sources) RunSource(src.file, src.prefix, src.make);
}

void ArtLibrary::RunSource(const std::string& file, const std::string& prefix, const ArtSource& make) {
    std::string text, error;
    if (!make(text, error)) {
        Log::Error("art: " + file + ": " + error);
        return;
    }
    AddArt(text, file, prefix);
}

void ArtLibrary::AddSource(const std::string& file, const std::string& prefix, ArtSource make) {
    auto& lib = Lib();
    std::lock_guard lock(lib.mutex);
    // Stored and checked under one lock, so a source registered from another thread is run either
    // by EnsureLoaded or just below, not missed between the two.
    lib.sources.push_back({file, prefix, make});
    if (lib.loaded) RunSource(file, prefix, make);
}

std::vector<std::string> ArtLibrary::SpriteNames() {
    EnsureLoaded();
    auto& lib = Lib();
    std::lock_guard lock(lib.mutex);
    std::vector<std::string> out;
    for (auto& [n, s] : lib.sprites) out.push_back(n);
    return out;
}

namespace {
// Tries the exact name first and the lower-case one second, so a spelling that matches exactly
// wins over one that differs in case. With say false a miss is silent and left to the caller to
// report.
SpritePtr Lookup(const std::string& name, bool say) {
    ArtLibrary::EnsureLoaded();
    auto& lib = Lib();
    std::lock_guard lock(lib.mutex);
    if (auto it = lib.sprites.find(name); it != lib.sprites.end()) return it->second;
    if (auto it = lib.lowerSprites.find(Lower(name)); it != lib.lowerSprites.end()) return it->second;
    // Named once: the code asking for it would otherwise draw nothing, unsaid.
    static std::set<std::string> said;
    // The set is guarded by the library lock held here; insert reports true only for a name not
    // seen before.
    if (say && said.insert(name).second) Log::Error("no picture named \"" + name + "\" in the art; nothing is drawn for it");
    return nullptr;
}
}  // namespace

SpritePtr SpriteLibrary::Get(const std::string& name) { return Lookup(name, true); }

std::vector<SpritePtr> SpriteLibrary::Folder(const std::string& folder) {
    ArtLibrary::EnsureLoaded();
    auto& lib = Lib();
    std::lock_guard lock(lib.mutex);
    std::vector<SpritePtr> out;
    // The slash keeps "hero" from matching "heroes/Run_0". Sprites in deeper folders such as
    // "hero/old/Run_0" match too.
    std::string lowerPrefix = Lower(folder) + "/";
    for (auto& [n, s] : lib.sprites)
        if (Lower(n).rfind(lowerPrefix, 0) == 0) out.push_back(s);
    // The map's own order is by character, which puts "Run_10" before "Run_2"; frames are wanted
    // in NaturalLess order.
    std::sort(out.begin(), out.end(), [](const SpritePtr& a, const SpritePtr& b) { return NaturalLess(a->name, b->name); });
    return out;
}

// Unlike sprites, sets are matched in exact case only, and a miss gives null without a log line.
AnimationSetPtr AnimationLibrary::Get(const std::string& name) {
    ArtLibrary::EnsureLoaded();
    auto& lib = Lib();
    std::lock_guard lock(lib.mutex);
    auto it = lib.sets.find(name);
    return it == lib.sets.end() ? nullptr : it->second;
}

void FieldCodec<SpritePtr>::Read(const Data& d, SpritePtr& out, LoadContext& ctx) {
    if (d.isNull()) { out = nullptr; return; }
    ExpectKind(d, Data::Kind::String, ctx);
    if (d.asString().empty()) { out = nullptr; return; }
    // Not logged by Lookup, because the failure is reported through ctx on the next line.
    out = Lookup(d.asString(), false);
    if (!out) ctx.Fail("no sprite named \"" + d.asString() + "\"");
}

}  // namespace engine
