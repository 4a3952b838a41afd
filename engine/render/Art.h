#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"

namespace engine {

// One state of an animation set: its frames in order and how fast they run.
struct AnimationClip {
    std::string name;
    std::vector<SpritePtr> frames;
    float fps = 8;
    bool loop = true;
};

// The states of one animated thing ("hero"), from the anim lines of its art file.
struct AnimationSet {
    std::string name;
    std::vector<AnimationClip> clips;
    const AnimationClip* Find(const std::string& state) const;
};
using AnimationSetPtr = std::shared_ptr<const AnimationSet>;

// The text art format (assets/art/README.md): a palette of one-character
// keys and grids of those keys, one grid per sprite. Parsing never throws;
// errors name the file and line and skip the bad part.
struct ArtParseResult {
    std::vector<SpritePtr> sprites;
    std::vector<AnimationSetPtr> animationSets;
    std::vector<std::string> errors;
};
ArtParseResult ParseArt(const std::string& text, const std::string& file, const std::string& defaultPrefix);

class AnimationLibrary {
public:
    static AnimationSetPtr Get(const std::string& name);
};

// Loading and test hooks of the sprite library.
class ArtLibrary {
public:
    // Loads every assets/art/*.art file once (the first lookup does it).
    static void EnsureLoaded();
    // Adds the sprites and animation sets of one art text (tests, tools).
    // False when the text had errors (they are logged).
    static bool AddArt(const std::string& text, const std::string& file, const std::string& defaultPrefix);
    // A plain one-colour sprite (tests).
    static SpritePtr AddSolid(const std::string& name, int w, int h, uint32_t rgba, float pixelsPerUnit = 16);
    static std::vector<std::string> SpriteNames();
    // Art made by code from other text (the loot pictures): `make` returns art
    // text in the usual format, or false with an error; it runs once, after the
    // art files, with the first lookup (at once if that has happened). `file`
    // names it in errors, `prefix` is its default prefix.
    using ArtSource = std::function<bool(std::string& text, std::string& error)>;
    static void AddSource(const std::string& file, const std::string& prefix, ArtSource make);

private:
    static void RunSource(const std::string& file, const std::string& prefix, const ArtSource& make);
};

}  // namespace engine
