#pragma once
// The progress record as JSON text, for people to read and edit.
#include <cstddef>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

class SettingsInfo;

namespace savetool {

std::string ToJson(const SettingsInfo& s);
// The same text written to out, unless it would be longer than limit bytes:
// entries stored once and listed many times print once per listing, so a
// small file can stand for an endless text. False with *error set then, and
// nothing written.
bool WriteJson(const SettingsInfo& s, std::ostream& out, size_t limit, std::string* error);
// Every stored field must be present with the right type; throws
// std::runtime_error naming the field otherwise.
std::shared_ptr<SettingsInfo> FromJson(const std::string& text);

}  // namespace savetool
