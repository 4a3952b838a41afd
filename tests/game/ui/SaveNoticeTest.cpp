// What start-up found in the save file is told on the main menu, the first
// scene that can show a window, one notice at a time.
#include "MenuFixture.h"

#include "engine/platform/AppInfo.h"
#include "engine/platform/Storage.h"
#include "progress/SaveState.h"
#include "progress/SettingsInfoCodec.h"
#include "ui/SaveNotices.h"

using engine::GameObject;

namespace {

// Writes the files a previous run would have left, boots, and reads the notice windows. Files have
// to be in place before Boot, as the save is read there.
class SaveNoticeTest : public menutest::MenuTest {
protected:
    std::string SaveFile() const { return dataDir() + "/settings." + engine::AppInfo::Version() + ".dat"; }
    // The record carries this device's id and the running version, like one the game had written
    // here itself.
    void PutRecord(const std::string& path, int coins) {
        SettingsInfo s;
        s.DeviceId = engine::DeviceId::Get();
        s.settingsVersion = engine::AppInfo::Version();
        s.coinBalance = coins;
        ASSERT_TRUE(engine::Storage::WriteAtomic(path, progress::EncodeSettings(s)));
    }
    std::string Shown(const std::string& part) {
        GameObject* go = GameObject::Find("WindowCanvas/SaveNoticeWindow1/Panel/" + part);
        if (!go) return "<none>";
        // The lines joined again: at a space, or straight on where a long path was cut.
        std::string t = go->GetComponent<engine::Text>()->text, out;
        size_t start = 0;
        // A line of exactly kLineWidth characters counts as a cut word and is joined without a
        // space; a shorter one was broken at a space, which is put back.
        for (size_t nl; (nl = t.find('\n', start)) != std::string::npos; start = nl + 1)
            out += t.substr(start, nl - start) + (nl - start == SaveNotices::kLineWidth ? "" : " ");
        return out + t.substr(start);
    }
};

TEST_F(SaveNoticeTest, StartUpTellsOfADamagedFileAndOfAPreviousRunThatCouldNotSave) {
    struct Case {
        const char* what;
        bool backup, previousRunUnsaved;
        std::vector<std::pair<std::string, std::string>> notices;  // title, a piece of the text
        int coins;
    };
    // Stops after ".unreadable." because the rest of the name is not known beforehand.
    const std::string aside = "settings." + engine::AppInfo::Version() + ".dat.unreadable.";
    const Case cases[] = {
        {"damaged, with a backup", true, false,
         {{"PROGRESS RESTORED", "Your progress file was damaged; your progress was restored from the last good copy."}},
         55},
        {"damaged, no backup", false, false, {{"NEW RECORD STARTED", "a new record was started"}}, 0},
        {"the previous run could not save", true, true,
         {{"PROGRESS NOT SAVED", "Your last game ended before its progress could be saved (No space left on device"},
          {"PROGRESS RESTORED", aside}},
         55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for all cases, so each one clears the engine, the statics and the data
        // folder itself.
        engine::Runtime::Get().Reset();
        GameManager::ResetStatics();
        std::filesystem::remove_all(dataDir());
        std::filesystem::create_directories(dataDir());
        ASSERT_TRUE(engine::Storage::WriteAtomic(SaveFile(), std::string("cut sho")));
        if (c.backup) PutRecord(SaveFile() + ".bak", 55);
        if (c.previousRunUnsaved) {
            std::string status = "unsaved\n0\nNo space left on device\n";
            // Padded with spaces to 255 characters; the newline added on writing makes it 256.
            status.resize(255, ' ');
            ASSERT_TRUE(engine::Storage::WriteAtomic(progress::StatusFilePath(), status + "\n"));
        }
        Boot();
        EXPECT_EQ(settings().coinBalance, c.coins);
        // Notices queue: Escape closes one and the next frame brings the next, the unsaved run
        // before the restored file. The frame after the loop shows that none is left.
        for (const auto& [title, piece] : c.notices) {
            Frame({});
            ASSERT_EQ(LiveWindows(), std::vector<std::string>{"SaveNoticeWindow1"});
            EXPECT_EQ(Shown("Title"), title);
            EXPECT_NE(Shown("Content/Body").find(piece), std::string::npos) << Shown("Content/Body");
            Key(SDL_SCANCODE_ESCAPE);
        }
        Frame({});
        EXPECT_TRUE(LiveWindows().empty());
    }
}

TEST_F(SaveNoticeTest, TheNewRecordNoticeSaysWhereTheDamagedFileIs) {
    ASSERT_TRUE(engine::Storage::WriteAtomic(SaveFile(), std::string("cut sho")));
    Boot();
    Frame({});
    std::string kept;
    // The kept file is looked up in the folder, since its full name is settled only during
    // start-up.
    for (auto& e : std::filesystem::directory_iterator(dataDir()))
        if (e.path().string().find(".unreadable.") != std::string::npos) kept = e.path().string();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(Shown("Content/Body"), "Your progress file was damaged and there was no good copy, so a new record "
                                     "was started. The damaged file is kept at " + kept + ".");
}

// With width 9, "one two" takes 7 and "three" no longer fits beside it. With width 8 the path
// starts on a line of its own and is cut after every 8 characters, leaving "h." at the end.
TEST(SaveNoticeText, LinesBreakAtSpacesAndLongWordsAreCut) {
    EXPECT_EQ(SaveNotices::Wrap("one two three four", 9), "one two\nthree\nfour");
    EXPECT_EQ(SaveNotices::Wrap("at /a/very/long/path.", 8), "at\n/a/very/\nlong/pat\nh.");
    EXPECT_EQ(SaveNotices::Wrap("", 8), "");
}

}  // namespace
