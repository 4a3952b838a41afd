#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "foundation/Delegate.h"
#include "services/GameServicesConnectEventArgs.h"

class GameData;
class MusicManager;
class SoundManager;

// Starts the game and holds the run's shared state in static fields: the
// record, the level state, the music and sound players. Also owns the
// game-services connection sequence and the two notice windows.
class GameManager : public engine::Component {
public:
    static inline engine::Ref<MusicManager> musicManager;
    static inline engine::Ref<SoundManager> soundManager;
    static inline std::shared_ptr<GameData> gameData;
    // Raised once at the end of every connection attempt that reports back,
    // with no sender. Adding and removing handlers is safe from any thread.
    using GameServicesConnectEvent = Event<const void*, const Oxlumen::Gaming::GameServicesConnectEventArgs&>;
    using GameServicesConnectHandler = GameServicesConnectEvent::Handler;
    static inline GameServicesConnectEvent gameServicesConnect;

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    static void ConnectToGameServices(bool automaticSignIn);
    static void ConnectToGameServicesCallback(bool success, const std::string& status);
    static void DisconnectFromGameServices();
    static void ShowNoInternetConnectionWindow();
    static void ShowGameServicesNotSuccessfulWindow();
    // The same notice saying what went wrong (empty: the window's own words).
    // Where no window can be opened (the start-up scene) it is held, and the
    // main menu shows it with ShowHeldNotices.
    static void ShowGameServicesNotSuccessfulWindow(const std::string& text, const std::string& title);
    static void ShowHeldNotices();

    // Creates GameData when there is none yet; start-up calls it first.
    static GameData& EnsureGameData();
    // Drops all of the game's process-wide state, as a fresh process has it:
    // the record, the save state, the run's counters, the message bus, the
    // clock and pause, the windows, the shop's cart and the services'
    // connection. The engine's runtime is reset apart (engine::Runtime::Reset).
    // Tests call it around each case; a restart of the run calls it before
    // the bootstrap.
    static void ResetStatics();

private:
    struct HeldNotice {
        std::string text, title;
    };
    static inline engine::Ref<GameManager> instance_;
    static inline std::optional<HeldNotice> heldNotice_;
};
