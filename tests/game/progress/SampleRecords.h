/*
 * Builds a fixed set of settings records and compares two records field by field, so save code can
 * be checked against known content. A row from Cases goes to Build, which works out each value
 * from the row's counts and flags by plain arithmetic, with FillScores filling the three score
 * lists. Nothing comes from the clock, a random source or the device, so the same row gives the
 * same record in each run. Differences then takes two such records and returns the names of the
 * fields that disagree.
 */
#pragma once
// The sample records the C# peer builds (peer/Peer.cs, Build): keep the two in step.
#include <memory>
#include <string>
#include <vector>

#include "progress/SettingsInfo.h"

namespace samples {

// One row of input for Build. The four counts set list lengths and also feed other fields through
// remainders and offsets, so changing a count changes more than the length of its list.
struct Case {
    const char* name;
    int easy = 0, normal = 0, hard = 0, achievements = 0;
    bool unicode = false, minDates = false;
    // Dates on the even entries instead of the odd ones, so the first has one.
    bool evenDated = false;
};

// Rows are positional: name, easy, normal, hard, achievements, unicode, minDates, evenDated. Tests
// pick rows by index as well as by loop, with 0 as the empty record and 1 as "small", so new rows
// belong at the end.
inline const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"fresh"},
        {"small", 1, 5, 4, 3},
        {"lists300", 300, 300, 300, 20},
        {"unicode", 2, 0, 1, 4, true},
        {"mindates", 3, 3, 0, 2, false, true},
        // The achievement class record follows its first entry: with a date,
        // without one (small), a lone entry either way, none (fresh).
        {"firstdated", 2, 1, 0, 2, false, false, true},
        {"onedated", 0, 0, 1, 1, false, false, true},
        {"oneundated", 0, 1, 1, 1},
    };
    return cases;
}

// Mixes two-, three- and four-byte UTF-8 sequences with ASCII. The literal is split because a hex
// escape takes in each hex digit that follows: without the breaks, the letters c and d would
// become part of the escape before them.
inline const std::string kUnicode = "Ned \xC3\x9C" "n\xC3\xAF" "c\xC3\xB8" "d\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xAE";

inline engine::DateTime Utc(int64_t ticks) { return {ticks, engine::DateTimeKind::Utc}; }

// Appends n entries whose fields follow from the index alone. Entry 7 of the easy list gets Level
// 8, Value 259, Stars 3, LevelsPassed 2, LevelsFailed 1 and LevelPassed false. The differing
// remainders keep neighbouring fields from moving together, so a swapped pair shows up.
inline void FillScores(ScoreList& list, int n, int which, bool minDates) {
    for (int i = 0; i < n; ++i) {
        auto sc = std::make_shared<Score>();
        sc->Building = 1;
        sc->Level = i + 1;
        // The list number shifts the values by 1000, so entry 0 holds 0, 1000 or 2000 and a mix-up
        // between the three lists is visible. The largest value here, entry 299 of the hard list,
        // is 11063 + 2000 = 13063.
        sc->Value = (i * 37 + which * 1000) % 20000;
        sc->Stars = i % 4;
        // Ticks are 100 ns each, so 36000000000 of them put consecutive entries one hour apart.
        sc->ObtainedDate = minDates ? engine::DateTime::MinValue() : Utc(637000000000000000LL + i * 36000000000LL);
        sc->LevelsPassed = i % 5;
        sc->LevelsFailed = i % 3;
        sc->LevelPassed = i % 2 == 0;
        list.push_back(sc);
    }
}

// Starts from the zero-initialised record, because the default constructor reads the clock and may
// change the stored opt-in preference. A value changed here has to change in the peer's Build too.
inline std::shared_ptr<SettingsInfo> Build(const Case& c) {
    auto s = std::make_shared<SettingsInfo>(SettingsInfo::ZeroInit{});
    s->difficultyLevel = 2.0f;
    // Keeps the mode within 1 to 3 for whatever count the row has: 300 easy scores give 1, one
    // gives 2 and two give 3.
    s->difficultyMode = static_cast<DifficultyMode>(c.easy % 3 + 1);
    s->lastDateSaved = c.minDates ? engine::DateTime::MinValue() : Utc(638400000000000000LL + c.easy * 7LL);
    s->settingsVersion = c.unicode ? "1.0.8-" + kUnicode : "1.0.8";
    s->lastLevelPassed = c.normal;
    s->playMusic = c.easy % 2 == 0;
    s->playSoundEffects = c.hard % 2 == 1;
    // Sixty-fourths are exact in binary floating point, so the volume can be compared with plain
    // equality: 3 achievements give 0.25 + 0.046875 = 0.296875.
    s->musicVolume = 0.25f + static_cast<float>(c.achievements) / 64.0f;
    s->soundEffectsVolume = 0.75f;
    FillScores(s->easyScores, c.easy, 0, c.minDates);
    FillScores(s->normalScores, c.normal, 1, c.minDates);
    FillScores(s->hardScores, c.hard, 2, c.minDates);
    s->showTutorial = c.hard == 0;
    // The 130 letters push the text past 127 bytes, the most that a single byte of a .NET 7-bit
    // encoded length can express, so the longer form of the prefix is needed too.
    s->DeviceId = c.unicode ? std::string(130, 'x') + kUnicode : std::string("device-") + c.name;
    s->controlsType = static_cast<ControlsType>(c.normal % 3);
    s->optedInGameServices = c.achievements > 2;
    // The small row has one easy score and so gets 2 * 123456789 = 246913578 ticks, a number the
    // savetool dump test searches for literally.
    s->totalTimePlayed = {123456789LL * (c.easy + 1)};
    s->showAds = c.normal % 2 == 0;
    s->coinBalance = 1000 + c.hard;
    for (int i = 0; i < 10; ++i) {
        s->inventory[i].itemType = CollectibleTypes::None;
        // Stays within 0 to 6 and differs between neighbouring slots: with one easy score the
        // first three slots hold 1, 4 and 0.
        s->inventory[i].available = (i * 3 + c.easy) % 7;
        s->inventory[i].activeCount = i % 2;
    }
    s->inventoryNeedsSaving = c.easy > 1;
    s->lastRewardedDate = c.minDates ? engine::DateTime::MinValue() : Utc(638300000000000000LL + c.hard);
    s->rewardsAccepted = c.achievements % 8;
    for (int j = 0; j < c.achievements; ++j) {
        auto a = std::make_shared<Oxlumen::Gaming::Achievement>();
        a->Id = c.unicode ? kUnicode + std::to_string(j) : "ach_" + std::to_string(j);
        a->Progress = j * 5.5;
        a->Type = j % 2 == 0 ? Oxlumen::Gaming::AchievementType::Standard : Oxlumen::Gaming::AchievementType::Incremental;
        a->ReportProgress = j % 3 == 0;
        a->Reported = j % 2 == 1;
        // Leaves the optional date empty on the other half of the entries. With three achievements
        // and evenDated false only entry 1 is dated; with evenDated true, entries 0 and 2 are. A
        // date of MinValue is still a present date, unlike an empty one.
        if (j % 2 == (c.evenDated ? 0 : 1)) a->ReportedDate = c.minDates ? engine::DateTime::MinValue() : Utc(638000000000000000LL + j * 1000LL);
        s->achievements.push_back(a);
    }
    return s;
}

// Every stored field that differs, named; empty when the records are equal.
inline std::vector<std::string> Differences(const SettingsInfo& a, const SettingsInfo& b) {
    std::vector<std::string> d;
    // Compares by value with == alone, without a tolerance, so floating-point fields must match
    // exactly and a NaN would be reported even against itself.
    auto eq = [&](const std::string& what, auto x, auto y) {
        if (!(x == y)) d.push_back(what);
    };
    // Ticks and kind are reported apart, so two dates with the same ticks but a different kind
    // still yield one name, ending in ".kind".
    auto date = [&](const std::string& what, engine::DateTime x, engine::DateTime y) {
        eq(what, x.ticks, y.ticks);
        eq(what + ".kind", static_cast<int>(x.kind), static_cast<int>(y.kind));
    };
    auto scores = [&](const std::string& name, const ScoreList& x, const ScoreList& y) {
        eq(name + ".size", x.size(), y.size());
        // Stops at the shorter list, so lists of unequal length give a ".size" entry plus the
        // differences in their common part. Entries are dereferenced unchecked and must not be
        // null.
        for (size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
            std::string p = name + "[" + std::to_string(i) + "].";
            eq(p + "Building", x[i]->Building, y[i]->Building);
            eq(p + "Level", x[i]->Level, y[i]->Level);
            eq(p + "Value", x[i]->Value, y[i]->Value);
            eq(p + "Stars", x[i]->Stars, y[i]->Stars);
            date(p + "ObtainedDate", x[i]->ObtainedDate, y[i]->ObtainedDate);
            eq(p + "LevelsPassed", x[i]->LevelsPassed, y[i]->LevelsPassed);
            eq(p + "LevelsFailed", x[i]->LevelsFailed, y[i]->LevelsFailed);
            eq(p + "LevelPassed", x[i]->LevelPassed, y[i]->LevelPassed);
        }
    };
    eq("difficultyMode", a.difficultyMode, b.difficultyMode);
    date("lastDateSaved", a.lastDateSaved, b.lastDateSaved);
    eq("settingsVersion", a.settingsVersion, b.settingsVersion);
    eq("lastLevelPassed", a.lastLevelPassed, b.lastLevelPassed);
    eq("playMusic", a.playMusic, b.playMusic);
    eq("playSoundEffects", a.playSoundEffects, b.playSoundEffects);
    eq("musicVolume", a.musicVolume, b.musicVolume);
    eq("soundEffectsVolume", a.soundEffectsVolume, b.soundEffectsVolume);
    scores("easyScores", a.easyScores, b.easyScores);
    scores("normalScores", a.normalScores, b.normalScores);
    scores("hardScores", a.hardScores, b.hardScores);
    eq("showTutorial", a.showTutorial, b.showTutorial);
    eq("DeviceId", a.DeviceId, b.DeviceId);
    eq("controlsType", a.controlsType, b.controlsType);
    eq("optedInGameServices", a.optedInGameServices, b.optedInGameServices);
    eq("totalTimePlayed", a.totalTimePlayed.ticks, b.totalTimePlayed.ticks);
    eq("showAds", a.showAds, b.showAds);
    eq("coinBalance", a.coinBalance, b.coinBalance);
    for (size_t i = 0; i < a.inventory.size(); ++i) {
        std::string p = "inventory[" + std::to_string(i) + "].";
        eq(p + "itemType", a.inventory[i].itemType, b.inventory[i].itemType);
        eq(p + "available", a.inventory[i].available, b.inventory[i].available);
        eq(p + "activeCount", a.inventory[i].activeCount, b.inventory[i].activeCount);
    }
    eq("inventoryNeedsSaving", a.inventoryNeedsSaving, b.inventoryNeedsSaving);
    date("lastRewardedDate", a.lastRewardedDate, b.lastRewardedDate);
    eq("rewardsAccepted", a.rewardsAccepted, b.rewardsAccepted);
    eq("achievements.size", a.achievements.size(), b.achievements.size());
    for (size_t j = 0; j < std::min(a.achievements.size(), b.achievements.size()); ++j) {
        const auto& x = *a.achievements[j];
        const auto& y = *b.achievements[j];
        std::string p = "achievements[" + std::to_string(j) + "].";
        eq(p + "Id", x.Id, y.Id);
        eq(p + "Progress", x.Progress, y.Progress);
        eq(p + "Type", x.Type, y.Type);
        eq(p + "ReportProgress", x.ReportProgress, y.ReportProgress);
        eq(p + "Reported", x.Reported, y.Reported);
        eq(p + "ReportedDate.present", x.ReportedDate.has_value(), y.ReportedDate.has_value());
        // The values are compared only when both dates exist; a date on one side alone has already
        // been named by the line above.
        if (x.ReportedDate && y.ReportedDate) date(p + "ReportedDate", *x.ReportedDate, *y.ReportedDate);
    }
    return d;
}

}  // namespace samples
