#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "foundation/Enumerations.h"
#include "player/InputSource.h"
#include "services/GameServicesConnectEventArgs.h"

class SettingsInfo;

// Controller of the settings scene. Every change goes straight into the
// progress record (or, for this device's own choices, the preferences) and
// takes effect at once; the record is saved when the scene goes away.
class SettingsSceneManager : public engine::Component {
public:
    engine::Ref<engine::Button> easyModeButton, normalModeButton, hardModeButton;
    engine::Ref<engine::Toggle> gameServicesToggle;
    engine::Ref<engine::Toggle> musicToggle, soundEffectsToggle;
    engine::Ref<engine::Slider> musicVolumeSlider, soundEffectsVolumeSlider;
    engine::Ref<engine::Text> connectToGameServicesTitle;
    engine::Ref<engine::GameObject> jumpOnRightObject, jumpOnLeftObject, jumpOnBothObject;
    float difficultyLevelEasy = 1.0f;
    float difficultyLevelNormal = 2.0f;
    float difficultyLevelHard = 3.0f;
    engine::Ref<engine::GameObject> openTesterObject;
    // Linking another device: shown only where the provider can link devices.
    engine::Ref<engine::GameObject> linkDeviceObject, enterCodeObject;

    // This device's choices, kept in the preferences.
    engine::Ref<engine::Toggle> reducedFlashingToggle, fullscreenToggle;
    // The key names, one per rebindable action in KeyBindings::kActions order.
    std::vector<engine::Ref<engine::Text>> keyTexts;
    // Shown while a key is awaited; Escape (or B, or a click on it) cancels.
    engine::Ref<engine::GameObject> keyCapturePanel;
    engine::Ref<engine::Text> keyCaptureText;
    // What the last rebind did ("JUMP: W", "LEFT ALREADY HAS D").
    engine::Ref<engine::Text> keyMessageText;
    // When the level shows its on-screen buttons.
    engine::Ref<engine::Text> onScreenButtonsText;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ChangeDifficultyMode(std::string difficultyMode);
    void OnMusicToggleChanged(bool playMusic);
    void OnSoundEffectsToggleChanged(bool playSoundEffects);
    void OnMusicVolumeSliderChanged(float volume);
    void OnSoundEffectsVolumeSliderChanged(float volume);
    void ControlsMoveLeft();
    void ControlsMoveRight();
    void OnGameServicesToggleChanged(bool connect);
    void ConnectToGameServices();
    void GameServicesConnect(const void* sender, const Oxlumen::Gaming::GameServicesConnectEventArgs& e);
    void DisconnectFromGameServices();
    void OpenMainMenu();
    void OpenTester();
    // The window with this device's code, and the one that takes another's.
    void LinkDevice();
    void EnterLinkCode();
    // The window that chooses the game-services server (any provider).
    void ChooseServer();

    void OnReducedFlashingToggleChanged(bool on);
    void OnFullscreenToggleChanged(bool on);
    // action: "Left", "Right", "Jump", "Up", "Down" or "Pause".
    void RebindKey(std::string action);
    void CancelKeyCapture();
    void ResetKeys();
    // Automatic (from the first touch) -> always -> never -> automatic.
    void CycleOnScreenButtons();

    // The action awaiting a key, or HeroKey::Count.
    HeroKey capturing() const { return capturing_; }
    // Whether the tester scene is offered (the game started with --developer).
    static bool DeveloperMode();

private:
    void SetDifficultyColors(DifficultyMode mode);
    void ShowControls(ControlsType type);
    void SetControls(ControlsType type);
    void ShowKeys();
    void ShowOnScreenButtons();
    void EndCapture(const std::string& message);
    void StopListening();
    void OpenPreviews();

    HeroKey capturing_ = HeroKey::Count;
    int captureFrame_ = -1;
    bool listening_ = false;
};
