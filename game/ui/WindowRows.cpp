/*
 * Fills a list object with rows built from templates, writes text into their named children and
 * formats dates for them. Null lists and rows are passed over quietly, so a failed Add can flow
 * straight into SetText.
 */
#include "ui/WindowRows.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace WindowRows {

engine::GameObject* Add(engine::UIRect* list, const std::string& rowTemplate, int index, float spacing) {
    if (!list) return nullptr;
    engine::GameObject* row = engine::Resources::Instantiate("Windows/Rows/" + rowTemplate, list->transform());
    if (!row) return nullptr;
    // A larger index gives a lower y: with spacing 40, row 3 sits at -120. The template's own x is
    // kept.
    if (auto* r = row->GetComponent<engine::UIRect>()) r->anchoredPosition.y = -spacing * static_cast<float>(index);
    // The phone layout of the row stacks the same way.
    if (auto* c = row->GetComponent<engine::CompactRect>()) c->anchoredPosition.y = -spacing * static_cast<float>(index);
    return row;
}

void Clear(engine::UIRect* list) {
    if (!list) return;
    // The loop reads childCount() afresh on each pass, so a row must be gone at once; a deferred
    // destroy would leave the count unchanged.
    auto* t = list->transform();
    while (t->childCount() > 0) engine::DestroyImmediate(t->GetChild(t->childCount() - 1)->gameObject());
}

engine::Text* FindText(engine::GameObject* row, const std::string& child) {
    if (!row) return nullptr;
    engine::Transform* t = row->transform()->Find(child);
    return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

void SetText(engine::GameObject* row, const std::string& child, const std::string& text) {
    if (engine::Text* t = FindText(row, child)) t->SetText(text);
}

std::string Date(const engine::DateTime& utc) {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    engine::TimeSpan offset = engine::Clock::LocalNow() - engine::Clock::UtcNow();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    (utc + offset).ToParts(y, mo, d, h, mi, s);
    // Keeps months[mo - 1] inside the table; an impossible month gives an empty text.
    if (mo < 1 || mo > 12) return "";
    return std::to_string(d) + " " + months[mo - 1] + " " + std::to_string(y);
}

}  // namespace WindowRows
