// Linking a second device in the settings: the two buttons only where the
// provider can link devices, the code shown, the typed code claimed as the
// service gave it, the service's reasons shown, and answers that come after
// their window or scene is gone dropped.
#include "MenuFixture.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Navigation.h"
#include "services/LocalGameServicesClient.h"
#include "ui/DeviceLinkWindows.h"

using engine::GameObject;
using Oxlumen::Gaming::GameServices;

namespace {

const char* kCode = "WindowCanvas/LinkCodeWindow-1/Panel/Content";
const char* kEnter = "WindowCanvas/EnterCodeWindow-1/Panel/Content";

// A provider that links devices; its answers come when the test gives them.
class LinkingServices : public menutest::FakeServices {
public:
    bool CanLinkDevices() const override { return true; }
    // The callback is kept and not called, so a request stays open until the test calls it. That
    // lets a test look at the window while it waits, and answer after it has closed.
    void CreateLinkCode(std::function<void(bool, const std::string&)> done) override { creates.push_back(std::move(done)); }
    void ClaimLinkCode(const std::string& code, std::function<void(bool, const std::string&)> done) override {
        claimed.push_back(code);
        claims.push_back(std::move(done));
    }
    // Requests are kept in the order they came. ClaimLinkCode adds to claimed and claims together,
    // so claims[i] is the answer to the code in claimed[i].
    std::vector<std::function<void(bool, const std::string&)>> creates, claims;
    std::vector<std::string> claimed;
};

class DeviceLinkTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        linking = std::make_shared<LinkingServices>();
    }
    void OpenSettings(std::shared_ptr<Oxlumen::Gaming::IGameServicesClient> client) {
        // The client is set before the boot, so that the menus and the settings scene are built
        // with this provider in place and can decide which buttons to show.
        GameServices::SetClient(client);
        Boot();
        Press("Canvas/Settings");
        Frame({});
        ASSERT_EQ(engine::Runtime::Get().activeSceneName(), "SettingsMenuScene");
    }
    // Null when the window is not open, which TypeAndConfirm checks before it types.
    engine::InputField* Field() {
        GameObject* go = GameObject::Find(std::string(kEnter) + "/CodeField");
        return go ? go->GetComponent<engine::InputField>() : nullptr;
    }
    engine::Button* ButtonAt(const std::string& path) {
        GameObject* go = GameObject::Find(path);
        return go ? go->GetComponent<engine::Button>() : nullptr;
    }
    // Types into the field as a player does, then presses OK.
    void TypeAndConfirm(const char* typed) {
        ASSERT_NE(Field(), nullptr);
        // Empties the field first, since typed text would otherwise join what an earlier try left
        // there. The text goes in with a frame of its own, before OK is pressed.
        Field()->SetText("");
        Frame({testsupport::TextEvent(typed)});
        Press(std::string(kEnter) + "/Ok");
        Frame({});
    }
    std::shared_ptr<LinkingServices> linking;
};

TEST_F(DeviceLinkTest, TheButtonsShowOnlyWhereTheProviderCanLinkDevices) {
    struct Case {
        const char* provider;
        // A function and not a ready client, so that it is made in the loop, after the resets, and
        // not while the table is built.
        std::function<std::shared_ptr<Oxlumen::Gaming::IGameServicesClient>()> make;
        bool shown;
    };
    const Case cases[] = {
        {"local", [] { return std::make_shared<Oxlumen::Gaming::LocalGameServicesClient>(); }, false},
        {"without linking", [] { return std::make_shared<menutest::FakeServices>(); }, false},
        {"linking", [this] { return linking; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.provider);
        engine::Runtime::Get().Reset();
        GameManager::ResetStatics();
        OpenSettings(c.make());
        EXPECT_EQ(Shown("Canvas/LinkDevice"), c.shown);
        EXPECT_EQ(Shown("Canvas/EnterCode"), c.shown);
        // The Back button is there with every provider of the table. It shows that the scene was
        // really built, so that two missing buttons mean they were left out and not that nothing
        // was found.
        EXPECT_TRUE(Shown("Canvas/Back"));
    }
}

TEST_F(DeviceLinkTest, LinkDeviceAsksForACodeAndShowsItOrTheReason) {
    OpenSettings(linking);
    // One answer string serves both outcomes, as in the callback: the code if ok, otherwise the
    // reason. A refusal without a reason gets the window's own text, so the player is not left
    // with a blank line.
    struct Case {
        bool ok;
        const char* answer;
        const char* code;     // shown large
        const char* message;  // under it
    };
    const Case cases[] = {
        {true, "ABC123", "ABC123", devicelink::kEnterWithin},
        {false, "NO CONNECTION TO THE SERVER", "", "NO CONNECTION TO THE SERVER"},
        {false, "", "", devicelink::kNoReason},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Cleared for each case, so that the size counts this case's requests alone and creates[0]
        // is the one to answer.
        linking->creates.clear();
        Press("Canvas/LinkDevice");
        Frame({});
        ASSERT_EQ(LiveWindows(), std::vector<std::string>{"LinkCodeWindow-1"});
        ASSERT_EQ(linking->creates.size(), 1u);
        EXPECT_EQ(TextAt(std::string(kCode) + "/Message"), devicelink::kAsking);
        // Asked again while waiting: still the one request.
        Press("Canvas/LinkDevice");
        EXPECT_EQ(linking->creates.size(), 1u);
        linking->creates[0](c.ok, c.answer);
        Frame({});
        EXPECT_EQ(TextAt(std::string(kCode) + "/Code/Text"), c.code);
        EXPECT_EQ(TextAt(std::string(kCode) + "/Message"), c.message);
        // The window is closed before the next case, which expects a new one to be the single live
        // window.
        Press("WindowCanvas/LinkCodeWindow-1/Panel/Close");
        Frame({});
        EXPECT_TRUE(LiveWindows().empty());
    }
}

TEST_F(DeviceLinkTest, EnterCodeClaimsTheTypedCodeCleanedAndShowsTheOutcome) {
    OpenSettings(linking);
    Press("Canvas/EnterCode");
    Frame({});
    ASSERT_EQ(LiveWindows(), std::vector<std::string>{"EnterCodeWindow-1"});

    // Too short: nothing is sent.
    TypeAndConfirm("ab-1");
    EXPECT_TRUE(linking->claimed.empty());
    EXPECT_EQ(TextAt(std::string(kEnter) + "/Message"), devicelink::kCodeTooShort);

    // Lower case, a dash and a space, one too many: the service's six capitals.
    TypeAndConfirm("ab-c 12 3x");
    // Without the dash and the two spaces the text is abc123x; in capitals and cut after six
    // characters it is ABC123.
    ASSERT_EQ(linking->claimed, std::vector<std::string>{"ABC123"});
    EXPECT_EQ(TextAt(std::string(kEnter) + "/Message"), devicelink::kAsking);
    EXPECT_FALSE(ButtonAt(std::string(kEnter) + "/Ok")->IsInteractable());
    // Enter meanwhile claims nothing more.
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(linking->claimed.size(), 1u);

    // A refusal keeps the window open and makes OK work again, so the player can correct the code
    // in place.
    linking->claims[0](false, "THE CODE IS UNKNOWN OR HAS EXPIRED");
    Frame({});
    EXPECT_EQ(TextAt(std::string(kEnter) + "/Message"), "THE CODE IS UNKNOWN OR HAS EXPIRED");
    EXPECT_TRUE(ButtonAt(std::string(kEnter) + "/Ok")->IsInteractable()) << "another try";

    // Enter in the field claims as OK does.
    Field()->SetText("");
    Frame({testsupport::TextEvent("xyz789")});
    // The focus is put on the field, so that Enter goes through the field itself and not through a
    // focused OK button.
    engine::UINavigation::SetFocus(Field());
    Key(SDL_SCANCODE_RETURN);
    ASSERT_EQ(linking->claimed, (std::vector<std::string>{"ABC123", "XYZ789"}));
    linking->claims[1](true, "");
    Frame({});
    EXPECT_EQ(TextAt(std::string(kEnter) + "/Message"), devicelink::kLinked);
    // After a success OK stays off, unlike after a refusal: the device is linked and there is
    // nothing left to claim.
    EXPECT_FALSE(ButtonAt(std::string(kEnter) + "/Ok")->IsInteractable());
}

TEST_F(DeviceLinkTest, KeysAndTouchOpenTheWindowsAndEscapeClosesThem) {
    OpenSettings(linking);
    // The keyboard (and the gamepad's d-pad and A): focus on the button, Enter.
    engine::UINavigation::SetFocus(ButtonAt("Canvas/LinkDevice"));
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(LiveWindows(), std::vector<std::string>{"LinkCodeWindow-1"});
    Key(SDL_SCANCODE_ESCAPE);
    Frame({});
    EXPECT_TRUE(LiveWindows().empty());
    EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "SettingsMenuScene") << "Escape closed the window only";

    // A tap on the button.
    const engine::Rect r = engine::LayoutScreenRect(GameObject::Find("Canvas/EnterCode"));
    Click({r.x + r.w / 2, r.y + r.h / 2});
    EXPECT_EQ(LiveWindows(), std::vector<std::string>{"EnterCodeWindow-1"});
}

TEST_F(DeviceLinkTest, AnAnswerAfterItsWindowOrSceneIsGoneIsDropped) {
    OpenSettings(linking);
    // Both windows waiting, then closed.
    Press("Canvas/LinkDevice");
    Frame({});
    Press("WindowCanvas/LinkCodeWindow-1/Panel/Close");
    Press("Canvas/EnterCode");
    Frame({});
    TypeAndConfirm("ABC123");
    Press("WindowCanvas/EnterCodeWindow-1/Panel/Close");
    Frame({});
    ASSERT_EQ(linking->creates.size(), 1u);
    ASSERT_EQ(linking->claims.size(), 1u);
    // One late success and one late refusal, each after its window has closed. Neither may open a
    // window again or reach for the one that is gone.
    linking->creates[0](true, "QQQ111");
    linking->claims[0](false, "LATE");
    Frame({});
    EXPECT_TRUE(LiveWindows().empty());

    // Both waiting as the player leaves the scene.
    Press("Canvas/LinkDevice");
    Frame({});
    Press("Canvas/EnterCode");
    Frame({});
    TypeAndConfirm("DEF456");
    Press("Canvas/Back");
    Frame({});
    Frame({});
    ASSERT_EQ(engine::Runtime::Get().activeSceneName(), "MainMenuScene");
    ASSERT_EQ(linking->creates.size(), 2u);
    ASSERT_EQ(linking->claims.size(), 2u);
    // Index 1, because the two requests answered above are still in the lists. This time the whole
    // scene has gone, not just the windows.
    linking->creates[1](false, "LATE");
    linking->claims[1](true, "");
    Frame({});
    EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "MainMenuScene");
}

TEST_F(DeviceLinkTest, ALinkedDeviceSignsInAsThePlayerAlsoAfterItsWindowIsGone) {
    // The answer in the window, then one that comes after the player left the settings.
    for (bool windowOpen : {true, false}) {
        SCOPED_TRACE(windowOpen);
        engine::Runtime::Get().Reset();
        GameManager::ResetStatics();
        // The connection, the recorded claims and the provider's signed-in flag outlast one turn
        // of the loop. Left as they were, the second turn would begin connected, and its first
        // claim would not be claims[0].
        GameServices::ForgetConnection();
        linking->claims.clear();
        linking->authenticated = false;
        SettingsInfo(SettingsInfo::ZeroInit{}).set_optedInGameServicesCloud(false);  // a fresh device
        OpenSettings(linking);
        ASSERT_FALSE(GameServices::IsConnected);
        Press("Canvas/EnterCode");
        Frame({});
        TypeAndConfirm("ABC123");
        ASSERT_EQ(linking->claims.size(), 1u);
        // The refusal comes first, to show that an answer alone signs nobody in. The window stays
        // open after it, so the second try is typed into the same field.
        linking->claims[0](false, "CODE NOT VALID OR EXPIRED");
        Frame({});
        EXPECT_FALSE(GameServices::IsConnected) << "a refused code signs nobody in";
        EXPECT_FALSE(GameManager::gameData->settingsInfo->optedInGameServicesCloud());

        TypeAndConfirm("ABC123");
        ASSERT_EQ(linking->claims.size(), 2u);
        // In the second turn the player leaves with the claim still open. The window's part of the
        // answer has nowhere to go, but the sign-in must not depend on the window being there.
        if (!windowOpen) {
            Press("Canvas/Back");
            Frame({});
            Frame({});
            ASSERT_EQ(engine::Runtime::Get().activeSceneName(), "MainMenuScene");
        }
        linking->claims[1](true, "");
        Frame({});
        EXPECT_TRUE(GameServices::IsConnected);
        EXPECT_TRUE(GameManager::gameData->settingsInfo->optedInGameServicesCloud());
    }
}

}  // namespace
