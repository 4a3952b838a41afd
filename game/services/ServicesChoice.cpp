/*
 * Turns the command line's value or the stored preference into the provider for this run. Apply
 * lets Keep write the choice first and then reads the preference back, so both routes go through
 * the same stored value and the same check. A value that Keep refuses leaves an address stored
 * earlier in use.
 */
#include "services/ServicesChoice.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "foundation/Globals.h"
#include "services/Connectivity.h"
#include "services/GameServices.h"
#include "services/NetworkGameServicesClient.h"

namespace Oxlumen::Gaming {

bool ServicesChoice::Valid(const std::string& value) {
    return value == kLocal || NetworkGameServicesClient::ValidUrl(value);
}

ServicesChoice::Kept ServicesChoice::Keep(const std::string& value) {
    if (value.empty() || value == kLocal) {
        engine::Preferences::DeleteKey(kPreference);
        return Kept::Cleared;
    }
    if (!NetworkGameServicesClient::ValidUrl(value)) return Kept::Refused;
    return engine::Preferences::SetString(kPreference, value) ? Kept::Stored : Kept::NotWritten;
}

std::string ServicesChoice::Apply(const std::optional<std::string>& commandLine) {
    if (commandLine) Keep(*commandLine);
    std::string url = engine::Preferences::GetString(kPreference);
    if (url.empty()) return {};
    // Checked again although Keep stores only valid addresses: the preference is read as it
    // stands, whoever wrote it.
    if (!NetworkGameServicesClient::ValidUrl(url)) {
        engine::Log::Warning("Game services: the preference " + std::string(kPreference) +
                             " is not an http or https address; the local provider is used");
        return {};
    }
    auto client = std::make_shared<NetworkGameServicesClient>(url);
    GameServices::SetClient(client);
    Oxlumen::Networking::Connectivity::SetServiceAddress(client->url() + "/healthz");
    // The handler holds the client weakly, so it does not keep alive a client that has been let go
    // elsewhere; a call after that does nothing.
    std::weak_ptr<NetworkGameServicesClient> weak = client;
    Oxlumen::Networking::Connectivity::SetReachableHandler([weak] {
        if (auto c = weak.lock()) c->OnReachable();
    });
    // The probe answers on a worker: asked now, the answer is there before
    // the player's first online button.
    Oxlumen::Networking::Connectivity::IsInternetAvailable();
    ::Globals::SaveProgressInCloud = true;
    engine::Log::Info("Game services: the server " + client->url());
    return client->url();
}

}  // namespace Oxlumen::Gaming
