#pragma once
// The progress record as JSON text, for people to read and edit.
#include <memory>
#include <stdexcept>
#include <string>

class SettingsInfo;

namespace savetool {

std::string ToJson(const SettingsInfo& s);
// Every stored field must be present with the right type; throws
// std::runtime_error naming the field otherwise.
std::shared_ptr<SettingsInfo> FromJson(const std::string& text);

}  // namespace savetool
