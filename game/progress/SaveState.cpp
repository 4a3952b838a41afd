/*
 * Keeps track of whether the progress is saved, in memory for this run and in a small status file
 * for the next one. RecordSaveOutcome updates both after a save; CheckPreviousRun reads the file
 * and turns an unsaved mark into a notice, held until TakeStartNotices fetches it.
 * CheckPreviousRun has to come before the first recorded outcome, which may overwrite the mark.
 */
#include "progress/SaveState.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "progress/CloudSync.h"

namespace progress {

namespace {

// What the status file says, as far as this run knows.
enum class OnDisk { Unknown, Saved, Unsaved };

// owed lasts until a save succeeds, while unannounced ends as soon as the failure is claimed.
struct State {
    bool owed = false;
    bool unannounced = false;
    std::string failure;
    OnDisk status = OnDisk::Unknown;
    std::vector<StartNotice> notices;
};
State& S() {
    static State s;
    return s;
}

// Fixed size, so it can always be rewritten in place.
constexpr size_t kStatusBytes = 256;
constexpr const char* kSaved = "saved";
constexpr const char* kUnsaved = "unsaved";

// The reason loses its line breaks, as the reader splits by line, and is cut so the text fits: at
// most 8 + 21 + 181 = 210 bytes before padding to 256.
std::vector<uint8_t> StatusBytes(const char* state, engine::DateTime when, std::string reason) {
    for (char& c : reason)
        if (c == '\n' || c == '\r') c = ' ';
    std::string text = std::string(state) + "\n" + std::to_string(when.ticks) + "\n" + reason.substr(0, 180) + "\n";
    text.resize(kStatusBytes - 1, ' ');
    text += '\n';
    return {text.begin(), text.end()};
}

// Rewrites the status file in place, or makes it anew when it is missing or
// of another size (which needs space, so only a working disk gets there).
bool WriteStatus(const char* state, engine::DateTime when, const std::string& reason, std::string* error) {
    auto bytes = StatusBytes(state, when, reason);
    const std::string path = StatusFilePath();
    if (engine::Storage::OverwriteInPlace(path, bytes, error)) return true;
    return engine::Storage::WriteAtomic(path, bytes, error);
}

}  // namespace

std::string BackupPathOf(const std::string& savePath) { return savePath + ".bak"; }

std::string StatusFilePath() { return engine::Storage::Join(engine::Storage::DataFolder(), "save-status"); }

// Keeps what follows the last colon and space: "save: rename: disk full" gives "disk full".
std::string ShortReason(const std::string& error) {
    size_t at = error.rfind(": ");
    return at == std::string::npos ? error : error.substr(at + 2);
}

void RecordSaveOutcome(bool saved, const std::string& error) {
    State& s = S();
    if (saved) {
        if (s.owed) engine::Log::Info("The progress is saved again");
        s.owed = false;
        s.unannounced = false;
        s.failure.clear();
        // Unknown is written too. When the write fails the status stays as it was, so the next
        // good save tries again.
        if (s.status != OnDisk::Saved) {
            std::string why;
            if (WriteStatus(kSaved, engine::Clock::UtcNow(), "", &why))
                s.status = OnDisk::Saved;
            else
                engine::Log::Warning("Could not write the save status " + StatusFilePath() + ": " + why);
        }
        return;
    }
    s.owed = true;
    s.unannounced = true;
    s.failure = ShortReason(error);
    // The file keeps the time and reason from when it was first marked; only memory has the latest
    // failure.
    if (s.status == OnDisk::Unsaved) return;
    std::string why;
    if (WriteStatus(kUnsaved, engine::Clock::UtcNow(), s.failure, &why)) {
        s.status = OnDisk::Unsaved;
        engine::Log::Warning("The failed save is marked in " + StatusFilePath());
    } else {
        engine::Log::Error("Could not mark the failed save in " + StatusFilePath() + " either: " + why);
    }
}

bool SaveIsOwed() { return S().owed; }
const std::string& LastSaveFailure() { return S().failure; }
bool SaveFailureUnannounced() { return S().unannounced; }
void ClaimSaveFailure() { S().unannounced = false; }

void CheckPreviousRun() {
    State& s = S();
    std::vector<uint8_t> bytes;
    const std::string path = StatusFilePath();
    if (!engine::Storage::Exists(path) || !engine::Storage::ReadAll(path, bytes, nullptr, 4096)) return;
    std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    // Takes at most three lines, so the padding, which forms a fourth, is left out.
    for (size_t start = 0; start < text.size() && lines.size() < 3;) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    if (lines.empty()) return;
    if (lines[0] == kSaved) {
        // A file of another size cannot be rewritten in place; as Unknown, it is made anew by the
        // next good save.
        s.status = bytes.size() == kStatusBytes ? OnDisk::Saved : OnDisk::Unknown;
        return;
    }
    if (lines[0] != kUnsaved) return;  // not ours: the next good save writes it anew
    StartNotice notice{StartNotice::Kind::PreviousRunUnsaved, {}, engine::DateTime::MinValue()};
    if (lines.size() > 1) {
        int64_t ticks = 0;
        auto [end, ec] = std::from_chars(lines[1].data(), lines[1].data() + lines[1].size(), ticks);
        // A time that does not parse or is negative leaves the minimum value, and the notice is
        // still given.
        if (ec == std::errc() && ticks >= 0) notice.when = engine::DateTime{ticks, engine::DateTimeKind::Utc};
    }
    if (lines.size() > 2) {
        notice.detail = lines[2];
        while (!notice.detail.empty() && notice.detail.back() == ' ') notice.detail.pop_back();
    }
    engine::Log::Warning("The previous run ended with its progress unsaved (" + notice.detail + ")");
    AddStartNotice(std::move(notice));
    // Told once: what the previous run could not save is gone.
    std::string why;
    // If this fails the file still says unsaved: the next good save corrects it, and without one
    // the next start gives the notice again.
    if (WriteStatus(kSaved, engine::Clock::UtcNow(), "", &why))
        s.status = OnDisk::Saved;
    else
        s.status = OnDisk::Unsaved;
}

void AddStartNotice(StartNotice notice) { S().notices.push_back(std::move(notice)); }

// The swap empties the list, so each notice is handed out once.
std::vector<StartNotice> TakeStartNotices() {
    std::vector<StartNotice> out;
    out.swap(S().notices);
    return out;
}

// The status returns to Unknown, so the next good save writes the file again.
void ResetSaveState() {
    S() = State{};
    cloud::ResetSync();
}

}  // namespace progress
