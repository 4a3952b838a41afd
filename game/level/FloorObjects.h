#pragma once
// A floor design built into engine object data (what a JSON template would
// hold): the tiles, the gates, the guards and hazards from their templates,
// the pick-ups, the triggers. Resources loads "Floors/<Name>" (a .floor
// file) through it.
#include <string>

#include "engine/core/Data.h"
#include "level/FloorFile.h"

namespace level {

engine::Data FloorObjectData(const FloorDesign& design);

// The flying platforms above the roof, 4 units wide each, across the building.
constexpr int kPlatformCount = 5;
// Where the platforms wait: the ceiling's place is 5 above the ceiling, 1 above the top floor.
constexpr float kPlatformStartY = 6.0f;

// The street door with its lit sign, built at the ground floor's finish.
constexpr const char* kExitTemplate = "Level/Exit";

// The template of a hazard class: "Hazards/Laser".
std::string HazardTemplatePath(const std::string& className);
// Entities a hazard of this class brings (the coil's arc is one of its own);
// 1 without a template.
int HazardEntityCount(const std::string& className);

// The template of a guard kind (GameEntities value): "Enemies/Cop1".
std::string GuardTemplatePath(int gameEntity);

}  // namespace level
