#pragma once
// A local game service on a throw-away data folder, with a sign-in window
// the test answers itself.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "progress/SettingsInfo.h"
#include "services/GameServices.h"
#include "services/LocalGameServicesClient.h"
#include "services/SignInPrompt.h"
#include "support/EngineFixture.h"

namespace servicestest {

using namespace Oxlumen::Gaming;

// Keeps the question; the test answers it.
class TestPrompt : public SignInPrompt {
public:
    void Ask(const std::string& suggestedName, std::function<void(std::optional<std::string>)> answer) override {
        ++asked;
        suggested = suggestedName;
        pending = std::move(answer);
    }
    void AskForServer(const std::string& suggestedName, const std::string& serverHost,
                      std::function<void(std::optional<std::string>)> answer) override {
        host = serverHost;
        Ask(suggestedName, std::move(answer));
    }
    void Answer(std::optional<std::string> name) {
        auto a = std::move(pending);
        pending = nullptr;
        ASSERT_TRUE(a) << "no question pending";
        a(std::move(name));
    }
    int asked = 0;
    std::string suggested;
    std::string host;  // the server named, none for an account on this device
    std::function<void(std::optional<std::string>)> pending;
};

class ServicesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameManager::ResetStatics();
        prompt = std::make_shared<TestPrompt>();
        LocalGameServicesClient::SetSignInPrompt(prompt);
        client = std::make_shared<LocalGameServicesClient>();
        GameServices::SetClient(client);
    }
    void TearDown() override {
        GameServices::SetClient(nullptr);
        LocalGameServicesClient::SetSignInPrompt(nullptr);
        LocalGameServicesClient::SetScreens(nullptr);
        client.reset();
        GameManager::ResetStatics();
        EngineTest::TearDown();
    }
    // Signs in through GameServices as the player asking for it, with a name.
    bool SignIn(const std::string& name = "Ned") {
        bool result = false;
        GameServices::Connect(false, [&](bool ok, const std::string&) { result = ok; });
        // A connection may finish without a question, so the name is handed over just when one is
        // waiting. The callback writes to a local, and result stays false if no answer has come by
        // the return.
        if (prompt->pending) prompt->Answer(name);
        return result && GameServices::IsConnected;
    }
    std::vector<std::string> GameLines() const {
        std::vector<std::string> out;
        for (auto& t : log.texts())
            if (t.rfind("OXLUMEN-LOG - ", 0) == 0) out.push_back(t);
        return out;
    }

    engine::ScopedClock clock{engine::DateTime::FromParts(2026, 12, 24, 20, 0, 0)};
    engine::LogCapture log;
    std::shared_ptr<TestPrompt> prompt;
    std::shared_ptr<LocalGameServicesClient> client;
};

}  // namespace servicestest
