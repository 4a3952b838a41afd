/*
 * Turns input scripts into per-frame bit masks and back. Parse fills a list of frame ranges, At
 * combines them into the bits of one frame, and ScriptedInputSource keeps the bits of the current
 * and the previous frame so that presses and releases can be told from holding.
 * RecordingInputSource goes the other way: it collects one mask per BeginFrame, which Write packs
 * into ranges that Parse can read. Both sources need BeginFrame once per frame, before that
 * frame's queries.
 */
#include "player/InputSource.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <sstream>

#include "engine/core/Diagnostics.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/Storage.h"

namespace {
struct NameBit {
    const char* name;
    InputBits bit;
};
// Parse and Write share this table, so what one writes the other reads. Names must be lower case,
// because Parse lowers each word before the lookup, and the table's order is the order of names in
// a written line.
constexpr NameBit kNames[] = {
    {"left", KeyBit(HeroKey::Left)},   {"right", KeyBit(HeroKey::Right)},
    {"up", KeyBit(HeroKey::Up)},       {"down", KeyBit(HeroKey::Down)},
    {"space", KeyBit(HeroKey::Space)}, {"escape", KeyBit(HeroKey::Escape)},
    {"r", KeyBit(HeroKey::R)},         {"lb", PadBit(PadButton::LeftShoulder)},
    {"rb", PadBit(PadButton::RightShoulder)}, {"a", PadBit(PadButton::A)},
    {"press-left", PressBit(HeroKey::Left)},   {"press-right", PressBit(HeroKey::Right)},
    {"press-up", PressBit(HeroKey::Up)},       {"press-down", PressBit(HeroKey::Down)},
    {"press-space", PressBit(HeroKey::Space)}, {"press-escape", PressBit(HeroKey::Escape)},
    {"press-r", PressBit(HeroKey::R)},
    {"1", KeyBit(HeroKey::Slot1)},       {"2", KeyBit(HeroKey::Slot2)},
    {"3", KeyBit(HeroKey::Slot3)},       {"4", KeyBit(HeroKey::Slot4)},
    {"press-1", PressBit(HeroKey::Slot1)}, {"press-2", PressBit(HeroKey::Slot2)},
    {"press-3", PressBit(HeroKey::Slot3)}, {"press-4", PressBit(HeroKey::Slot4)},
};

// The whole text must be a number within 0 to kMaxFrame; empty text, trailing characters and
// overflow all fail.
bool ParseFrame(std::string_view s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 0 && out <= InputScript::kMaxFrame;
}
}  // namespace

bool InputScript::Parse(const std::string& text, const std::string& name, std::string& error) {
    ranges_.clear();
    if (text.size() > kMaxBytes) {
        error = name + ": the input script is larger than " + std::to_string(kMaxBytes) + " bytes";
        return false;
    }
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // A fault also drops the ranges read so far, so a failed parse leaves an empty script and
        // not half of one.
        auto fail = [&](const std::string& what) {
            error = name + ":" + std::to_string(lineNo) + ": " + what;
            ranges_.clear();
            return false;
        };
        // Comments are cut before the words are read, so a line with nothing else counts as blank,
        // though it still counts in lineNo.
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string frames;
        if (!(words >> frames)) continue;
        Range r;
        // The first dash splits the range. "5-" and "-5" leave an empty half and "1-2-3" leaves
        // "2-3", so ParseFrame refuses them all.
        auto dash = frames.find('-');
        std::string_view fv(frames);
        if (dash == std::string::npos) {
            if (!ParseFrame(fv, r.from)) return fail("bad frame '" + frames + "' (a number 0-10000000)");
            r.to = r.from;
        } else {
            if (!ParseFrame(fv.substr(0, dash), r.from) || !ParseFrame(fv.substr(dash + 1), r.to))
                return fail("bad frame range '" + frames + "' (FROM-TO, numbers 0-10000000)");
            if (r.to < r.from) return fail("frame range '" + frames + "' ends before it starts");
        }
        std::string word;
        bool first = true;
        while (words >> word) {
            // "every" is understood only straight after the frames; later in the line it is an
            // unknown input. The step must be at least 1 because At divides by it: "10-40 every 15
            // a" holds a on frames 10, 25 and 40.
            if (first && word == "every") {
                std::string n;
                if (!(words >> n) || !ParseFrame(n, r.every) || r.every < 1)
                    return fail("'every' needs a number of frames (1-10000000)");
                first = false;
                continue;
            }
            first = false;
            std::string lower = word;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            auto it = std::find_if(std::begin(kNames), std::end(kNames),
                                   [&](const NameBit& n) { return lower == n.name; });
            if (it == std::end(kNames))
                return fail("unknown input '" + word +
                            "' (left, right, up, down, space, escape, r, 1-4, lb, rb, a, press-left ... press-r, press-1 ... press-4)");
            r.bits |= it->bit;
        }
        // A line without names is kept with no bits. It holds nothing but still counts in
        // lastFrame, so "600" alone makes a replay run through frame 600.
        ranges_.push_back(r);
    }
    return true;
}

// A failed read returns before Parse and leaves earlier ranges as they were, unlike a parse fault,
// which clears them.
bool InputScript::Load(const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    std::string err;
    if (!engine::Storage::ReadAll(path, bytes, &err, kMaxBytes)) {
        error = "cannot read the input script: " + err;
        return false;
    }
    return Parse(std::string(bytes.begin(), bytes.end()), path, error);
}

InputBits InputScript::At(int frame) const {
    InputBits bits = 0;
    for (auto& r : ranges_)
        if (frame >= r.from && frame <= r.to && (frame - r.from) % r.every == 0) bits |= r.bits;
    return bits;
}

int InputScript::lastFrame() const {
    int last = -1;
    for (auto& r : ranges_) last = std::max(last, r.to);
    return last;
}

std::string InputScript::Write(const std::vector<InputBits>& frames) {
    std::string out =
        "# Nabber Ned input script: FROM[-TO] inputs held (left right up down space escape r 1-4 lb rb a)"
        " or pressed within the frame (press-left ... press-r, press-1 ... press-4)\n";
    // Frames i to j carry equal bits and become one line: masks 0, a, a, 0 give "1-2 a". Frames
    // without input write no line; the numbers of the next line show the gap, and idle frames at
    // the end leave no trace in the script.
    size_t i = 0;
    while (i < frames.size()) {
        size_t j = i;
        while (j + 1 < frames.size() && frames[j + 1] == frames[i]) ++j;
        if (frames[i] != 0) {
            out += std::to_string(i);
            // GCC 12 reports memcpy overlap inside std::string when text is put before
            // a string ("+" + s): a false report of its -Wrestrict, a fault of GCC 12.
            NABBER_GCC_IGNORE_BEGIN("-Wrestrict")
            if (j > i) out += "-" + std::to_string(j);
            NABBER_GCC_IGNORE_END
            for (auto& n : kNames)
                if (frames[i] & n.bit) out += std::string(" ") + n.name;
            out += "\n";
        }
        i = j + 1;
    }
    return out;
}

void ScriptedInputSource::BeginFrame() {
    ++frame_;
    // The old bits must be saved before now_ is replaced, since a press is a key held now and not
    // before. As frame_ starts at -1, the first call reads frame 0.
    before_ = now_;
    now_ = script_.At(frame_);
}

void RecordingInputSource::BeginFrame() {
    inner_->BeginFrame();
    InputBits bits = 0;
    // The first frame compares against nothing held, just as a replay does, so a key already down
    // there replays as a press. A key newly held needs only its held bit; a tap that is over by
    // the time of the query gets only its press bit.
    InputBits before = frames_.empty() ? 0 : frames_.back();
    for (int k = 0; k < int(HeroKey::Count); ++k) {
        auto key = HeroKey(k);
        bool held = inner_->KeyHeld(key);
        if (held) bits |= KeyBit(key);
        // A press that holding does not show on replay: a tap within the
        // frame, or a release and press again within it.
        bool shown = held && !(before & KeyBit(key));
        if (inner_->KeyPressed(key) && !shown) bits |= PressBit(key);
    }
    for (int b = 0; b < int(PadButton::Count); ++b)
        if (inner_->PadHeld(PadButton(b))) bits |= PadBit(PadButton(b));
    frames_.push_back(bits);
}

std::string RecordingInputSource::NumberedPath(const std::string& path, int run) {
    // Run 2 of "out/run.txt" becomes "out/run-2.txt"; the folder and the extension are kept.
    if (run <= 1) return path;
    std::filesystem::path p(path);
    std::string name = p.stem().string() + "-" + std::to_string(run) + p.extension().string();
    return (p.parent_path() / name).string();
}

std::string RecordingInputSource::ScriptText() const { return InputScript::Write(frames_); }

bool RecordingInputSource::Save(const std::string& path, std::string& error) const {
    std::string err;
    if (!engine::OutputFile::Write(path, ScriptText(), &err)) {
        error = "cannot write the input recording " + path + (err.empty() ? "" : ": " + err);
        return false;
    }
    return true;
}
