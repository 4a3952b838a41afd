/*
 * Reads floor files into FloorDesign values and answers questions about their cells.
 * ParseFloorFile works in two passes: the first takes the keys and the map and sets the spawn,
 * guard and hazard lines aside, the second walks the map and gives each marker the next line of
 * its kind. A mistake is thrown as a DataError that names file, line and field. FindFloorDesign
 * catches it, logs it and remembers the outcome, so each file is read once until
 * ClearFloorDesigns.
 */
#include "level/FloorFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/TextLines.h"
#include "engine/core/Resources.h"

namespace level {
namespace {

// The numbers are the item kinds used outside the parser too, so an entry must keep its value when
// another is added.
const std::map<std::string, int>& CollectibleNames() {
    static const std::map<std::string, int> m = {
        {"None", 0}, {"Coin", 1}, {"Gem", 2}, {"Star", 3}, {"InvisPotion", 4}, {"AdrenalinePotion", 5},
        {"Clock", 6}, {"EMP", 7}, {"FearlessPotion", 8}, {"ImmunityPotion", 9}};
    return m;
}
// Adds the guards and hazards to the item kinds, numbered from 10 in the order listed: Cop1 is 10
// and Laser 17. The parser relies on 10 as the border between items and the rest.
const std::map<std::string, int>& EntityNames() {
    static const std::map<std::string, int> m = [] {
        auto e = CollectibleNames();
        const char* more[] = {"Cop1", "Cop2", "Granny", "Mummy", "Ghost", "Scorpion", "Bat", "Laser"};
        for (int i = 0; i < 8; ++i) e[more[i]] = 10 + i;
        return e;
    }();
    return m;
}
// Searches by value, which is why no two names may share a number. An unknown number comes back as
// "None".
std::string NameOf(const std::map<std::string, int>& m, int v) {
    for (auto& [k, x] : m)
        if (x == v) return k;
    return "None";
}

// The place in the file that an error message will name. Whoever parses sets line and field before
// calling a helper, or the message points to the wrong spot. The file name is only referred to, so
// it must outlive the Reader.
struct Reader {
    const std::string& file;
    int line = 0;
    std::string field;

    // It never returns, so the code after a failed test can rely on the value being good.
    [[noreturn]] void Fail(const std::string& what) const {
        std::string where = file + ":" + std::to_string(line);
        if (!field.empty()) where += ": " + field;
        throw engine::DataError(where + ": " + what);
    }
};

using engine::Trim;
// Map rows must not come through here, because '#' is also a tile; the map is read from the raw
// lines instead.
std::string StripComment(const std::string& s) {
    size_t h = s.find('#');
    return h == std::string::npos ? s : s.substr(0, h);
}
// Commas separate just as blanks do, so "InvisPotion 0.3, Clock 0.1" gives four words. Separators
// in a row do not make empty words.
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
// The whole word has to be a number that fits an int. "-3" is accepted; "12a", "+5" and an empty
// word are refused.
int ParseInt(const std::string& s, const Reader& r) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) r.Fail("\"" + s + "\" is not a whole number");
    return v;
}
float ParseFloat(const std::string& s, const Reader& r) {
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    // An empty word needs its own test, because strtof stops at its end, which here is also its
    // beginning. The last test turns away "inf", "nan" and numbers too large for a float.
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v)) r.Fail("\"" + s + "\" is not a number");
    return v;
}
// Both ends belong to the range, so 3..3 is a single value and 5..3 is refused.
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
    // Floor_1 is 1 and Floor_4 is 8. Floor_32 is the sign bit, so the shift is done unsigned and
    // the result is negative.
    return static_cast<int32_t>(uint32_t{1} << (n - 1));
}
// "Floor_1 Floor_3" gives 5, "all" sets each of the 32 bits, and "all except Floor_1" clears only
// the lowest. "none" gives 0, but leaving the value empty is an error, so no mask is empty by
// accident.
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
    // One loop serves both forms: after "except" the named bits are taken out of the full mask,
    // otherwise they are added to an empty one.
    for (; i < w.size(); ++i) {
        uint32_t b = static_cast<uint32_t>(FloorBit(w[i], r));
        bits = except ? (bits & ~b) : (bits | b);
    }
    return static_cast<int32_t>(bits);
}
// Lit is 1 and Dark is 2, so both give 3. The result is never 0. The argument from lets a caller
// pass the words with the keyword still in front.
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
    // The parts may come in any order, and a repeated one replaces the earlier value. Each branch
    // moves i forward or throws, so the loop always ends.
    while (i < w.size()) {
        if (w[i] == "levels" && i + 1 < w.size()) {
            ParseRange(w[i + 1], a.minLevel, a.maxLevel, r);
            i += 2;
        } else if (w[i] == "lighting") {
            // Takes as many lighting words as follow. The part keeps the keyword in front, so
            // "lighting" with nothing after it reaches ParseLighting as an empty list and is
            // refused there.
            size_t j = i + 1;
            while (j < w.size() && (w[j] == "Lit" || w[j] == "Dark")) ++j;
            std::vector<std::string> part(w.begin() + static_cast<long>(i), w.begin() + static_cast<long>(j));
            a.attributes = ParseLighting(part, 1, r);
            i = j;
        } else if (w[i] == "speed" && i + 1 < w.size() && a.guard) {
            a.speed = ParseFloat(w[i + 1], r);
            // A hazard never gets this far: "speed" is accepted only with a.guard set, and
            // otherwise ends up as an unexpected word.
            if (a.speed <= 0) r.Fail("a guard's speed must be above 0");
            i += 2;
        } else {
            r.Fail("unexpected \"" + w[i] + "\"");
        }
    }
}

// These characters stay in the map; the others are markers and get replaced by a space.
bool IsTile(char c) { return c == '=' || c == '#' || c == '-' || c == 'H' || c == ' ' || c == 'D'; }

}  // namespace

bool FloorDesign::Solid(int col, int row) const {
    // The columns are tested before the rows, so the walls go on above and below the map, while a
    // row outside it is open within the walls.
    if (col < 0 || col >= kFloorColumns) return true;  // the building's walls
    if (row < 0 || row >= kFloorRows) return false;
    char c = map[static_cast<size_t>(row)][static_cast<size_t>(col)];
    // A gate counts as closed whatever its switch does, so the checks on cells treat it as a wall.
    return c == '=' || c == '#' || c == 'D';
}
bool FloorDesign::OneWay(int col, int row) const {
    if (col < 0 || col >= kFloorColumns || row < 0 || row >= kFloorRows) return false;
    return map[static_cast<size_t>(row)][static_cast<size_t>(col)] == '-';
}
// Lists from left to right the slab columns that neither block nor carry the hero, so an 'H' there
// counts as a hole just like a space.
std::vector<int> FloorDesign::Holes() const {
    std::vector<int> out;
    for (int c = 0; c < kFloorColumns; ++c)
        if (!Solid(c, kFloorRows - 1) && !OneWay(c, kFloorRows - 1)) out.push_back(c);
    return out;
}

// Gives back a complete design or throws; there is no half-read result. The file name is kept in
// the design and used for the messages.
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
    // Kept with their line numbers until the map is known, because they may stand before or after
    // it in the file.
    std::vector<std::pair<int, std::string>> spawnLines, guardLines, hazardLines;
    bool haveDesign = false, haveMap = false;
    int firstRowLine = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        r.line = static_cast<int>(i) + 1;
        r.field.clear();
        std::string l = Trim(StripComment(lines[i]));
        if (l.empty()) continue;
        // Only the first colon separates, so a value may contain others.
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
                // The limit of 32 comes from the masks, which have one bit for each design.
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
            // The last row allowed is the one above the slab: 5 - 2 = 3.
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
            // Fetches a raw line and moves r.line to it, so that an error names the map row and
            // not the "map:" line. Spaces in front are dropped, which allows the map to be
            // indented; spaces at the end are kept.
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
            // Skips the map, whose rows are not keys. With "map:" at index 9 the closing frame is
            // at 9 + 7 = 16, and the loop's own step moves on to 17.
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
    // The order of this walk, top to bottom and left to right, decides which marker gets which
    // line. Moving a guard in the map can therefore swap it with another guard's line.
    for (int row = 0; row < kFloorRows; ++row) {
        r.line = firstRowLine + row;
        for (int col = 0; col < kFloorColumns; ++col) {
            // A reference, because the marker is wiped from the map below.
            char& c = d.map[static_cast<size_t>(row)][static_cast<size_t>(col)];
            r.field = "map row " + std::to_string(row) + " column " + std::to_string(col);
            // Has to come before the test for tiles, which would let the gate pass.
            if (c == 'D' && row == kFloorRows - 1) r.Fail("a gate 'D' stands in the room, not in the slab row");
            if (IsTile(c)) continue;
            if (row == kFloorRows - 1) r.Fail("only tiles ('=', '#', '-', 'H', ' ') belong in the slab row");
            char marker = c;
            // From here on the cell is open space for Solid, OneWay and Holes; the marker lives on
            // only in the design's lists and fields.
            c = ' ';
            switch (marker) {
                case 'c': d.pickups.push_back({PickupKind::Coin, col, row}); break;
                case 'g': d.pickups.push_back({PickupKind::Gem, col, row}); break;
                case '*': d.pickups.push_back({PickupKind::Star, col, row}); break;
                case 'E': d.signs.push_back({col, row}); break;
                // Start, loot and finish keep their column but no row. If one is drawn twice, the
                // later in the walk counts.
                case 'S': d.hasStart = true; d.startCol = col; break;
                case 'L': d.hasLoot = true; d.lootCol = col; break;
                case 'F': d.hasFinish = true; d.finishCol = col; break;
                case '$': {
                    if (nextSpawn >= spawnLines.size()) r.Fail("more '$' spawn points than \"spawn:\" lines");
                    // The third '$' in the walk takes the third "spawn:" line.
                    auto& [ln, text] = spawnLines[nextSpawn++];
                    // Mistakes in the entry are reported at its own line, while r still points to
                    // the marker in the map.
                    Reader er{file, ln, "spawn"};
                    FloorSpawn s{col, row, {}, ln};
                    auto w = Words(text);
                    // Kinds and chances come in pairs, so an odd number of words means that one of
                    // them is missing.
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
                    // Guards and hazards share the code but count separately, so a new 'X' does
                    // not shift the guard lines.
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
                    // A hazard keeps this route of a single column; a guard must name his own
                    // below.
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
                        // The length is tested first, so w[k] and the range after it are there
                        // when they are read.
                        if (k + 1 >= w.size() || w[k] != "route") er.Fail("a guard needs \"route A..B\" (columns)");
                        ParseRange(w[k + 1], a.routeFrom, a.routeTo, er);
                        // A guard drawn at column 4 with the route 6..9 is refused, since he would
                        // start outside his own route.
                        if (a.routeFrom < 0 || a.routeTo >= kFloorColumns || col < a.routeFrom || col > a.routeTo)
                            er.Fail("the route lies in the map and passes the guard's 'G'");
                        k += 2;
                    }
                    // What is left of the line is optional. The guard flag must already be set, as
                    // it decides whether "speed" is allowed.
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
        // Each comparison adds 0 or 1, so a full gate counts four. Fewer would leave an opening
        // beside the closed gate, so anything between 0 and 4 is an error.
        int cells = 0;
        for (int row = 0; row < kFloorRows - 1; ++row) cells += d.map[static_cast<size_t>(row)][static_cast<size_t>(col)] == 'D';
        if (cells == 0) continue;
        r.line = firstRowLine;
        r.field = "map column " + std::to_string(col);
        if (cells != kFloorRows - 1) r.Fail("a gate 'D' fills its column of the room (rows 0-3)");
        d.gates.push_back(col);
    }
    size_t switches = 0;
    // Only the numbers are compared; which switch belongs to which gate is not settled here.
    for (const FloorActor& a : d.actors) switches += !a.guard && a.className == kSwitchClass;
    if (switches != d.gates.size()) {
        r.line = firstRowLine;
        r.field = "map";
        r.Fail(std::to_string(d.gates.size()) + " gate(s) 'D' and " + std::to_string(switches) +
               " \"hazard: Switch\" line(s): each gate opens by its own switch");
    }
    r.field.clear();
    // Too few lines were caught during the walk; this catches too many. Together the checks make
    // markers and lines match one to one, and the message points to the first line left over.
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

std::string CollectibleName(int item) { return NameOf(CollectibleNames(), item); }
// Covers the items as well, since EntityNames starts from their table.
std::string EntityName(int gameEntity) { return NameOf(EntityNames(), gameEntity); }

namespace {
// The designs sit behind pointers of their own, so their addresses hold while the map grows. A
// null entry means that the path was tried and gave no design.
std::map<std::string, std::unique_ptr<FloorDesign>>& DesignCache() {
    static std::map<std::string, std::unique_ptr<FloorDesign>> c;
    return c;
}
}  // namespace

// The cache keeps ownership, and callers only borrow the pointer. Null stands for a missing,
// unreadable or malformed file.
const FloorDesign* FindFloorDesign(const std::string& resourcePath) {
    auto& cache = DesignCache();
    // A failure is found here as well, so a bad file is logged once and not at each request. A
    // corrected file is read again only after ClearFloorDesigns.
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
                // The message already holds file, line and field. d stays null, so the caller sees
                // no design instead of an exception.
                engine::Log::Error(e.what());
            }
        }
    }
    // Taken before the move, which leaves d empty.
    const FloorDesign* out = d.get();
    cache[resourcePath] = std::move(d);
    return out;
}

// After this the pointers handed out by FindFloorDesign are no longer valid, including those in a
// FloorSet.
void ClearFloorDesigns() { DesignCache().clear(); }

}  // namespace level
