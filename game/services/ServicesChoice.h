#pragma once
#include <optional>
#include <string>

namespace Oxlumen::Gaming {

// Which game-services provider this run uses. The server's address comes
// from the command line (kept as the preference ServicesUrl; "local" clears
// it) or from that preference; without one the local provider stays.
class ServicesChoice {
public:
    static constexpr const char* kPreference = "ServicesUrl";
    static constexpr const char* kLocal = "local";

    // Whether the text is a value --services-url takes.
    static bool Valid(const std::string& value);
    // Keeps a choice for the next start: "local" (or empty) clears the
    // preference, an http or https address is stored, anything else changes
    // nothing.
    enum class Kept { Cleared, Stored, Refused, NotWritten };
    static Kept Keep(const std::string& value);
    // Keeps the command line's choice, then installs the chosen provider (the
    // network one turns on the record's copy in the cloud). The address in use,
    // empty for the local provider.
    static std::string Apply(const std::optional<std::string>& commandLine);
};

}  // namespace Oxlumen::Gaming
