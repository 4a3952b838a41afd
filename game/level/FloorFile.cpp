#include "level/FloorFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/TextLines.h"
#include "engine/core/Resources.h"

namespace level {
namespace {

const std::map<std::string, int>& CollectibleNames() {
    static const std::map<std::string, int> m = {
        {"None", 0}, {"Coin", 1}, {"Gem", 2}, {"Star", 3}, {"InvisPotion", 4}, {"AdrenalinePotion", 5},
        {"Clock", 6}, {"EMP", 7}, {"FearlessPotion", 8}, {"ImmunityPotion", 9}};
    return m;
}
const std::map<std::string, int>& EntityNames() {
    static const std::map<std::string, int> m = [] {
        auto e = CollectibleNames();
        const char* more[] = {"Cop1", "Cop2", "Granny", "Mummy", "Ghost", "Scorpion", "Bat", "Laser"};
        for (int i = 0; i < 8; ++i) e[more[i]] = 10 + i;
        return e;
    }();
    return m;
}
std::string NameOf(const std::map<std::string, int>& m, int v) {
    for (auto& [k, x] : m)
        if (x == v) return k;
    return "None";
}

struct Reader {
    const std::string& file;
    int line = 0;
    std::string field;

    [[noreturn]] void Fail(const std::string& what) const {
        std::string where = file + ":" + std::to_string(line);
        if (!field.empty()) where += ": " + field;
        throw engine::DataError(where + ": " + what);
    }
};

using engine::Trim;
std::string StripComment(const std::string& s) {
    size_t h = s.find('#');
    return h == std::string::npos ? s : s.substr(0, h);
}
std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    std::string w;
    for (char ch : s) {
        if (ch == ' ' || ch == '\t' || ch == ',' || ch == '\r') {
            if (!w.empty()) out.push_back(w), w.clear();
        } else {
            w += ch;
        }
    }
    if (!w.empty()) out.push_back(w);
    return out;
}
int ParseInt(const std::string& s, const Reader& r) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) r.Fail("\"" + s + "\" is not a whole number");
    return v;
}
float ParseFloat(const std::string& s, const Reader& r) {
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v)) r.Fail("\"" + s + "\" is not a number");
    return v;
}
void ParseRange(const std::string& s, int& lo, int& hi, const Reader& r) {
    size_t dots = s.find("..");
    if (dots == std::string::npos) r.Fail("expected a range such as 3..1000, not \"" + s + "\"");
    lo = ParseInt(s.substr(0, dots), r);
    hi = ParseInt(s.substr(dots + 2), r);
    if (lo > hi) r.Fail("the range " + s + " is empty");
}
int32_t FloorBit(const std::string& s, const Reader& r) {
    if (s.rfind("Floor_", 0) != 0) r.Fail("\"" + s + "\" is not a floor flag (Floor_1 .. Floor_32)");
    int n = ParseInt(s.substr(6), r);
    if (n < 1 || n > 32) r.Fail("\"" + s + "\" is not a floor flag (Floor_1 .. Floor_32)");
    return static_cast<int32_t>(uint32_t{1} << (n - 1));
}
int32_t ParseMask(const std::vector<std::string>& w, const Reader& r) {
    if (w.empty()) r.Fail("expected floor flags, \"all\" or \"none\"");
    uint32_t bits = 0;
    size_t i = 0;
    bool except = false;
    if (w[0] == "all") {
        bits = 0xFFFFFFFFu;
        i = 1;
        if (i < w.size()) {
            if (w[i] != "except") r.Fail("after \"all\" only \"except Floor_n ...\" may follow");
            except = true;
            ++i;
            if (i == w.size()) r.Fail("\"all except\" needs at least one floor flag");
        }
    } else if (w[0] == "none") {
        if (w.size() > 1) r.Fail("\"none\" stands alone");
        return 0;
    }
    for (; i < w.size(); ++i) {
        uint32_t b = static_cast<uint32_t>(FloorBit(w[i], r));
        bits = except ? (bits & ~b) : (bits | b);
    }
    return static_cast<int32_t>(bits);
}
int32_t ParseLighting(const std::vector<std::string>& w, size_t from, const Reader& r) {
    int32_t a = 0;
    for (size_t i = from; i < w.size(); ++i) {
        if (w[i] == "Lit") a |= 1;
        else if (w[i] == "Dark") a |= 2;
        else r.Fail("lighting is \"Lit\", \"Dark\" or both, not \"" + w[i] + "\"");
    }
    if (a == 0) r.Fail("name at least one lighting (Lit, Dark)");
    return a;
}

// Optional "levels A..B" and "lighting ..." at the end of an entry.
void ParseAppearance(const std::vector<std::string>& w, size_t& i, FloorActor& a, const Reader& r) {
    while (i < w.size()) {
        if (w[i] == "levels" && i + 1 < w.size()) {
            ParseRange(w[i + 1], a.minLevel, a.maxLevel, r);
            i += 2;
        } else if (w[i] == "lighting") {
            size_t j = i + 1;
            while (j < w.size() && (w[j] == "Lit" || w[j] == "Dark")) ++j;
            std::vector<std::string> part(w.begin() + static_cast<long>(i), w.begin() + static_cast<long>(j));
            a.attributes = ParseLighting(part, 1, r);
            i = j;
        } else if (w[i] == "speed" && i + 1 < w.size() && a.guard) {
            a.speed = ParseFloat(w[i + 1], r);
            if (a.speed <= 0) r.Fail("a guard's speed must be above 0");
            i += 2;
        } else {
            r.Fail("unexpected \"" + w[i] + "\"");
        }
    }
}

bool IsTile(char c) { return c == '=' || c == '#' || c == '-' || c == 'H' || c == ' ' || c == 'D'; }

}  // namespace

bool FloorDesign::Solid(int col, int row) const {
    if (col < 0 || col >= kFloorColumns) return true;  // the building's walls
    if (row < 0 || row >= kFloorRows) return false;
    char c = map[static_cast<size_t>(row)][static_cast<size_t>(col)];
    return c == '=' || c == '#' || c == 'D';
}
bool FloorDesign::OneWay(int col, int row) const {
    if (col < 0 || col >= kFloorColumns || row < 0 || row >= kFloorRows) return false;
    return map[static_cast<size_t>(row)][static_cast<size_t>(col)] == '-';
}
std::vector<int> FloorDesign::Holes() const {
    std::vector<int> out;
    for (int c = 0; c < kFloorColumns; ++c)
        if (!Solid(c, kFloorRows - 1) && !OneWay(c, kFloorRows - 1)) out.push_back(c);
    return out;
}

FloorDesign ParseFloorFile(const std::string& text, const std::string& file) {
    FloorDesign d;
    d.file = file;
    Reader r{file, 0, {}};
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        std::string l;
        while (std::getline(in, l)) lines.push_back(l);
        if (lines.size() > 10000) r.Fail("the file is too long for a floor");
    }
    std::vector<std::pair<int, std::string>> spawnLines, guardLines, hazardLines;
    bool haveDesign = false, haveMap = false;
    int firstRowLine = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        r.line = static_cast<int>(i) + 1;
        r.field.clear();
        std::string l = Trim(StripComment(lines[i]));
        if (l.empty()) continue;
        size_t colon = l.find(':');
        if (colon == std::string::npos) r.Fail("expected \"key: value\"");
        std::string key = Trim(l.substr(0, colon));
        std::string value = Trim(l.substr(colon + 1));
        auto w = Words(value);
        r.field = key;
        if (key == "design") {
            if (w.size() != 1) r.Fail("expected a design number, Ceiling or GroundFloor");
            d.design = w[0];
            if (d.design != "Ceiling" && d.design != "GroundFloor") {
                d.number = ParseInt(d.design, r);
                if (d.number < 1 || d.number > 32) r.Fail("a design number is 1 to 32");
            }
            haveDesign = true;
        } else if (key == "floorID") {
            d.floorID = ParseMask(w, r);
        } else if (key == "floorUpperMask") {
            d.floorUpperMask = ParseMask(w, r);
        } else if (key == "levels") {
            if (w.size() != 1) r.Fail("expected a range such as 3..1000");
            ParseRange(w[0], d.minLevel, d.maxLevel, r);
        } else if (key == "lighting") {
            d.attributes = ParseLighting(w, 0, r);
        } else if (key == "trigger") {
            if (w.size() != 2 || w[0] != "rows") r.Fail("expected \"rows A..B\"");
            ParseRange(w[1], d.triggerFrom, d.triggerTo, r);
            if (d.triggerFrom < 0 || d.triggerTo > kFloorRows - 2) r.Fail("trigger rows lie in the room, 0..3");
        } else if (key == "spawn") {
            spawnLines.push_back({r.line, value});
        } else if (key == "guard") {
            guardLines.push_back({r.line, value});
        } else if (key == "hazard") {
            hazardLines.push_back({r.line, value});
        } else if (key == "map") {
            if (haveMap) r.Fail("a floor has one map");
            haveMap = true;
            // A frame line, five rows between bars, a frame line.
            const std::string frame = "+" + std::string(kFloorColumns, '-') + "+";
            auto rowAt = [&](size_t k) -> std::string {
                if (k >= lines.size()) {
                    r.line = static_cast<int>(lines.size());
                    r.Fail("the map ends early: it has a frame line, " + std::to_string(kFloorRows) +
                           " rows and a frame line");
                }
                r.line = static_cast<int>(k) + 1;
                std::string s = lines[k];
                while (!s.empty() && s.back() == '\r') s.pop_back();
                size_t a = s.find_first_not_of(' ');
                return a == std::string::npos ? std::string() : s.substr(a);
            };
            if (rowAt(i + 1) != frame) r.Fail("the map starts with the frame line " + frame);
            firstRowLine = static_cast<int>(i) + 3;
            for (int row = 0; row < kFloorRows; ++row) {
                std::string s = rowAt(i + 2 + static_cast<size_t>(row));
                while (s.size() < kFloorColumns + 2 && !s.empty() && s.size() >= 1) {
                    // trailing spaces before the closing bar may have been trimmed by an editor
                    if (s.back() == '|') break;
                    s += ' ';
                }
                if (s.size() != kFloorColumns + 2 || s.front() != '|' || s.back() != '|')
                    r.Fail("a map row is " + std::to_string(kFloorColumns) + " cells between two bars");
                d.map.push_back(s.substr(1, kFloorColumns));
            }
            if (rowAt(i + 2 + kFloorRows) != frame) r.Fail("the map ends with the frame line " + frame);
            i += 2 + kFloorRows;
        } else {
            r.Fail("unknown key (design, floorID, floorUpperMask, levels, lighting, trigger, map, spawn, guard, hazard)");
        }
    }
    r.line = 1;
    r.field = "design";
    if (!haveDesign) r.Fail("a floor file names its design");
    r.field = "map";
    if (!haveMap) r.Fail("a floor file has a map");

    // The map's markers, row by row.
    size_t nextSpawn = 0, nextGuard = 0, nextHazard = 0;
    for (int row = 0; row < kFloorRows; ++row) {
        r.line = firstRowLine + row;
        for (int col = 0; col < kFloorColumns; ++col) {
            char& c = d.map[static_cast<size_t>(row)][static_cast<size_t>(col)];
            r.field = "map row " + std::to_string(row) + " column " + std::to_string(col);
            if (c == 'D' && row == kFloorRows - 1) r.Fail("a gate 'D' stands in the room, not in the slab row");
            if (IsTile(c)) continue;
            if (row == kFloorRows - 1) r.Fail("only tiles ('=', '#', '-', 'H', ' ') belong in the slab row");
            char marker = c;
            c = ' ';
            switch (marker) {
                case 'c': d.pickups.push_back({PickupKind::Coin, col, row}); break;
                case 'g': d.pickups.push_back({PickupKind::Gem, col, row}); break;
                case '*': d.pickups.push_back({PickupKind::Star, col, row}); break;
                case 'E': d.signs.push_back({col, row}); break;
                case 'S': d.hasStart = true; d.startCol = col; break;
                case 'L': d.hasLoot = true; d.lootCol = col; break;
                case 'F': d.hasFinish = true; d.finishCol = col; break;
                case '$': {
                    if (nextSpawn >= spawnLines.size()) r.Fail("more '$' spawn points than \"spawn:\" lines");
                    auto& [ln, text] = spawnLines[nextSpawn++];
                    Reader er{file, ln, "spawn"};
                    FloorSpawn s{col, row, {}, ln};
                    auto w = Words(text);
                    if (w.empty() || w.size() % 2) er.Fail("expected item kinds with chances: InvisPotion 0.3, Clock 0.1");
                    for (size_t k = 0; k < w.size(); k += 2) {
                        auto it = CollectibleNames().find(w[k]);
                        if (it == CollectibleNames().end()) er.Fail("\"" + w[k] + "\" is not an item kind");
                        float ch = ParseFloat(w[k + 1], er);
                        if (ch < 0 || ch > 1) er.Fail("a chance lies in 0..1");
                        s.entries.push_back({it->second, ch});
                    }
                    d.spawns.push_back(std::move(s));
                    break;
                }
                case 'G':
                case 'X': {
                    bool guard = marker == 'G';
                    auto& list = guard ? guardLines : hazardLines;
                    size_t& next = guard ? nextGuard : nextHazard;
                    if (next >= list.size())
                        r.Fail(guard ? "more 'G' guards than \"guard:\" lines" : "more 'X' hazards than \"hazard:\" lines");
                    auto& [ln, text] = list[next++];
                    Reader er{file, ln, guard ? "guard" : "hazard"};
                    FloorActor a;
                    a.guard = guard;
                    a.col = col;
                    a.row = row;
                    a.line = ln;
                    a.routeFrom = a.routeTo = col;
                    auto w = Words(text);
                    if (w.size() < 2) er.Fail("expected a class and a kind: Patroller Cop1 ...");
                    a.className = w[0];
                    auto it = EntityNames().find(w[1]);
                    if (it == EntityNames().end() || (guard && it->second < 10))
                        er.Fail("\"" + w[1] + "\" is not a " + (guard ? "guard kind (Cop1 .. Bat)" : "kind (None, Cop1 .. Laser)"));
                    a.gameEntity = it->second;
                    size_t k = 2;
                    if (guard) {
                        if (k + 1 >= w.size() || w[k] != "route") er.Fail("a guard needs \"route A..B\" (columns)");
                        ParseRange(w[k + 1], a.routeFrom, a.routeTo, er);
                        if (a.routeFrom < 0 || a.routeTo >= kFloorColumns || col < a.routeFrom || col > a.routeTo)
                            er.Fail("the route lies in the map and passes the guard's 'G'");
                        k += 2;
                    }
                    ParseAppearance(w, k, a, er);
                    d.actors.push_back(std::move(a));
                    break;
                }
                default: r.Fail(std::string("unknown map character '") + marker + "'");
            }
        }
    }
    // Gates fill their column of the room, one switch each.
    for (int col = 0; col < kFloorColumns; ++col) {
        int cells = 0;
        for (int row = 0; row < kFloorRows - 1; ++row) cells += d.map[static_cast<size_t>(row)][static_cast<size_t>(col)] == 'D';
        if (cells == 0) continue;
        r.line = firstRowLine;
        r.field = "map column " + std::to_string(col);
        if (cells != kFloorRows - 1) r.Fail("a gate 'D' fills its column of the room (rows 0-3)");
        d.gates.push_back(col);
    }
    size_t switches = 0;
    for (const FloorActor& a : d.actors) switches += !a.guard && a.className == kSwitchClass;
    if (switches != d.gates.size()) {
        r.line = firstRowLine;
        r.field = "map";
        r.Fail(std::to_string(d.gates.size()) + " gate(s) 'D' and " + std::to_string(switches) +
               " \"hazard: Switch\" line(s): each gate opens by its own switch");
    }
    r.field.clear();
    if (nextSpawn < spawnLines.size()) {
        r.line = spawnLines[nextSpawn].first;
        r.Fail("a \"spawn:\" line without its '$' in the map");
    }
    if (nextGuard < guardLines.size()) {
        r.line = guardLines[nextGuard].first;
        r.Fail("a \"guard:\" line without its 'G' in the map");
    }
    if (nextHazard < hazardLines.size()) {
        r.line = hazardLines[nextHazard].first;
        r.Fail("a \"hazard:\" line without its 'X' in the map");
    }
    return d;
}

namespace {

bool Registered(const char* type) { return engine::ComponentRegistry::Find(type) != nullptr; }

engine::Data Vec(float x, float y) {
    engine::Data v = engine::Data::Array();
    v.push_back(x);
    v.push_back(y);
    return v;
}
// Layers by their fixed numbers (the names come with the collision module's
// settings, which a floor must not depend on to load).
int LayerNumber(const std::string& name) {
    static const std::map<std::string, int> layers = {{"Ground", 8}, {"OneWayPlatform", 9}, {"Ladder", 12},
                                                      {"Enemy", 13}, {"PickUp", 14},         {"Trigger", 15}};
    return layers.at(name);
}
engine::Data Obj(const std::string& name, float x, float y, const char* layer) {
    engine::Data o = engine::Data::Object();
    o.set("name", name);
    o.set("position", Vec(x, y));
    if (layer) o.set("layer", LayerNumber(layer));
    o.set("components", engine::Data::Array());
    return o;
}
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
void AddBox(engine::Data& o, float w, float h, bool trigger, float offsetY = 0) {
    if (!Registered("BoxCollider2D")) return;
    engine::Data c = Comp("BoxCollider2D");
    c.set("size", Vec(w, h));
    if (offsetY != 0) c.set("offset", Vec(0, offsetY));
    if (trigger) c.set("isTrigger", true);
    AddComponent(o, std::move(c));
}
void AddSprite(engine::Data& o, const char* sprite, float w, float h, bool tiled, int order) {
    if (!Registered("SpriteRenderer")) return;
    engine::Data c = Comp("SpriteRenderer");
    c.set("sprite", sprite);
    c.set("size", Vec(w, h));
    if (tiled) c.set("tiled", true);
    c.set("sortingOrder", order);
    AddComponent(o, std::move(c));
}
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
    auto fail = [&](const std::string& what) {
        throw engine::DataError(file + ":" + std::to_string(a.line) + ": guard: " + what);
    };
    engine::Data o = tpl;
    // The template's height is where the guard's centre sits above the floor he walks.
    float height = 0, scaleX = 1, scaleY = 1;
    if (const engine::Data* p = tpl.find("position"); p && p->isArray() && p->items().size() == 2)
        height = static_cast<float>((*p)[1].asNumber());
    if (const engine::Data* sc = tpl.find("scale"); sc && sc->isArray() && sc->items().size() == 2) {
        scaleX = static_cast<float>((*sc)[0].asNumber());
        scaleY = static_cast<float>((*sc)[1].asNumber());
    }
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
            if (type != a.className)
                fail("the template of " + NameOf(EntityNames(), a.gameEntity) + " is a " + type + ", not a " + a.className);
            out.set("gameEntity", NameOf(EntityNames(), a.gameEntity));
            out.set("minLevel", a.minLevel);
            out.set("maxLevel", a.maxLevel);
            out.set("baseAttributes", Attributes(a.attributes));
            haveGuard = true;
        } else if (type == "WaypointManager") {
            out.set("speed", a.speed);
            engine::Data pts = engine::Data::Array();
            pts.push_back(floorName + "/" + routeName + "/Waypoint-0");
            pts.push_back(floorName + "/" + routeName + "/Waypoint-1");
            out.set("wayPoints", std::move(pts));
            haveRoute = true;
        }
        comps.push_back(std::move(out));
    }
    if (!haveGuard) fail("the template of " + NameOf(EntityNames(), a.gameEntity) + " has no guard component");
    if (!haveRoute) fail("the template of " + NameOf(EntityNames(), a.gameEntity) + " has no WaypointManager");
    o.set("components", std::move(comps));
    AddPush(kids, std::move(o));

    engine::Data route = Obj(routeName, 0, 0, nullptr);
    engine::Data pts = engine::Data::Array();
    for (int end = 0; end < 2; ++end) {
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
    if (const engine::Data* comps = o.find("components"); comps && comps->isArray()) {
        engine::Data out = engine::Data::Array();
        for (const engine::Data& c : comps->items()) {
            engine::Data cc = c;
            const std::string type = c["type"].isString() ? c["type"].asString() : "";
            const engine::TypeInfo* info = engine::ComponentRegistry::Find(type);
            if (info && info->IsA("abaseEntity")) {
                if (type == a.className && !haveClass) {
                    cc.set("gameEntity", NameOf(EntityNames(), a.gameEntity));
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
    o.set("position", Vec(CellX(a.col), CellY(a.row) - 0.5f + height));
    bool haveClass = false;
    SetHazardEntities(o, a, haveClass);
    if (!haveClass)
        throw engine::DataError(file + ":" + std::to_string(a.line) + ": hazard: the template " +
                                HazardTemplatePath(a.className) + " has no " + a.className + " component");
    AddPush(kids, std::move(o));
}

// The switch just built (the last of kids) opens the object at this path.
void WireSwitch(engine::Data& kids, const std::string& target) {
    engine::Data& sw = kids.items().back();
    engine::Data comps = sw["components"];
    for (engine::Data& c : comps.items())
        if (c["type"].isString() && c["type"].asString() == kSwitchClass) c.set("switchObject", target);
    sw.set("components", std::move(comps));
}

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

int HazardEntityCount(const std::string& className) {
    auto t = engine::Resources::Load(HazardTemplatePath(className));
    if (!t) return 1;
    return std::max(1, CountEntities(t->root));
}

engine::Data FloorObjectData(const FloorDesign& d) {
    engine::Data root = engine::Data::Object();
    std::string name = d.number ? "FloorType-" + std::to_string(d.number) : d.design;
    root.set("name", name);
    root.set("components", engine::Data::Array());
    if (Registered("FloorManager")) {
        engine::Data fm = Comp("FloorManager");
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
            float x = CellX(col) + (w - 1) / 2;
            float y = CellY(row);
            if (c == '=' || c == '#') {
                engine::Data t = Obj(c == '=' ? "Slab" : "Block", x, y, "Ground");
                AddBox(t, w, 1, false);
                AddSprite(t, c == '=' ? "tiles/floor" : "tiles/wall", w, 1, true, 0);
                AddPush(tiles, std::move(t));
            } else if (c == '-') {
                // A thin board at the top of its cell; the sprite fills the
                // cell, its board drawn in the top rows.
                engine::Data t = Obj("OneWay", x, y, "OneWayPlatform");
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
            engine::Data t = Obj("Ladder", CellX(col), CellY(row) - (h - 1) / 2, "Ladder");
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
        const float h = static_cast<float>(kFloorRows - 1);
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
        static const char* names[] = {"Coin", "Gem", "Star"};
        int k = static_cast<int>(p.kind);
        engine::Data o = engine::Data::Object();
        o.set("name", names[k]);
        o.set("template", std::string("Items/") + names[k]);
        o.set("position", Vec(CellX(p.col), CellY(p.row)));
        if (p.kind == PickupKind::Star) o.set("tag", "Star");
        AddPush(kids, std::move(o));
    }
    for (size_t i = 0; i < d.spawns.size(); ++i) {
        auto& s = d.spawns[i];
        engine::Data o = Obj("SpawnPoint", CellX(s.col), CellY(s.row), nullptr);
        if (Registered("SpawnPoint")) {
            engine::Data sp = Comp("SpawnPoint");
            engine::Data list = engine::Data::Array();
            for (auto& e : s.entries) {
                engine::Data item = engine::Data::Object();
                item.set("collectionItem", NameOf(CollectibleNames(), e.item));
                item.set("spawnChance", e.chance);
                list.push_back(std::move(item));
            }
            sp.set("allowedItems", std::move(list));
            AddComponent(o, std::move(sp));
        }
        AddPush(kids, std::move(o));
    }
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
        auto where = engine::Resources::FindFile(path, {".json"});
        throw engine::DataError(d.file + ":" + std::to_string(a.line) + ": " + (a.guard ? "guard" : "hazard") +
                                ": the template " + path +
                                (where ? " (" + *where + ") does not load"
                                       : " is missing (" + engine::Resources::RelativeFile(path, ".json") + ")"));
    }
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
    if (d.hasFinish && engine::Resources::Load(kExitTemplate)) {
        // The street door and its lit sign, seen from anywhere on the floor;
        // the template stands on the floor at the finish's column.
        engine::Data exit = engine::Data::Object();
        exit.set("name", "Exit");
        exit.set("template", kExitTemplate);
        exit.set("position", Vec(CellX(d.finishCol), CellY(kFloorRows - 2) - 0.5f));
        AddPush(kids, std::move(exit));
    }
    if (d.design == "Ceiling") {
        // The flying platforms wait above the roof, side by side over the
        // building's width, and sink through it once the loot is taken.
        engine::Data placeObj = Obj("FlyingPlatformPlace", 0, 5.0f, nullptr);
        engine::Data slots = engine::Data::Array();
        for (int k = 0; k < kPlatformCount; ++k) {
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
    root.set("children", std::move(kids));
    return root;
}

namespace {
std::map<std::string, std::unique_ptr<FloorDesign>>& DesignCache() {
    static std::map<std::string, std::unique_ptr<FloorDesign>> c;
    return c;
}
}  // namespace

const FloorDesign* FindFloorDesign(const std::string& resourcePath) {
    auto& cache = DesignCache();
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second.get();
    auto file = engine::Resources::FindFile(resourcePath, {".floor"});
    std::unique_ptr<FloorDesign> d;
    if (file) {
        std::string text;
        if (!engine::Assets::ReadText(*file, text)) {
            engine::Log::Error("cannot read " + *file);
        } else {
            try {
                d = std::make_unique<FloorDesign>(ParseFloorFile(text, *file));
            } catch (const engine::DataError& e) {
                engine::Log::Error(e.what());
            }
        }
    }
    const FloorDesign* out = d.get();
    cache[resourcePath] = std::move(d);
    return out;
}

void ClearFloorDesigns() { DesignCache().clear(); }

std::string GuardTemplatePath(int gameEntity) { return "Enemies/" + NameOf(EntityNames(), gameEntity); }

NABBER_STARTUP {
    engine::Resources::RegisterFormat(".floor", [](const std::string& text, const std::string& file) {
        return FloorObjectData(ParseFloorFile(text, file));
    });
}

}  // namespace level
