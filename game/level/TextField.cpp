/*
 * Writes a string into whichever component exposes a "text" field, found at run time through its
 * type information. Both functions accept null, so what FindTextComponent returns can go straight
 * into SetComponentText.
 */
#include "level/TextField.h"

#include <typeindex>

#include "engine/core/Data.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace level {

void SetComponentText(engine::Component* text, const std::string& value) {
    if (!text) return;
    const engine::TypeInfo* info = text->typeInfo();
    const engine::FieldSetter* set = info ? info->FindField("text") : nullptr;
    if (!set) return;
    engine::LoadContext ctx;
    ctx.file = "(floor text)";
    ctx.field = "text";
    // A DataError from the setter is logged and stops here, so a refused text does not interrupt
    // the caller.
    try {
        (*set)(*text, engine::Data(value), ctx);
    } catch (const engine::DataError& e) {
        engine::Log::Error(e.what());
    }
}

engine::Component* FindTextComponent(engine::GameObject* go) {
    if (!go) return nullptr;
    for (auto& c : go->components()) {
        if (!c || c->isDestroyed()) continue;
        const engine::TypeInfo* info = c->typeInfo();
        if (info && info->FindField("text")) return c.get();
    }
    return nullptr;
}

}  // namespace level
