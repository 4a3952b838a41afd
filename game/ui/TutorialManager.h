#pragma once
#include <cstdint>
#include <string>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "ui/WindowType.h"

struct MSG_Stunned;
struct MSG_Slowed;
struct MSG_Adrenaline;
struct MSG_Invisibility;
struct MSG_Poisoned;
struct MSG_Scared;
struct MSG_BulletTime;
struct MSG_GameOver;

// On the level scene. In the tutorial: the start window, a hint window the
// first time the thief meets each kind of hazard or pick-up in this level, and
// one at every game over; each hint freezes the game until its window is
// closed. Outside the tutorial: the help window once at the start of level 1.
class UIWindow;

class TutorialManager : public engine::Component {
public:
    bool showTutorialStun = true;
    bool showTutorialSlow = true;
    bool showTutorialBulletTime = true;
    bool showTutorialSpeedBoost = true;
    bool showTutorialInvisibility = true;
    bool showTutorialPoison = true;
    bool showTutorialScared = true;
    bool showHelp = true;
    // Level 1's help window greets a run of the game once, not every retry.
    static inline bool helpShownThisRun = false;

    void Awake() override;
    void OnDestroy() override;

    void DisplayTutorialWindow(WindowType windowType, int WindowID, const std::string& windowTitle);

    void HandleStun(const MSG_Stunned& message);
    void HandleSlow(const MSG_Slowed& message);
    void HandleSpeedBoost(const MSG_Adrenaline& message);
    void HandleInvisibility(const MSG_Invisibility& message);
    void HandlePoison(const MSG_Poisoned& message);
    void HandleScared(const MSG_Scared& message);
    void HandleBulletTime(const MSG_BulletTime& message);
    void HandleGameOver(const MSG_GameOver& message);

private:
    // The hint of a kind, once per level, only in the tutorial.
    void Hint(bool& flag, WindowType windowType, const char* title);
};
