#pragma once
#include <string>

#include "services/IAnalyticsService.h"

namespace Oxlumen::NabberNed::Analytics {

// Keeps every event on this machine: one JSON line per event appended to
// analytics.jsonl in the data folder, {"time": ..., "event": ..., "parameters": {...}}.
class LocalAnalyticsService : public IAnalyticsService {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    // Empty: the file in the data folder at the time of each event.
    explicit LocalAnalyticsService(std::string path = {});
    void CustomEvent(const std::string& name, const EventParameters& parameters) override;
    std::string FilePath() const;

private:
    std::string path_;
    bool warned_ = false;
};

}  // namespace Oxlumen::NabberNed::Analytics
