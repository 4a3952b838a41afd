/*
 * Puts a heading and a message into a notice window, each on its own: a missing widget or an empty
 * string skips just that one.
 */
#include "ui/NoticeWindow.h"

#include "engine/core/Registry.h"

void NoticeWindow::Show(const std::string& headingText, const std::string& messageText) {
    if (engine::Text* t = heading.get(); t && !headingText.empty()) t->SetText(headingText);
    if (engine::Text* t = message.get(); t && !messageText.empty()) t->SetText(messageText);
}

NABBER_COMPONENT(NoticeWindow, "NoticeWindow") {
    t.Field("heading", &NoticeWindow::heading).Field("message", &NoticeWindow::message);
}
