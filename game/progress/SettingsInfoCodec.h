#pragma once
// The progress record in the save file's stream: the class names, member
// names and layout the platform serializer gives the record's classes, so
// that files move both ways between this game and the original serializer.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "progress/NrbfRecords.h"

class SettingsInfo;

namespace progress {

// The library record of the game's classes.
inline constexpr const char* kGameLibrary = "NabberNed, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

std::vector<uint8_t> EncodeSettings(const SettingsInfo& settingsInfo);
// Throws nrbf::FormatError naming the damaged field.
std::shared_ptr<SettingsInfo> DecodeSettings(std::span<const uint8_t> bytes);

}  // namespace progress
