// The load decision at start-up, migration between versions and saving, on
// real files in a temporary data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/resource.h>
#include <unistd.h>

#include "SampleRecords.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Storage.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "progress/SaveFile.h"
#include "progress/SaveState.h"
#include "progress/SettingsInfoCodec.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::TimeSpan;

// Fixture with 1.0.8 as the running version. A test plants files with Put(), calls Start() for the
// load, then compares the live record with fresh_ and the folder's files with what it planted.
class SaveLoad : public testsupport::EngineTest {
protected:
    // The base set-up runs first because the paths below are built from dataDir(). TearDown()
    // undoes the steps in reverse order.
    void SetUp() override {
        EngineTest::SetUp();
        // Local time two hours ahead, so a log line cannot take one clock for the other.
        clock_ = std::make_unique<engine::ScopedClock>(engine::DateTime::FromParts(2026, 3, 4, 10, 20, 30),
                                                       TimeSpan::FromHours(2));
        // File("1.0.8") must give the same path as SettingsFilePath below. If this version
        // changes, the literal names in the tests have to change with it.
        Globals::SettingsVersion = "1.0.8";
        Globals::SettingsFileName = "settings.1.0.8.dat";
        Globals::SettingsFilePath = dataDir() + "/settings.1.0.8.dat";
        Globals::SettingsFilePathPlaceholder = dataDir() + "/settings.{0}.dat";
        Globals::SaveProgressInCloud = false;
        // Saves add running time to the play time, so the count starts from zero here. The play
        // time tests rely on Start() saving at 0 s.
        engine::Time::time = 0;
        // Statics outlive a single test in the same process, so they are reset both before and
        // after each one.
        GameManager::ResetStatics();
    }
    void TearDown() override {
        GameManager::ResetStatics();
        clock_.reset();
        EngineTest::TearDown();
    }

    std::string File(const std::string& version) const { return dataDir() + "/settings." + version + ".dat"; }
    // A file that cannot be opened gives an empty vector rather than an error, so two missing
    // files would compare equal.
    std::vector<uint8_t> Bytes(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Goes straight through the codec, without the load step, so it shows what is on disk and not
    // what a start would make of it.
    std::shared_ptr<SettingsInfo> Decode(const std::string& path) const { return progress::DecodeSettings(Bytes(path)); }

    // A stored record of this device with progress in it, stamped with version.
    std::shared_ptr<SettingsInfo> Stored(const std::string& version) const {
        // The sample must have a normalScores[2] to write to, and the migration test for 1.0.1
        // counts on it holding exactly one easy score.
        auto s = samples::Build(samples::Cases()[1]);
        s->settingsVersion = version;
        // Must be this device's id, or the load will not adopt the record. The tests for another
        // device overwrite it.
        s->DeviceId = engine::DeviceId::Get();
        // These values differ from those expected after the migration steps: 777 coins, ads off
        // and 3 items against 0, on and 0 for "1.0.2", and 5 rewards against 0 for "1.0.4". A
        // check can thus tell whether a step ran.
        s->coinBalance = 777;
        s->showAds = false;
        s->rewardsAccepted = 5;
        s->totalTimePlayed = TimeSpan::FromSeconds(3600);
        s->inventory[4].available = 3;
        s->normalScores[2]->Value = 120;
        s->normalScores[2]->LevelPassed = false;  // the flag older versions did not keep
        return s;
    }
    // The version only picks the file name; the stamp is whatever the record carries. That lets a
    // test put a "1.0.9" record into the 1.0.8 file. A failed assertion here leaves only this
    // helper, and the test goes on.
    void Put(const std::string& version, const SettingsInfo& s) const {
        ASSERT_TRUE(engine::Storage::WriteAtomic(File(version), progress::EncodeSettings(s)));
    }

    // Starts the game: a fresh record, then the load step on it.
    std::shared_ptr<SettingsInfo> Start() {
        // The load may put another record into gameData, so the live one is read again afterwards.
        // If the result equals fresh_, no stored record was adopted; if it differs, one was.
        GameManager::gameData = std::make_shared<GameData>();
        fresh_ = GameManager::gameData->settingsInfo;
        fresh_->LoadSettings();
        return GameManager::gameData->settingsInfo;
    }

    // Counts backups, files set aside and leftover temporary files too, since their names all
    // begin with the settings file's name. Other files in the folder are ignored.
    std::vector<std::string> FilesLeft() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dataDir()))
            if (e.path().filename().string().starts_with("settings.")) names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, and the tests compare whole lists and pick
        // entries by index.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Held by pointer so that it can be created after the base set-up and released before the base
    // tear-down.
    std::unique_ptr<engine::ScopedClock> clock_;
    // Sharing ownership keeps the fresh record alive after it is replaced, so comparing pointers
    // with the live one stays meaningful.
    std::shared_ptr<SettingsInfo> fresh_;
    engine::LogCapture log_;
};

TEST_F(SaveLoad, FirstStartSavesTheFreshRecordAsTheCurrentVersionsFile) {
    auto live = Start();
    EXPECT_EQ(live, fresh_);
    EXPECT_EQ(FilesLeft(), std::vector<std::string>{"settings.1.0.8.dat"});
    auto saved = Decode(File("1.0.8"));
    EXPECT_EQ(saved->settingsVersion, "1.0.8");
    EXPECT_EQ(saved->DeviceId, fresh_->DeviceId);
    // Local time: 10:20:30 UTC plus the two hours of offset. Names of files set aside and the
    // saved date use UTC instead.
    EXPECT_TRUE(log_.Contains("OXLUMEN-LOG - LoadSettings() at 03/04/2026 12:20:30"));
    EXPECT_TRUE(log_.Contains("OXLUMEN-LOG - File.Exists(Globals.SettingsFilePath) => False"));
    // With no file for 1.0.8 or an earlier version, the load never gets as far as the migration
    // step.
    EXPECT_FALSE(log_.Contains("LoadOrMigrateSettings"));
    EXPECT_EQ(live->difficultyLevel, 2.0f);
}

TEST_F(SaveLoad, CurrentFileOfThisDeviceIsAdoptedUnchanged) {
    auto stored = Stored("1.0.8");
    Put("1.0.8", *stored);
    auto before = Bytes(File("1.0.8"));
    auto live = Start();
    // Adoption swaps in the decoded object; it does not copy its fields into the fresh record.
    EXPECT_NE(live, fresh_);
    EXPECT_TRUE(samples::Differences(*stored, *live).empty());
    EXPECT_EQ(Bytes(File("1.0.8")), before);  // read, not written
    EXPECT_TRUE(log_.Contains("OXLUMEN-LOG - File.Exists(Globals.SettingsFilePath) => True"));
    EXPECT_TRUE(log_.Contains("OXLUMEN-LOG - LoadOrMigrateSettings"));
}

// The version directly before the current one has its own path: its file is copied byte for byte
// under the new name and migrated in memory only. An older file found by search is saved after
// migration instead.
TEST_F(SaveLoad, PrecedingVersionsFileIsCopiedReadAndMigrated) {
    auto stored = Stored("1.0.7");
    Put("1.0.7", *stored);
    auto original = Bytes(File("1.0.7"));
    auto live = Start();
    EXPECT_EQ(FilesLeft(), (std::vector<std::string>{"settings.1.0.7.dat", "settings.1.0.8.dat"}));
    EXPECT_EQ(Bytes(File("1.0.7")), original);
    EXPECT_EQ(Bytes(File("1.0.8")), original);  // the copy, until the next save
    EXPECT_TRUE(live->achievements.empty());      // the "1.0.7" step
    EXPECT_EQ(live->coinBalance, 777);
    // Still the old stamp, because saving is what writes the current version into the record and
    // nothing has been saved yet.
    EXPECT_EQ(live->settingsVersion, "1.0.7");
    EXPECT_TRUE(log_.Contains("OXLUMEN-LOG - LoadOrMigrateSettings"));
}

// The copy is a convenience, not a condition: if it fails, the old file is read in place, migrated
// in memory and left as it was.
TEST_F(SaveLoad, PrecedingFileThatCannotBeCopiedIsReadWhereItIs) {
    Put("1.0.7", *Stored("1.0.7"));
    auto original = Bytes(File("1.0.7"));
    // A folder in the current file's place makes the copy fail.
    fs::create_directories(File("1.0.8"));
    auto live = Start();
    EXPECT_TRUE(log_.Contains("Could not copy " + File("1.0.7") + " to " + File("1.0.8")));
    EXPECT_NE(live, fresh_);
    EXPECT_EQ(live->coinBalance, 777);
    EXPECT_EQ(live->normalScores[2]->Value, 120);
    EXPECT_TRUE(live->achievements.empty());  // the "1.0.7" step
    EXPECT_EQ(Bytes(File("1.0.7")), original);
    // Once the place is free, the next save writes the current file from it.
    fs::remove(File("1.0.8"));
    live->SaveSettings();
    auto saved = Decode(File("1.0.8"));
    EXPECT_EQ(saved->coinBalance, 777);
    // Read from a 1.0.7 file, but stamped by the save, so the next start will not migrate it
    // again.
    EXPECT_EQ(saved->settingsVersion, "1.0.8");
}

TEST_F(SaveLoad, OlderFileFoundBySearchIsMigratedMadeLiveAndSaved) {
    Put("1.0.4", *Stored("1.0.4"));
    auto original = Bytes(File("1.0.4"));
    auto live = Start();
    EXPECT_NE(live, fresh_);
    // Saved twice ("1.0.5" and once live): the first file is kept as the backup.
    EXPECT_EQ(FilesLeft(),
              (std::vector<std::string>{"settings.1.0.4.dat", "settings.1.0.8.dat", "settings.1.0.8.dat.bak"}));
    EXPECT_EQ(Bytes(File("1.0.4")), original);
    // A step applies to records stamped with its version or an older one. From 1.0.4 the steps
    // "1.0.4", "1.0.5" and "1.0.7" run, while "1.0.2" lies behind, so the 777 coins stay.
    auto saved = Decode(File("1.0.8"));
    EXPECT_EQ(saved->settingsVersion, "1.0.8");
    EXPECT_EQ(saved->rewardsAccepted, 0);                   // "1.0.4"
    EXPECT_EQ(saved->lastRewardedDate.ticks, 0);
    EXPECT_TRUE(saved->normalScores[2]->LevelPassed);       // "1.0.5"
    EXPECT_TRUE(saved->achievements.empty());                // "1.0.7"
    EXPECT_EQ(saved->coinBalance, 777);                      // no "1.0.2" step
    EXPECT_TRUE(samples::Differences(*saved, *live).empty());
}

// The oldest record here, below the lowest step, so the effects of all four steps must show
// together, while the scores survive.
TEST_F(SaveLoad, RecordOfVersion101RunsEveryStep) {
    Put("1.0.1", *Stored("1.0.1"));
    auto live = Start();
    EXPECT_EQ(live->coinBalance, 0);  // "1.0.2": the fresh record's values
    EXPECT_TRUE(live->showAds);
    EXPECT_EQ(live->inventory[4].available, 0);
    EXPECT_EQ(live->rewardsAccepted, 0);  // "1.0.4"
    EXPECT_TRUE(live->normalScores[2]->LevelPassed);  // "1.0.5"
    EXPECT_TRUE(live->achievements.empty());           // "1.0.7"
    EXPECT_EQ(live->easyScores.size(), 1u);            // progress kept
    // The file holds the migrated values too, so a second start would not depend on running the
    // steps again.
    EXPECT_EQ(Decode(File("1.0.8"))->coinBalance, 0);
}

// The file name says 1.0.8 but the record says 1.0.9, and no earlier file exists. The record is
// used as it is: 5 rewards remain, where the "1.0.4" step would have left 0.
TEST_F(SaveLoad, NewerStoredVersionIsNotMigrated) {
    auto stored = Stored("1.0.9");
    Put("1.0.8", *stored);
    auto live = Start();
    EXPECT_TRUE(samples::Differences(*stored, *live).empty());
    EXPECT_EQ(live->rewardsAccepted, 5);
}

// Same newer record, but now an earlier file is there as well. The coins tell which one was taken:
// 42 from the 1.0.6 file, 777 from the newer record.
TEST_F(SaveLoad, NewerStoredVersionGivesWayToAnEarlierFile) {
    Put("1.0.8", *Stored("1.0.9"));
    auto earlier = Stored("1.0.6");
    earlier->coinBalance = 42;
    Put("1.0.6", *earlier);
    auto live = Start();
    EXPECT_EQ(live->coinBalance, 42);
    EXPECT_TRUE(live->achievements.empty());  // "1.0.7"
}

// Two things are checked: the foreign record does not become live, and the fresh record's save
// does not destroy it, since its bytes survive under another name.
TEST_F(SaveLoad, AnotherDevicesFileIsNotAdoptedButKeptAside) {
    auto other = Stored("1.0.8");
    other->DeviceId = "someone-elses-phone";
    Put("1.0.8", *other);
    auto original = Bytes(File("1.0.8"));
    auto live = Start();
    EXPECT_EQ(live, fresh_);
    EXPECT_EQ(Decode(File("1.0.8"))->DeviceId, fresh_->DeviceId);
    auto files = FilesLeft();
    ASSERT_EQ(files.size(), 2u);
    // The suffix is the UTC clock time, 10:20:30, not the local 12:20:30. It sorts second because
    // the current file's name is its prefix.
    EXPECT_EQ(files[1], "settings.1.0.8.dat.other-device.20260304-102030");
    EXPECT_EQ(Bytes(dataDir() + "/" + files[1]), original);
}

// Kept aside at once, so the notice can say where; the fresh record then takes
// the file's place, and the damaged file never becomes the backup.
TEST_F(SaveLoad, UnreadableCurrentFileIsKeptAsideAtOnceAndTheNewRecordTakesItsPlace) {
    ASSERT_TRUE(engine::Storage::WriteAtomic(File("1.0.8"), std::string("not a save file")));
    auto live = Start();
    EXPECT_EQ(live, fresh_);
    EXPECT_TRUE(log_.Contains("settingsInfo cannot be null, so exiting out of here!"));
    EXPECT_TRUE(log_.Contains(File("1.0.8") + ": not a serialization header"));
    auto files = FilesLeft();
    ASSERT_EQ(files, (std::vector<std::string>{"settings.1.0.8.dat", "settings.1.0.8.dat.unreadable.20260304-102030"}));
    EXPECT_EQ(Bytes(dataDir() + "/" + files[1]), std::vector<uint8_t>({'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e',
                                                                      ' ', 'f', 'i', 'l', 'e'}));
    EXPECT_EQ(Decode(File("1.0.8"))->DeviceId, fresh_->DeviceId);
    auto notices = progress::TakeStartNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, progress::StartNotice::Kind::NewRecord);
    EXPECT_EQ(notices[0].detail, dataDir() + "/" + files[1]);

    // This save replaces a good file, which becomes the backup. That makes three: the current
    // file, its .bak and the damaged one set aside.
    live->SaveSettings();
    EXPECT_EQ(FilesLeft().size(), 3u);
    EXPECT_EQ(Decode(File("1.0.8") + ".bak")->DeviceId, fresh_->DeviceId) << "only a good file becomes the backup";
}

// Every replace keeps the file it replaced; a damaged file is restored from
// that copy, which the damaged file never displaces.
TEST_F(SaveLoad, DamagedFileIsRestoredFromTheCopyTheLastSaveKept) {
    Put("1.0.8", *Stored("1.0.8"));
    auto live = Start();
    live->coinBalance = 800;
    ASSERT_TRUE(live->SaveSettings());
    // The backup trails the current file by one save: saving 800 pushes the loaded 777 into .bak,
    // and saving 801 then pushes 800 there.
    EXPECT_EQ(Decode(File("1.0.8") + ".bak")->coinBalance, 777);
    live->coinBalance = 801;
    ASSERT_TRUE(live->SaveSettings());
    EXPECT_EQ(Decode(File("1.0.8") + ".bak")->coinBalance, 800);
    const auto backup = Bytes(File("1.0.8") + ".bak");

    // Cut short, as a broken disk or a bad copy would leave it.
    auto whole = Bytes(File("1.0.8"));
    ASSERT_TRUE(engine::Storage::WriteAtomic(File("1.0.8"), std::vector<uint8_t>(whole.begin(), whole.begin() + 100)));
    // Drops the statics of the first run, so that the next Start() acts like a new launch over the
    // same folder.
    GameManager::ResetStatics();
    live = Start();
    EXPECT_NE(live, fresh_);
    // The cut file held 801, so the restore goes back one save, to 800.
    EXPECT_EQ(live->coinBalance, 800);
    EXPECT_EQ(Decode(File("1.0.8"))->coinBalance, 800) << "the restored record is saved at once";
    // The restored record is saved over an empty place, because the damaged file was moved aside
    // first. Had it still been there, this save would have made it the backup.
    EXPECT_EQ(Bytes(File("1.0.8") + ".bak"), backup) << "the damaged file did not push the good copy out";
    const std::string aside = File("1.0.8") + ".unreadable.20260304-102030";
    EXPECT_EQ(Bytes(aside).size(), 100u);
    auto notices = progress::TakeStartNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, progress::StartNotice::Kind::Restored);
    EXPECT_EQ(notices[0].detail, aside);
    EXPECT_TRUE(log_.Contains("settingsInfo cannot be null, so exiting out of here!"));

    // From here on the restored file is a good one to keep.
    live->coinBalance = 802;
    ASSERT_TRUE(live->SaveSettings());
    EXPECT_EQ(Decode(File("1.0.8") + ".bak")->coinBalance, 800);
}

// Only a readable copy of this device is taken; otherwise a new record, and
// the notice says where the damaged file is.
TEST_F(SaveLoad, BackupThatCannotBeTakenStartsANewRecord) {
    struct Case {
        const char* what;
        // When false, three meaningless bytes are written as the backup and the device is not
        // used.
        bool readable;
        const char* device;
    } cases[] = {{"damaged too", false, nullptr}, {"another device's", true, "someone-elses-phone"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty folder, or files set aside and backups from the previous one
        // would mix with its own.
        fs::remove_all(dataDir());
        fs::create_directories(dataDir());
        GameManager::ResetStatics();
        // The length is given because the text contains zero bytes; without it the string would
        // end at the first one and be empty.
        ASSERT_TRUE(engine::Storage::WriteAtomic(File("1.0.8"), std::string("\x00\x01\x00", 3)));
        auto other = Stored("1.0.8");
        other->DeviceId = c.device ? c.device : other->DeviceId;
        ASSERT_TRUE(engine::Storage::WriteAtomic(
            File("1.0.8") + ".bak", c.readable ? progress::EncodeSettings(*other) : std::vector<uint8_t>{1, 2, 3}));
        const auto backup = Bytes(File("1.0.8") + ".bak");
        auto live = Start();
        EXPECT_EQ(live, fresh_);
        auto notices = progress::TakeStartNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].kind, progress::StartNotice::Kind::NewRecord);
        EXPECT_EQ(notices[0].detail, File("1.0.8") + ".unreadable.20260304-102030");
        EXPECT_EQ(Bytes(File("1.0.8") + ".bak"), backup) << "left as it was";
    }
}

// The first start of a new version copies the earlier file; when that cannot
// be read, the earlier version's own backup serves.
TEST_F(SaveLoad, DamagedPrecedingFileIsRestoredFromItsBackupAndMigrated) {
    ASSERT_TRUE(engine::Storage::WriteAtomic(File("1.0.7"), std::string("\x00\x01", 2)));
    auto older = Stored("1.0.7");
    older->coinBalance = 42;
    ASSERT_TRUE(engine::Storage::WriteAtomic(File("1.0.7") + ".bak", progress::EncodeSettings(*older)));
    auto live = Start();
    EXPECT_NE(live, fresh_);
    EXPECT_EQ(live->coinBalance, 42);
    EXPECT_TRUE(live->achievements.empty());  // "1.0.7"
    // Saved at once under the new name, unlike an undamaged preceding file, whose copy stays
    // unchanged until the next save.
    EXPECT_EQ(Decode(File("1.0.8"))->coinBalance, 42);
    EXPECT_EQ(Bytes(File("1.0.7")), std::vector<uint8_t>({0, 1})) << "the earlier file is never touched";
    auto notices = progress::TakeStartNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, progress::StartNotice::Kind::Restored);
    // The notice names the 1.0.7 file itself, as it stays in its place and is not set aside under
    // a new name.
    EXPECT_EQ(notices[0].detail, File("1.0.7"));
}

TEST_F(SaveLoad, UnreadablePrecedingFileLeavesTheFreshRecordLive) {
    ASSERT_TRUE(engine::Storage::WriteAtomic(File("1.0.7"), std::string("\x00\x01", 2)));
    auto live = Start();
    EXPECT_EQ(live, fresh_);
    EXPECT_TRUE(log_.Contains("settingsInfo cannot be null, so exiting out of here!"));
    // The damaged 1.0.7 file keeps its name and nothing is set aside; the 1.0.8 file is the fresh
    // record's own save.
    EXPECT_EQ(FilesLeft(), (std::vector<std::string>{"settings.1.0.7.dat", "settings.1.0.8.dat"}));
}

TEST_F(SaveLoad, VersionWithoutPatchNumberIsNotMigratedAndDoesNotCrash) {
    // In turn: no third part, a third part that is no number, an empty middle part, and a number
    // too large for 32 bits.
    for (const char* version : {"1.0", "1.0.x", "1..0", "1.0.99999999999"}) {
        SCOPED_TRACE(version);
        auto stored = Stored(version);
        // Removes the previous pass's file. On the first pass there is none, so a Delete() that
        // returns false is accepted as long as the file is absent.
        ASSERT_TRUE(engine::Storage::Delete(File("1.0.8")) || !fs::exists(File("1.0.8")));
        Put("1.0.8", *stored);
        auto live = Start();
        EXPECT_TRUE(samples::Differences(*stored, *live).empty());
        EXPECT_TRUE(log_.Contains(std::string("version \"") + version + "\""));
    }
}

// The number is the smallest a 32-bit integer holds. Counting up from it one by one to the current
// patch number would take over two billion turns before the game started.
TEST_F(SaveLoad, FarNegativePatchNumberMigratesLikeAnOldRecordAtOnce) {
    // Taken as older than every step; the walk up must not start at -2^31.
    Put("1.0.8", *Stored("1.0.-2147483648"));
    auto live = Start();
    EXPECT_EQ(live->coinBalance, 0);  // "1.0.2"
    EXPECT_TRUE(live->achievements.empty());
}

TEST_F(SaveLoad, EachSaveAddsTheRunningTimeSinceThePreviousOne) {
    auto live = Start();  // saves at 0 s
    live->totalTimePlayed = {};
    engine::Time::time = 60.7f;
    live->SaveSettings();
    // The fraction is dropped: 60.7 s counts as 60.
    EXPECT_EQ(live->totalTimePlayed.ticks, 60 * TimeSpan::kTicksPerSecond);
    engine::Time::time = 120.2f;
    live->SaveSettings();
    // Dropping the fraction of each gap would lose time: 120.2 - 60.7 is 59.5, giving 59 and a
    // total of 119. The expected 120 means that the fractions must not add up to lost seconds over
    // many saves.
    EXPECT_EQ(live->totalTimePlayed.ticks, 120 * TimeSpan::kTicksPerSecond);
    EXPECT_EQ(Decode(File("1.0.8"))->totalTimePlayed.ticks, 120 * TimeSpan::kTicksPerSecond);
}

TEST_F(SaveLoad, PlayTimeNearTheLimitStaysThere) {
    auto live = Start();
    // Only 5 ticks of room are left, and the save has 60 seconds to add. Plain addition would
    // overflow, so the sum has to stop at the largest value.
    live->totalTimePlayed = TimeSpan{INT64_MAX - 5};
    engine::Time::time = 60;
    live->SaveSettings();
    EXPECT_EQ(live->totalTimePlayed.ticks, INT64_MAX);
    EXPECT_EQ(Decode(File("1.0.8"))->totalTimePlayed.ticks, INT64_MAX);
}

// Leaves the process headroom bytes of address space beyond what it uses now.
void LimitAddressSpace(size_t headroom) {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    size_t now = pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    rlimit limit{now + headroom, now + headroom};
    ::setrlimit(RLIMIT_AS, &limit);
}

// Both ways in, from a file and from a byte array, must report failure as an unreadable input
// instead of letting the allocation error escape. The child exits with 0 only if both do, and
// prints its findings for the pattern to match.
TEST_F(SaveLoad, RunningOutOfMemoryOnlyMakesTheInputUnreadable) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator aborts instead of failing an allocation";
#endif
    // 16 MiB against 4 MiB of headroom. It is allocated before the limit is set, so it counts as
    // memory already in use and only the reading runs short.
    std::vector<uint8_t> big(16u << 20);
    ASSERT_TRUE(engine::Storage::WriteAtomic(File("1.0.8"), big));
    // In a child process, whose memory is then limited far below what reading needs.
    EXPECT_EXIT(
        {
            LimitAddressSpace(4u << 20);
            std::string error;
            bool file = !progress::ReadSettingsFile(File("1.0.8"), &error) &&
                        error == File("1.0.8") + ": not enough memory to read it";
            bool array = !SettingsInfo::FromByteArray(big);
            std::fprintf(stderr, "file %d (%s), array %d\n", file, error.c_str(), array);
            std::_Exit(file && array ? 0 : 1);
        },
        testing::ExitedWithCode(0), "file 1 .*array 1");
}

TEST_F(SaveLoad, SaveStampsTheRecord) {
    auto live = Start();
    // A stale stamp in the live record, to show that the save overwrites it with the current
    // version.
    live->settingsVersion = "1.0.3";
    clock_->clock.Advance(TimeSpan::FromHours(2));
    live->SaveSettings();
    auto saved = Decode(File("1.0.8"));
    EXPECT_EQ(saved->settingsVersion, "1.0.8");
    // 10:20:30 UTC advanced by two hours. The digits equal the local time at the start, so the
    // check of the kind below matters.
    EXPECT_EQ(saved->lastDateSaved, engine::DateTime::FromParts(2026, 3, 4, 12, 20, 30));
    EXPECT_EQ(saved->lastDateSaved.kind, engine::DateTimeKind::Utc);
}

TEST_F(SaveLoad, FailedSaveIsAnErrorAndLeavesTheOldFileWhole) {
    // The start has already saved once, which provides the intact file that the failed save must
    // leave alone.
    auto live = Start();
    auto before = Bytes(File("1.0.8"));
    // A folder where the temporary file goes makes the write fail.
    fs::create_directories(File("1.0.8") + ".tmp-" + std::to_string(::getpid()));
    live->coinBalance = 5;
    live->SaveSettings();
    EXPECT_TRUE(log_.Contains("Could not save the progress to " + Globals::SettingsFilePath));
    EXPECT_EQ(Bytes(File("1.0.8")), before);
}

// A save that fails as on a full disk: reported, owed, marked for the next
// start in the status file (which needs no space), and made good by the next save.
TEST_F(SaveLoad, FailedSaveIsOwedMarkedForTheNextStartAndMadeGoodLater) {
    // The write fault is global, and a failed ASSERT leaves the test early. Clearing it in a
    // destructor keeps it from reaching later tests.
    struct FaultGuard {
        ~FaultGuard() { engine::Storage::SetWriteFault(nullptr); }
    } guard;
    auto live = Start();
    live->coinBalance = 1;
    ASSERT_TRUE(live->SaveSettings());
    const auto file = Bytes(File("1.0.8")), backup = Bytes(File("1.0.8") + ".bak");
    const std::string target = File("1.0.8");
    // The hook gets the final path, not the temporary one, and returns an errno value, with 0
    // letting the write through. Only the progress file fails, so the status file can still record
    // the failure.
    engine::Storage::SetWriteFault([&](const std::string& path) { return path == target ? ENOSPC : 0; });

    live->coinBalance = 5;
    EXPECT_FALSE(live->SaveSettings());
    EXPECT_TRUE(log_.Contains("Could not save the progress to " + target + ": cannot write " + target + ".tmp-" +
                              std::to_string(::getpid()) + ": No space left on device"));
    // The file still holds 1 coin and the backup still holds the first save: a failed write must
    // not rotate them.
    EXPECT_EQ(Bytes(File("1.0.8")), file);
    EXPECT_EQ(Bytes(File("1.0.8") + ".bak"), backup);
    EXPECT_TRUE(progress::SaveIsOwed());
    EXPECT_TRUE(progress::SaveFailureUnannounced());
    EXPECT_EQ(progress::LastSaveFailure(), "No space left on device");
    EXPECT_FALSE(live->SaveSettings()) << "still failing";

    // Closed now: the next start hears of it, once.
    progress::ResetSaveState();
    progress::CheckPreviousRun();
    auto notices = progress::TakeStartNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, progress::StartNotice::Kind::PreviousRunUnsaved);
    EXPECT_EQ(notices[0].detail, "No space left on device");
    EXPECT_EQ(notices[0].when, engine::DateTime::FromParts(2026, 3, 4, 10, 20, 30));
    // A second simulated launch: the first one used up the mark, so there is nothing left to
    // announce.
    progress::ResetSaveState();
    progress::CheckPreviousRun();
    EXPECT_TRUE(progress::TakeStartNotices().empty());

    // Failing again, then the disk works: the next save writes all of it.
    EXPECT_FALSE(live->SaveSettings());
    engine::Storage::SetWriteFault(nullptr);
    live->showAds = false;
    EXPECT_TRUE(live->SaveSettings());
    EXPECT_FALSE(progress::SaveIsOwed());
    EXPECT_EQ(Decode(File("1.0.8"))->coinBalance, 5);
    // The file replaced was the one from before the failures, with 1 coin, so that is what the
    // backup gets.
    EXPECT_EQ(Decode(File("1.0.8") + ".bak")->coinBalance, 1);
    progress::ResetSaveState();
    progress::CheckPreviousRun();
    EXPECT_TRUE(progress::TakeStartNotices().empty()) << "a run that saved in the end left nothing to tell";
}

TEST_F(SaveLoad, ByteArrayRoundTripKeepsEveryStoredField) {
    auto record = Stored("1.0.8");
    auto back = SettingsInfo::FromByteArray(SettingsInfo::ToByteArray(*record));
    ASSERT_TRUE(back);
    EXPECT_TRUE(samples::Differences(*record, *back).empty());
    // Expected to be 0 after decoding, though a fresh record starts with 2. Code that uses a
    // decoded record cannot count on this field being filled.
    EXPECT_EQ(back->difficultyLevel, 0.0f);
}

}  // namespace
