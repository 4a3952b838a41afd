#pragma once
#include <string>

#include "engine/core/Component.h"

class SettingsInfo;

// The body of the reward-collected window: what was just collected and when
// the next day's reward is due.
class RewardCollectedText : public engine::Component {
public:
    void Start() override;
    // For the record as a collection just left it.
    static std::string Describe(const SettingsInfo& s);
};
