#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The physical inputs the hero's two readings look at: five keys and the
// three buttons of player one's virtual gamepad; and the level's own keys,
// Escape (pause), R (restart while paused) and 1-4 (the item slots, also the
// gamepad's d-pad), so scripts can pause and use items too.
enum class HeroKey : int { Left, Right, Up, Down, Space, Escape, R, Slot1, Slot2, Slot3, Slot4, Count };
enum class PadButton : int { LeftShoulder, RightShoulder, A, Count };

class InputSource {
public:
    virtual ~InputSource() = default;
    virtual bool KeyHeld(HeroKey k) const = 0;
    // Went down in this frame.
    virtual bool KeyPressed(HeroKey k) const = 0;
    // Went up in this frame.
    virtual bool KeyReleased(HeroKey k) const = 0;
    virtual bool PadHeld(PadButton b) const = 0;
    // Called once per reading, before the queries of that frame.
    virtual void BeginFrame() {}
    // A replayed script has run out (devices never do).
    virtual bool finished() const { return false; }
};

// The engine's keyboard and virtual gamepad.
class DeviceInputSource : public InputSource {
public:
    bool KeyHeld(HeroKey k) const override;
    bool KeyPressed(HeroKey k) const override;
    bool KeyReleased(HeroKey k) const override;
    bool PadHeld(PadButton b) const override;
};

// One frame of physical inputs as bits: keys held 0-10, pad buttons 11-13, and
// keys pressed 14-24 where holding alone does not tell (a tap within one
// frame, a release and press again within one).
using InputBits = uint32_t;
constexpr int kKeyCount = int(HeroKey::Count);
constexpr int kPadCount = int(PadButton::Count);
static_assert(2 * kKeyCount + kPadCount <= 32, "the input bits fit one word");
constexpr InputBits KeyBit(HeroKey k) { return InputBits(1u << int(k)); }
constexpr InputBits PadBit(PadButton b) { return InputBits(1u << (kKeyCount + int(b))); }
constexpr InputBits PressBit(HeroKey k) { return InputBits(1u << (kKeyCount + kPadCount + int(k))); }

// A replayable input script. Text, one line per frame range:
//
//   # comment
//   FROM[-TO] [every N] NAME...   frames counted from 0, the first frame the hero reads input
//
// NAME is left, right, up, down, space, escape, r, 1-4 (keyboard keys) or lb, rb, a
// (the gamepad's shoulders and A). A name is held over the whole range, both ends
// included, or with "every N" only on FROM, FROM+N, ... up to TO; ranges may
// overlap and add up. A key counts as pressed in a frame where it is held and
// was not held in the frame before, so "10 space" jumps once, "0-600 every 30
// space" taps jump twice a second and "10-200 a" keeps jumping with the
// control reading. press-left ... press-space press the key in the frame
// without holding it (recordings use them for taps shorter than a frame).
// Frames after the last range hold nothing.
class InputScript {
public:
    struct Range {
        int from = 0, to = 0;
        int every = 1;
        InputBits bits = 0;
    };
    // Parses text; on a fault returns false and sets error to "<name>:<line>: ...".
    bool Parse(const std::string& text, const std::string& name, std::string& error);
    bool Load(const std::string& path, std::string& error);
    InputBits At(int frame) const;
    int lastFrame() const;  // -1 when empty
    const std::vector<Range>& ranges() const { return ranges_; }

    // Writes frames as ranges of equal bits (frame 0 first).
    static std::string Write(const std::vector<InputBits>& frames);

    static constexpr int kMaxFrame = 10'000'000;
    static constexpr size_t kMaxBytes = 4u << 20;

private:
    std::vector<Range> ranges_;
};

// Replays a script, one frame per BeginFrame.
class ScriptedInputSource : public InputSource {
public:
    explicit ScriptedInputSource(InputScript script) : script_(std::move(script)) {}
    void BeginFrame() override;
    bool KeyHeld(HeroKey k) const override { return (now_ & KeyBit(k)) != 0; }
    bool KeyPressed(HeroKey k) const override {
        return (now_ & PressBit(k)) || ((now_ & KeyBit(k)) && !(before_ & KeyBit(k)));
    }
    // A press marked within the frame also released the key in it: a tap, or
    // a release and press again.
    bool KeyReleased(HeroKey k) const override {
        bool heldBefore = before_ & KeyBit(k), heldNow = now_ & KeyBit(k), tapped = now_ & PressBit(k);
        return (heldBefore && (!heldNow || tapped)) || (tapped && !heldNow);
    }
    bool PadHeld(PadButton b) const override { return (now_ & PadBit(b)) != 0; }
    int frame() const { return frame_; }
    bool finished() const override { return frame_ > script_.lastFrame(); }

private:
    InputScript script_;
    int frame_ = -1;
    InputBits now_ = 0, before_ = 0;
};

// Passes another source through and keeps what it saw for a script.
class RecordingInputSource : public InputSource {
public:
    explicit RecordingInputSource(std::unique_ptr<InputSource> inner) : inner_(std::move(inner)) {}
    void BeginFrame() override;
    bool KeyHeld(HeroKey k) const override { return inner_->KeyHeld(k); }
    bool KeyPressed(HeroKey k) const override { return inner_->KeyPressed(k); }
    bool KeyReleased(HeroKey k) const override { return inner_->KeyReleased(k); }
    bool PadHeld(PadButton b) const override { return inner_->PadHeld(b); }
    bool finished() const override { return inner_->finished(); }
    std::string ScriptText() const;
    // Writes the script atomically; false with error on failure.
    bool Save(const std::string& path, std::string& error) const;
    // Where the recording of the run-th level run of one --record FILE goes:
    // FILE itself for the first, then FILE with -2, -3 ... before its extension.
    static std::string NumberedPath(const std::string& path, int run);

private:
    std::unique_ptr<InputSource> inner_;
    std::vector<InputBits> frames_;
};

// The source a new InputManager reads: the devices, or the script of
// --input FILE; wrapped in a recorder with --record FILE.
std::shared_ptr<InputSource> MakeDefaultInputSource();
