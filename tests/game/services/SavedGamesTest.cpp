// The saved-game operations of GameServices on the local service, and their
// failure lines against a service that fails on purpose.
#include <gtest/gtest.h>

#include "ServicesFixture.h"

namespace {

using namespace servicestest;

// Metadata that differs by file name alone, so tests can compare the description and the played
// time with fixed values.
SaveGameData Describe(const std::string& name) {
    SaveGameData d;
    d.Filename = name;
    d.Description = "Saved game at 12/24/2026 20:00:00";
    d.LastModifiedTimestamp = engine::DateTime::FromParts(2026, 12, 24, 20, 0, 0);
    d.TotalTimePlayed = engine::TimeSpan::FromSeconds(192);
    return d;
}

class SavedGamesTest : public ServicesTest {
protected:
    // Returns no value when the caller is told of a failure, and an empty vector when a saved game
    // opens without content. The tests rely on this difference.
    std::optional<std::vector<uint8_t>> Open(const std::string& name) {
        std::optional<std::vector<uint8_t>> out;
        bool called = false;
        GameServices::OpenSavedGame(name, [&](bool ok, const std::vector<uint8_t>& bytes) {
            called = true;
            if (ok) out = bytes;
        });
        // The callback writes to locals of this function, so it has to run before OpenSavedGame
        // returns.
        EXPECT_TRUE(called);
        return out;
    }
};

TEST_F(SavedGamesTest, WrittenReadBackEqualAndDeleted) {
    ASSERT_TRUE(SignIn());
    // Starts with a zero and has another inside, so data handled as zero-terminated text would
    // come back cut short.
    std::vector<uint8_t> bytes = {0, 1, 2, 250, 0, 7};
    int calls = 0;
    bool committed = false;
    // Drops the lines of the sign-in, as the whole list of game lines is compared below.
    log.Clear();
    GameServices::SaveGame(Describe("test.dat"), bytes, [&](bool ok) { ++calls, committed = ok; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(committed);
    EXPECT_EQ(GameLines(), (std::vector<std::string>{
        "OXLUMEN-LOG - OpenWithAutomaticConflictResolution => reqStatus == SavedGameRequestStatus.Success",
        "OXLUMEN-LOG - savedGameClient.CommitUpdate => reqStatus == status == SavedGameRequestStatus.Success",
    }));
    // SaveGame leaves the description and the metadata of the last save in these static members.
    ASSERT_TRUE(GameServices::m_currentSaveBundle);
    EXPECT_EQ(GameServices::m_currentSaveBundle->Filename, "test.dat");
    ASSERT_TRUE(GameServices::m_saveBundleMetadata);
    EXPECT_EQ(GameServices::m_saveBundleMetadata->Description, "Saved game at 12/24/2026 20:00:00");
    EXPECT_EQ(GameServices::m_saveBundleMetadata->TotalTimePlayed, engine::TimeSpan::FromSeconds(192));

    log.Clear();
    EXPECT_EQ(Open("test.dat"), bytes);
    EXPECT_EQ(GameLines(), (std::vector<std::string>{
        "OXLUMEN-LOG - ENTER OpenSavedGame",
        "OXLUMEN-LOG - Executing PlayGamesPlatform.Instance.SavedGame",
        "OXLUMEN-LOG - Done with PlayGamesPlatform.Instance.SavedGame",
        "OXLUMEN-LOG - Run savedGameClient.OpenWithAutomaticConflictResolution",
        "OXLUMEN-LOG - OpenSavedGame Success. Ready to load the data.",
        "OXLUMEN-LOG - callback.Invoke with data",
        "OXLUMEN-LOG - EXIT OpenSavedGame",
    }));
    // Written again, it is replaced; another name is another saved game.
    GameServices::SaveGame(Describe("test.dat"), {9, 9}, nullptr);
    // A second file shows later that the delete touches just the one named.
    GameServices::SaveGame(Describe("other.dat"), {5}, nullptr);
    EXPECT_EQ(Open("test.dat"), (std::vector<uint8_t>{9, 9}));

    GameServices::DeleteGameData("test.dat");
    // The expected value is an empty vector and not a missing one: opening a deleted name still
    // succeeds.
    EXPECT_EQ(Open("test.dat"), std::vector<uint8_t>{});  // opens as a new, empty saved game
    EXPECT_EQ(Open("other.dat"), std::vector<uint8_t>{5});
}

TEST_F(SavedGamesTest, SignedOutTheOpenFailsAndTheCallerHearsOnlyWhenReading) {
    int calls = 0;
    GameServices::SaveGame(Describe("test.dat"), {1}, [&](bool) { ++calls; });
    // When the open fails, a save ends with a log line alone and its callback is not run. A caller
    // must not wait for it.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.Contains(
        "OXLUMEN-LOG - OpenWithAutomaticConflictResolution => reqStatus == SavedGameRequestStatus.AuthenticationError"));
    log.Clear();
    // Open also checks that its callback ran, so here the reader was told of the failure.
    EXPECT_FALSE(Open("test.dat"));
    EXPECT_TRUE(log.Contains("OXLUMEN-LOG - OpenSavedGame NO Success. Status: AuthenticationError"));
    EXPECT_TRUE(log.Contains("OXLUMEN-LOG - callback.Invoke with NO data"));
}

TEST_F(SavedGamesTest, NamesOutsideTheServicesRuleAreBadInput) {
    ASSERT_TRUE(SignIn());
    // An empty name, path separators and spaces are each refused at the open, before any data is
    // committed.
    for (const char* name : {"", "../settings.dat", "a/b", "name with spaces"}) {
        log.Clear();
        GameServices::SaveGame(Describe(name), {1}, nullptr);
        EXPECT_TRUE(log.Contains("reqStatus == SavedGameRequestStatus.BadInputError")) << name;
    }
    // One byte over the limit. The name is valid, so the open succeeds and the refusal comes from
    // the commit, which logs a different line.
    GameServices::SaveGame(Describe("big.dat"), std::vector<uint8_t>(LocalGameServicesClient::kMaxSavedGameBytes + 1), nullptr);
    EXPECT_TRUE(log.Contains("OXLUMEN-LOG - savedGameClient.CommitUpdate => status == SavedGameRequestStatus.BadInputError"));
}

// A saved-game service whose open, commit and read answer as told.
class FailingSavedGames : public ISavedGameClient {
public:
    // Each step has its own status, so a test can let the open succeed and fail a later step.
    SavedGameRequestStatus open = SavedGameRequestStatus::Success, commit = SavedGameRequestStatus::Success,
                           read = SavedGameRequestStatus::Success;
    void OpenWithAutomaticConflictResolution(const std::string& name, DataSource, ConflictResolutionStrategy,
                                             std::function<void(SavedGameRequestStatus, SavedGameHandle)> done) override {
        auto h = std::make_shared<SavedGameMetadata>();
        h->Filename = name;
        h->IsOpen = true;
        // A handle is given only with Success; a failed open passes null.
        done(open, open == SavedGameRequestStatus::Success ? h : nullptr);
    }
    void CommitUpdate(SavedGameHandle g, const SavedGameMetadataUpdate&, const std::vector<uint8_t>&,
                      std::function<void(SavedGameRequestStatus, SavedGameHandle)> done) override {
        done(commit, g);
    }
    void ReadBinaryData(SavedGameHandle, std::function<void(SavedGameRequestStatus, const std::vector<uint8_t>&)> done) override {
        done(read, {});
    }
    void Delete(SavedGameHandle) override {}
    void ShowSelectSavedGameUI(const std::string&, uint32_t, bool, bool,
                               std::function<void(SelectUIStatus, SavedGameHandle)> done) override {
        done(SelectUIStatus::UserClosedUI, nullptr);
    }
};
// Signs in at once and hands out the failing saved games, or null when `withSavedGames` is off.
// The pointer is to a member, so it is valid only while the service lives.
class FailingService : public IGameServicesClient {
public:
    void Initialize(bool) override {}
    void Authenticate(SignInInteractivity, std::function<void(SignInStatus)> done) override { done(SignInStatus::Success); }
    void SignOut() override {}
    ISavedGameClient* SavedGame() override { return withSavedGames ? &savedGames : nullptr; }
    FailingSavedGames savedGames;
    bool withSavedGames = true;
};

TEST_F(SavedGamesTest, EveryFailureStatusHasItsOpenAndCommitLine) {
    // The test keeps its own pointer, so it can change the statuses after the service is
    // installed.
    auto service = std::make_shared<FailingService>();
    GameServices::SetClient(service);
    const std::pair<SavedGameRequestStatus, const char*> statuses[] = {
        {SavedGameRequestStatus::BadInputError, "BadInputError"},
        {SavedGameRequestStatus::AuthenticationError, "AuthenticationError"},
        {SavedGameRequestStatus::InternalError, "InternalError"},
        {SavedGameRequestStatus::TimeoutError, "TimeoutError"},
    };
    for (auto [status, name] : statuses) {
        SCOPED_TRACE(name);
        int calls = 0;
        // Starts as true, so that a false further down proves the callback wrote it.
        bool result = true;
        service->savedGames.open = status;
        log.Clear();
        GameServices::SaveGame(Describe("test.dat"), {1}, [&](bool ok) { ++calls, result = ok; });
        // Still 0 after the failed open, so the 1 expected below counts the failed commit alone. A
        // commit failure is reported to the caller, an open failure is not.
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(GameLines(), (std::vector<std::string>{
            std::string("OXLUMEN-LOG - OpenWithAutomaticConflictResolution => reqStatus == SavedGameRequestStatus.") + name}));
        // The open has to succeed again, or the commit would not be reached.
        service->savedGames.open = SavedGameRequestStatus::Success;
        service->savedGames.commit = status;
        log.Clear();
        GameServices::SaveGame(Describe("test.dat"), {1}, [&](bool ok) { ++calls, result = ok; });
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(result);
        EXPECT_TRUE(log.Contains(std::string("OXLUMEN-LOG - savedGameClient.CommitUpdate => status == SavedGameRequestStatus.") + name));
    }
    // Opened but not read: the caller is told false.
    service->savedGames.commit = SavedGameRequestStatus::Success;
    // The open succeeds and the read fails. The "with data" line is logged all the same, so it
    // says nothing about the read; the caller must go by the flag.
    service->savedGames.read = SavedGameRequestStatus::InternalError;
    EXPECT_FALSE(Open("test.dat"));
    EXPECT_TRUE(log.Contains("OXLUMEN-LOG - callback.Invoke with data"));
    // Without saved games: an error line each, and no completion.
    service->withSavedGames = false;
    log.Clear();
    int calls = 0;
    GameServices::SaveGame(Describe("test.dat"), {1}, [&](bool) { ++calls; });
    GameServices::OpenSavedGame("test.dat", [&](bool, const std::vector<uint8_t>&) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.Contains("SaveGame savedGameClient is null, cannot save game in the cloud."));
    EXPECT_TRUE(log.Contains("OpenSavedGame savedGameClient is null, cannot save game in the cloud."));
    // The missing client ends the call early, before its closing line.
    EXPECT_FALSE(log.Contains("OXLUMEN-LOG - EXIT OpenSavedGame"));
}

// Stands in for the player: keeps the title and the games it was offered and answers at once with
// `choice`, where no value means that nothing was picked.
class PickingScreens : public IGameServicesScreens {
public:
    void ShowAchievements(const std::vector<AchievementView>&) override {}
    void ShowLeaderboard(const LeaderboardView&) override {}
    void ShowLeaderboards(const std::vector<LeaderboardView>&) override {}
    void ChooseSavedGame(const std::string& t, const std::vector<SavedGameMetadata>& games, bool, bool,
                         std::function<void(std::optional<std::string>)> done) override {
        title = t;
        offered = games;
        done(choice);
    }
    std::string title;
    std::vector<SavedGameMetadata> offered;
    std::optional<std::string> choice;
};

TEST_F(SavedGamesTest, SelectionScreenOffersOneSavedGame) {
    ASSERT_TRUE(SignIn());
    GameServices::SaveGame(Describe("a.dat"), {1}, nullptr);
    // Describe gives both saves the same timestamp, so the moved clock is what sets the second one
    // apart.
    clock.clock.Advance(engine::TimeSpan::FromSeconds(60));
    GameServices::SaveGame(Describe("b.dat"), {2}, nullptr);
    GameServices::ShowSavedGameUi();  // no screen installed: closed
    EXPECT_TRUE(log.Contains("OXLUMEN-LOG - ShowSavedGameUi Cancel or Error!"));
    auto screens = std::make_shared<PickingScreens>();
    // Installed only now, because the call above needs the case without a screen.
    LocalGameServicesClient::SetScreens(screens);
    screens->choice = "b.dat";
    log.Clear();
    GameServices::ShowSavedGameUi();
    EXPECT_EQ(screens->title, "Select saved game");
    // Two saves exist, but the selection is limited to one entry.
    ASSERT_EQ(screens->offered.size(), 1u);
    EXPECT_EQ(screens->offered[0].Filename, "b.dat");  // the newest
    EXPECT_EQ(GameLines(), (std::vector<std::string>{"OXLUMEN-LOG - ShowSavedGameUi Success!"}));
}

}  // namespace
