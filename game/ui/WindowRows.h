#pragma once
#include <string>

#include "engine/core/Data.h"

namespace engine {
class GameObject;
class Text;
class UIRect;
struct DateTime;
}  // namespace engine

// The lists of the game-services screens: each row is a template under
// "Windows/Rows/" stacked from the top of the list object.
namespace WindowRows {

// Builds the row template under list as row index (0 the top one), spacing
// units apart; null (logged by the loader) when the template is missing or bad.
engine::GameObject* Add(engine::UIRect* list, const std::string& rowTemplate, int index, float spacing);
// Removes every row under the list.
void Clear(engine::UIRect* list);
// The text of a row's child, when the child and its text exist.
void SetText(engine::GameObject* row, const std::string& child, const std::string& text);
engine::Text* FindText(engine::GameObject* row, const std::string& child);
// A date as the player reads it, in local time: "25 Dec 2026".
std::string Date(const engine::DateTime& utc);

}  // namespace WindowRows
