#pragma once
// nabber --render-building: the whole generated building in one picture for
// designers, the floors in columns side by side once one column would be too
// tall.
#include <string>

#include "level/BuildingPlan.h"

namespace level {

struct BuildingPicture {
    int width = 0, height = 0;  // pixels
    int columns = 0;
    int floorsPerColumn = 0;
};

constexpr int kPictureFloorsPerColumn = 50;
constexpr int kPicturePixelsPerUnit = 16;

// Generates the level's building in the current scene and draws it off
// screen into a PNG file. False with a message naming the file on failure.
bool RenderBuilding(const LevelSetup& setup, const std::string& file, std::string& error,
                    BuildingPicture* picture = nullptr, int floorsPerColumn = kPictureFloorsPerColumn);

}  // namespace level
