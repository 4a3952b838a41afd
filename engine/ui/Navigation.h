#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Canvas;
class RenderDevice;
class Selectable;
class Text;
class UIPanel;

// Keyboard and gamepad use of every menu: one focus among the controls of the
// topmost open panel (or, with none open, of the canvases). Arrows or the
// d-pad move it, Enter or A presses the focused control, Escape or B cancels
// the top panel or, with none open, presses the scene's cancel button. The
// loose controls of a canvas with on-screen controls (a level's) are left
// out, so a jump does not press them; its panels are not. Mouse
// and touch keep pressing controls directly; a press moves the focus there
// and hides its frame until the next key. Canvases run it once a frame.
class UINavigation {
public:
    static void Process();

    static Selectable* focused();
    static void SetFocus(Selectable* s);
    // Whether the focus frame is drawn (not after a mouse or touch press).
    static bool focusVisible();
    // The topmost open panel that holds the focus; null when none.
    static UIPanel* TopPanel();
    // Escape or B was used by a menu this frame, so scene code that also
    // reads the key (a pause toggle) can leave it alone.
    static bool cancelledThisFrame();

    // With --trace-ui, one log line per click, focus move, cancel and panel
    // shown or hidden (scripted runs check them).
    static bool tracing();
    static void Trace(const std::string& what, const Object* subject);
    // Sets what a text says and traces it when it says anything (scripted
    // runs read what a window tells the player).
    static void SetTracedText(Text* text, const std::string& value);

    // Called by the canvases.
    static void OnPointerPressed(Selectable* s);
    static void DrawFocus(const Canvas& canvas, RenderDevice& device);
    static void Reset();
};

}  // namespace engine
