#pragma once
#include <string>

// The page ships the sounds' recipes, not their samples: at start each
// recipe in audioDir without its clip is synthesised into NAME.wav beside it.
// Returns how many clips were made; a recipe that fails is logged and skipped.
int SynthesiseMissingSounds(const std::string& audioDir);
