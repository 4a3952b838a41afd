/*
 * Answers the game's sign-in, achievement, leaderboard and saved-game requests from a catalogue of
 * definitions and one SQLite store on this machine. Authenticate opens the store, settles the
 * player's name (from the stored profile, the sign-in window or the system) and only then marks
 * the client signed in. The operations after it check that mark first, then the catalogue entry,
 * handle or name, and only then touch the store. When the store is found damaged during play, a
 * flag is set and the next operation starts a new file through ReopenIfLost. The sign-in window
 * and the screens sit in process-wide slots that may be empty; without them sign-in goes on
 * unasked and views go to the log.
 */
#include "services/LocalGameServicesClient.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Storage.h"

namespace Oxlumen::Gaming {

namespace {

// Built on first use and returned by reference, so the setter replaces the one prompt that all
// clients share. It is null until one is installed.
std::shared_ptr<SignInPrompt>& PromptSlot() {
    static std::shared_ptr<SignInPrompt> prompt;
    return prompt;
}
std::shared_ptr<IGameServicesScreens>& ScreensSlot() {
    static std::shared_ptr<IGameServicesScreens> screens;
    return screens;
}

void LogStoreError(const std::string& what, const std::string& error) {
    engine::Log::Error("Game services: " + what + ": " + error);
}

// What the player reads on the notice; the log has the details.
constexpr const char* kLockedNotice =
    "Another copy of the game is using\nthe game services' records.\nClose it; the next start signs you in.";
constexpr const char* kReadOnlyNotice =
    "The game services' records on this\ncomputer are read-only.\nMake them writable; the next start\nsigns you in.";
constexpr const char* kNewerNotice =
    "The game services' records were made\nby a newer version of the game and\nare left as they are.\n"
    "Update the game to sign in.";
constexpr const char* kDamagedNotice =
    "The game services' records were\ndamaged. They were set aside, and\nyour next sign-in starts new ones.";
constexpr const char* kFailedNotice =
    "The game services' records could\nnot be opened (the log says why).\nThe next start tries again.";
constexpr const char* kDamagedWhilePlayingTitle = "GAME SERVICES";
constexpr const char* kDamagedWhilePlayingNotice =
    "The game services' records were\ndamaged. They were set aside and\nnew ones were started.";

// Only damage costs the opt-in: the records are gone, and the next sign-in
// is a first one. Everything else passes or can be put right.
SignInTrouble TroubleFor(GameServicesStore::OpenResult result) {
    using R = GameServicesStore::OpenResult;
    // The second value is false for Damaged alone. Opened does not get here, because OpenStore
    // returns before asking for a trouble, so the default stands for Failed.
    switch (result) {
        case R::Locked: return {kLockedNotice, true};
        case R::ReadOnly: return {kReadOnlyNotice, true};
        case R::Newer: return {kNewerNotice, true};
        case R::Damaged: return {kDamagedNotice, false};
        default: return {kFailedNotice, true};
    }
}

// Gives a failed statement the same notice as a failed opening with that cause. There is no Newer
// here, since a file's version is judged only on opening; None falls to the general notice.
SignInTrouble TroubleFor(GameServicesStore::Problem problem) {
    using P = GameServicesStore::Problem;
    using R = GameServicesStore::OpenResult;
    switch (problem) {
        case P::Locked: return TroubleFor(R::Locked);
        case P::ReadOnly: return TroubleFor(R::ReadOnly);
        case P::Damaged: return TroubleFor(R::Damaged);
        default: return TroubleFor(R::Failed);
    }
}

// The platform service's rule for saved-game names.
bool ValidSavedGameName(const std::string& name) {
    // The length is in bytes: 100 pass, 101 do not. Empty needs its own test because all_of is
    // true for an empty text.
    if (name.empty() || name.size() > 100) return false;
    // Plain range tests, independent of the locale; bytes of non-ASCII characters fall outside
    // every range and are refused.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
               c == '_' || c == '~';
    });
}

}  // namespace

// ---- saved games ----

class LocalGameServicesClient::SavedGames : public ISavedGameClient {
public:
    explicit SavedGames(LocalGameServicesClient& owner) : owner_(owner) {}

    void OpenWithAutomaticConflictResolution(const std::string& filename, DataSource, ConflictResolutionStrategy,
                                             std::function<void(SavedGameRequestStatus, SavedGameHandle)> done) override {
        // One copy per name on this machine, so there is never a conflict to resolve.
        owner_.ReopenIfLost();
        if (!owner_.signedIn_) return done(SavedGameRequestStatus::AuthenticationError, nullptr);
        if (!ValidSavedGameName(filename)) return done(SavedGameRequestStatus::BadInputError, nullptr);
        // Nothing is written yet. A name without a row gets a handle with default metadata, and
        // its row first appears with CommitUpdate.
        done(SavedGameRequestStatus::Success, Handle(filename, true));
    }

    void CommitUpdate(SavedGameHandle game, const SavedGameMetadataUpdate& update, const std::vector<uint8_t>& data,
                      std::function<void(SavedGameRequestStatus, SavedGameHandle)> done) override {
        owner_.ReopenIfLost();
        if (!owner_.signedIn_) return done(SavedGameRequestStatus::AuthenticationError, nullptr);
        // Both limits are inclusive: data of exactly kMaxSavedGameBytes still passes. A refused
        // commit leaves the stored row as it was.
        if (!game || !game->IsOpen || data.size() > kMaxSavedGameBytes ||
            (update.coverImagePng && update.coverImagePng->size() > kMaxCoverBytes))
            return done(SavedGameRequestStatus::BadInputError, nullptr);
        GameServicesStore::SavedGameRow row;
        // The row is written whole, but a handle carries no cover, so the stored row is read for
        // it. Without this, a commit that sets only the description would wipe the picture.
        auto existing = owner_.store_.SavedGame(game->Filename);
        row.name = game->Filename;
        // An unset description or playing time comes from the handle, so it is the value from when
        // the handle was made, not a fresh read.
        row.description = update.description.value_or(game->Description);
        row.played = update.playedTime.value_or(game->TotalTimePlayed);
        row.modified = engine::Clock::UtcNow();
        row.cover = update.coverImagePng ? *update.coverImagePng : existing ? existing->cover : std::vector<uint8_t>{};
        row.data = data;
        std::string error;
        if (!owner_.store_.PutSavedGame(row, &error)) {
            LogStoreError("the saved game " + row.name + " was not written", error);
            return done(SavedGameRequestStatus::InternalError, nullptr);
        }
        // The new handle is closed: reading or committing through it gives BadInputError, and the
        // caller has to open the name again. It is made after the write, so it shows the new time
        // and description.
        done(SavedGameRequestStatus::Success, Handle(row.name, false));
    }

    void ReadBinaryData(SavedGameHandle game,
                        std::function<void(SavedGameRequestStatus, const std::vector<uint8_t>&)> done) override {
        static const std::vector<uint8_t> none;
        owner_.ReopenIfLost();
        if (!owner_.signedIn_) return done(SavedGameRequestStatus::AuthenticationError, none);
        if (!game || !game->IsOpen) return done(SavedGameRequestStatus::BadInputError, none);
        auto row = owner_.store_.SavedGame(game->Filename);
        done(SavedGameRequestStatus::Success, row ? row->data : none);  // a new saved game holds no data yet
    }

    void Delete(SavedGameHandle game) override {
        owner_.ReopenIfLost();
        // There is no completion to call, so a refusal is silent and a failed delete shows only in
        // the log. A closed handle will do here, unlike for reading and committing.
        if (!owner_.signedIn_ || !game) return;
        std::string error;
        if (!owner_.store_.DeleteSavedGame(game->Filename, &error))
            LogStoreError("the saved game " + game->Filename + " was not deleted", error);
    }

    void ShowSelectSavedGameUI(const std::string& title, uint32_t maxDisplayedSavedGames, bool allowCreate,
                               bool allowDelete, std::function<void(SelectUIStatus, SavedGameHandle)> done) override {
        owner_.ReopenIfLost();
        if (!owner_.signedIn_) return done(SelectUIStatus::AuthenticationError, nullptr);
        std::vector<SavedGameMetadata> list;
        for (auto& row : owner_.store_.SavedGames()) {
            // The rows come newest first, so the limit cuts off the oldest. A limit of 0 gives an
            // empty list.
            if (list.size() >= maxDisplayedSavedGames) break;
            list.push_back({row.name, row.description, row.played, row.modified, false});
        }
        // A copy of the pointer, not the slot itself: the screens stay alive through the call even
        // if SetScreens replaces them meanwhile.
        auto screens = ScreensSlot();
        if (!screens) {
            engine::Log::Info("Game services: no saved-game screen to show \"" + title + "\" with " +
                              std::to_string(list.size()) + " saved game(s)");
            // The same answer as when the player closes the window, so callers need no separate
            // case for a missing screen.
            return done(SelectUIStatus::UserClosedUI, nullptr);
        }
        // The player may answer long after this call, when the client is gone. The weak pointer
        // tells so without keeping the client alive, and the raw owner pointer may be used only
        // after that check.
        std::weak_ptr<bool> alive = owner_.alive_;
        LocalGameServicesClient* owner = &owner_;
        screens->ChooseSavedGame(title, list, allowCreate, allowDelete,
                                 [alive, owner, done](std::optional<std::string> chosen) {
                                     // The order matters: owner is not read once alive has
                                     // expired. The sign-in is tested again because the player may
                                     // have been signed out while the window was open.
                                     if (alive.expired() || !owner->signedIn_)
                                         return done(SelectUIStatus::AuthenticationError, nullptr);
                                     // A name the store's rule refuses ends like a closed window,
                                     // so a selected handle always has a name that could also be
                                     // opened directly.
                                     if (!chosen || !ValidSavedGameName(*chosen))
                                         return done(SelectUIStatus::UserClosedUI, nullptr);
                                     done(SelectUIStatus::SavedGameSelected, owner->savedGames_->Handle(*chosen, true));
                                 });
    }

    // A snapshot of the row at this moment; later commits do not change it. It checks neither the
    // sign-in nor the name, so callers must do that first. A name without a row keeps the default
    // description and times.
    SavedGameHandle Handle(const std::string& name, bool open) {
        auto meta = std::make_shared<SavedGameMetadata>();
        meta->Filename = name;
        meta->IsOpen = open;
        if (auto row = owner_.store_.SavedGame(name)) {
            meta->Description = row->description;
            meta->TotalTimePlayed = row->played;
            meta->LastModifiedTimestamp = row->modified;
        }
        return meta;
    }

private:
    // A plain reference is enough: the client owns this object through savedGames_ and is the one
    // that makes it.
    LocalGameServicesClient& owner_;
};

// ---- the client ----

LocalGameServicesClient::LocalGameServicesClient() : savedGames_(std::make_unique<SavedGames>(*this)) {
    // When this is called the store has already closed itself and moved the file, so the handler
    // only records the loss and tells the player.
    store_.SetDamageHandler([this](const std::string&) { OnStoreDamaged(); });
    std::string error;
    auto path = engine::Assets::Find(kCatalogueFile);
    auto catalogue = path ? LoadCatalogue(*path, &error) : std::nullopt;
    // With no path LoadCatalogue did not run and left no reason, so it is given here. Either way
    // the catalogue stays empty: lookups of achievements and boards then fail, while sign-in and
    // saved games work on.
    if (!path) error = std::string(kCatalogueFile) + ": not found in the game's data";
    if (catalogue)
        catalogue_ = std::move(*catalogue);
    else
        engine::Log::Error("Game services: " + error + "; no achievement or leaderboard can be reported");
}

// Takes a ready catalogue and reads no asset. An empty storePath means the usual file in the data
// folder, see StorePath.
LocalGameServicesClient::LocalGameServicesClient(Catalogue catalogue, std::string storePath)
    : catalogue_(std::move(catalogue)), storePath_(std::move(storePath)), savedGames_(std::make_unique<SavedGames>(*this)) {
    store_.SetDamageHandler([this](const std::string&) { OnStoreDamaged(); });
}

// Defined here, where SavedGames is a complete type; the unique_ptr that holds it could not delete
// it otherwise.
LocalGameServicesClient::~LocalGameServicesClient() = default;

void LocalGameServicesClient::SetSignInPrompt(std::shared_ptr<SignInPrompt> prompt) { PromptSlot() = std::move(prompt); }
void LocalGameServicesClient::SetScreens(std::shared_ptr<IGameServicesScreens> screens) {
    ScreensSlot() = std::move(screens);
}

std::shared_ptr<SignInPrompt> LocalGameServicesClient::InstalledSignInPrompt() { return PromptSlot(); }
std::shared_ptr<IGameServicesScreens> LocalGameServicesClient::InstalledScreens() { return ScreensSlot(); }

std::string LocalGameServicesClient::SystemUserName() {
    std::string name;
    // USER may be unset or hold nothing usable after cleaning; then the account database is asked,
    // and "Player" is the last resort, so the result is never empty.
    if (const char* user = std::getenv("USER")) name = CleanName(user);
    if (name.empty()) {
        struct passwd pw {};
        struct passwd* found = nullptr;
        char buf[4096];
        // The call can return 0 and still find no entry, hence the test of found. pw_name points
        // into buf, so it is copied out before buf ends.
        if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name)
            name = CleanName(found->pw_name);
    }
    return name.empty() ? "Player" : name;
}

std::string LocalGameServicesClient::CleanName(const std::string& name) {
    std::string out;
    // Unsigned, so that bytes of UTF-8 characters (0x80 and up) are kept and do not count as
    // negative control codes.
    for (unsigned char c : name)
        if (c >= 0x20 && c != 0x7f) out.push_back(static_cast<char>(c));
    // Only spaces at the ends go. Two spaces, "Ann", a tab and a space: the tab is already
    // dropped, b is 2, e is 4, and substr(2, 3) gives "Ann". A name of spaces alone becomes empty.
    size_t b = out.find_first_not_of(' '), e = out.find_last_not_of(' ');
    out = b == std::string::npos ? std::string() : out.substr(b, e - b + 1);
    if (out.size() > kMaxNameBytes) {
        // out[cut] is the first byte to be dropped. If it is a UTF-8 continuation byte, the cut
        // would split a character, so it moves back to that character's first byte and drops it
        // whole.
        size_t cut = kMaxNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;  // whole characters only
        out.resize(cut);
        // The cut may have left a space at the end. If nothing is left, npos + 1 is 0 and the
        // result is empty.
        out = out.substr(0, out.find_last_not_of(' ') + 1);
    }
    return out;
}

// All or nothing: the first wrong entry ends the reading with its place in *error, and no
// half-read catalogue is returned. error may be null.
std::optional<LocalGameServicesClient::Catalogue> LocalGameServicesClient::LoadCatalogue(const std::string& path,
                                                                                       std::string* error) {
    std::string text;
    if (!engine::Assets::ReadText(path, text)) {
        if (error) *error = path + ": cannot be read";
        return std::nullopt;
    }
    // The false turns exceptions off; broken JSON then comes back as a discarded value.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = path + ": not a JSON object";
        return std::nullopt;
    }
    // Fills in the error and returns nullopt, so a check can report and leave in one return
    // statement.
    auto bad = [&](const std::string& field, const std::string& what) {
        if (error) *error = path + ": " + field + " " + what;
        return std::nullopt;
    };
    // Null when the key is missing, is not a text or is empty. Otherwise it points into the parsed
    // JSON, so it is valid only while j lives.
    auto text_of = [](const nlohmann::json& o, const char* key) -> const std::string* {
        auto it = o.find(key);
        return it != o.end() && it->is_string() && !it->get_ref<const std::string&>().empty()
                   ? &it->get_ref<const std::string&>()
                   : nullptr;
    };
    Catalogue c;
    auto a = j.find("achievements");
    if (a == j.end() || !a->is_array()) return bad("achievements", "must be a list");
    for (size_t i = 0; i < a->size(); ++i) {
        const auto& e = (*a)[i];
        // Counted from 0: a third entry without a name is reported as "achievements[2].name must
        // be a non-empty text", after the file's path.
        std::string at = "achievements[" + std::to_string(i) + "]";
        if (!e.is_object()) return bad(at, "must be an object");
        AchievementDefinition d;
        for (auto [key, out] : {std::pair{"id", &d.id}, {"name", &d.name}, {"description", &d.description}}) {
            auto* v = text_of(e, key);
            if (!v) return bad(at + "." + key, "must be a non-empty text");
            *out = *v;
        }
        // The only optional field. A missing or empty icon is accepted, but one of another type is
        // an error.
        if (auto it = e.find("icon"); it != e.end()) {
            if (!it->is_string()) return bad(at + ".icon", "must be a sprite name");
            d.icon = it->get<std::string>();
        }
        auto* type = text_of(e, "type");
        if (!type || (*type != "Standard" && *type != "Incremental")) return bad(at + ".type", "must be Standard or Incremental");
        d.incremental = *type == "Incremental";
        if (d.incremental) {
            auto s = e.find("totalSteps");
            // The type is tested before the comparisons. The range also protects later code: the
            // value fits an int32_t, and UpdateAchievement divides by it, so it must not be 0.
            if (s == e.end() || !s->is_number_integer() || *s < 1 || *s > 100000)
                return bad(at + ".totalSteps", "must be a whole number from 1 to 100000");
            d.totalSteps = s->get<int32_t>();
        }
        c.achievements.push_back(std::move(d));
    }
    auto l = j.find("leaderboards");
    // The list must be there but may be empty, as with the achievements.
    if (l == j.end() || !l->is_array()) return bad("leaderboards", "must be a list");
    for (size_t i = 0; i < l->size(); ++i) {
        const auto& e = (*l)[i];
        std::string at = "leaderboards[" + std::to_string(i) + "]";
        if (!e.is_object()) return bad(at, "must be an object");
        LeaderboardDefinition d;
        auto* id = text_of(e, "id");
        auto* name = text_of(e, "name");
        if (!id) return bad(at + ".id", "must be a non-empty text");
        if (!name) return bad(at + ".name", "must be a non-empty text");
        c.leaderboards.push_back({*id, *name});
    }
    return c;
}

// Worked out anew on each call, so OpenStore notices when the data folder has changed since the
// store was opened.
std::string LocalGameServicesClient::StorePath() const {
    return storePath_.empty() ? engine::Storage::Join(engine::Storage::DataFolder(), GameServicesStore::kFileName)
                              : storePath_;
}

// Nothing to prepare: the store is opened by Authenticate.
void LocalGameServicesClient::Initialize(bool) {}

bool LocalGameServicesClient::OpenStore() {
    // An open store is kept only while it is still the file that StorePath names.
    if (store_.IsOpen() && store_.path() == StorePath()) return true;
    engine::Storage::EnsureDataFolder();
    std::string message;
    auto result = store_.Open(StorePath(), &message);
    if (result == GameServicesStore::OpenResult::Opened) return true;
    engine::Log::Error(message);
    // Set on failure only; a success leaves an older trouble in place, so Authenticate clears it
    // beforehand.
    trouble_ = TroubleFor(result);
    return false;
}

void LocalGameServicesClient::ReopenIfLost() {
    if (!signedIn_ || !storeLost_) return;
    // Cleared before the attempt, so a failed reopening is not repeated on every later call, and
    // damage found during the attempt can set it again.
    storeLost_ = false;
    std::string error;
    auto signInTrouble = trouble_;  // that one is about the last sign-in
    bool opened = OpenStore();
    trouble_ = signInTrouble;
    if (!opened) return;
    // The new file knows no player. Without this write the next sign-in would treat the player as
    // a first-time one.
    if (!store_.SetPlayerName(playerName_, &error))
        LogStoreError("the profile was not written to the new store", error);
    else
        engine::Log::Info("Game services: a new store was started for " + playerName_);
}

void LocalGameServicesClient::OnStoreDamaged() {
    // During a sign-in the failure itself tells the player.
    if (!signedIn_) return;
    storeLost_ = true;
    if (auto screens = ScreensSlot()) screens->ShowNotice(kDamagedWhilePlayingTitle, kDamagedWhilePlayingNotice);
}

void LocalGameServicesClient::Authenticate(SignInInteractivity interactivity, std::function<void(SignInStatus)> done) {
    if (signedIn_) return done(SignInStatus::Success);
    // One window at a time: a second request while it is open is turned away and the first keeps
    // its completion.
    if (asking_) return done(SignInStatus::AlreadyInProgress);
    trouble_.reset();
    storeLost_ = false;
    if (!OpenStore()) return done(SignInStatus::Failed);
    auto known = store_.PlayerName();
    // No name can mean a new player or a failed read, and only LastProblem tells them apart. It
    // must be asked before another store call replaces it; otherwise a locked file would look like
    // a first sign-in.
    if (!known && store_.LastProblem() != GameServicesStore::Problem::None) {
        trouble_ = TroubleFor(store_.LastProblem());
        return done(SignInStatus::Failed);
    }
    // A returning player signs in silently; the window is for a request and for the first time.
    if (known && interactivity == SignInInteractivity::CanPromptOnce) return FinishSignIn(*known, done);
    // A known player gets here only when the caller did not ask for CanPromptOnce; the window then
    // offers the stored name.
    std::string suggested = known ? *known : SystemUserName();
    auto prompt = PromptSlot();
    if (!prompt) {
        engine::Log::Info("Game services: no sign-in window; signing in as " + suggested);
        return FinishSignIn(suggested, done);
    }
    // Set before Ask, because the window may answer within that call. Set afterwards, it would
    // stay true and block every later sign-in.
    asking_ = true;
    std::weak_ptr<bool> alive = alive_;
    prompt->Ask(suggested, [this, alive, suggested, done](std::optional<std::string> answer) {
        // Once the client is gone, only the captured copies may be used, so this comes before any
        // member is touched.
        if (alive.expired()) return done(SignInStatus::Canceled);
        asking_ = false;
        if (!answer) return done(SignInStatus::Canceled);
        std::string name = CleanName(*answer);
        // A name that is blank after cleaning falls back to the suggested one, so an empty name is
        // not stored from here.
        FinishSignIn(name.empty() ? suggested : name, done);
    });
}

void LocalGameServicesClient::FinishSignIn(const std::string& name, const std::function<void(SignInStatus)>& done) {
    std::string error;
    // The store may have been closed while the window was open, so it is tested again before the
    // write.
    if (!store_.IsOpen() || !store_.SetPlayerName(name, &error)) {
        LogStoreError("the profile was not written", error.empty() ? "the store is closed" : error);
        trouble_ = TroubleFor(store_.IsOpen() ? store_.LastProblem() : GameServicesStore::Problem::Failed);
        return done(SignInStatus::Failed);
    }
    playerName_ = name;
    // Only after the profile is written, so signed in implies a stored name; and before done,
    // which may call straight back into the client.
    signedIn_ = true;
    done(SignInStatus::Success);
}

void LocalGameServicesClient::SignOut() {
    signedIn_ = false;
    storeLost_ = false;
    playerName_.clear();
    // The profile row stays in the file, so the next Authenticate with CanPromptOnce signs the
    // same player in without a window.
    store_.Close();
}

// The result points into catalogue_ and is null for an unknown id. With a repeated id the first
// entry counts.
const LocalGameServicesClient::AchievementDefinition* LocalGameServicesClient::FindAchievement(const std::string& id) const {
    for (auto& d : catalogue_.achievements)
        if (d.id == id) return &d;
    return nullptr;
}

const LocalGameServicesClient::LeaderboardDefinition* LocalGameServicesClient::FindLeaderboard(const std::string& id) const {
    for (auto& d : catalogue_.leaderboards)
        if (d.id == id) return &d;
    return nullptr;
}

// Adds steps (incremental) or raises the percentage (standard); never lowers either.
bool LocalGameServicesClient::UpdateAchievement(const AchievementDefinition& def, int32_t addSteps, double percent) {
    std::string error;
    // Reading and writing share one transaction, so no other copy of the game can change the row
    // in between and have its progress overwritten.
    bool ok = store_.Transaction(
        [&](std::string* e) {
            GameServicesStore::AchievementState fresh;
            fresh.id = def.id;
            auto state = store_.Achievement(def.id).value_or(fresh);
            if (def.incremental) {
                // A percentage becomes whole steps, rounded down, and counts only if it exceeds
                // the stored steps. With totalSteps 40, stored 10 and percent 50, floor(20) gives
                // 20 steps.
                int64_t steps = std::max<int64_t>(state.steps, static_cast<int64_t>(std::floor(percent / 100.0 * def.totalSteps)));
                // Summed in 64 bits, as addSteps may be close to the int32_t limit, and capped: 20
                // steps plus 25 of 40 gives 40, not 45.
                steps = std::min<int64_t>(steps + addSteps, def.totalSteps);
                state.steps = static_cast<int32_t>(steps);
                state.percent = 100.0 * state.steps / def.totalSteps;
            } else {
                // With 60 stored, 30 leaves 60 and 120 gives 100.
                state.percent = std::clamp(std::max(state.percent, percent), 0.0, 100.0);
            }
            // Runs once per achievement, so later reports keep the first unlock date. With all
            // steps done the percentage is exactly 100, so the comparison holds.
            if (!state.unlocked && state.percent >= 100.0) {
                state.unlocked = true;
                state.unlockedAt = engine::Clock::UtcNow();
            }
            return store_.PutAchievement(state, e);
        },
        &error);
    if (!ok) LogStoreError("the achievement " + def.id + " was not recorded", error);
    return ok;
}

void LocalGameServicesClient::ReportProgress(const std::string& achievementId, double percent,
                                             std::function<void(bool)> done) {
    ReopenIfLost();
    const AchievementDefinition* def = signedIn_ ? FindAchievement(achievementId) : nullptr;
    // NaN and infinity are kept out because they cannot be turned into a number of steps. The 0
    // means that nothing is added on top of the percentage.
    bool ok = def && std::isfinite(percent) && UpdateAchievement(*def, 0, percent);
    if (done) done(ok);
}

void LocalGameServicesClient::IncrementAchievement(const std::string& achievementId, int32_t steps,
                                                   std::function<void(bool)> done) {
    ReopenIfLost();
    const AchievementDefinition* def = signedIn_ ? FindAchievement(achievementId) : nullptr;
    // Standard achievements have no steps to add to. The percentage 0 leaves the stored steps as
    // the starting point.
    bool ok = def && def->incremental && steps > 0 && UpdateAchievement(*def, steps, 0);
    if (done) done(ok);
}

void LocalGameServicesClient::ReportScore(int64_t score, const std::string& board, std::function<void(bool)> done) {
    ReopenIfLost();
    bool ok = false;
    if (signedIn_ && FindLeaderboard(board)) {
        std::string error;
        // Only a new best is an entry: the board lists the player's best totals.
        ok = store_.Transaction(
            [&](std::string* e) {
                auto best = store_.BestScore(board, playerName_);
                // Not a failure: with a best of 500, a score of 500 writes nothing and done still
                // gets true, while 501 adds a row. A first score is entered whatever its value.
                if (best && score <= *best) return true;
                return store_.AddScore({board, playerName_, score, engine::Clock::UtcNow()}, e);
            },
            &error);
        if (!ok) LogStoreError("the score for " + board + " was not recorded", error);
    }
    if (done) done(ok);
}

AchievementView LocalGameServicesClient::ViewOf(const AchievementDefinition& def) {
    AchievementView v;
    v.id = def.id;
    v.name = def.name;
    v.description = def.description;
    v.icon = def.icon;
    v.incremental = def.incremental;
    // 0 for a standard achievement, so a view with steps always belongs to an incremental one.
    v.totalSteps = def.incremental ? def.totalSteps : 0;
    return v;
}

std::vector<AchievementView> LocalGameServicesClient::LoadAchievements() {
    std::vector<AchievementView> out;
    ReopenIfLost();
    if (!signedIn_) return out;
    for (auto& def : catalogue_.achievements) {
        AchievementView v = ViewOf(def);
        // The list follows the catalogue: a definition without a row is still listed, with no
        // progress, and a row whose id has left the catalogue is not shown.
        if (auto s = store_.Achievement(def.id)) {
            v.unlocked = s->unlocked;
            v.currentSteps = def.incremental ? s->steps : 0;
            v.percent = s->percent;
            v.unlockedDate = s->unlockedAt;
        }
        out.push_back(std::move(v));
    }
    return out;
}

LeaderboardView LocalGameServicesClient::LoadLeaderboard(const std::string& leaderboardId) {
    const LeaderboardDefinition* def = FindLeaderboard(leaderboardId);
    // An unknown board yields a view with its id as the name and no entries, rather than an error.
    LeaderboardView view{leaderboardId, def ? def->name : leaderboardId, {}};
    ReopenIfLost();
    if (!signedIn_ || !def) return view;
    int rank = 0;
    // The rows come best first, so the rank is just the position: 900, 900 and 700 get ranks 1, 2
    // and 3, with no shared places.
    for (auto& row : store_.Scores(leaderboardId, 25)) view.entries.push_back({++rank, row.player, row.value, row.date});
    return view;
}

void LocalGameServicesClient::ShowAchievementsUI() {
    auto list = LoadAchievements();
    // Signed out, the list is empty and the screen is opened with it all the same.
    if (auto screens = ScreensSlot()) return screens->ShowAchievements(list);
    int unlocked = 0;
    for (auto& a : list) unlocked += a.unlocked ? 1 : 0;
    engine::Log::Info("Game services: no achievements screen; " + std::to_string(unlocked) + " of " +
                      std::to_string(list.size()) + " achievements unlocked");
}

void LocalGameServicesClient::ShowLeaderboardUI(const std::string& leaderboardId) {
    auto view = LoadLeaderboard(leaderboardId);
    if (auto screens = ScreensSlot()) return screens->ShowLeaderboard(view);
    engine::Log::Info("Game services: no leaderboard screen; " + view.name + " has " +
                      std::to_string(view.entries.size()) + " entries" +
                      (view.entries.empty() ? std::string() : ", best " + std::to_string(view.entries[0].value)));
}

void LocalGameServicesClient::ShowAllLeaderboardsUI() {
    std::vector<LeaderboardView> all;
    // One query per board, in catalogue order. Signed out, each board is still there, with its
    // name and no entries.
    for (auto& def : catalogue_.leaderboards) all.push_back(LoadLeaderboard(def.id));
    if (auto screens = ScreensSlot()) return screens->ShowLeaderboards(all);
    engine::Log::Info("Game services: no leaderboard screen; " + std::to_string(all.size()) + " leaderboards");
}

// Never null, even when signed out; the calls check the sign-in themselves. The pointer belongs to
// the client and must not be used after it.
ISavedGameClient* LocalGameServicesClient::SavedGame() { return savedGames_.get(); }

}  // namespace Oxlumen::Gaming
