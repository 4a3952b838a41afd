// What a desktop player expects of the window, through the backend's own
// event pump: F12 screenshots in the pictures folder, the window's place kept
// between runs, silence while minimised.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/SdlBackend.h"
#include "engine/platform/UserFolders.h"
#include "engine/platform/WindowState.h"
#include "support/EngineFixture.h"
#include "support/SdlEvents.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Points HOME and XDG_CONFIG_HOME into the test's folder while alive.
class FakeHome {
public:
    // Creates only .config, where the user-dirs file goes. The pictures folder is left out so that
    // the tests can see it being created.
    explicit FakeHome(const std::string& dir) : home_(dir + "/home") {
        Keep("HOME", home_);
        Keep("XDG_CONFIG_HOME", home_ + "/.config");
        fs::create_directories(home_ + "/.config");
    }
    // Puts each variable back as it was. One that was not set before is unset again, since an
    // empty value would not be the same thing.
    ~FakeHome() {
        for (auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    // Replaces any earlier file, and the stream closes at the end of the statement, so the text is
    // complete before the folder is looked up.
    void UserDirs(const std::string& text) { std::ofstream(home_ + "/.config/user-dirs.dirs") << text; }
    const std::string& home() const { return home_; }

private:
    void Keep(const std::string& name, const std::string& value) {
        const char* v = std::getenv(name.c_str());
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer be valid after the variable changes.
        saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }
    std::string home_;
    // Old values by variable name; nullopt marks a variable that was not set.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class DesktopComforts : public testsupport::EngineTest {
protected:
    void TearDown() override {
        // Muting is shared by the whole program, so a test that ends while minimised must not
        // leave the next one silent.
        AudioSystem::SetMuted(false);
        EngineTest::TearDown();
    }
    // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative
    // number on error. The event waits in the queue until the backend pumps.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
};

TEST_F(DesktopComforts, PicturesFolderFollowsTheUserDirsAndIsCreated) {
    struct Case {
        const char* userDirs;  // null: no user-dirs.dirs
        const char* expected;  // under the fake home
    };
    // Covers no file at all, a plain entry, an entry after a comment and another folder with a
    // space in the name, the bare home folder, and a relative path. The last two are not usable
    // and give the fallback.
    for (Case c : {Case{nullptr, "/Pictures"}, Case{"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/Bilder"},
                   Case{"# xdg-user-dirs\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/My Pictures\"\n", "/My Pictures"},
                   Case{"XDG_PICTURES_DIR=\"$HOME/\"\n", "/Pictures"},  // switched off: the fallback
                   Case{"XDG_PICTURES_DIR=\"relative/path\"\n", "/Pictures"}}) {
        SCOPED_TRACE(c.userDirs ? c.userDirs : "no user-dirs.dirs");
        // Clears what the case before left behind. Otherwise an old user-dirs file could still
        // apply, or an old folder could pass for a newly created one.
        fs::remove_all(dataDir() + "/home");
        // Lives for one round of the loop, so the real variables are back before the next case
        // saves them.
        FakeHome home(dataDir());
        if (c.userDirs) home.UserDirs(c.userDirs);
        std::string err;
        std::string dir = UserFolders::Pictures(&err);
        EXPECT_EQ(dir, home.home() + c.expected) << err;
        EXPECT_TRUE(fs::is_directory(dir));
    }
    // An absolute folder elsewhere is taken as it stands.
    FakeHome home(dataDir());
    // This folder lies beside the fake home and not in it, so the result must be the given path
    // with nothing put in front.
    home.UserDirs("XDG_PICTURES_DIR=\"" + dataDir() + "/shots\"\n");
    EXPECT_EQ(UserFolders::Pictures(), dataDir() + "/shots");
}

TEST_F(DesktopComforts, F12SavesTheFrameIntoThePicturesFolderAndSaysWhere) {
    FakeHome home(dataDir());
    // The identity is shared by the whole program, so it is kept here and put back at the end of
    // the test.
    const AppIdentity before = AppInfo::Identity();
    AppInfo::SetIdentity({"Nabber Ned", "NabberNed", "com.oxlumen.nabberned"});
    SdlBackend backend(SdlBackend::Mode::Window, 64, 48);
    ASSERT_TRUE(backend.ok()) << backend.error();
    LogCapture log;
    // The key press goes through the event queue like a real one. The file is looked for only
    // after the pump has seen the key and a frame has been rendered.
    Push(testsupport::KeyEvent(SDL_SCANCODE_F12, true));
    ASSERT_TRUE(backend.PumpEvents());
    backend.Render();

    const std::string folder = home.home() + "/Pictures";
    ASSERT_TRUE(fs::is_directory(folder));
    std::vector<fs::path> shots;
    for (auto& f : fs::directory_iterator(folder)) shots.push_back(f.path());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].extension(), ".png");
    // Named after the program, which named itself.
    EXPECT_EQ(shots[0].filename().string().rfind("Nabber Ned ", 0), 0u) << shots[0];
    EXPECT_GT(fs::file_size(shots[0]), 0u);
    EXPECT_TRUE(log.Contains("screenshot saved to " + shots[0].string()));
    // The notice shortens the home folder to ~, while the log line above has the full path.
    EXPECT_EQ(backend.notice(), "Screenshot saved to ~/Pictures/" + shots[0].filename().string());

    // A second one in the same second gets a name of its own; holding the key
    // (auto-repeat) takes no more.
    Push(testsupport::KeyEvent(SDL_SCANCODE_F12, false));
    // A release and a new press ask for the second picture; the event after them is marked as a
    // repeat and must be ignored. Rendering twice shows that one press is not served again by the
    // next frame. Together with the first picture that makes two files.
    Push(testsupport::KeyEvent(SDL_SCANCODE_F12, true));
    Push(testsupport::KeyEvent(SDL_SCANCODE_F12, true, true));
    ASSERT_TRUE(backend.PumpEvents());
    backend.Render();
    backend.Render();
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    AppInfo::SetIdentity(before);
}

TEST_F(DesktopComforts, AScreenshotThatCannotBeSavedSaysSo) {
    FakeHome home(dataDir());
    // A plain file already has the folder's name, so creating the folder must fail.
    std::ofstream(home.home() + "/Pictures") << "a file where the folder should be";
    SdlBackend backend(SdlBackend::Mode::Window, 64, 48);
    ASSERT_TRUE(backend.ok()) << backend.error();
    LogCapture log;
    // An empty path is the sign of failure. The reason goes to both the log and the notice.
    EXPECT_EQ(backend.SaveUserScreenshot(), "");
    EXPECT_TRUE(log.Contains("screenshot not saved: cannot create " + home.home() + "/Pictures"));
    EXPECT_EQ(backend.notice().rfind("Screenshot not saved: ", 0), 0u) << backend.notice();
}

TEST_F(DesktopComforts, TheWindowsSizePlaceAndFullscreenAreKeptBetweenRuns) {
    const std::string file = WindowState::FilePath();
    {
        // The inner block ends the first backend before the file is loaded, as leaving the game
        // would.
        SdlBackend first(SdlBackend::Mode::Window, 640, 360);
        ASSERT_TRUE(first.ok()) << first.error();
        first.KeepWindowState(file);  // nothing kept yet: the default place
        SDL_Window* w = SDL_GetWindowFromID(1);
        // SDL counts window ids upwards, so a window opened after others need not have id 1. The
        // loop takes the first id that belongs to a live window.
        for (Uint32 id = 1; id < 100 && !w; ++id) w = SDL_GetWindowFromID(id);
        ASSERT_NE(w, nullptr);
        SDL_SetWindowSize(w, 800, 500);
        SDL_SetWindowPosition(w, 40, 30);
        // Lets the backend take in the new size and place while still windowed. They have to be
        // known before the switch to fullscreen, since they are what must be kept.
        ASSERT_TRUE(first.PumpEvents());
        first.ToggleFullscreen();
        ASSERT_TRUE(first.PumpEvents());
    }
    auto kept = WindowState::Load(file);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->width, 800);  // the windowed size, not the fullscreen one
    EXPECT_EQ(kept->height, 500);
    EXPECT_EQ(kept->x, 40);
    EXPECT_EQ(kept->y, 30);
    EXPECT_TRUE(kept->fullscreen);

    // Turned off so that the second window opens windowed, where its size and place can be
    // compared with the kept ones.
    kept->fullscreen = false;
    ASSERT_TRUE(kept->Save(file));
    // Asks for 640 x 360 again, so a window of 800 x 500 can only come from the kept file.
    SdlBackend second(SdlBackend::Mode::Window, 640, 360);
    ASSERT_TRUE(second.ok());
    second.KeepWindowState(file);
    SDL_Window* w = nullptr;
    for (Uint32 id = 1; id < 100 && !w; ++id) w = SDL_GetWindowFromID(id);
    ASSERT_NE(w, nullptr);
    int x, y, width, height;
    SDL_GetWindowSize(w, &width, &height);
    SDL_GetWindowPosition(w, &x, &y);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 500);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 30);
    // This flag contains the bit of plain fullscreen as well, so a result of zero rules out both
    // kinds.
    EXPECT_EQ(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

TEST_F(DesktopComforts, ABadWindowStateFileIsIgnoredNamingTheField) {
    // The texts have, in order, a width out of range, a missing field, a field of the wrong type
    // and no JSON at all. The last has no field to blame, so the log names the file.
    struct Case {
        const char* text;
        const char* says;
    };
    for (Case c : {Case{R"({"x": 0, "y": 0, "width": 99999999, "height": 500, "fullscreen": false})", "field \"width\""},
                   Case{R"({"x": 0, "y": 0, "width": 800, "height": 500})", "field \"fullscreen\""},
                   Case{R"({"x": "left", "y": 0, "width": 800, "height": 500, "fullscreen": false})", "field \"x\""},
                   Case{"not json", "window.json"}}) {
        SCOPED_TRACE(c.text);
        std::ofstream(WindowState::FilePath()) << c.text;
        LogCapture log;
        EXPECT_FALSE(WindowState::Load(WindowState::FilePath()));
        // The message falls back to an empty text when nothing was logged, because back() on an
        // empty list is undefined.
        EXPECT_TRUE(log.Contains(c.says)) << (log.texts().empty() ? "" : log.texts().back());
    }
    // A huge file is refused before it is read.
    std::ofstream(WindowState::FilePath()) << std::string(10000, ' ') << "{}";
    EXPECT_FALSE(WindowState::Load(WindowState::FilePath()));
}

TEST_F(DesktopComforts, MinimisedTheGameIsSilentAndRestoredItIsHeardAgain) {
    SdlBackend backend(SdlBackend::Mode::Window, 64, 48);
    ASSERT_TRUE(backend.ok()) << backend.error();
    // Takes the events queued by the window's opening out of the way, so that each check below
    // follows from the one event pushed before it.
    ASSERT_TRUE(backend.PumpEvents());
    EXPECT_FALSE(AudioSystem::muted());
    Push(testsupport::WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_TRUE(backend.PumpEvents());
    EXPECT_FALSE(AudioSystem::muted());  // only away from the desktop, not behind another window
    // Minimising is what mutes. The lost focus just before it had to leave the sound on.
    Push(testsupport::WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    ASSERT_TRUE(backend.PumpEvents());
    EXPECT_TRUE(AudioSystem::muted());
    Push(testsupport::WindowEvent(SDL_WINDOWEVENT_RESTORED));
    ASSERT_TRUE(backend.PumpEvents());
    EXPECT_FALSE(AudioSystem::muted());
}

}  // namespace
