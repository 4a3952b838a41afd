/*
 * Names the 16 layers and fills the table of which layers meet from physics.json, and lets callers
 * read and change that table. A load first puts the built-in names and an all-open table in place,
 * then parses the file into local copies and commits them only after the last check, so a bad file
 * leaves the defaults and not a mix. The name loader and the table's accessors go through
 * EnsureSettings, which loads once. A direct LoadSettings call reads the file again and discards
 * table edits made before it.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Data.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

// The collision settings: the layers' names and which of them meet, read
// from physics.json the first time anyone asks.
namespace engine {
namespace {

// The engine's own layers. The program's layers come from physics.json alone.
const char* const kBuiltInNames[16] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};

void LoadLayerNames() { PhysicsWorld::Get().EnsureSettings(); }

}  // namespace

NABBER_STARTUP { Layers::SetNameLoader(&LoadLayerNames); }

void PhysicsWorld::EnsureSettings() {
    if (settingsLoaded_) return;
    // Set before the load, so a failed read is not repeated on each query and a nested call
    // returns at once.
    settingsLoaded_ = true;
    LoadSettings();
}

bool PhysicsWorld::LoadSettings() {
    settingsLoaded_ = true;
    // The array has fewer initialisers than slots and the rest are null pointers, which must
    // become empty strings here.
    for (int i = 0; i < 16; ++i) Layers::SetName(i, kBuiltInNames[i] ? kBuiltInNames[i] : "");
    for (auto& row : meet_)
        for (bool& m : row) m = true;

    const std::string file = "physics.json";
    auto path = Assets::Find(file);
    if (!path) {
        Log::Error("physics.json: file not found in the asset folders; only the engine's built-in layers are named");
        return false;
    }
    std::string text;
    if (!Assets::ReadText(*path, text)) {
        Log::Error(*path + ": cannot be read; only the engine's built-in layers are named");
        return false;
    }
    std::string names[16];
    bool meet[16][16];
    for (auto& row : meet)
        for (bool& m : row) m = true;
    try {
        Data d = ParseJson(text, *path);
        // Throws, so code after a failed check does not run; the catch below turns the error into
        // one log line and a false result.
        auto fail = [&](const std::string& field, const std::string& what) {
            throw DataError(*path + ": field \"" + field + "\": " + what);
        };
        if (!d.isObject()) fail("(top)", "expected an object");
        for (auto& [k, v] : d.members())
            if (k != "layers" && k != "ignoreCollisions") fail(k, "unknown field");
        const Data& layers = d["layers"];
        if (!layers.isArray()) fail("layers", "expected a list of up to 16 layer names");
        if (layers.items().size() > 16) fail("layers", "more than 16 layers");
        for (size_t i = 0; i < layers.items().size(); ++i) {
            const Data& n = layers.items()[i];
            std::string field = "layers[" + std::to_string(i) + "]";
            if (!n.isString()) fail(field, "expected a name (\"\" for an unused layer)");
            if (n.asString().size() > 64) fail(field, "name longer than 64 characters");
            // Only earlier entries are compared and empty names are skipped: "A", "", "", "A"
            // fails at layers[3], not at the second empty name.
            for (size_t j = 0; j < i; ++j)
                if (!n.asString().empty() && names[j] == n.asString()) fail(field, "duplicate name \"" + n.asString() + "\"");
            names[i] = n.asString();
        }
        auto index = [&](const Data& n, const std::string& field) {
            if (!n.isString()) fail(field, "expected a layer name");
            for (int i = 0; i < 16; ++i)
                if (!names[i].empty() && names[i] == n.asString()) return i;
            fail(field, "unknown layer \"" + n.asString() + "\"");
            // Not reached, because fail throws.
            return -1;
        };
        if (const Data* ig = d.find("ignoreCollisions")) {
            if (!ig->isArray()) fail("ignoreCollisions", "expected a list of [layer, layer] pairs");
            for (size_t i = 0; i < ig->items().size(); ++i) {
                const Data& p = ig->items()[i];
                std::string field = "ignoreCollisions[" + std::to_string(i) + "]";
                if (!p.isArray() || p.items().size() != 2) fail(field, "expected a pair [layer, layer]");
                int a = index(p.items()[0], field + "[0]");
                int b = index(p.items()[1], field + "[1]");
                // Both orders are cleared to keep the table symmetric. A pair naming one layer
                // twice stops that layer from meeting itself.
                meet[a][b] = meet[b][a] = false;
            }
        }
    } catch (const std::exception& e) {
        Log::Error(std::string(e.what()) + "; only the engine's built-in layers are named");
        return false;
    }
    // Slots past the end of the list get an empty name, so a built-in name survives only if the
    // file lists it too.
    for (int i = 0; i < 16; ++i) Layers::SetName(i, names[i]);
    std::copy(&meet[0][0], &meet[0][0] + 256, &meet_[0][0]);
    return true;
}

bool PhysicsWorld::LayersMeet(int a, int b) {
    EnsureSettings();
    if (a < 0 || a > 15 || b < 0 || b > 15) return false;
    return meet_[a][b];
}

void PhysicsWorld::SetLayersMeet(int a, int b, bool meet) {
    // Loaded first, so that a later first load cannot overwrite this edit.
    EnsureSettings();
    if (a < 0 || a > 15 || b < 0 || b > 15) return;
    meet_[a][b] = meet_[b][a] = meet;
}

}  // namespace engine
