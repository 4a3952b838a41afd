/*
 * Composes one sprite per level from a parts file and a table, and registers the result with the
 * art library as a source. The source's callback reads both files, runs Compose, logs its errors
 * and stores the level names under a mutex. Name and Count make sure the art is loaded first,
 * since that is what fills the names, and Picture takes its upper bound from Count. Row order
 * decides the level numbers, so a row that cannot be drawn ends the table.
 */
#include "items/LootCatalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/TextLines.h"
#include "engine/render/Art.h"
#include "foundation/Globals.h"

namespace {

using engine::Lines;
using engine::Trim;
using engine::Words;
// Guards loadedNames, which the source's callback replaces and Name and Count read.
std::mutex namesMutex;
std::vector<std::string> loadedNames;

// Keeps empty fields, so there is one more field than there are separators: "1 | Cup | cup | - |
// -" gives five, and an empty string gives one empty field.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) { out.push_back(Trim(cur)); cur.clear(); }
        else cur += c;
    }
    out.push_back(Trim(cur));
    return out;
}

// Takes # followed by six or eight hex digits. The cast keeps negative char values away from
// isxdigit, for which they are undefined.
bool IsColour(const std::string& s) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// The parts file: one palette and named grids (bases and details), in the art
// format's own syntax so it reads like any other art file.
struct Parts {
    // A list rather than a map, so a key may occur twice: Compose appends swapped colours behind
    // the defaults.
    std::vector<std::pair<char, std::string>> palette;
    std::map<std::string, std::vector<std::string>> grids;
};

// Works in two states: inside a palette block until "end", and outside it, where it expects
// palette or sprite lines. A bad line is reported with its number counted from one and then
// skipped, so one run can list several errors.
Parts ReadParts(const std::string& text, const std::string& file, std::vector<std::string>& errors) {
    Parts parts;
    auto lines = Lines(text);
    auto err = [&](size_t i, const std::string& what) { errors.push_back(file + ":" + std::to_string(i + 1) + ": " + what); };
    bool inPalette = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = Trim(lines[i]);
        // Sprite rows never reach this test, because the inner loop below consumes them; a row
        // that starts with # is therefore kept as pixels.
        if (line.empty() || line[0] == '#') continue;
        auto w = Words(line);
        if (inPalette) {
            if (w[0] == "end") inPalette = false;
            else if (w.size() == 2 && w[0].size() == 1 && IsColour(w[1])) parts.palette.push_back({w[0][0], w[1]});
            else err(i, "a palette entry is one character and a colour #rrggbb");
            continue;
        }
        if (w[0] == "palette") { inPalette = true; continue; }
        if (w[0] == "sprite" && w.size() == 2) {
            std::vector<std::string> rows;
            size_t j = i + 1;
            while (j < lines.size() && !Trim(lines[j]).empty()) rows.push_back(Trim(lines[j++]));
            // A repeated sprite name replaces the earlier grid.
            if (rows.empty()) err(i, "sprite " + w[1] + " has no rows");
            else parts.grids[w[1]] = rows;
            // j is at the blank line that ended the rows, or past the end. With the sprite line at
            // index 4 and three rows, j stops at 8 and the loop's ++i goes on at 9.
            i = j;
            continue;
        }
        err(i, "unknown line \"" + line + "\" (expected palette or sprite NAME)");
    }
    return parts;
}
}  // namespace

// Slot and material lines fill lookup tables for the level rows below them, so they must stand
// above the rows that use them. Each good row adds its palette, its sprite and its name together,
// which keeps names[level - 1] in step with the picture.
LootCatalogue::Composed LootCatalogue::Compose(const std::string& partsText, const std::string& partsFile,
                                               const std::string& tableText, const std::string& tableFile) {
    Composed out;
    Parts parts = ReadParts(partsText, partsFile, out.errors);
    // Material slots name the palette keys of a base's shades (light to dark);
    // a material gives those keys new colours.
    std::map<std::string, std::string> slots;
    std::map<std::string, std::vector<std::string>> materials;
    std::ostringstream art;
    art << "ppu 16\npivot 0.5 0.5\n";

    auto lines = Lines(tableText);
    int nextLevel = 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = Trim(lines[i]);
        auto err = [&](const std::string& what) { out.errors.push_back(tableFile + ":" + std::to_string(i + 1) + ": " + what); };
        if (line.empty() || line[0] == '#') continue;
        auto w = Words(line);
        if (w[0] == "slot") {
            if (w.size() != 3) { err("slot needs a name and its keys: slot metal abc"); continue; }
            slots[w[1]] = w[2];
            continue;
        }
        if (w[0] == "material") {
            // At least one colour is required, because the swap loop below indexes with size() -
            // 1, which would wrap around on an empty list.
            bool ok = w.size() >= 3;
            for (size_t k = 2; k < w.size(); ++k) ok &= IsColour(w[k]);
            if (!ok) { err("material needs a name and colours: material gold #fff3b0 #ffd84a #c89020"); continue; }
            materials[w[1]] = std::vector<std::string>(w.begin() + 2, w.end());
            continue;
        }
        // A level: "N | name | base | swaps | details".
        auto cols = Split(line, '|');
        // A row skipped here leaves nextLevel unchanged, so the next level row ends the table: if
        // row 5 is malformed, row 6 fails the order test.
        if (cols.size() != 5) { err("a level row is: number | name | base | swaps | details"); continue; }
        int level = 0;
        // sscanf alone would accept "7x" and "007" as 7; turning the number back into text and
        // comparing rejects both.
        if (std::sscanf(cols[0].c_str(), "%d", &level) != 1 || std::to_string(level) != cols[0]) { err("\"" + cols[0] + "\" is not a level number"); continue; }
        // Rows are the levels in order, so a picture can never land on the wrong level.
        if (level != nextLevel) { err("level " + cols[0] + " where level " + std::to_string(nextLevel) + " was expected"); break; }
        if (cols[1].empty()) { err("level " + cols[0] + " has no name"); break; }
        auto base = parts.grids.find(cols[2]);
        if (base == parts.grids.end()) { err("no base picture \"" + cols[2] + "\" in " + partsFile); break; }
        // Copies, because this level's swaps and details must not alter the parts that later
        // levels start from.
        std::vector<std::string> grid = base->second;
        std::vector<std::pair<char, std::string>> palette = parts.palette;
        bool good = true;
        for (auto& swap : Words(cols[3] == "-" ? "" : cols[3])) {
            auto eq = swap.find('=');
            // Without "=" the whole word becomes the key and the value stays empty, so it matches
            // neither form and is reported below.
            std::string key = swap.substr(0, eq), value = eq == std::string::npos ? "" : swap.substr(eq + 1);
            if (key.size() == 1 && IsColour(value)) { palette.push_back({key[0], value}); continue; }
            auto slot = slots.find(key);
            auto mat = materials.find(value);
            if (slot == slots.end() || mat == materials.end()) {
                err("\"" + swap + "\" is not slot=material nor key=#colour");
                good = false;
                break;
            }
            // A material with fewer colours than the slot has keys repeats its last one: slot
            // "abc" with two colours gives a the first, and b and c the second.
            for (size_t k = 0; k < slot->second.size(); ++k)
                palette.push_back({slot->second[k], mat->second[std::min(k, mat->second.size() - 1)]});
        }
        for (auto& detailName : Split(cols[4], '+')) {
            // A column holding "-" or nothing splits into one such entry, so a level without
            // details keeps its base as it is.
            if (!good || detailName == "-" || detailName.empty()) continue;
            auto detail = parts.grids.find(detailName);
            if (detail == parts.grids.end()) { err("no detail \"" + detailName + "\" in " + partsFile); good = false; break; }
            // Row 0 can be read because ReadParts stores no sprite without rows. Only the first
            // rows' widths are compared, so the loop below also checks the length of each row.
            if (detail->second.size() != grid.size() || detail->second[0].size() != grid[0].size()) {
                err("detail \"" + detailName + "\" is not the size of base \"" + cols[2] + "\"");
                good = false;
                break;
            }
            // "." in a detail keeps the base; "_" clears the pixel.
            for (size_t r = 0; r < grid.size(); ++r)
                for (size_t c = 0; c < grid[r].size() && c < detail->second[r].size(); ++c) {
                    char d = detail->second[r][c];
                    if (d == '_') grid[r][c] = '.';
                    else if (d != '.') grid[r][c] = d;
                }
        }
        if (!good) break;
        art << "palette\n";
        // Defaults come first and swaps after them, so a swapped key is written twice, the new
        // colour last.
        for (auto& [k, v] : palette) art << k << ' ' << v << '\n';
        // Drops the folder, which AddSource receives separately: "LootItems/Level007" is written
        // as "Level007".
        art << "end\nsprite " << SpriteName(level).substr(SpriteName(level).find('/') + 1) << '\n';
        for (auto& r : grid) art << r << '\n';
        art << '\n';
        out.names.push_back(cols[1]);
        ++nextLevel;
    }
    out.art = art.str();
    return out;
}

std::string LootCatalogue::SpriteName(int levelNumber) {
    char buf[32];
    // Padding to three digits makes text order agree with number order up to 999.
    std::snprintf(buf, sizeof buf, "Level%03d", levelNumber);
    return std::string(Globals::LootItemsName) + "/" + buf;
}

engine::SpritePtr LootCatalogue::Picture(int levelNumber) {
    if (levelNumber < 0 || levelNumber > Count()) return nullptr;
    return engine::SpriteLibrary::Get(SpriteName(std::max(levelNumber, 1)));
}

std::string LootCatalogue::Name(int levelNumber) {
    // Loads before locking: the load can run the source's callback, which takes the same mutex,
    // and std::mutex cannot be locked twice by one thread.
    engine::ArtLibrary::EnsureLoaded();
    std::lock_guard lock(namesMutex);
    // Levels 0 and 1 both give index 0, and level 7 gives 6. Negative levels would also end at 0,
    // hence the separate test below.
    int i = std::max(levelNumber, 1) - 1;
    return levelNumber >= 0 && i < static_cast<int>(loadedNames.size()) ? loadedNames[static_cast<size_t>(i)] : "";
}

int LootCatalogue::Count() {
    engine::ArtLibrary::EnsureLoaded();
    std::lock_guard lock(namesMutex);
    return static_cast<int>(loadedNames.size());
}

NABBER_STARTUP {
    engine::ArtLibrary::AddSource(LootCatalogue::TableFile, Globals::LootItemsName, [](std::string& text, std::string& error) {
        std::string parts, table;
        auto partsPath = engine::Assets::Find(LootCatalogue::PartsFile);
        auto tablePath = engine::Assets::Find(LootCatalogue::TableFile);
        if (!partsPath || !engine::Assets::ReadText(*partsPath, parts)) { error = std::string("cannot read ") + LootCatalogue::PartsFile; return false; }
        if (!tablePath || !engine::Assets::ReadText(*tablePath, table)) { error = std::string("cannot read ") + LootCatalogue::TableFile; return false; }
        auto composed = LootCatalogue::Compose(parts, *partsPath, table, *tablePath);
        // Row errors are logged but do not fail the source: the levels composed before the bad row
        // are still delivered. Only an unreadable file returns false.
        for (auto& e : composed.errors) engine::Log::Error("loot: " + e);
        {
            std::lock_guard lock(namesMutex);
            loadedNames = composed.names;
        }
        text = std::move(composed.art);
        return true;
    });
}
