/*
 * Lets the player type the address of the game-services server and have it kept for the next
 * start. Start shows the stored address, and Confirm passes the typed text to Store, whose answer
 * becomes the message on screen.
 */
#include "ui/ServerAddressWindow.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/TextLines.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Navigation.h"
#include "services/ServicesChoice.h"

namespace serveraddress {

std::string Store(const std::string& typed) {
    using Oxlumen::Gaming::ServicesChoice;
    const std::string address = engine::Trim(typed);
    // Keep both judges the address and writes it; only the two outcomes that changed the
    // preference promise the next start.
    switch (ServicesChoice::Keep(address)) {
        case ServicesChoice::Kept::Cleared:
            engine::Log::Info("Game services: from the next start, this device only");
            return kNextStart;
        case ServicesChoice::Kept::Stored:
            engine::Log::Info("Game services: from the next start, the server " + address);
            return kNextStart;
        case ServicesChoice::Kept::Refused: return kNotAnAddress;
        case ServicesChoice::Kept::NotWritten: break;
    }
    return kNotStored;
}

}  // namespace serveraddress

void ServerAddressWindow::Start() {
    // Only an empty field is filled, so a text put in before Start, as the settings' preview may
    // do, is not overwritten.
    if (auto* f = addressField.get())
        if (f->text().empty()) f->SetText(engine::Preferences::GetString(Oxlumen::Gaming::ServicesChoice::kPreference));
}

void ServerAddressWindow::Confirm() {
    engine::InputField* field = addressField.get();
    const std::string message = serveraddress::Store(field ? field->text() : std::string());
    engine::UINavigation::SetTracedText(messageText.get(), message);
}

NABBER_COMPONENT(ServerAddressWindow, "ServerAddressWindow") {
    t.Field("addressField", &ServerAddressWindow::addressField)
        .Field("messageText", &ServerAddressWindow::messageText)
        .Action("Confirm", &ServerAddressWindow::Confirm);
}
