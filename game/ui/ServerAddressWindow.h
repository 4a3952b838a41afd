#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"

// The settings' window that chooses the game-services server, for a player
// who cannot give --services-url (a phone). It keeps the same preference as
// that option; the provider is chosen at start, so a change is used from the
// next start on.
namespace serveraddress {

constexpr const char* kWindow = "ServerAddressWindow";
constexpr const char* kTitle = "SERVER";
constexpr const char* kHelp = "EMPTY: THIS DEVICE ONLY";
constexpr const char* kNextStart = "USED FROM THE NEXT START";
constexpr const char* kNotAnAddress = "NOT A WEB ADDRESS (http:// or https://)";
constexpr const char* kNotStored = "THE ADDRESS COULD NOT BE KEPT";

// Keeps the address typed (without the spaces around it) as the command line
// does: empty (or "local") clears it, an http or https address is stored,
// anything else is refused and nothing changes. The message for the player.
std::string Store(const std::string& typed);

}  // namespace serveraddress

class ServerAddressWindow : public engine::Component {
public:
    engine::Ref<engine::InputField> addressField;
    engine::Ref<engine::Text> messageText;

    // Shows the address kept now.
    void Start() override;
    // The OK button and Enter in the field.
    void Confirm();
};
