#pragma once
#include <string>

#include "engine/platform/Clock.h"

namespace Oxlumen::Gaming {

// Describes one saved game for an upload.
class SaveGameData {
public:
    bool IsOpen = false;
    std::string Filename;
    std::string Description;
    std::string CoverImageURL;
    engine::DateTime LastModifiedTimestamp;
    engine::TimeSpan TotalTimePlayed;
};

}  // namespace Oxlumen::Gaming
