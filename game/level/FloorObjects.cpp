/*
 * Turns a parsed FloorDesign into the tree of engine::Data that describes the floor's objects. The
 * startup block at the end registers the ".floor" format, so a file's text goes through
 * ParseFloorFile and then FloorObjectData. That function appends everything to one list of
 * children, which becomes the root's at the very end. Guards and hazards start from their
 * templates and are adjusted by their floor line; a missing template stops the build with a
 * DataError. Objects refer to each other by paths put together from names, so a name and the paths
 * that use it must change together.
 */
#include "level/FloorObjects.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Layers.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "level/FloorFile.h"

namespace level {

namespace {

// Asked before most components are written, so a floor still builds, without that component, when
// its class is not registered.
bool Registered(const char* type) { return engine::ComponentRegistry::Find(type) != nullptr; }

engine::Data Vec(float x, float y) {
    engine::Data v = engine::Data::Array();
    v.push_back(x);
    v.push_back(y);
    return v;
}
// Layers by name, as physics.json numbers them.
int LayerNumber(const std::string& name) {
    const int layer = engine::Layers::NameToLayer(name);
    if (layer < 0) throw engine::DataError("physics.json names no layer \"" + name + "\", which every floor needs");
    return layer;
}
// A null layer leaves the key out altogether. The empty components array has to be there, because
// AddComponent appends to it.
engine::Data Obj(const std::string& name, float x, float y, const char* layer) {
    engine::Data o = engine::Data::Object();
    o.set("name", name);
    o.set("position", Vec(x, y));
    if (layer) o.set("layer", LayerNumber(layer));
    o.set("components", engine::Data::Array());
    return o;
}
// Takes the array out, appends to it and writes it back, so components keep the order in which
// they were added.
void AddComponent(engine::Data& o, engine::Data c) {
    engine::Data comps = o["components"];
    comps.push_back(std::move(c));
    o.set("components", std::move(comps));
}
engine::Data Comp(const std::string& type) {
    engine::Data c = engine::Data::Object();
    c.set("type", type);
    return c;
}
// offsetY shifts the box within its object without moving the object or its sprite, which the
// one-way boards need.
void AddBox(engine::Data& o, float w, float h, bool trigger, float offsetY = 0) {
    if (!Registered("BoxCollider2D")) return;
    engine::Data c = Comp("BoxCollider2D");
    c.set("size", Vec(w, h));
    if (offsetY != 0) c.set("offset", Vec(0, offsetY));
    if (trigger) c.set("isTrigger", true);
    AddComponent(o, std::move(c));
}
// Higher orders draw on top. The floor uses -10 for the background, 0 for walls and tiles, 1 for
// ladders, signs and open gates, and 2 for closed bars and the signs' numbers.
void AddSprite(engine::Data& o, const char* sprite, float w, float h, bool tiled, int order) {
    if (!Registered("SpriteRenderer")) return;
    engine::Data c = Comp("SpriteRenderer");
    c.set("sprite", sprite);
    c.set("size", Vec(w, h));
    if (tiled) c.set("tiled", true);
    c.set("sortingOrder", order);
    AddComponent(o, std::move(c));
}
// Translates the bit mask into the names the data uses: 1 gives lit, 2 gives dark, 3 gives both
// and 0 an empty list. Other bits are dropped.
engine::Data Attributes(int32_t a) {
    engine::Data l = engine::Data::Array();
    if (a & 1) l.push_back("Attribute_LitLevelEntity");
    if (a & 2) l.push_back("Attribute_DarkLevelEntity");
    return l;
}
void AddPush(engine::Data& list, engine::Data o) { list.push_back(std::move(o)); }

// A guard built from his kind's template ("Enemies/Cop1"): the floor line
// gives the place, the level range, the lighting and the speed; the route's
// two ends are markers beside him, not under him, or they would walk with him.
void AddGuardFromTemplate(engine::Data& kids, const engine::Data& tpl, const FloorActor& a, const std::string& guardName,
                          const std::string& floorName, const std::string& file) {
    // Puts the file and the actor's line in front of the message, so that the designer can find
    // the entry at fault.
    auto fail = [&](const std::string& what) {
        throw engine::DataError(file + ":" + std::to_string(a.line) + ": guard: " + what);
    };
    // Whatever is not overwritten below, such as further components or children, stays as the
    // template has it.
    engine::Data o = tpl;
    // The template's height is where the guard's centre sits above the floor he walks.
    float height = 0, scaleX = 1, scaleY = 1;
    if (const engine::Data* p = tpl.find("position"); p && p->isArray() && p->items().size() == 2)
        height = static_cast<float>((*p)[1].asNumber());
    // A missing or malformed scale counts as 1 by 1. Only the size of the x scale is used below,
    // so a template that is already mirrored still ends up facing left.
    if (const engine::Data* sc = tpl.find("scale"); sc && sc->isArray() && sc->items().size() == 2) {
        scaleX = static_cast<float>((*sc)[0].asNumber());
        scaleY = static_cast<float>((*sc)[1].asNumber());
    }
    // CellY gives the cell's centre, so half a unit less is the floor under it. On row 3 that is
    // 0.5 - 0.5 = 0, the slab's top; a template height of 0.9 then puts the guard's centre at y =
    // 0.9.
    const float floorY = CellY(a.row) - 0.5f;
    const float y = floorY + height;
    o.set("name", guardName);
    o.set("position", Vec(CellX(a.col), y));
    // He first walks to the left end of his route and turns there, so he
    // starts out facing left.
    o.set("scale", Vec(-std::fabs(scaleX), scaleY));
    const std::string routeName = guardName + "-Route";
    engine::Data comps = engine::Data::Array();
    bool haveGuard = false, haveRoute = false;
    for (const engine::Data& c : tpl["components"].items()) {
        engine::Data out = c;
        const std::string type = c["type"].isString() ? c["type"].asString() : "";
        const engine::TypeInfo* info = engine::ComponentRegistry::Find(type);
        if (info && info->IsA("aEnemy")) {
            // The names have to be equal: a template whose guard is a subclass of the line's class
            // is refused as well.
            if (type != a.className)
                fail("the template of " + EntityName(a.gameEntity) + " is a " + type + ", not a " + a.className);
            out.set("gameEntity", EntityName(a.gameEntity));
            out.set("minLevel", a.minLevel);
            out.set("maxLevel", a.maxLevel);
            out.set("baseAttributes", Attributes(a.attributes));
            haveGuard = true;
        } else if (type == "WaypointManager") {
            out.set("speed", a.speed);
            engine::Data pts = engine::Data::Array();
            // The path starts at the floor's root, for example
            // "FloorType-3/Guard-0-Route/Waypoint-0". It has to match the names of the route and
            // its waypoints built at the end of this function.
            pts.push_back(floorName + "/" + routeName + "/Waypoint-0");
            pts.push_back(floorName + "/" + routeName + "/Waypoint-1");
            out.set("wayPoints", std::move(pts));
            haveRoute = true;
        }
        // Components of other types pass through unchanged and in their old order.
        comps.push_back(std::move(out));
    }
    // Without the guard component the level range would be lost, and without the WaypointManager
    // the route and speed, so either gap ends the build.
    if (!haveGuard) fail("the template of " + EntityName(a.gameEntity) + " has no guard component");
    if (!haveRoute) fail("the template of " + EntityName(a.gameEntity) + " has no WaypointManager");
    o.set("components", std::move(comps));
    AddPush(kids, std::move(o));

    // The route sits at the floor's origin, so the waypoints' positions can be given directly in
    // the floor's local space.
    engine::Data route = Obj(routeName, 0, 0, nullptr);
    engine::Data pts = engine::Data::Array();
    for (int end = 0; end < 2; ++end) {
        // End 0 is routeFrom and end 1 is routeTo. Both take the guard's own y, which keeps his
        // walk level.
        engine::Data w = Obj("Waypoint-" + std::to_string(end), CellX(end ? a.routeTo : a.routeFrom), y, nullptr);
        AddComponent(w, Comp("Waypoint"));
        pts.push_back(std::move(w));
    }
    route.set("children", std::move(pts));
    AddPush(kids, std::move(route));
}

// The entity components of a hazard's object and its children take the
// floor line's levels and lighting; the one of the line's class its kind.
void SetHazardEntities(engine::Data& o, const FloorActor& a, bool& haveClass) {
    // The arrays are rebuilt and set again, since find only gives read access here. An object's
    // own components come before its children.
    if (const engine::Data* comps = o.find("components"); comps && comps->isArray()) {
        engine::Data out = engine::Data::Array();
        for (const engine::Data& c : comps->items()) {
            engine::Data cc = c;
            const std::string type = c["type"].isString() ? c["type"].asString() : "";
            const engine::TypeInfo* info = engine::ComponentRegistry::Find(type);
            if (info && info->IsA("abaseEntity")) {
                // haveClass is shared through the whole recursion, so only the first component of
                // the line's class gets the kind. Further entities, such as a beam below its
                // emitter, keep their own kind but still take the levels and the lighting.
                if (type == a.className && !haveClass) {
                    cc.set("gameEntity", EntityName(a.gameEntity));
                    haveClass = true;
                }
                cc.set("minLevel", a.minLevel);
                cc.set("maxLevel", a.maxLevel);
                cc.set("baseAttributes", Attributes(a.attributes));
            }
            out.push_back(std::move(cc));
        }
        o.set("components", std::move(out));
    }
    if (const engine::Data* kids = o.find("children"); kids && kids->isArray()) {
        engine::Data out = engine::Data::Array();
        for (const engine::Data& k : kids->items()) {
            engine::Data kk = k;
            // Goes down to any depth, so an entity nested deep in the template appears in the same
            // levels as the hazard itself.
            SetHazardEntities(kk, a, haveClass);
            out.push_back(std::move(kk));
        }
        o.set("children", std::move(out));
    }
}

// A hazard built from its class's template ("Hazards/Laser"); the template's
// height is where its object sits above the floor it stands on.
void AddHazardFromTemplate(engine::Data& kids, const engine::Data& tpl, const FloorActor& a, const std::string& name,
                           const std::string& file) {
    engine::Data o = tpl;
    float height = 0;
    if (const engine::Data* p = tpl.find("position"); p && p->isArray() && p->items().size() == 2)
        height = static_cast<float>((*p)[1].asNumber());
    o.set("name", name);
    // The same sum as for guards: the cell's centre less half a unit is the floor, and the
    // template's height comes on top. A template without a position stands with its origin on the
    // floor.
    o.set("position", Vec(CellX(a.col), CellY(a.row) - 0.5f + height));
    bool haveClass = false;
    SetHazardEntities(o, a, haveClass);
    // No object of the template carried the line's class, so nothing would have been given the
    // hazard's kind.
    if (!haveClass)
        throw engine::DataError(file + ":" + std::to_string(a.line) + ": hazard: the template " +
                                HazardTemplatePath(a.className) + " has no " + a.className + " component");
    AddPush(kids, std::move(o));
}

// The switch just built (the last of kids) opens the object at this path.
void WireSwitch(engine::Data& kids, const std::string& target) {
    // Has to be called straight after the switch was added and before anything else goes into
    // kids.
    engine::Data& sw = kids.items().back();
    engine::Data comps = sw["components"];
    // Looks only at the components of the hazard's top object, so the Switch template must carry
    // its switch component there and not on a child.
    for (engine::Data& c : comps.items())
        if (c["type"].isString() && c["type"].asString() == kSwitchClass) c.set("switchObject", target);
    sw.set("components", std::move(comps));
}

// Counts the entity components of the object and everything below it. A type the registry does not
// know adds nothing.
int CountEntities(const engine::Data& o) {
    int n = 0;
    if (const engine::Data* comps = o.find("components"); comps && comps->isArray())
        for (const engine::Data& c : comps->items()) {
            const engine::TypeInfo* info =
                engine::ComponentRegistry::Find(c["type"].isString() ? c["type"].asString() : std::string());
            if (info && info->IsA("abaseEntity")) ++n;
        }
    if (const engine::Data* kids = o.find("children"); kids && kids->isArray())
        for (const engine::Data& k : kids->items()) n += CountEntities(k);
    return n;
}

}  // namespace

std::string HazardTemplatePath(const std::string& className) { return "Hazards/" + className; }

// Tells how many entities one hazard of this class adds to a floor, since a template may hold
// several. The answer is at least 1, also when the template is missing or holds no known entity.
int HazardEntityCount(const std::string& className) {
    auto t = engine::Resources::Load(HazardTemplatePath(className));
    if (!t) return 1;
    return std::max(1, CountEntities(t->root));
}

// Expects a design whose map has kFloorRows strings of kFloorColumns characters each, as the loops
// below index it without checking the lengths.
engine::Data FloorObjectData(const FloorDesign& d) {
    engine::Data root = engine::Data::Object();
    // Design 3 becomes "FloorType-3"; the ceiling and the ground floor have number 0 and use their
    // design name. The same name starts the paths to waypoints, sign texts and gates below.
    std::string name = d.number ? "FloorType-" + std::to_string(d.number) : d.design;
    root.set("name", name);
    root.set("components", engine::Data::Array());
    if (Registered("FloorManager")) {
        engine::Data fm = Comp("FloorManager");
        // A double holds every int32_t exactly, so a mask of -1 comes through unchanged.
        fm.set("floorID", static_cast<double>(d.floorID));
        fm.set("floorUpperMask", static_cast<double>(d.floorUpperMask));
        fm.set("minLevel", d.minLevel);
        fm.set("maxLevel", d.maxLevel);
        fm.set("baseAttributes", Attributes(d.attributes));
        AddComponent(root, std::move(fm));
    }
    engine::Data kids = engine::Data::Array();

    // Geometry: runs of equal tiles become one collider each, so a floor stays
    // a few dozen objects.
    engine::Data geo = Obj("Geometry", 0, 0, nullptr);
    engine::Data tiles = engine::Data::Array();
    for (int side = 0; side < 2; ++side) {
        // The room ends at x = -10 and 10, so walls one unit wide centred on -10.5 and 10.5 have
        // their inner faces right at its edge.
        engine::Data wall = Obj(side ? "WallRight" : "WallLeft", side ? 10.5f : -10.5f, 2.0f, "Ground");
        AddBox(wall, 1, kFloorHeight, false);
        AddSprite(wall, "tiles/wall", 1, kFloorHeight, true, 0);
        AddPush(tiles, std::move(wall));
    }
    if (Registered("SpriteRenderer")) {
        engine::Data back = Obj("Background", 0, 2.0f, nullptr);
        AddSprite(back, "tiles/background", kFloorColumns, kFloorHeight, true, -10);
        AddPush(tiles, std::move(back));
    }
    for (int row = 0; row < kFloorRows; ++row) {
        const std::string& s = d.map[static_cast<size_t>(row)];
        for (int col = 0; col < kFloorColumns;) {
            char c = s[static_cast<size_t>(col)];
            int end = col + 1;
            while (end < kFloorColumns && s[static_cast<size_t>(end)] == c) ++end;
            float w = static_cast<float>(end - col);
            // Moves from the centre of the first cell to the centre of the run. For columns 2 to
            // 5, w is 4 and CellX(2) is -7.5, so x = -7.5 + 1.5 = -6 and the collider covers -8 to
            // -4.
            float x = CellX(col) + (w - 1) / 2;
            float y = CellY(row);
            // Other characters leave no tile here: ladders and gates are built further down, and
            // so are the things that stand on the map.
            if (c == '=' || c == '#') {
                engine::Data t = Obj(c == '=' ? "Slab" : "Block", x, y, "Ground");
                AddBox(t, w, 1, false);
                AddSprite(t, c == '=' ? "tiles/floor" : "tiles/wall", w, 1, true, 0);
                AddPush(tiles, std::move(t));
            } else if (c == '-') {
                // A thin board at the top of its cell; the sprite fills the
                // cell, its board drawn in the top rows.
                engine::Data t = Obj("OneWay", x, y, "OneWayPlatform");
                // The board is 0.2 high and centred 0.4 above the cell's centre, so it spans 0.3
                // to 0.5 and its top is flush with the top of the cell.
                AddBox(t, w, 0.2f, false, 0.4f);
                AddSprite(t, "tiles/oneway", w, 1, true, 0);
                AddPush(tiles, std::move(t));
            }
            col = end;
        }
    }
    // Ladders run down columns.
    for (int col = 0; col < kFloorColumns; ++col) {
        for (int row = 0; row < kFloorRows;) {
            if (d.map[static_cast<size_t>(row)][static_cast<size_t>(col)] != 'H') { ++row; continue; }
            int end = row + 1;
            while (end < kFloorRows && d.map[static_cast<size_t>(end)][static_cast<size_t>(col)] == 'H') ++end;
            float h = static_cast<float>(end - row);
            // CellY falls as the row grows, so the centre lies below the first cell's. For rows 1
            // to 3, h is 3 and y = 2.5 - 1 = 1.5, which covers 0 to 3.
            engine::Data t = Obj("Ladder", CellX(col), CellY(row) - (h - 1) / 2, "Ladder");
            // A trigger does not block, so the hero can pass in front of the ladder; the area is
            // narrower than the cell.
            AddBox(t, 0.6f, h, true);
            AddSprite(t, "tiles/ladder", 1, h, true, 1);
            AddPush(tiles, std::move(t));
            row = end;
        }
    }
    geo.set("children", std::move(tiles));
    AddPush(kids, std::move(geo));

    // A gate: the open frame always drawn, the closed bars (solid, on the
    // Ground layer) over it until its switch takes them away.
    for (size_t k = 0; k < d.gates.size(); ++k) {
        // The gate fills the four rows of the room and leaves the slab row out: its centre is 3.5
        // - 1.5 = 2, so it covers y 0 to 4.
        const float h = static_cast<float>(kFloorRows - 1);
        // The name, with the child "Closed" below it, is what the path given to WireSwitch leads
        // to.
        engine::Data gate = Obj("Gate-" + std::to_string(k), CellX(d.gates[k]), CellY(0) - (h - 1) / 2, nullptr);
        engine::Data open = Obj("Open", 0, 0, nullptr);
        AddSprite(open, "hazards/door_open", 1, h, false, 1);
        engine::Data closed = Obj("Closed", 0, 0, "Ground");
        AddBox(closed, 1, h, false);
        AddSprite(closed, "hazards/door_closed", 1, h, false, 2);
        engine::Data parts = engine::Data::Array();
        parts.push_back(std::move(open));
        parts.push_back(std::move(closed));
        gate.set("children", std::move(parts));
        AddPush(kids, std::move(gate));
    }

    // A triggerFrom of -1 means the design has no floor trigger. Otherwise the area spans the full
    // inner width and both end rows, hence the + 1 in its height.
    if (d.triggerFrom >= 0 && Registered("FloorTrigger")) {
        float h = static_cast<float>(d.triggerTo - d.triggerFrom + 1);
        engine::Data t = Obj("FloorTrigger", 0, CellY(d.triggerFrom) - (h - 1) / 2, "Trigger");
        AddBox(t, kFloorColumns, h, true);
        AddComponent(t, Comp("FloorTrigger"));
        AddPush(kids, std::move(t));
    }
    for (size_t i = 0; i < d.signs.size(); ++i) {
        auto [col, row] = d.signs[i];
        std::string signName = "ElevatorSign-" + std::to_string(i);
        engine::Data s = Obj(signName, CellX(col), CellY(row), nullptr);
        AddSprite(s, "tiles/sign", 1, 1, false, 1);
        if (Registered("FloorNumber")) {
            engine::Data fn = Comp("FloorNumber");
            fn.set("baseAttributes", Attributes(3));
            // Points at the child built just below, for example
            // "FloorType-3/ElevatorSign-0/Number".
            fn.set("floorNumberObject", name + "/" + signName + "/Number");
            AddComponent(s, std::move(fn));
        }
        engine::Data num = Obj("Number", 0, 0, nullptr);
        if (Registered("WorldText")) {
            engine::Data wt = Comp("WorldText");
            wt.set("text", "");
            wt.set("fontSize", 0.5);
            wt.set("sortingOrder", 2);
            AddComponent(num, std::move(wt));
        }
        engine::Data sk = engine::Data::Array();
        sk.push_back(std::move(num));
        s.set("children", std::move(sk));
        AddPush(kids, std::move(s));
    }
    // Coins, gems and stars are item templates: their value, sound and pop
    // live there. A star keeps its tag here too, as the generator finds the
    // building's stars by it.
    for (auto& p : d.pickups) {
        // Indexed by the value of PickupKind, so the order has to stay that of the enum. The same
        // word names the object and its template.
        static const char* names[] = {"Coin", "Gem", "Star"};
        int k = static_cast<int>(p.kind);
        engine::Data o = engine::Data::Object();
        o.set("name", names[k]);
        o.set("template", std::string("Items/") + names[k]);
        o.set("position", Vec(CellX(p.col), CellY(p.row)));
        if (p.kind == PickupKind::Star) o.set("tag", "Star");
        AddPush(kids, std::move(o));
    }
    // Added in the order of d.spawns. FloorManager gathers its list in hierarchy order, and a
    // plan's itemSpawns are indices into that list, so reordering these objects would send planned
    // items to the wrong points.
    for (size_t i = 0; i < d.spawns.size(); ++i) {
        auto& s = d.spawns[i];
        engine::Data o = Obj("SpawnPoint", CellX(s.col), CellY(s.row), nullptr);
        if (Registered("SpawnPoint")) {
            engine::Data sp = Comp("SpawnPoint");
            engine::Data list = engine::Data::Array();
            for (auto& e : s.entries) {
                engine::Data item = engine::Data::Object();
                item.set("collectionItem", CollectibleName(e.item));
                item.set("spawnChance", e.chance);
                list.push_back(std::move(item));
            }
            sp.set("allowedItems", std::move(list));
            AddComponent(o, std::move(sp));
        }
        AddPush(kids, std::move(o));
    }
    // Counts switches only, while i counts all actors. With the actors Laser, Switch, Patroller,
    // Switch, the switches are named Hazard-1 and Hazard-3 but open Gate-0 and Gate-1.
    size_t switchesBuilt = 0;
    for (size_t i = 0; i < d.actors.size(); ++i) {
        const FloorActor& a = d.actors[i];
        if (a.guard) {
            if (auto t = engine::Resources::Load(GuardTemplatePath(a.gameEntity))) {
                std::string guardName = "Guard-" + std::to_string(i);
                AddGuardFromTemplate(kids, t->root, a, guardName, name, d.file);
                continue;
            }
        }
        if (!a.guard) {
            if (auto t = engine::Resources::Load(HazardTemplatePath(a.className))) {
                AddHazardFromTemplate(kids, t->root, a, "Hazard-" + std::to_string(i), d.file);
                if (a.className == kSwitchClass) WireSwitch(kids, name + "/Gate-" + std::to_string(switchesBuilt++) + "/Closed");
                continue;
            }
        }
        // Without its kind's template a guard or hazard would stand there
        // unseen and harmless: the floor does not build, naming the template.
        const std::string path = a.guard ? GuardTemplatePath(a.gameEntity) : HazardTemplatePath(a.className);
        // Separates two cases for the message: the template's file exists but does not load, or
        // there is no such file.
        auto where = engine::Resources::FindFile(path, {".json"});
        throw engine::DataError(d.file + ":" + std::to_string(a.line) + ": " + (a.guard ? "guard" : "hazard") +
                                ": the template " + path +
                                (where ? " (" + *where + ") does not load"
                                       : " is missing (" + engine::Resources::RelativeFile(path, ".json") + ")"));
    }
    // comp decides the form: with null the place is a bare marker at its cell's centre, otherwise
    // it is a trigger area with that component.
    auto place = [&](const char* n, bool has, int col, int row, const char* comp) {
        if (!has) return;
        // A trigger place fills its column of the room (y 0..4).
        engine::Data o = Obj(n, CellX(col), comp ? 2.0f : CellY(row), comp ? "Trigger" : nullptr);
        if (comp) {
            // The area stands even before its component exists in the game.
            AddBox(o, 1, 4, true);
            if (Registered(comp)) AddComponent(o, Comp(comp));
        }
        AddPush(kids, std::move(o));
    };
    // kFloorRows - 2 is row 3, the lowest row of the room, whose centre is y = 0.5. Start, loot
    // and finish all use it.
    place("HeroStart", d.hasStart, d.startCol, kFloorRows - 2, nullptr);
    if (d.hasLoot) {
        // The loot waits on its holder, which the alarm takes away.
        engine::Data o = Obj("LootPlace", CellX(d.lootCol), CellY(kFloorRows - 2), nullptr);
        engine::Data holder = engine::Data::Object();
        holder.set("name", "LootHolder");
        holder.set("template", "Items/LootHolder");
        engine::Data lk = engine::Data::Array();
        lk.push_back(std::move(holder));
        o.set("children", std::move(lk));
        AddPush(kids, std::move(o));
    }
    place("FinishTrigger", d.hasFinish, d.finishCol, kFloorRows - 2, "LevelFinish");
    // The exit is decoration around the trigger, so unlike a guard's or hazard's template a
    // missing one is skipped without an error.
    if (d.hasFinish && engine::Resources::Load(kExitTemplate)) {
        // The street door and its lit sign, seen from anywhere on the floor;
        // the template stands on the floor at the finish's column.
        engine::Data exit = engine::Data::Object();
        exit.set("name", "Exit");
        exit.set("template", kExitTemplate);
        // Half a unit below the centre of row 3 is y = 0, the slab's top.
        exit.set("position", Vec(CellX(d.finishCol), CellY(kFloorRows - 2) - 0.5f));
        AddPush(kids, std::move(exit));
    }
    if (d.design == "Ceiling") {
        // The flying platforms wait above the roof, side by side over the
        // building's width, and sink through it once the loot is taken.
        engine::Data placeObj = Obj("FlyingPlatformPlace", 0, 5.0f, nullptr);
        engine::Data slots = engine::Data::Array();
        for (int k = 0; k < kPlatformCount; ++k) {
            // The slots are four units apart from x = -8 on: -8, -4, 0 and so forth. Changing
            // kPlatformCount alone does not centre the row again.
            engine::Data slot = Obj("Slot-" + std::to_string(k), -8.0f + 4.0f * static_cast<float>(k), 0, nullptr);
            engine::Data platform = engine::Data::Object();
            platform.set("name", "FlyingPlatform");
            platform.set("template", "Hazards/FlyingPlatform");
            engine::Data pk = engine::Data::Array();
            pk.push_back(std::move(platform));
            slot.set("children", std::move(pk));
            slots.push_back(std::move(slot));
        }
        placeObj.set("children", std::move(slots));
        AddPush(kids, std::move(placeObj));
    }
    // Has to come last, because the list is moved into the root and later additions to kids would
    // not reach it.
    root.set("children", std::move(kids));
    return root;
}

// The kind's name is also the template's file name, so renaming one means renaming the other.
std::string GuardTemplatePath(int gameEntity) { return "Enemies/" + EntityName(gameEntity); }

// Lets a .floor file load like any other resource. Errors from parsing and from building both
// leave this function as exceptions that carry the file's name.
NABBER_STARTUP {
    engine::Resources::RegisterFormat(".floor", [](const std::string& text, const std::string& file) {
        return FloorObjectData(ParseFloorFile(text, file));
    });
}

}  // namespace level
