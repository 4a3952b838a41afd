// The gates ask the active provider whether it can be reached: the local one
// always can, without the internet; a network one goes by the probe.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ServicesFixture.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Preferences.h"
#include "foundation/DontDestroyObject.h"
#include "services/Connectivity.h"

namespace {

using namespace servicestest;
using Oxlumen::Networking::Connectivity;

class ReachabilityTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        Connectivity::SetProbe([this](const std::string&) {
            ++probes;
            while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return internet.load();
        });
    }
    void TearDown() override {
        Connectivity::SetProbe(nullptr);
        ServicesTest::TearDown();
    }
    std::atomic<int> probes{0};
    std::atomic<bool> internet{false};
    // Keeps the probe running, so a fast one cannot answer the first call.
    std::atomic<bool> hold{false};
};

// Stands for a provider that needs the network.
class NetworkClient : public IGameServicesClient {
public:
    void Initialize(bool) override {}
    void Authenticate(SignInInteractivity, std::function<void(SignInStatus)> done) override { done(SignInStatus::Success); }
    void SignOut() override {}
};

TEST_F(ReachabilityTest, LocalProviderIsReachableOfflineWithoutAProbe) {
    EXPECT_TRUE(GameServices::IsReachable());
    EXPECT_TRUE(GameServices::IsReachableAtStartUp());
    EXPECT_EQ(probes, 0);
}

TEST_F(ReachabilityTest, NetworkProviderGoesByTheProbe) {
    GameServices::SetClient(std::make_shared<NetworkClient>());
    internet = true;
    hold = true;
    EXPECT_FALSE(GameServices::IsReachable());  // nothing known yet; the probe starts
    hold = false;
    ASSERT_TRUE(Connectivity::WaitForProbe(10));
    EXPECT_TRUE(GameServices::IsReachable());
    EXPECT_EQ(probes, 1);
    Connectivity::Reset();
    internet = false;
    EXPECT_FALSE(GameServices::IsReachableAtStartUp());
}

TEST_F(ReachabilityTest, ReturningPlayerSignsInSilentlyAtStartUpWithoutInternet) {
    ASSERT_TRUE(SignIn("Ned"));
    GameServices::Disconnect();
    GameManager::EnsureGameData().settingsInfo->SaveSettings();  // not a first start
    GameManager::ResetStatics();
    engine::Preferences::SetInt("OptedInGameServices", 1);
    auto* go = engine::NewObject("GameManager");
    go->AddComponent<GameManager>();
    go->AddComponent<MusicManager>();
    go->AddComponent<SoundManager>();
    go->AddComponent<DontDestroyObject>();
    EXPECT_TRUE(GameServices::IsConnected);
    EXPECT_EQ(client->playerName(), "Ned");
    EXPECT_EQ(prompt->asked, 1);  // only the first sign-in asked
    EXPECT_EQ(probes, 0);
}

}  // namespace
