// Windows on the real main menu: opening, raising, finding, closing.
#include "MenuFixture.h"

#include "engine/core/Resources.h"
#include "engine/ui/Graphic.h"
#include "foundation/WorldClock.h"

using engine::GameObject;

namespace {

// Opens, raises, finds and closes windows on a booted menu, and checks that the window manager's
// entries agree with the objects on the window canvas. A window's name is its template name
// followed by its id, and opening the same one again raises it. Closing drops the entry at once,
// while the canvas is checked for leftover children only after a further frame. The canvas pointer
// taken in SetUp belongs to the first scene, so a test that loads another scene must look the
// canvas up again.
class WindowManagerTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Boot();
        canvas = GameObject::Find("WindowCanvas");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use canvas
        // unchecked.
        ASSERT_NE(canvas, nullptr);
    }
    GameObject* canvas = nullptr;
};

TEST_F(WindowManagerTest, OpeningAWindowTwiceRaisesTheOneWindowAndSoundsAgain) {
    UIWindow* help = WindowManager::OpenWindow(WindowType::HelpWindow, -1, "Help");
    ASSERT_NE(help, nullptr);
    // The hyphen is the minus sign of the id: "HelpWindow" and -1 give "HelpWindow-1", while an id
    // of 7 would give "HelpWindow7".
    EXPECT_EQ(help->gameObject()->name(), "HelpWindow-1");
    EXPECT_EQ(help->windowName, "HelpWindow-1");
    EXPECT_EQ(help->windowType, WindowType::HelpWindow);
    EXPECT_EQ(help->windowID, -1);
    EXPECT_EQ(help->transform()->parent(), canvas->transform());
    ASSERT_NE(help->windowTitle.get(), nullptr);
    EXPECT_EQ(help->windowTitle->text, "Help");
    EXPECT_EQ(Sounding("Pause"), 1);

    UIWindow* notice = WindowManager::OpenWindow(WindowType::NoInternetConnectionWindow, -1, "NoInternetConnectionWindow");
    EXPECT_EQ(WindowManager::TopMostWindow.get(), notice);
    // Siblings count from 0, so with two windows index 1 is the last place, the one on top.
    EXPECT_EQ(notice->transform()->GetSiblingIndex(), 1);

    // Altered by hand so that a title written again by the next call would show.
    help->windowTitle->SetText("changed");
    EXPECT_EQ(WindowManager::OpenWindow(WindowType::HelpWindow, -1, "Other title"), help);
    EXPECT_EQ(WindowManager::OpenWindowCount(), 2);
    EXPECT_EQ(canvas->transform()->childCount(), 2);
    EXPECT_EQ(help->transform()->GetSiblingIndex(), 1);  // on top again
    EXPECT_EQ(WindowManager::TopMostWindow.get(), help);
    EXPECT_EQ(help->windowTitle->text, "changed");  // the title is not written again
    // One sound for each of the three OpenWindow calls, including the one that only raised a
    // window.
    EXPECT_EQ(Sounding("Pause"), 3);
}

TEST_F(WindowManagerTest, TheHelpButtonOpensAndClosesTheHelpWindow) {
    Press("Canvas/Help");
    ASSERT_NE(WindowManager::FindWindow(-1, WindowType::HelpWindow), nullptr);
    Press("Canvas/Help");
    EXPECT_EQ(WindowManager::FindWindow(-1, WindowType::HelpWindow), nullptr);
    EXPECT_EQ(WindowManager::OpenWindowCount(), 0);
    // The entry is already gone, but the object leaves the canvas only with a frame.
    Frame({});
    EXPECT_EQ(canvas->transform()->childCount(), 0);
    Press("Canvas/Help");
    EXPECT_EQ(LiveWindows(), std::vector<std::string>{"HelpWindow-1"});
}

TEST_F(WindowManagerTest, AWindowDiesWithItsSceneAndOpensAnewOnTheNextCanvas) {
    WindowManager::OpenWindow(WindowType::StoreWindow, -1, "StoreOverlay");
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("SettingsMenuScene"));
    // The entry stays but counts as no window.
    EXPECT_EQ(WindowManager::OpenWindowCount(), 1);
    EXPECT_EQ(WindowManager::FindWindow(-1, WindowType::StoreWindow), nullptr);
    WindowManager::CloseWindow(int64_t{-1}, WindowType::StoreWindow);  // nothing to close
    WindowManager::BringToFront(int64_t{-1}, WindowType::StoreWindow);
    // Still 1: neither call found a live window, and neither removed the entry left from the old
    // scene.
    EXPECT_EQ(WindowManager::OpenWindowCount(), 1);

    UIWindow* again = WindowManager::OpenWindow(WindowType::StoreWindow, -1, "StoreOverlay");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->transform()->parent()->gameObject(), GameObject::Find("WindowCanvas"));
    // The entry of the dead window and that of the new one; LiveWindows below lists just the one
    // that exists.
    EXPECT_EQ(WindowManager::OpenWindowCount(), 2);
    EXPECT_EQ(LiveWindows(), std::vector<std::string>{"StoreWindow-1"});
    WindowManager::CloseAllWindows();
    EXPECT_EQ(WindowManager::OpenWindowCount(), 0);
}

// A window that holds the game lets go when it closes, by its button or from
// code; what else holds the clock (the pause, a time machine) stays.
TEST_F(WindowManagerTest, ClosingAWindowLetsGoOfWhatItHeldAndNothingElse) {
    struct Case {
        const char* what;
        bool paused, timeMachine, byButton;
        // The time scale expected once the window is closed: 0 while paused, otherwise 0.25 under
        // a time machine, otherwise 1. The pause wins when both are set.
        float after;
    } cases[] = {
        {"nothing else", false, false, true, 1.0f},
        {"paused", true, false, true, 0.0f},
        {"under a time machine", false, true, true, 0.25f},
        {"paused under a time machine", true, true, true, 0.0f},
        {"closed from code", false, true, false, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock is shared state, so each case has to start without the pause or time machine
        // of the one before.
        WorldClock::Reset();
        WorldClock::SetPaused(c.paused);
        WorldClock::SetTimeMachine(c.timeMachine);
        UIWindow* hint = WindowManager::OpenWindow(WindowType::TutorialStunWindow, -1, "TutorialStun");
        ASSERT_NE(hint, nullptr);
        // The hold is tied to this window, which is how closing it can release the clock without
        // touching the other causes.
        WorldClock::Hold(hint);
        EXPECT_EQ(engine::Time::timeScale, 0.0f);
        if (c.byButton)
            Press("WindowCanvas/TutorialStunWindow-1/Panel/Close");
        else
            WindowManager::CloseWindow(int64_t{-1}, WindowType::TutorialStunWindow);
        EXPECT_EQ(engine::Time::timeScale, c.after);
        EXPECT_EQ(WindowManager::FindWindow("TutorialStunWindow-1"), nullptr);
        // The sound is checked for the button only; the close from code makes no promise here.
        if (c.byButton) {
            EXPECT_GE(Sounding("Unpause"), 1);
        }
        // Clears the closed window off the canvas before the next case opens one of the same name,
        // which Press looks up by path.
        Frame({});
        EXPECT_EQ(canvas->transform()->childCount(), 0);
    }
}

TEST_F(WindowManagerTest, TheCustomFormIsFoundOnlyAsCustom) {
    // With a fourth argument the third is the template name and the fourth the title. The
    // StoreWindow passed here is not kept: the window is recorded as Custom.
    UIWindow* w = WindowManager::OpenWindow(WindowType::StoreWindow, 7, "HelpWindow", "Custom help");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowType, WindowType::Custom);
    EXPECT_EQ(w->windowName, "HelpWindow7");
    EXPECT_EQ(w->windowTitle->text, "Custom help");
    EXPECT_EQ(WindowManager::FindWindow(7, WindowType::HelpWindow), nullptr);
    EXPECT_EQ(WindowManager::FindWindow(7, WindowType::StoreWindow), nullptr);
    EXPECT_EQ(WindowManager::FindWindow(7, WindowType::Custom), w);
    // The id alone is enough here, whatever the type.
    EXPECT_EQ(WindowManager::FindWindow(int64_t{7}), w);
    // The same name and id bring back the open window, although the first call passed another
    // type.
    EXPECT_EQ(WindowManager::OpenWindow(WindowType::Custom, 7, "HelpWindow", "again"), w);
    EXPECT_EQ(WindowManager::OpenWindowCount(), 1);
}

TEST_F(WindowManagerTest, EveryKeyFindsRaisesAndClosesItsWindow) {
    UIWindow* a = WindowManager::OpenWindow(WindowType::PurchaseSuccessfulWindow, 3, "PurchaseSuccessfulWindow");
    UIWindow* b = WindowManager::OpenWindow(WindowType::NotEnoughCoinsWindow, -1, "NotEnoughCoinsWindow");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(WindowManager::FindWindow("PurchaseSuccessfulWindow3"), a);
    EXPECT_EQ(WindowManager::FindWindow(3, WindowType::PurchaseSuccessfulWindow), a);
    // Id and type must both match; id 3 is open, but as another type.
    EXPECT_EQ(WindowManager::FindWindow(3, WindowType::NotEnoughCoinsWindow), nullptr);

    // The second window opened on top, so the calls below alternate between the two and each has
    // to change the order to pass.
    WindowManager::BringToFront(int64_t{3}, WindowType::PurchaseSuccessfulWindow);
    EXPECT_EQ(WindowManager::TopMostWindow.get(), a);
    WindowManager::BringToFront("NotEnoughCoinsWindow-1");
    EXPECT_EQ(WindowManager::TopMostWindow.get(), b);
    WindowManager::BringToFront(int64_t{3});
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    WindowManager::BringToFront(b);
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);

    WindowManager::CloseWindow(int32_t{3});
    EXPECT_EQ(LiveWindows(), std::vector<std::string>{"NotEnoughCoinsWindow-1"});
    WindowManager::CloseWindow("NotEnoughCoinsWindow-1");
    EXPECT_EQ(WindowManager::OpenWindowCount(), 0);
    WindowManager::CloseWindow(b);  // already closed: nothing happens
    WindowManager::CloseWindow(nullptr);
    EXPECT_EQ(WindowManager::OpenWindowCount(), 0);
}

TEST_F(WindowManagerTest, CloseAllWindowsClosesEveryOne) {
    // Three different types are needed for three windows, since opening one type twice with the
    // same id only raises it.
    for (WindowType t : {WindowType::HelpWindow, WindowType::StoreWindow, WindowType::DailyRewardAcceptedWindow})
        ASSERT_NE(WindowManager::OpenWindow(t, -1, "x"), nullptr);
    EXPECT_EQ(WindowManager::OpenWindowCount(), 3);
    WindowManager::CloseAllWindows();
    EXPECT_EQ(WindowManager::OpenWindowCount(), 0);
    Frame({});
    EXPECT_EQ(canvas->transform()->childCount(), 0);
}

TEST_F(WindowManagerTest, EveryWindowTypeHasATemplateWithACloseButton) {
    // The values are listed by hand, so a new window type is not covered until its number is added
    // here.
    for (int v : {1, 2, 3, 4, 100, 101, 102, 103, 104, 105, 501, 502, 1000, 1001, 1002, 1004, 1005, 1009}) {
        auto type = static_cast<WindowType>(v);
        SCOPED_TRACE(engine::EnumName(type));
        UIWindow* w = WindowManager::OpenWindow(type, -1, "title");
        ASSERT_NE(w, nullptr);
        // Looked up from the window itself, because no frame runs between passes to clear earlier
        // closed windows off the canvas.
        auto* close = w->transform()->Find("Panel/Close");
        ASSERT_NE(close, nullptr);
        close->gameObject()->GetComponent<engine::Button>()->Click();
        EXPECT_EQ(WindowManager::OpenWindowCount(), 0);
    }
}

TEST_F(WindowManagerTest, ADataErrorBuildsNoWindow) {
    EXPECT_EQ(WindowManager::OpenWindow(WindowType::Custom, -1, "NoSuchWindow", "x"), nullptr);
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("Bootstrap"));  // a scene without a window canvas
    // This type does have a template, so the null result comes from the scene without a canvas.
    EXPECT_EQ(WindowManager::OpenWindow(WindowType::HelpWindow, -1, "Help"), nullptr);
    EXPECT_EQ(WindowManager::OpenWindowCount(), 0);
    bool named = false;
    // Only the resource path has to appear in some log line; the wording around it is free to
    // change.
    for (auto& t : log.texts()) named |= t.find("Windows/NoSuchWindow") != std::string::npos;
    EXPECT_TRUE(named);
}

}  // namespace
