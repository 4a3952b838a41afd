// Choosing the game-services server in the settings: the button with every
// provider, the address kept shown, only web addresses kept, an empty field
// back to this device only, and the next start on the kept server.
#include "MenuFixture.h"

#include <string>
#include <vector>

#include "engine/platform/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Navigation.h"
#include "foundation/Globals.h"
#include "services/LocalGameServicesClient.h"
#include "services/ServicesChoice.h"
#include "ui/ServerAddressWindow.h"

using engine::GameObject;
using Oxlumen::Gaming::GameServices;
using Oxlumen::Gaming::ServicesChoice;

namespace {

// Plays through choosing a server address: the tests open the window with its button, type into
// the field and confirm, then compare the message shown and the preference kept on disk.
// OpenSettings comes first, as it boots the game, then OpenWindow, which needs the settings scene.
// The last test skips the screen and goes from Store to ServicesChoice::Apply, as a new start
// would. The path here ends its window name in -1, which the window carries again after it was
// closed and reopened.
const char* kContent = "WindowCanvas/ServerAddressWindow-1/Panel/Content";

class ServerAddressTest : public menutest::MenuTest {
protected:
    // Connectivity and Globals are static and outlive a test; without this the /healthz address
    // set by Apply would still be the one to probe in the tests that follow.
    void TearDown() override {
        Oxlumen::Networking::Connectivity::Reset();
        Oxlumen::Networking::Connectivity::SetServiceAddress("");
        Oxlumen::Networking::Connectivity::SetReachableHandler(nullptr);
        ::Globals::SaveProgressInCloud = false;
        MenuTest::TearDown();
    }
    // A failed ASSERT in here ends this helper, not the test that called it.
    void OpenSettings() {
        Boot();
        Press("Canvas/Settings");
        Frame({});
        ASSERT_EQ(engine::Runtime::Get().activeSceneName(), "SettingsMenuScene");
    }
    void OpenWindow() {
        Press("Canvas/Server");
        Frame({});
        ASSERT_EQ(LiveWindows(), std::vector<std::string>{"ServerAddressWindow-1"});
    }
    // Null when the window is not open, which TypeAndConfirm checks before it types.
    engine::InputField* Field() {
        GameObject* go = GameObject::Find(std::string(kContent) + "/AddressField");
        return go ? go->GetComponent<engine::InputField>() : nullptr;
    }
    std::string Message() {
        GameObject* go = GameObject::Find(std::string(kContent) + "/Message");
        auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // Types into the field as a player does, then presses OK.
    void TypeAndConfirm(const std::string& typed) {
        ASSERT_NE(Field(), nullptr);
        Field()->SetText("");
        // An empty entry sends no text event, so the clearing above is all that happens to the
        // field.
        if (!typed.empty()) Frame({testsupport::TextEvent(typed.c_str())});
        // The field has to hold the text as typed, outer spaces included, so the trimming seen
        // later is done by the confirmation.
        ASSERT_EQ(Field()->text(), typed);
        Press(std::string(kContent) + "/Ok");
        Frame({});
    }
    static std::string Kept() {
        engine::Preferences::Reload();  // what the file holds, not what was cached
        return engine::Preferences::HasKey(ServicesChoice::kPreference)
                   ? engine::Preferences::GetString(ServicesChoice::kPreference)
                   : "<none>";
    }
};

TEST_F(ServerAddressTest, TheButtonIsThereWithEveryProviderAndShowsTheKeptAddress) {
    // Set before the boot inside OpenSettings, so that the whole run has the local provider in
    // place of the fixture's.
    GameServices::SetClient(std::make_shared<Oxlumen::Gaming::LocalGameServicesClient>());
    OpenSettings();
    GameObject* button = GameObject::Find("Canvas/Server");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->activeInHierarchy());
    OpenWindow();
    EXPECT_EQ(Field()->text(), "") << "nothing kept: this device only";
    Press("WindowCanvas/ServerAddressWindow-1/Panel/Close");
    Frame({});

    // Written past the window, so the field can show it only if the preference is read when the
    // window opens.
    ASSERT_TRUE(engine::Preferences::SetString(ServicesChoice::kPreference, "https://scores.example.org"));
    // A tap opens it too.
    const engine::Rect r = engine::LayoutScreenRect(GameObject::Find("Canvas/Server"));
    Click({r.x + r.w / 2, r.y + r.h / 2});
    ASSERT_EQ(LiveWindows(), std::vector<std::string>{"ServerAddressWindow-1"});
    Frame({});
    EXPECT_EQ(Field()->text(), "https://scores.example.org");
}

TEST_F(ServerAddressTest, OnlyWebAddressesAreKeptAndEmptyMeansThisDeviceOnly) {
    OpenSettings();
    OpenWindow();
    struct Case {
        const char* typed;
        const char* message;
        const char* kept;  // the preference afterwards
    };
    const Case cases[] = {
        {"http://192.168.1.20:8080", serveraddress::kNextStart, "http://192.168.1.20:8080"},
        {"file:///etc/passwd", serveraddress::kNotAnAddress, "http://192.168.1.20:8080"},
        {"ftp://x", serveraddress::kNotAnAddress, "http://192.168.1.20:8080"},
        {"javascript:alert(1)", serveraddress::kNotAnAddress, "http://192.168.1.20:8080"},
        {"scores.example.org", serveraddress::kNotAnAddress, "http://192.168.1.20:8080"},
        {"http://a b", serveraddress::kNotAnAddress, "http://192.168.1.20:8080"},
        {"  https://scores.example.org  ", serveraddress::kNextStart, "https://scores.example.org"},
        {"", serveraddress::kNextStart, "<none>"},
        {"https://scores.example.org", serveraddress::kNextStart, "https://scores.example.org"},
        {"   ", serveraddress::kNextStart, "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeAndConfirm(c.typed);
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(Kept(), c.kept);
    }
    // Enter in the field keeps it as OK does.
    Field()->SetText("");
    Frame({testsupport::TextEvent("https://scores.example.org")});
    engine::UINavigation::SetFocus(Field());
    // The last row left no preference, so the address found below comes from this Enter.
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(Kept(), "https://scores.example.org");
    EXPECT_EQ(&GameServices::Client(), services.get()) << "this run keeps its provider";
}

TEST_F(ServerAddressTest, TheNextStartUsesTheKeptServer) {
    // The slash at the end does not survive: Apply gives the address without it, and the probe
    // address has a single slash before healthz.
    EXPECT_EQ(serveraddress::Store("http://127.0.0.1:9/"), serveraddress::kNextStart);
    // Drops the fixture's client, so the one asked below is the one Apply chose.
    GameServices::SetClient(nullptr);
    // As the game starts without --services-url.
    EXPECT_EQ(ServicesChoice::Apply(std::nullopt), "http://127.0.0.1:9");
    EXPECT_TRUE(GameServices::Client().NeedsNetwork());
    EXPECT_TRUE(GameServices::Client().CanLinkDevices());
    EXPECT_EQ(Oxlumen::Networking::Connectivity::ProbeAddress(), "http://127.0.0.1:9/healthz");

    EXPECT_EQ(serveraddress::Store(""), serveraddress::kNextStart);
    GameServices::SetClient(nullptr);
    EXPECT_EQ(ServicesChoice::Apply(std::nullopt), "");
    EXPECT_FALSE(GameServices::Client().NeedsNetwork()) << "the local provider";
}

}  // namespace
