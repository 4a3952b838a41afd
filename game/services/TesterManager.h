#pragma once
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

// The developer screen of the game services: signs in and runs the saved-game
// operations on a saved game of its own ("test.dat"), never the one the
// progress would use. What the operations log is shown on the screen too.
class TesterManager : public engine::Component {
public:
    static constexpr const char* TestSavedGame = "test.dat";

    // The sign-in's outcome and the latest log lines of the services.
    engine::Ref<engine::Text> statusText;
    engine::Ref<engine::Text> logText;
    int logLines = 12;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Exit();
    void ConnectToSavedGames();
    void OpenSavedGme();
    void SaveGme();

    // The lines on screen, oldest first (tests read them).
    std::string shownLog() const;

private:
    class Sink : public engine::LogSink {
    public:
        void Write(engine::LogLevel level, std::string_view message) override;
        std::deque<std::string> Take();

    private:
        std::mutex mutex_;
        std::deque<std::string> pending_;
    };
    void ShowStatus(const std::string& text);
    void Refresh();

    std::unique_ptr<Sink> sink_;
    std::deque<std::string> shown_;
    // Outlives this component, so a completion that arrives after the scene
    // has gone finds nothing to write to.
    std::shared_ptr<TesterManager*> self_;
};
