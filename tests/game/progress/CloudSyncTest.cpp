// The progress record kept in step with a copy across devices: two data
// folders of one player against an in-memory cloud.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Storage.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "progress/CloudSync.h"
#include "progress/SaveFile.h"
#include "progress/SaveState.h"
#include "progress/SettingsInfo.h"
#include "progress/SettingsInfoCodec.h"
#include "services/GameServices.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace Oxlumen::Gaming;

// Slots with revisions, as the server keeps them; completions wait for Flush.
class FakeCloud : public ICloudRecord {
public:
    // Revision 0 stands for a slot that was never written; the first write or Put makes it 1.
    struct Slot {
        std::vector<uint8_t> bytes;
        int64_t revision = 0;
    };
    std::map<std::string, Slot> slots;
    std::string account = "player-7";
    // Looked at when a queued request runs, not when it is made: a request made online fails if
    // this is set before the Flush.
    bool offline = false;
    bool answersLost = false;  // writes land, but the game quits before the answer
    // Counted at the call, so requests that later end as Offline or Conflict are included.
    int reads = 0, writes = 0;
    // Tests call this themselves to play the moment the server can be reached again.
    std::function<void()> handler;

    std::string Account() const override { return account; }
    // The slot is looked up when the request runs in Flush, so a Put made between the request and
    // the Flush is what the reader gets.
    void Read(const std::string& slot,
              std::function<void(CloudStatus, const std::vector<uint8_t>&, int64_t)> done) override {
        ++reads;
        queue_.push_back([this, slot, done] {
            auto it = slots.find(slot);
            if (offline)
                done(CloudStatus::Offline, {}, 0);
            else if (it == slots.end())
                done(CloudStatus::NotFound, {}, 0);
            else
                done(CloudStatus::Ok, it->second.bytes, it->second.revision);
        });
    }
    // Stores only if the caller knows the current revision. With a slot at revision 1, a write
    // based on 1 is stored as 2; another one based on 1 then gets Conflict with 2 and changes
    // nothing. A missing slot counts as 0, so a base of 0 creates it.
    void Write(const std::string& slot, const std::vector<uint8_t>& bytes, int64_t baseRevision,
               std::function<void(CloudStatus, int64_t)> done) override {
        ++writes;
        queue_.push_back([this, slot, bytes, baseRevision, done] {
            if (offline) return done(CloudStatus::Offline, 0);
            int64_t current = slots.count(slot) ? slots[slot].revision : 0;
            if (current != baseRevision) return done(CloudStatus::Conflict, current);
            slots[slot] = {bytes, current + 1};
            // The slot is already changed here; without the call to done the writer never learns
            // its new revision.
            if (!answersLost) done(CloudStatus::Ok, current + 1);
        });
    }
    void SetOnlineHandler(std::function<void()> h) override { handler = std::move(h); }

    // Runs until the queue is empty, including requests that completions add on the way, so one
    // Flush carries a read and the write that follows from it. Each request is taken off the queue
    // before it runs, because it may push new ones.
    void Flush() {
        while (!queue_.empty()) {
            auto next = std::move(queue_.front());
            queue_.pop_front();
            next();
        }
    }
    // Another device writes meanwhile.
    void Put(const std::string& slot, std::vector<uint8_t> bytes) {
        // No base revision is asked for. Raising the number is what makes a write still based on
        // the old one end in Conflict.
        int64_t next = slots.count(slot) ? slots[slot].revision + 1 : 1;
        slots[slot] = {std::move(bytes), next};
    }

private:
    std::deque<std::function<void()>> queue_;
};

// Signs in at once and without a queue; only the requests to the cloud record wait for Flush. The
// cloud is not owned and must outlive the client.
class CloudClient : public IGameServicesClient {
public:
    explicit CloudClient(FakeCloud* cloud) : cloud_(cloud) {}
    void Initialize(bool) override {}
    void Authenticate(SignInInteractivity, std::function<void(SignInStatus)> done) override {
        // Set before the answer, so that code run by the callback already gets a cloud record.
        signedIn = true;
        done(SignInStatus::Success);
    }
    void SignOut() override { signedIn = false; }
    bool NeedsNetwork() const override { return false; }
    bool IsAuthenticated() const override { return signedIn; }
    // Like the network provider: a copy only while signed in, and no saved games.
    ICloudRecord* CloudRecord() override { return signedIn ? cloud_ : nullptr; }
    bool signedIn = false;

private:
    FakeCloud* cloud_;
};

// One cloud serves several devices, each a data folder of its own. Start switches the globals to a
// device and plays a start of the game there, Pass plays a level and saves, and the helpers below
// read the live record, the cloud slot or the files on disk. The cloud is a member and keeps its
// slots from one Start to the next, as a server would.
class CloudSyncTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Globals::SaveProgressInCloud = true;
        client = std::make_shared<CloudClient>(&cloud);
        GameServices::SetClient(client);
    }
    void TearDown() override {
        Globals::SaveProgressInCloud = false;
        // The services hold the client in static state, so it is taken out before the fixture's
        // cloud, which it points to, goes away.
        GameServices::SetClient(nullptr);
        GameManager::ResetStatics();
        EngineTest::TearDown();
    }

    std::string Folder(const std::string& device) const { return dataDir() + "/" + device; }
    // The file name is the same on every device and is also the slot name in the cloud; only the
    // folder differs.
    std::string SavePath(const std::string& device) const { return Folder(device) + "/settings.1.0.8.dat"; }

    // A start of the game on a device's data folder, signed in, as the game
    // orders it: the sign-in, then the load step, then the answers arrive.
    std::shared_ptr<SettingsInfo> Start(const std::string& device, bool optedIn = true, bool signIn = true) {
        // All devices and starts share one test process, so the connection, the sign-in and the
        // statics are dropped by hand, as a real quit would drop them.
        GameServices::ForgetConnection();
        client->signedIn = false;
        GameManager::ResetStatics();
        fs::create_directories(Folder(device));
        engine::Storage::SetDataFolder(Folder(device));
        // Must follow the change of folder, so that values in memory from the device before do not
        // carry over to this one.
        engine::Preferences::Reload();
        Globals::SettingsVersion = "1.0.8";
        Globals::SettingsFileName = "settings.1.0.8.dat";
        Globals::SettingsFilePath = SavePath(device);
        Globals::SettingsFilePathPlaceholder = Folder(device) + "/settings.{0}.dat";
        GameManager::gameData = std::make_shared<GameData>();
        auto fresh = GameManager::gameData->settingsInfo;
        // Set on the new record before sign-in and load, so the choice is in place when these ask
        // for it.
        fresh->set_optedInGameServicesCloud(optedIn);
        if (signIn) GameServices::Connect(true, nullptr);
        fresh->LoadSettings();
        cloud.Flush();
        // Not the fresh pointer from above: taking the cloud copy may have put another record
        // object in its place.
        return Live();
    }
    // Ask again after each Flush; a pointer taken earlier may belong to a record that has been
    // replaced.
    static std::shared_ptr<SettingsInfo> Live() { return GameManager::gameData->settingsInfo; }

    // The level played in Normal and passed, then the save the result scene makes.
    void Pass(int level, int stars, int score) {
        // Every pass is saved a minute after whatever came before, which gives the saves a clear
        // order. The reconcile depends on it, since the record saved last decides values such as
        // the coins.
        clock.clock.Advance(engine::TimeSpan::FromSeconds(60));
        auto s = Live();
        std::shared_ptr<::Score> entry;
        for (auto& e : s->normalScores)
            if (e->Level == level) entry = e;
        if (!entry) {
            entry = std::make_shared<::Score>();
            entry->Building = 1;
            entry->Level = level;
            s->normalScores.push_back(entry);
        }
        entry->LevelPassed = true;
        // The count grows with each pass, while stars and score keep their best. Passing level 1
        // with 1 star and 100, then with 3 stars and 90, leaves 3 stars, 100 and a count one
        // higher for each pass.
        entry->LevelsPassed += 1;
        entry->Stars = std::max(entry->Stars, stars);
        entry->Value = std::max(entry->Value, score);
        s->lastLevelPassed = std::max(s->lastLevelPassed, level);
        s->SaveSettings();
        cloud.Flush();
    }

    // Decodes a new object on each call, so changing the result leaves the cloud as it is. Null
    // when the slot does not exist.
    std::shared_ptr<SettingsInfo> CloudRecord() {
        auto it = cloud.slots.find("settings.1.0.8.dat");
        return it == cloud.slots.end() ? nullptr : progress::DecodeSettings(it->second.bytes);
    }
    // The index operator adds an empty slot with revision 0 if there is none, so this is not for
    // tests that expect the cloud to stay empty.
    int64_t CloudRevision() { return cloud.slots["settings.1.0.8.dat"].revision; }

    // Looks at the Normal list only; a level without an entry counts as not passed.
    static bool Passed(const SettingsInfo& s, int level) {
        for (auto& e : s.normalScores)
            if (e->Level == level) return e->LevelPassed;
        return false;
    }
    // Gives the record's own entry, not a copy, or null when the level has none.
    static std::shared_ptr<::Score> Entry(const SettingsInfo& s, int level) {
        for (auto& e : s.normalScores)
            if (e->Level == level) return e;
        return nullptr;
    }
    // Finds the files set aside next to the save. With the reason "older" it matches names that
    // begin with "settings.1.0.8.dat.older."; the final dot keeps out longer reasons that begin
    // the same way. The order of the result is not defined.
    std::vector<std::string> Beside(const std::string& device, const std::string& reason) const {
        std::vector<std::string> out;
        for (auto& f : fs::directory_iterator(Folder(device)))
            if (f.path().filename().string().rfind("settings.1.0.8.dat." + reason + ".", 0) == 0)
                out.push_back(f.path().string());
        return out;
    }
    static std::vector<uint8_t> Bytes(const std::string& path) {
        std::vector<uint8_t> b;
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(engine::Storage::ReadAll(path, b));
        return b;
    }

    engine::ScopedClock clock{engine::DateTime::FromParts(2026, 12, 24, 20, 0, 0)};
    engine::LogCapture log;
    // Declared before the client, so it is destroyed after it; the client keeps a plain pointer to
    // it.
    FakeCloud cloud;
    std::shared_ptr<CloudClient> client;
};

TEST_F(CloudSyncTest, FirstDeviceUploadsAndASecondFreshDeviceOpensWithItsProgress) {
    auto desktop = Start("desktop");
    ASSERT_TRUE(CloudRecord()) << "the first device's record goes up";
    EXPECT_EQ(CloudRevision(), 1);
    // Both folders live on one machine and would get the same device id. The changed id goes up
    // with the save in Pass, so the phone meets a copy that names another device.
    desktop->DeviceId = "desktop-of-ned";  // another machine than the phone below
    Pass(1, 2, 400);
    ASSERT_TRUE(CloudRecord());
    EXPECT_TRUE(Passed(*CloudRecord(), 1));
    EXPECT_TRUE(engine::Storage::Exists(SavePath("desktop"))) << "the local file is written in cloud mode too";

    // Taken before the phone starts, so that a single write from it, even one with the same
    // content, would show.
    const int writesBefore = cloud.writes;
    const int64_t revisionBefore = CloudRevision();
    auto phone = Start("phone");
    EXPECT_EQ(cloud.writes, writesBefore) << "the fresh record must not go up before the cloud copy is read";
    EXPECT_EQ(CloudRevision(), revisionBefore);
    EXPECT_TRUE(Passed(*phone, 1));
    EXPECT_EQ(phone->GetTotalLevelsPassed(), 1);  // the level menu opens level 2
    // The progress is taken over but the id is not: the record must carry the id of the device it
    // now lives on.
    EXPECT_EQ(phone->DeviceId, engine::DeviceId::Get());
    EXPECT_FALSE(progress::cloud::UploadPending());

    // Next start, offline: the phone's own file is taken, not refused as the desktop's.
    cloud.offline = true;
    // With the cloud offline only the local file can supply level 1. Had the copy been saved with
    // the desktop's id, the file would have been set aside as "other-device".
    phone = Start("phone");
    EXPECT_TRUE(Passed(*phone, 1));
    EXPECT_TRUE(Beside("phone", "other-device").empty());
}

TEST_F(CloudSyncTest, BothPlayedOfflineAndTheReconcileKeepsEveryPassedLevel) {
    Start("desktop");
    Pass(1, 1, 100);
    // The phone takes level 1 from the cloud, which gives both devices a common starting point
    // before they part.
    Start("phone");
    ASSERT_TRUE(Passed(*Live(), 1));

    cloud.offline = true;
    Start("desktop");
    Pass(2, 3, 300);
    // More stars but fewer points than before, so the desktop's entry for level 1 becomes 3 stars
    // and 100.
    Pass(1, 3, 90);
    Live()->coinBalance = 50;
    Live()->SaveSettings();
    EXPECT_TRUE(progress::cloud::UploadPending());

    Start("phone");
    Pass(3, 2, 250);
    // The other way round: the phone's entry keeps 1 star but reaches 150. Neither device now has
    // the better result in both values.
    Pass(1, 1, 150);
    Live()->coinBalance = 70;
    Live()->SaveSettings();
    const auto phoneRevision = CloudRevision();

    // The phone is reachable again first: the cloud has not changed since its sync.
    cloud.offline = false;
    cloud.handler();
    cloud.Flush();
    // Exactly one write, although the phone saved several times offline: only the latest state
    // goes up.
    EXPECT_EQ(CloudRevision(), phoneRevision + 1);
    EXPECT_TRUE(Beside("phone", "older").empty());

    // The desktop finds both changed.
    auto desktop = Start("desktop");
    for (int level : {1, 2, 3}) EXPECT_TRUE(Passed(*desktop, level)) << "level " << level;
    // Stars come from the desktop and points from the phone: max(3, 1) is 3 and max(100, 150) is
    // 150.
    EXPECT_EQ(Entry(*desktop, 1)->Stars, 3);
    EXPECT_EQ(Entry(*desktop, 1)->Value, 150);
    EXPECT_EQ(desktop->lastLevelPassed, 3);
    EXPECT_EQ(desktop->coinBalance, 70) << "coins come from the record saved last";
    EXPECT_EQ(desktop->DeviceId, engine::DeviceId::Get());
    // Coins cannot be joined, so the record that lost is kept whole beside the save, with its 50
    // coins.
    auto kept = Beside("desktop", "older");
    ASSERT_EQ(kept.size(), 1u);
    auto older = progress::DecodeSettings(Bytes(kept[0]));
    EXPECT_EQ(older->coinBalance, 50);
    EXPECT_TRUE(Passed(*older, 2));
    for (int level : {1, 2, 3}) EXPECT_TRUE(Passed(*CloudRecord(), level)) << "the merge went up";
    // The merge must also reach the local file, or the next offline start would lose level 3.
    auto onDisk = progress::DecodeSettings(Bytes(SavePath("desktop")));
    for (int level : {1, 2, 3}) EXPECT_TRUE(Passed(*onDisk, level));

    // The phone, unchanged since, takes the merge.
    auto phone = Start("phone");
    for (int level : {1, 2, 3}) EXPECT_TRUE(Passed(*phone, level));
    EXPECT_TRUE(Beside("phone", "older").empty());
}

TEST_F(CloudSyncTest, ADamagedCloudCopyIsNeitherTakenNorReplaced) {
    Start("desktop");
    Pass(1, 2, 100);
    const std::vector<uint8_t> damaged = {0, 1, 0, 0, 0, 0xff, 0xff, 7};
    // Put raises the revision, so the desktop sees a copy it has not met yet and has to read it.
    cloud.Put("settings.1.0.8.dat", damaged);
    const auto revision = CloudRevision();
    log.Clear();
    cloud.handler();
    cloud.Flush();
    // Level 2 is passed after the damage was found. This save and the next would normally go up;
    // both must leave the cloud alone.
    Pass(2, 1, 50);
    Live()->SaveSettings();
    cloud.Flush();

    EXPECT_EQ(cloud.slots["settings.1.0.8.dat"].bytes, damaged);
    EXPECT_EQ(CloudRevision(), revision);
    EXPECT_TRUE(Passed(*Live(), 1));
    EXPECT_TRUE(Passed(*progress::DecodeSettings(Bytes(SavePath("desktop"))), 2)) << "saved locally all the same";
    auto kept = Beside("desktop", "cloud-unreadable");
    ASSERT_EQ(kept.size(), 1u);
    // The damaged bytes are kept unchanged, so nothing of the copy is lost even though it is not
    // used.
    EXPECT_EQ(Bytes(kept[0]), damaged);
    EXPECT_TRUE(log.Contains("cannot be read; it is not taken and not replaced"));
    EXPECT_TRUE(progress::cloud::UploadPending());

    // Asked again about the same copy: it is not kept a second time.
    cloud.handler();
    cloud.Flush();
    EXPECT_EQ(Beside("desktop", "cloud-unreadable").size(), 1u);
}

TEST_F(CloudSyncTest, AConflictDuringTheUploadIsReconciledAgain) {
    Start("desktop");
    Pass(1, 1, 100);
    // The phone's record, saved a little earlier than the desktop's next save.
    auto phone = progress::DecodeSettings(cloud.slots["settings.1.0.8.dat"].bytes);
    auto five = std::make_shared<::Score>();
    five->Building = 1;
    five->Level = 5;
    five->LevelPassed = true;
    five->LevelsPassed = 1;
    phone->normalScores.push_back(five);
    // Ten seconds from now, while the desktop saves after 60. The phone's record is therefore the
    // older of the two, and it is the one set aside at the end.
    phone->lastDateSaved = engine::Clock::UtcNow() + engine::TimeSpan::FromSeconds(10);

    clock.clock.Advance(engine::TimeSpan::FromSeconds(60));
    auto s = Live();
    // Copies the entry itself and not the pointer; otherwise setting the level to 2 would change
    // the phone's level 5 as well.
    auto two = std::make_shared<::Score>(*five);
    two->Level = 2;
    s->normalScores.push_back(two);
    log.Clear();
    s->SaveSettings();                                           // the write is on its way...
    cloud.Put("settings.1.0.8.dat", progress::EncodeSettings(*phone));  // ...and the phone's lands first
    // The waiting write carries the revision from before the Put and gets Conflict. The new read,
    // the merge and the second write all follow within this same Flush.
    cloud.Flush();

    EXPECT_TRUE(log.Contains("changed meanwhile"));
    for (int level : {1, 2, 5}) EXPECT_TRUE(Passed(*CloudRecord(), level)) << "level " << level;
    for (int level : {1, 2, 5}) EXPECT_TRUE(Passed(*Live(), level)) << "level " << level;
    EXPECT_EQ(Beside("desktop", "older").size(), 1u);
    EXPECT_FALSE(progress::cloud::UploadPending());
}

TEST_F(CloudSyncTest, AnUploadPendingAtQuitIsSentAtTheNextStart) {
    Start("desktop");
    cloud.offline = true;
    Pass(4, 3, 900);
    EXPECT_FALSE(Passed(*CloudRecord(), 4));
    // The mark outlives the failed write; it is what makes a later start send the record.
    EXPECT_TRUE(progress::cloud::UploadPending());
    EXPECT_TRUE(log.Contains("OXLUMEN-LOG - SaveSettingsInGoogleCloud GameManager.gameServices.SaveGame NO Success"));

    // The next start, the server still away: no sign-in at all.
    Start("desktop", true, /*signIn=*/false);
    Pass(5, 1, 20);
    EXPECT_TRUE(progress::cloud::UploadPending());

    cloud.offline = false;
    log.Clear();
    Start("desktop");
    EXPECT_TRUE(Passed(*CloudRecord(), 4));
    EXPECT_TRUE(Passed(*CloudRecord(), 5));
    EXPECT_FALSE(progress::cloud::UploadPending());
    EXPECT_TRUE(log.Contains("OXLUMEN-LOG - SaveSettingsInGoogleCloud GameManager.gameServices.SaveGame Success"));
    // The cloud had not changed since the last sync, so the upload needs no merge and sets nothing
    // aside.
    EXPECT_TRUE(Beside("desktop", "older").empty());
}

TEST_F(CloudSyncTest, AWriteWhoseAnswerWasLostIsKnownAsOurOwnAtTheNextStart) {
    Start("desktop");
    // The write lands and raises the revision, but the game still knows only the old one.
    cloud.answersLost = true;
    Pass(2, 1, 40);
    ASSERT_TRUE(Passed(*CloudRecord(), 2));

    cloud.answersLost = false;
    const int writes = cloud.writes;
    Start("desktop");
    // The start reads the copy, finds its own record in it and learns the revision. Taking it for
    // a foreign change would cause a merge and a needless write.
    EXPECT_EQ(cloud.writes, writes);
    EXPECT_FALSE(progress::cloud::UploadPending());
    EXPECT_TRUE(Beside("desktop", "older").empty()) << "nothing to merge with itself";
    Pass(3, 1, 40);
    EXPECT_TRUE(Passed(*CloudRecord(), 3)) << "the next save goes up with the known revision";
}

TEST_F(CloudSyncTest, ARecordStartedAnewAfterTheSaveFileWasLostTakesTheCloudCopy) {
    Start("desktop");
    Pass(1, 3, 500);
    Pass(2, 1, 100);
    const int64_t revision = CloudRevision();
    // The save file and its backup are gone; the device starts a new record.
    fs::remove(SavePath("desktop"));
    // The backup has to go as well, because a missing or unreadable save could be restored from it
    // and the record would not be new.
    fs::remove(progress::BackupPathOf(SavePath("desktop")));
    auto s = Start("desktop");
    // The new record is the one saved last but holds no progress, so its date alone must not let
    // it win over the cloud copy.
    EXPECT_EQ(CloudRevision(), revision) << "the new record must not replace the progress in the cloud";
    EXPECT_TRUE(Passed(*s, 1));
    EXPECT_TRUE(Passed(*s, 2));
    EXPECT_TRUE(Passed(*progress::DecodeSettings(Bytes(SavePath("desktop"))), 2));
    Pass(3, 1, 10);
    EXPECT_TRUE(Passed(*CloudRecord(), 3)) << "later saves go up again";
}

TEST_F(CloudSyncTest, AnUnreadableSaveFileInCloudModeIsRestoredFromItsBackup) {
    Start("desktop");
    Pass(1, 2, 100);
    Pass(2, 2, 100);  // the file with level 1 becomes the backup
    ASSERT_TRUE(engine::Storage::WriteAtomic(SavePath("desktop"), std::vector<uint8_t>{9, 9, 9}));
    // The cloud still has both levels; offline, level 1 can come only from the backup. Level 2 was
    // only in the overwritten file, so it is not expected here.
    cloud.offline = true;
    auto s = Start("desktop");
    EXPECT_TRUE(Passed(*s, 1));
    // The file that could not be read is set aside and not lost when the backup takes its place.
    EXPECT_EQ(Beside("desktop", "unreadable").size(), 1u);
}

TEST_F(CloudSyncTest, WithoutCloudModeNoCopyIsReadOrWritten) {
    // The default configuration (switch off), and the switch on without the player's opt-in.
    for (bool switchOn : {false, true}) {
        SCOPED_TRACE(switchOn);
        Globals::SaveProgressInCloud = switchOn;
        // Opt-in is the opposite of the switch, so each round has exactly one of the two
        // conditions and neither alone may start an upload.
        Start(switchOn ? "opted-out" : "default", /*optedIn=*/!switchOn);
        // The handler may never have been set, and calling an empty std::function throws.
        if (cloud.handler) cloud.handler();
        cloud.Flush();
        Pass(1, 1, 10);
        EXPECT_TRUE(engine::Storage::Exists(Globals::SettingsFilePath));
        EXPECT_EQ(cloud.writes, 0);
        EXPECT_TRUE(cloud.slots.empty());
        EXPECT_FALSE(progress::cloud::UploadPending());
        // Reads are checked only for the round with the switch off; with it on, the test asks no
        // more than that nothing is written.
        if (!switchOn) {
            EXPECT_EQ(cloud.reads, 0);
        }
    }
}

TEST_F(CloudSyncTest, ARecordFromTheCloudWaitsUntilTheLevelHasEnded) {
    auto& rt = engine::Runtime::Get();
    // The scenes are empty, as the test needs only their names and the changes between them.
    for (const char* scene : {"MainMenuScene", "LoadingScene", "LevelScene", "SuccessScene"})
        rt.RegisterSceneBuilder(scene, [] {});
    // The read asked for in the menu and answered during the level; the
    // server reachable again during the level.
    for (bool askedBeforeTheLevel : {true, false}) {
        SCOPED_TRACE(askedBeforeTheLevel);
        // Each round begins with an empty cloud and a device folder of its own, so the second does
        // not inherit the first one's progress.
        cloud.slots.clear();
        Start(askedBeforeTheLevel ? "phone-asked-before" : "phone-asked-during");
        ASSERT_TRUE(rt.LoadSceneNow("MainMenuScene"));
        Pass(1, 1, 100);
        Live()->inventory[0].available = 3;
        Live()->SaveSettings();
        cloud.Flush();
        // Another device passes level 2 meanwhile.
        auto other = CloudRecord();
        auto two = std::make_shared<::Score>(*Entry(*other, 1));
        two->Level = 2;
        other->normalScores.push_back(two);
        other->lastLevelPassed = 2;
        // Later than this device's saves, since the clock does not move again in this round. The
        // other record is thus the newer one when the two are reconciled.
        other->lastDateSaved = engine::Clock::UtcNow() + engine::TimeSpan::FromSeconds(10);
        auto otherWrites = [&] {
            cloud.Put("settings.1.0.8.dat", progress::EncodeSettings(*other));
            // This only queues the read. The answer comes with the next Flush, and where that
            // falls is what sets the two rounds apart.
            cloud.handler();
        };
        // Not flushed here, so the read is still open when the loading scene begins.
        if (askedBeforeTheLevel) otherWrites();

        // The level starts with an item taken along, as the overview's PLAY does.
        ASSERT_TRUE(rt.LoadSceneNow("LoadingScene"));
        auto during = Live();
        // Of the 3 items 2 stay available and 1 is active. A reconcile at this point could put
        // back a record that knows nothing of the active one.
        during->inventory[0].available -= 1;
        during->inventory[0].activeCount = 1;
        during->inventoryNeedsSaving = true;
        during->SaveSettings();
        cloud.Flush();
        ASSERT_TRUE(rt.LoadSceneNow("LevelScene"));
        if (!askedBeforeTheLevel) otherWrites();
        cloud.Flush();
        // Compares the pointers: the running level must keep the very same object, not just one
        // with equal content.
        EXPECT_EQ(Live(), during) << "the record must not change under a running level";
        EXPECT_EQ(Live()->inventory[0].activeCount, 1);
        EXPECT_FALSE(Passed(*Live(), 2));

        // The level ends: what it holds goes back, then the result scene.
        Live()->UpdateInventoryIfNeeded();
        cloud.Flush();
        // Entering the result scene is what lets the postponed reconcile go ahead; the Flush after
        // it delivers the answers.
        ASSERT_TRUE(rt.LoadSceneNow("SuccessScene"));
        cloud.Flush();
        EXPECT_TRUE(Passed(*Live(), 1));
        EXPECT_TRUE(Passed(*Live(), 2)) << "reconciled once the level has ended";
        EXPECT_EQ(Live()->inventory[0].available, 3);
        EXPECT_EQ(Live()->inventory[0].activeCount, 0);
        EXPECT_TRUE(Passed(*CloudRecord(), 2));
        EXPECT_TRUE(Passed(*CloudRecord(), 1));
    }
}

// Merge is tested alone, without cloud or files. Single values come from the record with the later
// save date, while level results and achievements are joined entry by entry.
TEST(CloudMerge, EachLevelKeepsTheBetterResultOfBoth) {
    engine::ScopedClock clock{engine::DateTime::FromParts(2026, 5, 1, 12, 0, 0)};
    SettingsInfo older(SettingsInfo::ZeroInit{}), newer(SettingsInfo::ZeroInit{});
    older.lastDateSaved = engine::DateTime::FromParts(2026, 5, 1, 10, 0, 0);
    newer.lastDateSaved = engine::DateTime::FromParts(2026, 5, 1, 11, 0, 0);
    older.coinBalance = 5;
    newer.coinBalance = 9;
    // The higher level is in the older record on purpose: the result 7 shows that this value is
    // the maximum and does not follow the date.
    older.lastLevelPassed = 7;
    newer.lastLevelPassed = 3;
    newer.playMusic = false;
    auto add = [](ScoreList& list, int level, bool passed, int stars, int value, int passes, int fails) {
        auto s = std::make_shared<::Score>();
        s->Building = 1;
        s->Level = level;
        s->LevelPassed = passed;
        s->Stars = stars;
        s->Value = value;
        s->LevelsPassed = passes;
        s->LevelsFailed = fails;
        list.push_back(s);
    };
    // level: older's entry, newer's entry -> expected (passed, stars, value, passes, fails)
    add(older.normalScores, 1, true, 3, 100, 2, 0);
    // Each record is better in some fields: stars 3 and 1 give 3, points 100 and 200 give 200,
    // passes 2 and 1 give 2, fails 0 and 4 give 4. Passes are therefore not added up, which would
    // give 3.
    add(newer.normalScores, 1, true, 1, 200, 1, 4);
    add(older.normalScores, 2, true, 1, 50, 1, 0);
    // The newer entry is not passed, yet the merged one must be: a pass is never taken back. Only
    // the 2 fails come from here.
    add(newer.normalScores, 2, false, 0, 0, 0, 2);
    // This entry and the next exist on one side only, each in a different list, and must come
    // through unchanged.
    add(older.hardScores, 7, true, 2, 70, 1, 1);
    add(newer.easyScores, 3, true, 3, 30, 1, 0);
    auto achievement = [](AchievementList& list, const std::string& id, double progress) {
        auto a = std::make_shared<Achievement>();
        a->Id = id;
        a->Progress = progress;
        a->Type = AchievementType::Standard;
        list.push_back(a);
    };
    // The newer record has less progress on "a", so the expected 100 can come only from taking the
    // higher value; "b" is known to the older one alone.
    achievement(older.achievements, "a", 100);
    achievement(newer.achievements, "a", 40);
    achievement(older.achievements, "b", 10);

    // Both orders of the arguments must give the same result, since the save date decides which
    // record is newer, not the position.
    for (bool olderFirst : {true, false}) {
        auto m = olderFirst ? progress::cloud::Merge(older, newer) : progress::cloud::Merge(newer, older);
        SCOPED_TRACE(olderFirst);
        EXPECT_EQ(m->coinBalance, 9);
        EXPECT_FALSE(m->playMusic);
        EXPECT_EQ(m->lastLevelPassed, 7);
        struct Want { const ScoreList* list; int level; bool passed; int stars, value, passes, fails; };
        for (auto w : {Want{&m->normalScores, 1, true, 3, 200, 2, 4}, Want{&m->normalScores, 2, true, 1, 50, 1, 2},
                       Want{&m->hardScores, 7, true, 2, 70, 1, 1}, Want{&m->easyScores, 3, true, 3, 30, 1, 0}}) {
            // Searched by level, so the test does not depend on the order of the merged entries.
            auto it = std::find_if(w.list->begin(), w.list->end(), [&](auto& s) { return s->Level == w.level; });
            ASSERT_NE(it, w.list->end()) << "level " << w.level;
            EXPECT_EQ((*it)->LevelPassed, w.passed) << "level " << w.level;
            EXPECT_EQ((*it)->Stars, w.stars) << "level " << w.level;
            EXPECT_EQ((*it)->Value, w.value) << "level " << w.level;
            EXPECT_EQ((*it)->LevelsPassed, w.passes) << "level " << w.level;
            EXPECT_EQ((*it)->LevelsFailed, w.fails) << "level " << w.level;
        }
        // Two entries and not four: a level found in both records is joined into one.
        EXPECT_EQ(m->normalScores.size(), 2u);
        ASSERT_EQ(m->achievements.size(), 2u);
        EXPECT_EQ(m->achievements[0]->Progress, 100);
    }
    // The inputs stay as they were.
    EXPECT_EQ(newer.normalScores[0]->Stars, 1);
}

}  // namespace
