#include "ui/ServerAddressWindow.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Navigation.h"
#include "services/NetworkGameServicesClient.h"
#include "services/ServicesChoice.h"

namespace serveraddress {

std::string Trimmed(const std::string& typed) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t b = 0, e = typed.size();
    while (b < e && space(typed[b])) ++b;
    while (e > b && space(typed[e - 1])) --e;
    return typed.substr(b, e - b);
}

std::string Store(const std::string& typed) {
    using Oxlumen::Gaming::ServicesChoice;
    const std::string address = Trimmed(typed);
    if (address.empty() || address == ServicesChoice::kLocal) {
        engine::Preferences::DeleteKey(ServicesChoice::kPreference);
        engine::Log::Info("Game services: from the next start, this device only");
        return kNextStart;
    }
    if (!Oxlumen::Gaming::NetworkGameServicesClient::ValidUrl(address)) return kNotAnAddress;
    if (!engine::Preferences::SetString(ServicesChoice::kPreference, address)) return kNotStored;
    engine::Log::Info("Game services: from the next start, the server " + address);
    return kNextStart;
}

}  // namespace serveraddress

void ServerAddressWindow::Start() {
    if (auto* f = addressField.get())
        if (f->text().empty()) f->SetText(engine::Preferences::GetString(Oxlumen::Gaming::ServicesChoice::kPreference));
}

void ServerAddressWindow::Confirm() {
    engine::InputField* field = addressField.get();
    const std::string message = serveraddress::Store(field ? field->text() : std::string());
    if (auto* t = messageText.get()) {
        t->SetText(message);
        engine::UINavigation::Trace("text \"" + message + "\"", t);
    }
}

NABBER_COMPONENT(ServerAddressWindow, "ServerAddressWindow") {
    t.Field("addressField", &ServerAddressWindow::addressField)
        .Field("messageText", &ServerAddressWindow::messageText)
        .Action("Confirm", &ServerAddressWindow::Confirm);
}
