/*
 * Shows the player's settings and carries each change back to where it is kept. Awake fills the
 * controls from the settings record and the device's own preferences. After that the handlers
 * registered at the end change the record, which OnDisable saves, while keys and device choices go
 * straight to their own setters. Connecting to the game services waits for one answer, tracked by
 * listening_. Rebinding a key runs over several frames: RebindKey sets capturing_, Update waits
 * for a key, and EndCapture clears it.
 */
#include "ui/SettingsSceneManager.h"

#include <SDL_scancode.h>

#include <cctype>
#include <exception>

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Window.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "player/KeyBindings.h"
#include "player/OnScreenControls.h"
#include "progress/GamePreferences.h"
#include "progress/SettingsInfo.h"
#include "services/GameServices.h"
#include "ui/DeviceLinkWindows.h"
#include "ui/ServerAddressWindow.h"
#include "ui/UIWindow.h"
#include "ui/WindowManager.h"

using Oxlumen::Gaming::GameServicesConnectEventArgs;

namespace {

// The toggle's caption on this build: the services are not the phone platform's.
constexpr const char* kConnectTitle = "CONNECT TO GAME SERVICES";

// Null until the game data and its record exist, so the handlers check it each time. Awake is the
// one place that creates the data instead.
SettingsInfo* Settings() { return GameManager::gameData ? GameManager::gameData->settingsInfo.get() : nullptr; }

void Recolor(engine::Button* button, bool selected) {
    if (button) button->SetNormalColor(selected ? Globals::SelectedButtonColor : Globals::UnselectedButtonColor);
}

// The layout arrows compute with the enum's number, so they first make sure that it is one of the
// three known layouts.
bool ValidLayout(ControlsType t) {
    return t == ControlsType::JumpOnRight || t == ControlsType::JumpOnLeft || t == ControlsType::JumpOnBoth;
}

// Matches the action's name exactly, including case. HeroKey::Count stands for no action, here as
// well as in capturing_.
HeroKey ActionNamed(const std::string& name) {
    if (name == "Left") return HeroKey::Left;
    if (name == "Right") return HeroKey::Right;
    if (name == "Jump") return HeroKey::Space;
    if (name == "Up") return HeroKey::Up;
    if (name == "Down") return HeroKey::Down;
    if (name == "Pause") return HeroKey::Escape;
    return HeroKey::Count;
}

std::string Upper(std::string s) {
    // toupper is defined only for values an unsigned char can hold (and EOF), and a plain char may
    // be negative; hence the cast.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

NABBER_STARTUP {
    engine::CommandLine::AddOption({"--developer", "", "offer the tester scene of the game services in the settings", nullptr});
    engine::CommandLine::AddOption({"--preview-link-code", "CODE",
                                    "with --developer: the settings open the linking window showing CODE, to look at it",
                                    nullptr});
    engine::CommandLine::AddOption({"--preview-enter-code", "TEXT",
                                    "with --developer: the settings open the window that takes a code, TEXT typed",
                                    nullptr});
    engine::CommandLine::AddOption({"--preview-server-address", "TEXT",
                                    "with --developer: the settings open the window that chooses the server, TEXT typed",
                                    nullptr});
}

bool SettingsSceneManager::DeveloperMode() { return engine::CommandLine::Has("--developer"); }

void SettingsSceneManager::Awake() {
    SettingsInfo* s = Settings();
    // The record is used below without another check, so EnsureGameData must leave one in place.
    if (!s) s = GameManager::EnsureGameData().settingsInfo.get();
    // Set from the record; a control whose initial state differs counts it
    // as a change, so its handler runs once here.
    if (auto* t = gameServicesToggle.get()) t->SetIsOn(s->optedInGameServicesCloud());
    // If this changes the toggle, OnMusicToggleChanged runs at once and writes the same value back
    // to the record, so nothing is lost by filling the controls from it.
    if (auto* t = musicToggle.get()) t->SetIsOn(s->playMusic);
    if (auto* t = soundEffectsToggle.get()) t->SetIsOn(s->playSoundEffects);
    if (auto* sl = musicVolumeSlider.get()) sl->SetValue(s->musicVolume);
    if (auto* sl = soundEffectsVolumeSlider.get()) sl->SetValue(s->soundEffectsVolume);
    SetDifficultyColors(s->difficultyMode);
    // ShowControls rather than SetControls: showing the layout must not write to the record.
    ShowControls(s->controlsType);
    if (auto* title = connectToGameServicesTitle.get()) title->SetText(kConnectTitle);
    // A developer screen: offered only to a game started with --developer.
    if (auto* tester = openTesterObject.get()) tester->SetActive(DeveloperMode());
    // Only a provider that keeps players on a server can link devices.
    const bool linking = Oxlumen::Gaming::GameServices::Client().CanLinkDevices() ||
                         (DeveloperMode() && (engine::CommandLine::Has("--preview-link-code") ||
                                              engine::CommandLine::Has("--preview-enter-code")));
    // Linking needs a provider that supports it, but the two linking previews also show these
    // entries, so that they can be looked at with any provider. The server preview has no part in
    // this, as choosing a server is not linking.
    if (auto* g = linkDeviceObject.get()) g->SetActive(linking);
    if (auto* g = enterCodeObject.get()) g->SetActive(linking);

    // This device's choices are shown as they are; nothing needs applying.
    if (auto* t = reducedFlashingToggle.get()) t->SetIsOnWithoutNotify(GamePreferences::reducedFlashing());
    // SetIsOn would run the handler and set the display mode again just because the screen was
    // opened.
    if (auto* t = fullscreenToggle.get()) t->SetIsOnWithoutNotify(GamePreferences::fullscreen());
    ShowKeys();
    ShowOnScreenButtons();
    // A volume whose sound is off cannot be moved, and looks it.
    if (auto* sl = musicVolumeSlider.get()) sl->SetInteractable(s->playMusic);
    // Needed besides the toggle handlers: those run during Awake only if the toggle changed, so a
    // toggle that already matched the record would leave its slider unset.
    if (auto* sl = soundEffectsVolumeSlider.get()) sl->SetInteractable(s->playSoundEffects);
}

void SettingsSceneManager::Start() {
    if (GameManager::musicManager) GameManager::musicManager->PlayMusicClip(MusicType::MainMenu);
    // This check is what makes the preview options do nothing without --developer.
    if (DeveloperMode()) OpenPreviews();
}

// Each option is looked at on its own, so several previews can open in one start. A window that
// does not open, or lacks the expected content, is passed over.
void SettingsSceneManager::OpenPreviews() {
    // ShowCode displays the given text, where LinkDevice calls Request on the same window.
    if (auto code = engine::CommandLine::Value("--preview-link-code")) {
        UIWindow* w = WindowManager::OpenWindow(WindowType::Custom, -1, devicelink::kCodeWindow, "LINK DEVICE");
        if (auto* content = w ? w->gameObject()->GetComponentInChildren<LinkCodeWindow>() : nullptr)
            content->ShowCode(*code);
    }
    if (auto text = engine::CommandLine::Value("--preview-enter-code")) {
        UIWindow* w = WindowManager::OpenWindow(WindowType::Custom, -1, devicelink::kEnterWindow, "ENTER CODE");
        if (auto* content = w ? w->gameObject()->GetComponentInChildren<EnterCodeWindow>() : nullptr)
            if (auto* field = content->codeField.get()) field->SetText(*text);
    }
    if (auto text = engine::CommandLine::Value("--preview-server-address")) {
        UIWindow* w = WindowManager::OpenWindow(WindowType::Custom, -1, serveraddress::kWindow, serveraddress::kTitle);
        // Works whether or not the window's Start has run: Start leaves a field with text alone,
        // and this replaces an address it has already filled in.
        if (auto* content = w ? w->gameObject()->GetComponentInChildren<ServerAddressWindow>() : nullptr)
            if (auto* field = content->addressField.get()) field->SetText(*text);
    }
}

void SettingsSceneManager::OnDisable() {
    // The one place where this class saves the record. The handlers change it in memory, so
    // dragging a slider does not save at every step, and leaving the scene keeps all changes
    // together.
    if (SettingsInfo* s = Settings()) s->SaveSettings();
}

void SettingsSceneManager::OnDestroy() {
    // A connection attempt that never reports back (already connected) must
    // not call into a scene that is gone.
    StopListening();
}

// Sets the mode together with its level, which comes from a field of this component. The two must
// stay in step, so a new mode needs a name here, a level field and a button in
// SetDifficultyColors.
void SettingsSceneManager::ChangeDifficultyMode(std::string difficultyMode) {
    SettingsInfo* s = Settings();
    if (!s) return;
    DifficultyMode mode = DifficultyMode::Normal;
    if (difficultyMode == "Easy") {
        mode = DifficultyMode::Easy;
        s->difficultyLevel = difficultyLevelEasy;
    } else if (difficultyMode == "Normal") {
        s->difficultyLevel = difficultyLevelNormal;
    } else if (difficultyMode == "Hard") {
        mode = DifficultyMode::Hard;
        s->difficultyLevel = difficultyLevelHard;
    }
    s->difficultyMode = mode;
    // The player's own choice: a run's mode given on the command line no longer stands in for it.
    s->savedDifficultyMode.reset();
    SetDifficultyColors(mode);
}

void SettingsSceneManager::SetDifficultyColors(DifficultyMode mode) {
    // For an unknown mode the colours stay as they are; without this check all three buttons would
    // look unselected.
    if (mode != DifficultyMode::Easy && mode != DifficultyMode::Normal && mode != DifficultyMode::Hard) return;
    Recolor(easyModeButton.get(), mode == DifficultyMode::Easy);
    Recolor(normalModeButton.get(), mode == DifficultyMode::Normal);
    Recolor(hardModeButton.get(), mode == DifficultyMode::Hard);
}

// The record and the slider follow the toggle even when there is no music manager; only playing
// and stopping need one.
void SettingsSceneManager::OnMusicToggleChanged(bool playMusic) {
    if (SettingsInfo* s = Settings()) s->playMusic = playMusic;
    if (auto* sl = musicVolumeSlider.get()) sl->SetInteractable(playMusic);
    if (!GameManager::musicManager) return;
    if (playMusic) GameManager::musicManager->PlayMusicClip(MusicType::MainMenu);
    else GameManager::musicManager->StopMusicClip();
}

// Nothing is started or stopped here, unlike with music: the choice only goes into the record.
void SettingsSceneManager::OnSoundEffectsToggleChanged(bool playSoundEffects) {
    if (SettingsInfo* s = Settings()) s->playSoundEffects = playSoundEffects;
    if (auto* sl = soundEffectsVolumeSlider.get()) sl->SetInteractable(playSoundEffects);
}

// The manager gets the volume at once, so the player hears the change while dragging, and the
// record gets it for saving.
void SettingsSceneManager::OnMusicVolumeSliderChanged(float volume) {
    if (GameManager::musicManager) GameManager::musicManager->SetVolume(volume);
    if (SettingsInfo* s = Settings()) s->musicVolume = volume;
}

void SettingsSceneManager::OnSoundEffectsVolumeSliderChanged(float volume) {
    if (GameManager::soundManager) GameManager::soundManager->SetVolume(volume);
    if (SettingsInfo* s = Settings()) s->soundEffectsVolume = volume;
}

// Comparing each object with the same type leaves at most one picture active. A value outside the
// three hides them all.
void SettingsSceneManager::ShowControls(ControlsType type) {
    if (auto* g = jumpOnRightObject.get()) g->SetActive(type == ControlsType::JumpOnRight);
    if (auto* g = jumpOnLeftObject.get()) g->SetActive(type == ControlsType::JumpOnLeft);
    if (auto* g = jumpOnBothObject.get()) g->SetActive(type == ControlsType::JumpOnBoth);
}

void SettingsSceneManager::SetControls(ControlsType type) {
    if (SettingsInfo* s = Settings()) s->controlsType = type;
    ShowControls(type);
}

// Steps one layout back in a ring of three. Adding 2 does the work of subtracting 1 without going
// below zero, where % would give a negative result: 0 becomes 2, 2 becomes 1 and 1 becomes 0. The
// layouts must keep the values 0 to 2 for this to hold.
void SettingsSceneManager::ControlsMoveLeft() {
    SettingsInfo* s = Settings();
    if (!s || !ValidLayout(s->controlsType)) return;
    // JumpOnBoth -> JumpOnLeft -> JumpOnRight -> JumpOnBoth
    SetControls(static_cast<ControlsType>((static_cast<int>(s->controlsType) + 2) % 3));
}

// The same ring forwards: 0 becomes 1, 1 becomes 2, and 2 becomes 3 % 3 = 0.
void SettingsSceneManager::ControlsMoveRight() {
    SettingsInfo* s = Settings();
    if (!s || !ValidLayout(s->controlsType)) return;
    // JumpOnBoth -> JumpOnRight -> JumpOnLeft -> JumpOnBoth
    SetControls(static_cast<ControlsType>((static_cast<int>(s->controlsType) + 1) % 3));
}

// Records the opt-in first and then acts on it. Switching on while the services are out of reach
// passes through here twice: the first call stores true and shows the window, then resets the
// toggle, and the second call stores false and disconnects. The record and the toggle so end up
// agreeing.
void SettingsSceneManager::OnGameServicesToggleChanged(bool connect) {
    if (SettingsInfo* s = Settings()) s->set_optedInGameServicesCloud(connect);
    if (!connect) {
        GameManager::DisconnectFromGameServices();
        return;
    }
    // The active provider decides whether the internet is needed; the local
    // one never needs it.
    if (Oxlumen::Gaming::GameServices::IsReachable()) {
        ConnectToGameServices();
    } else {
        GameManager::ShowNoInternetConnectionWindow();
        // Switching back off runs this handler again, which clears the opt-in.
        if (auto* t = gameServicesToggle.get()) t->SetIsOn(false);
    }
}

void SettingsSceneManager::ConnectToGameServices() {
    try {
        // The listener is added before the attempt starts, so an answer given during the call is
        // not missed. The flag keeps a second attempt from adding it twice, which would handle one
        // answer two times.
        if (!listening_) {
            GameManager::gameServicesConnect.Add({this, &SettingsSceneManager::GameServicesConnect});
            listening_ = true;
        }
        GameManager::ConnectToGameServices(false);
    } catch (const std::exception& e) {
        // The listener stays added after an exception. listening_ is still true, so the next
        // attempt uses it again, and OnDestroy removes it at the latest.
        engine::Log::Info(std::string("OXLUMEN-LOG - ") + e.what());
    }
}

// Handles the answer to the attempt. After a failure, switching the toggle off runs its handler,
// which also clears the opt-in and disconnects. StopListening then removes this listener while its
// event is still being raised, so the event must allow that.
void SettingsSceneManager::GameServicesConnect(const void*, const GameServicesConnectEventArgs& e) {
    if (!e.ConnectedSuccesfully)
        if (auto* t = gameServicesToggle.get()) t->SetIsOn(false);
    // One attempt only.
    StopListening();
}

// Can be called any number of times: after an answer has removed the listener, the call from
// OnDestroy does nothing. The pair passed to Remove must be the same object and method that were
// added.
void SettingsSceneManager::StopListening() {
    if (!listening_) return;
    GameManager::gameServicesConnect.Remove({this, &SettingsSceneManager::GameServicesConnect});
    listening_ = false;
}

void SettingsSceneManager::DisconnectFromGameServices() { GameManager::DisconnectFromGameServices(); }

void SettingsSceneManager::OpenMainMenu() {
    if (GameManager::soundManager) GameManager::soundManager->PlayAudioClip(AudioType::Unpause);
    engine::Runtime::Get().LoadScene("MainMenuScene");
}

void SettingsSceneManager::OpenTester() { engine::Runtime::Get().LoadScene("TesterScene"); }

void SettingsSceneManager::LinkDevice() {
    UIWindow* w = WindowManager::OpenWindow(WindowType::Custom, -1, devicelink::kCodeWindow, "LINK DEVICE");
    if (auto* content = w ? w->gameObject()->GetComponentInChildren<LinkCodeWindow>() : nullptr) content->Request();
}

void SettingsSceneManager::EnterLinkCode() {
    WindowManager::OpenWindow(WindowType::Custom, -1, devicelink::kEnterWindow, "ENTER CODE");
}

void SettingsSceneManager::ChooseServer() {
    WindowManager::OpenWindow(WindowType::Custom, -1, serveraddress::kWindow, serveraddress::kTitle);
}

// Device choices go through GamePreferences and not the record, so OnDisable has no part in
// keeping them.
void SettingsSceneManager::OnReducedFlashingToggleChanged(bool on) { GamePreferences::set_reducedFlashing(on); }

void SettingsSceneManager::OnFullscreenToggleChanged(bool on) { GamePreferences::set_fullscreen(on); }

void SettingsSceneManager::CycleOnScreenButtons() {
    // Goes round the three modes: 0, 1, 2, then 3 % 3 = 0 again. A fourth mode would need a new
    // divisor to be reached.
    OnScreenControls::set_mode(static_cast<OnScreenControls::Mode>((static_cast<int>(OnScreenControls::mode()) + 1) % 3));
    ShowOnScreenButtons();
}

void SettingsSceneManager::ShowOnScreenButtons() {
    if (auto* t = onScreenButtonsText.get())
        t->SetText(std::string("SHOW THEM\n") + OnScreenControls::ModeTitle(OnScreenControls::mode()));
}

// ---- the desktop keys ----

void SettingsSceneManager::ShowKeys() {
    // keyTexts runs parallel to KeyBindings::kActions, so the texts must be listed in that order.
    // i also advances past an empty entry, so one missing text does not shift the others, and a
    // list that is too short leaves the remaining actions unshown.
    size_t i = 0;
    for (HeroKey action : KeyBindings::kActions) {
        if (i < keyTexts.size())
            if (auto* t = keyTexts[i].get()) t->SetText(Upper(KeyBindings::KeyName(KeyBindings::Scancode(action))));
        ++i;
    }
}

void SettingsSceneManager::RebindKey(std::string action) {
    HeroKey key = ActionNamed(action);
    // An unknown name leaves everything as it was, including a capture already running.
    if (key == HeroKey::Count) {
        engine::Log::Warning("SettingsSceneManager: no key action named \"" + action + "\"");
        return;
    }
    // From here Update treats key presses as the answer. The panel is switched on before this call
    // ends, because Update takes an inactive panel for a cancelled capture.
    capturing_ = key;
    captureFrame_ = engine::Input::frame();
    if (auto* t = keyCaptureText.get())
        t->SetText(std::string("PRESS THE KEY FOR ") + KeyBindings::ActionTitle(key) + "\n\nESCAPE CANCELS");
    if (auto* panel = keyCapturePanel.get()) panel->SetActive(true);
}

void SettingsSceneManager::CancelKeyCapture() { EndCapture(""); }

// Every way out of a capture comes through here: a key taken or refused, a cancel and a reset. The
// empty text of a cancel also wipes the message left by an earlier attempt. ShowKeys runs each
// time, as the bindings may have changed.
void SettingsSceneManager::EndCapture(const std::string& message) {
    capturing_ = HeroKey::Count;
    if (auto* panel = keyCapturePanel.get()) panel->SetActive(false);
    if (auto* t = keyMessageText.get()) t->SetText(message);
    ShowKeys();
}

void SettingsSceneManager::Update() {
    // F11, the window manager or the page may switch it meanwhile.
    if (auto* t = fullscreenToggle.get()) {
        const bool full = GamePreferences::fullscreen();
        // Without notice, since the display has already switched; the handler would only set the
        // same mode again.
        if (t->isOn != full) t->SetIsOnWithoutNotify(full);
    }
    if (capturing_ == HeroKey::Count) return;
    // With no panel set, the capture still works and only the check for a closed panel falls away.
    engine::GameObject* panel = keyCapturePanel.get();
    // Escape or B closed the panel through the menu keys: cancelled.
    if (panel && !panel->activeSelf()) {
        EndCapture("");
        return;
    }
    // The key or click that opened the panel is not the answer.
    if (engine::Input::frame() == captureFrame_) return;
    // Goes through the scancodes in rising order and takes the first one that went down in this
    // frame. If A (4) and B (5) go down together, A is the answer.
    for (int sc = SDL_SCANCODE_UNKNOWN + 1; sc < SDL_NUM_SCANCODES; ++sc) {
        if (!engine::Input::GetKeyDown(sc)) continue;
        // Left to the menu keys, which close the panel.
        if (sc == SDL_SCANCODE_ESCAPE) return;
        const std::string title = KeyBindings::ActionTitle(capturing_);
        const std::string name = Upper(KeyBindings::KeyName(sc));
        // Asked before Bind, so it names the action that held the key before the attempt.
        const HeroKey owner = KeyBindings::ActionOf(sc);
        if (KeyBindings::Bind(capturing_, sc)) {
            EndCapture(title + ": " + name);
        } else if (owner != HeroKey::Count) {
            EndCapture(name + " IS ALREADY " + KeyBindings::ActionTitle(owner));
        } else {
            // Bind refused the key although no action holds it, so the message cannot name an
            // owner.
            EndCapture(name + " IS KEPT BY THE GAME");
        }
        return;
    }
}

void SettingsSceneManager::ResetKeys() {
    KeyBindings::ResetToDefaults();
    // Used here for its refresh and message, although a capture need not be running; if one is, it
    // ends.
    EndCapture("KEYS RESET");
}

// Ties strings to the members they reach. Each string stands apart from the C++ name, so renaming
// a member leaves it as it is. An action that takes text, such as RebindKey or
// ChangeDifficultyMode, depends on the exact words its method compares with.
NABBER_COMPONENT(SettingsSceneManager, "SettingsSceneManager") {
    t.Field("easyModeButton", &SettingsSceneManager::easyModeButton)
        .Field("normalModeButton", &SettingsSceneManager::normalModeButton)
        .Field("hardModeButton", &SettingsSceneManager::hardModeButton)
        .Field("gameServicesToggle", &SettingsSceneManager::gameServicesToggle)
        .Field("musicToggle", &SettingsSceneManager::musicToggle)
        .Field("soundEffectsToggle", &SettingsSceneManager::soundEffectsToggle)
        .Field("musicVolumeSlider", &SettingsSceneManager::musicVolumeSlider)
        .Field("soundEffectsVolumeSlider", &SettingsSceneManager::soundEffectsVolumeSlider)
        .Field("connectToGameServicesTitle", &SettingsSceneManager::connectToGameServicesTitle)
        .Field("jumpOnRightObject", &SettingsSceneManager::jumpOnRightObject)
        .Field("jumpOnLeftObject", &SettingsSceneManager::jumpOnLeftObject)
        .Field("jumpOnBothObject", &SettingsSceneManager::jumpOnBothObject)
        .Field("difficultyLevelEasy", &SettingsSceneManager::difficultyLevelEasy)
        .Field("difficultyLevelNormal", &SettingsSceneManager::difficultyLevelNormal)
        .Field("difficultyLevelHard", &SettingsSceneManager::difficultyLevelHard)
        .Field("openTesterObject", &SettingsSceneManager::openTesterObject)
        .Field("linkDeviceObject", &SettingsSceneManager::linkDeviceObject)
        .Field("enterCodeObject", &SettingsSceneManager::enterCodeObject)
        .Field("reducedFlashingToggle", &SettingsSceneManager::reducedFlashingToggle)
        .Field("fullscreenToggle", &SettingsSceneManager::fullscreenToggle)
        .Field("keyTexts", &SettingsSceneManager::keyTexts)
        .Field("keyCapturePanel", &SettingsSceneManager::keyCapturePanel)
        .Field("keyCaptureText", &SettingsSceneManager::keyCaptureText)
        .Field("keyMessageText", &SettingsSceneManager::keyMessageText)
        .Field("onScreenButtonsText", &SettingsSceneManager::onScreenButtonsText)
        .Action("ChangeDifficultyMode", &SettingsSceneManager::ChangeDifficultyMode)
        .Action("OnMusicToggleChanged", &SettingsSceneManager::OnMusicToggleChanged)
        .Action("OnSoundEffectsToggleChanged", &SettingsSceneManager::OnSoundEffectsToggleChanged)
        .Action("OnMusicVolumeSliderChanged", &SettingsSceneManager::OnMusicVolumeSliderChanged)
        .Action("OnSoundEffectsVolumeSliderChanged", &SettingsSceneManager::OnSoundEffectsVolumeSliderChanged)
        .Action("ControlsMoveLeft", &SettingsSceneManager::ControlsMoveLeft)
        .Action("ControlsMoveRight", &SettingsSceneManager::ControlsMoveRight)
        .Action("OnGameServicesToggleChanged", &SettingsSceneManager::OnGameServicesToggleChanged)
        .Action("DisconnectFromGameServices", &SettingsSceneManager::DisconnectFromGameServices)
        .Action("OpenMainMenu", &SettingsSceneManager::OpenMainMenu)
        .Action("OpenTester", &SettingsSceneManager::OpenTester)
        .Action("LinkDevice", &SettingsSceneManager::LinkDevice)
        .Action("EnterLinkCode", &SettingsSceneManager::EnterLinkCode)
        .Action("ChooseServer", &SettingsSceneManager::ChooseServer)
        .Action("OnReducedFlashingToggleChanged", &SettingsSceneManager::OnReducedFlashingToggleChanged)
        .Action("OnFullscreenToggleChanged", &SettingsSceneManager::OnFullscreenToggleChanged)
        .Action("RebindKey", &SettingsSceneManager::RebindKey)
        .Action("CancelKeyCapture", &SettingsSceneManager::CancelKeyCapture)
        .Action("ResetKeys", &SettingsSceneManager::ResetKeys)
        .Action("CycleOnScreenButtons", &SettingsSceneManager::CycleOnScreenButtons);
}
