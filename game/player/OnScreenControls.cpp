/*
 * Decides whether the level's touch buttons are visible and, on anything but a handheld, shrinks
 * and fades them once. Awake does the restyling and ends in Refresh, which switches the root
 * object only when the wanted state differs from the current one. The choice is read from the
 * preferences each time, so a change through set_mode shows at the next Refresh.
 */
#include "player/OnScreenControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TouchButton.h"

OnScreenControls::Mode OnScreenControls::mode() {
    const int v = engine::Preferences::GetInt(ModeKey, Automatic);
    // A stored number that is no mode, say 7, reads as Automatic, so the cast only ever yields a
    // named value.
    return v == Always || v == Never ? static_cast<Mode>(v) : Automatic;
}

void OnScreenControls::set_mode(Mode m) { engine::Preferences::SetInt(ModeKey, static_cast<int>(m)); }

const char* OnScreenControls::ModeTitle(Mode m) {
    switch (m) {
        case Always: return "ALWAYS";
        case Never: return "NEVER";
        default: return "WHEN TOUCHED";
    }
}

bool OnScreenControls::Wanted() {
    switch (mode()) {
        case Always: return true;
        case Never: return false;
        default: return engine::Input::touchInUse();
    }
}

void OnScreenControls::Awake() {
    engine::GameObject* root = controls.get();
    if (!root) return;
    // The scene lays them out for thumbs; a desktop's mouse or touch screen
    // needs less of the level covered.
    if (!engine::Input::handheld() && !styled_) {
        // The values below are multiplied in place, so a second pass would compound them: 0.7
        // twice gives 0.49.
        styled_ = true;
        for (engine::TouchButton* b : root->GetComponentsInChildren<engine::TouchButton>(true)) {
            if (auto* r = b->GetComponent<engine::UIRect>()) {
                r->sizeDelta = r->sizeDelta * desktopScale;
                r->anchoredPosition = r->anchoredPosition * desktopScale;
            }
            for (engine::Graphic* g : b->gameObject()->GetComponentsInChildren<engine::Graphic>(true)) {
                g->color.a *= desktopAlpha;
                // The font size is scaled apart from the rect: 30 at 0.7 becomes 21, and the floor
                // of 1 keeps a tiny size from rounding to 0.
                if (auto* t = dynamic_cast<engine::Text*>(g))
                    t->fontSize = std::max(1, static_cast<int>(std::lround(t->fontSize * desktopScale)));
            }
        }
    }
    Refresh();
}

void OnScreenControls::Refresh() {
    engine::GameObject* root = controls.get();
    if (!root) return;
    const bool want = Wanted();
    if (root->activeSelf() != want) root->SetActive(want);
}

NABBER_COMPONENT(OnScreenControls, "OnScreenControls") {
    t.Field("controls", &OnScreenControls::controls)
        .Field("desktopScale", &OnScreenControls::desktopScale)
        .Field("desktopAlpha", &OnScreenControls::desktopAlpha);
}
