#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace Oxlumen::NabberNed::Analytics {

using AnalyticsValue = std::variant<int32_t, std::string>;
// An event's named values; the order carries no meaning.
using EventParameters = std::map<std::string, AnalyticsValue>;

// The analytics service: takes custom events. Nothing waits for it, and a
// rejected event changes nothing in the game.
class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;
    virtual void CustomEvent(const std::string& name, const EventParameters& parameters) = 0;
};

}  // namespace Oxlumen::NabberNed::Analytics
