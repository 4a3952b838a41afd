// The reader refuses what the writer would never write: one flipped bit in a
// name, a type, a length or the structure is refused; a flipped value reads
// as the value it makes only while that value is in range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>

#include "SampleRecords.h"
#include "progress/NrbfReader.h"
#include "progress/NrbfWriter.h"
#include "progress/SettingsInfoCodec.h"

namespace {

using namespace progress::nrbf;
using Oxlumen::Gaming::AchievementType;

// A player's save: results at several levels in every difficulty, stock,
// achievements with and without a report date.
std::shared_ptr<SettingsInfo> Realistic() { return samples::Build({"realistic", 4, 6, 3, 4}); }

std::string ErrorOf(const std::vector<uint8_t>& bytes) {
    try {
        progress::DecodeSettings(bytes);
    } catch (const FormatError& e) {
        return e.what();
    }
    return "";
}

// Every stored value of the record, each with a change that keeps the stream's
// layout: the bytes it moves are that value's bytes.
struct Field {
    // name is the value's path, such as hardScores[2].Stars, and has to match the start of what
    // samples::Differences reports for it. kind only groups the printed tally.
    std::string name, kind;
    std::function<void(SettingsInfo&)> change;
};

// Inverts every bit, so all four bytes of the value differ and can be found by comparing two
// encodings: 5 becomes -6. The result may be out of range, as it is encoded and not decoded.
void Flip(int32_t& v) { v = ~v; }
void Flip(bool& v) { v = !v; }
// Goes through an integer copy because ~ does not work on floating point. 0.5f is 0x3F000000 and
// becomes 0xC0FFFFFF.
void Flip(float& v) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    b = ~b;
    std::memcpy(&v, &b, 4);
}
void Flip(double& v) {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    b = ~b;
    std::memcpy(&v, &b, 8);
}
// The stored date packs 62 bits of ticks and 2 bits of kind into eight bytes. Inverting each part
// within its own width changes all 64 bits without spilling ticks into the kind.
void Flip(engine::DateTime& d) {
    d.ticks ^= 0x3FFF'FFFF'FFFF'FFFFll;
    d.kind = static_cast<engine::DateTimeKind>(static_cast<int>(d.kind) ^ 3);
}
// Changing the lowest bit of each character keeps the length, so the length prefix and everything
// after it stay in place: A becomes @.
void Flip(std::string& s) {
    for (char& c : s) c = static_cast<char>(c ^ 1);
}
template <class E>
void FlipEnum(E& e) {
    e = static_cast<E>(~static_cast<int32_t>(e));
}

// r is read for its shape alone, meaning the number of entries and which report dates exist. The
// changes run on another record, which must have the same shape for the captured indexes to hold.
// A value stored by the writer but left out here has no owner in the test below, which fails when
// a flip in it still reads.
std::vector<Field> Fields(const SettingsInfo& r) {
    std::vector<Field> f;
    auto add = [&](std::string name, std::string kind, std::function<void(SettingsInfo&)> change) {
        f.push_back({std::move(name), std::move(kind), std::move(change)});
    };
    add("difficultyMode", "enumeration", [](SettingsInfo& s) { FlipEnum(s.difficultyMode); });
    add("lastDateSaved", "date", [](SettingsInfo& s) { Flip(s.lastDateSaved); });
    add("settingsVersion", "string", [](SettingsInfo& s) { Flip(s.settingsVersion); });
    add("lastLevelPassed", "count", [](SettingsInfo& s) { Flip(s.lastLevelPassed); });
    add("playMusic", "flag", [](SettingsInfo& s) { Flip(s.playMusic); });
    add("playSoundEffects", "flag", [](SettingsInfo& s) { Flip(s.playSoundEffects); });
    add("musicVolume", "volume", [](SettingsInfo& s) { Flip(s.musicVolume); });
    add("soundEffectsVolume", "volume", [](SettingsInfo& s) { Flip(s.soundEffectsVolume); });
    const std::pair<const char*, ScoreList SettingsInfo::*> lists[] = {
        {"easyScores", &SettingsInfo::easyScores},
        {"normalScores", &SettingsInfo::normalScores},
        {"hardScores", &SettingsInfo::hardScores}};
    for (auto [name, list] : lists)
        for (size_t i = 0; i < (r.*list).size(); ++i) {
            std::string p = std::string(name) + "[" + std::to_string(i) + "].";
            // Captures the list and index by value, since the function is called after this loop
            // has ended.
            auto entry = [list, i](SettingsInfo& s) -> Score& { return *(s.*list)[i]; };
            add(p + "Building", "building", [entry](SettingsInfo& s) { Flip(entry(s).Building); });
            add(p + "Level", "level number", [entry](SettingsInfo& s) { Flip(entry(s).Level); });
            add(p + "Value", "score value", [entry](SettingsInfo& s) { Flip(entry(s).Value); });
            add(p + "Stars", "stars", [entry](SettingsInfo& s) { Flip(entry(s).Stars); });
            add(p + "ObtainedDate", "date", [entry](SettingsInfo& s) { Flip(entry(s).ObtainedDate); });
            add(p + "LevelsPassed", "count", [entry](SettingsInfo& s) { Flip(entry(s).LevelsPassed); });
            add(p + "LevelsFailed", "count", [entry](SettingsInfo& s) { Flip(entry(s).LevelsFailed); });
            add(p + "LevelPassed", "flag", [entry](SettingsInfo& s) { Flip(entry(s).LevelPassed); });
        }
    add("showTutorial", "flag", [](SettingsInfo& s) { Flip(s.showTutorial); });
    add("DeviceId", "string", [](SettingsInfo& s) { Flip(s.DeviceId); });
    add("controlsType", "enumeration", [](SettingsInfo& s) { FlipEnum(s.controlsType); });
    add("optedInGameServices", "flag", [](SettingsInfo& s) { Flip(s.optedInGameServices); });
    // A time span has no kind bits, so the whole 64-bit number is inverted.
    add("totalTimePlayed", "time played", [](SettingsInfo& s) { s.totalTimePlayed.ticks = ~s.totalTimePlayed.ticks; });
    add("showAds", "flag", [](SettingsInfo& s) { Flip(s.showAds); });
    add("coinBalance", "coins or stock", [](SettingsInfo& s) { Flip(s.coinBalance); });
    for (size_t i = 0; i < r.inventory.size(); ++i) {
        std::string p = "inventory[" + std::to_string(i) + "].";
        add(p + "itemType", "enumeration", [i](SettingsInfo& s) { FlipEnum(s.inventory[i].itemType); });
        add(p + "available", "coins or stock", [i](SettingsInfo& s) { Flip(s.inventory[i].available); });
        add(p + "activeCount", "coins or stock", [i](SettingsInfo& s) { Flip(s.inventory[i].activeCount); });
    }
    add("inventoryNeedsSaving", "flag", [](SettingsInfo& s) { Flip(s.inventoryNeedsSaving); });
    add("lastRewardedDate", "date", [](SettingsInfo& s) { Flip(s.lastRewardedDate); });
    add("rewardsAccepted", "count", [](SettingsInfo& s) { Flip(s.rewardsAccepted); });
    for (size_t j = 0; j < r.achievements.size(); ++j) {
        std::string p = "achievements[" + std::to_string(j) + "].";
        add(p + "Id", "string", [j](SettingsInfo& s) { Flip(s.achievements[j]->Id); });
        add(p + "Progress", "progress", [j](SettingsInfo& s) { Flip(s.achievements[j]->Progress); });
        add(p + "Type", "enumeration", [j](SettingsInfo& s) { FlipEnum(s.achievements[j]->Type); });
        add(p + "ReportProgress", "flag", [j](SettingsInfo& s) { Flip(s.achievements[j]->ReportProgress); });
        add(p + "Reported", "flag", [j](SettingsInfo& s) { Flip(s.achievements[j]->Reported); });
        // An absent date holds no value to invert, and the change would dereference an empty one.
        if (r.achievements[j]->ReportedDate)
            add(p + "ReportedDate", "date", [j](SettingsInfo& s) { Flip(*s.achievements[j]->ReportedDate); });
    }
    return f;
}

// Where each list's change counter lies: the writer puts it after the
// reference to the list's array and its size, and readers ignore it.
std::vector<size_t> ChangeCounters(const std::vector<uint8_t>& b, const SettingsInfo& r) {
    // Looks for 13 bytes per list: type 9 with a 4-byte id, then the size at offset 5 and the
    // counter at offset 9. The writer puts the size into the counter too, so both must equal it.
    // The result is in the order easy, normal, hard, achievements, which ListSize indexes by.
    std::vector<size_t> at;
    for (int32_t size : {static_cast<int32_t>(r.easyScores.size()), static_cast<int32_t>(r.normalScores.size()),
                         static_cast<int32_t>(r.hardScores.size()), static_cast<int32_t>(r.achievements.size())}) {
        for (size_t i = 0; i + 13 <= b.size(); ++i) {
            int32_t s1, s2;
            std::memcpy(&s1, &b[i + 5], 4);
            std::memcpy(&s2, &b[i + 9], 4);
            // Skipping places already taken lets two lists of equal size each get their own
            // counter, in stream order.
            if (b[i] == 9 && s1 == size && s2 == size && std::find(at.begin(), at.end(), i + 9) == at.end()) {
                at.push_back(i + 9);
                break;
            }
        }
    }
    return at;
}

// Works in two passes. The first changes one field at a time and compares encodings to learn which
// bytes that field owns. The second flips each bit of the save and checks the outcome by owner: a
// field's byte may be refused or read as another value of that field alone, a change counter must
// make no difference, and any other byte must be refused.
TEST(StrictRead, EveryFlippedBitIsRefusedOrReadAsTheValueItMakes) {
    auto record = Realistic();
    const auto bytes = progress::EncodeSettings(*record);
    // Which value each byte belongs to.
    std::vector<const Field*> owner(bytes.size(), nullptr);
    // owner keeps pointers into this vector, so it has to stay unchanged for the rest of the test.
    const auto fields = Fields(*record);
    for (const auto& f : fields) {
        auto changed = Realistic();
        f.change(*changed);
        auto moved = progress::EncodeSettings(*changed);
        // Byte positions can be compared only while nothing moves, so a change that alters the
        // length is an error in Fields.
        ASSERT_EQ(moved.size(), bytes.size()) << f.name;
        bool any = false;
        for (size_t i = 0; i < bytes.size(); ++i)
            if (moved[i] != bytes[i]) {
                // Two fields with a common byte would make the blame for a flip ambiguous, so each
                // byte gets one owner at most.
                ASSERT_EQ(owner[i], nullptr) << f.name << " and " << owner[i]->name << " share byte " << i;
                owner[i] = &f;
                any = true;
            }
        ASSERT_TRUE(any) << f.name;
    }
    std::vector<bool> ignored(bytes.size(), false);
    auto counters = ChangeCounters(bytes, *record);
    ASSERT_EQ(counters.size(), 4u);
    for (size_t at : counters)
        for (size_t k = 0; k < 4; ++k) ignored[at + k] = true;

    // same counts flips that read with no difference in value, other those that read as a
    // different value.
    struct Tally {
        int refused = 0, same = 0, other = 0;
    };
    std::map<std::string, Tally> tally;
    for (size_t i = 0; i < bytes.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            auto damaged = bytes;
            damaged[i] ^= static_cast<uint8_t>(1 << bit);
            std::string where = "bit " + std::to_string(bit) + " of byte " + std::to_string(i);
            std::shared_ptr<SettingsInfo> read;
            try {
                read = progress::DecodeSettings(damaged);
            } catch (const FormatError&) {
            }
            std::string kind = owner[i] ? owner[i]->kind : ignored[i] ? "list change counter" : "name, type, length, structure";
            Tally& t = tally[kind];
            if (!read) {
                ++t.refused;
                continue;
            }
            auto diffs = samples::Differences(*record, *read);
            // The comparison of encodings below can't serve here: the writer puts its own number
            // into the counter, so the damaged bytes would not come back.
            if (ignored[i]) {
                EXPECT_TRUE(diffs.empty()) << where;
                ++t.same;
                continue;
            }
            ASSERT_NE(owner[i], nullptr) << where << " is no value's, and reads";
            // What was read is exactly what the writer writes for it, and the
            // flip changed that one value and nothing else.
            EXPECT_TRUE(progress::EncodeSettings(*read) == damaged) << where << " of " << owner[i]->name;
            // Differences are matched by prefix: a flip in hardScores[2].Stars may only report
            // text starting with that path.
            for (const auto& d : diffs)
                EXPECT_TRUE(d.rfind(owner[i]->name, 0) == 0) << where << " of " << owner[i]->name << " changed " << d;
            ++(diffs.empty() ? t.same : t.other);
        }
    int total = 0, other = 0;
    for (const auto& [kind, t] : tally) {
        std::cout << "  " << kind << ": " << t.refused << " refused, " << t.same << " read unchanged, " << t.other
                  << " read as another value\n";
        total += t.refused + t.same + t.other;
        other += t.other;
    }
    std::cout << "  " << total << " flips of a " << bytes.size() << "-byte save, " << other << " read as another value\n";
    // A flip in structure may only be refused, so both columns of accepted flips have to be zero.
    EXPECT_EQ(tally["name, type, length, structure"].same + tally["name, type, length, structure"].other, 0);
}

// Changes a record's bytes: the first occurrence of from becomes to.
std::vector<uint8_t> Replace(std::vector<uint8_t> b, const std::string& from, const std::string& to) {
    // from and to must have the same length, or lengths stored in the stream would no longer fit.
    // A text that is not found fails the test, and the check before the copy keeps it from writing
    // past the end.
    auto at = std::search(b.begin(), b.end(), from.begin(), from.end());
    EXPECT_NE(at, b.end()) << from;
    if (at != b.end()) std::copy(to.begin(), to.end(), at);
    return b;
}

// The list's size in its bytes, as the writer puts it after the array reference.
std::vector<uint8_t> ListSize(std::vector<uint8_t> b, size_t list, int32_t size) {
    // Finds the places by the list sizes of a fresh Realistic record, so b must be the encoding of
    // one. The size lies four bytes before the change counter; list is 0 for easy, 1 for normal, 2
    // for hard.
    auto record = Realistic();
    size_t at = ChangeCounters(b, *record)[list] - 4;
    std::memcpy(&b[at], &size, 4);
    return b;
}

// good with the one byte where it differs from other set to value.
std::vector<uint8_t> Set(std::vector<uint8_t> good, const std::vector<uint8_t>& other, uint8_t value) {
    EXPECT_EQ(good.size(), other.size());
    // Finds the byte of a value without knowing its offset: other differs from good in that value
    // alone, so the first mismatch is the place.
    auto at = std::mismatch(good.begin(), good.end(), other.begin()).first;
    EXPECT_NE(at, good.end());
    if (at != good.end()) *at = value;
    return good;
}

TEST(StrictRead, ValuesOutOfRangeMisspeltNamesAndContradictingCountsAreRefused) {
    // EncodeSettings writes out-of-range values as they are, which lets these cases reach the
    // reader's checks through a real stream.
    auto with = [](std::function<void(SettingsInfo&)> change) {
        auto r = Realistic();
        change(*r);
        return progress::EncodeSettings(*r);
    };
    const auto good = progress::EncodeSettings(*Realistic());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string reason;
    };
    // The edited names keep their length. \x0d is the length prefix of InventoryItem, 13 letters,
    // and pins the match to the class name as a whole. The normal list holds 6 entries and the
    // hard list 3, so _size 7 reaches an empty slot at index 6 and _size 2 leaves an entry behind
    // at index 2; 9 exceeds even the array's 4 slots. \xC3 opens a two-byte UTF-8 character that
    // is cut off. Boolean 2 uses a changed showTutorial to find the byte to overwrite.
    const Case cases[] = {
        {"difficulty 0", with([](SettingsInfo& s) { s.difficultyMode = static_cast<DifficultyMode>(0); }),
         "difficultyMode: 0 is out of range (1 Easy to 3 Hard)"},
        {"difficulty 99", with([](SettingsInfo& s) { s.difficultyMode = static_cast<DifficultyMode>(99); }),
         "difficultyMode: 99 is out of range"},
        {"difficulty -1", with([](SettingsInfo& s) { s.difficultyMode = static_cast<DifficultyMode>(-1); }),
         "difficultyMode: -1 is out of range"},
        {"controls 3", with([](SettingsInfo& s) { s.controlsType = static_cast<ControlsType>(3); }),
         "controlsType: 3 is out of range"},
        {"controls -1", with([](SettingsInfo& s) { s.controlsType = static_cast<ControlsType>(-1); }),
         "controlsType: -1 is out of range"},
        {"item type 10", with([](SettingsInfo& s) { s.inventory[3].itemType = CollectibleTypes::TotalTypes; }),
         "inventory[3].itemType: 10 is out of range"},
        {"achievement type 3", with([](SettingsInfo& s) { s.achievements[1]->Type = static_cast<AchievementType>(3); }),
         "achievements[1].Type: 3 is out of range"},
        {"four stars", with([](SettingsInfo& s) { s.hardScores[2]->Stars = 4; }), "hardScores[2].Stars: 4 is out of range"},
        {"another building", with([](SettingsInfo& s) { s.normalScores[1]->Building = 2; }),
         "normalScores[1].Building: 2 is out of range"},
        {"negative score", with([](SettingsInfo& s) { s.easyScores[0]->Value = -5; }), "easyScores[0].Value: -5"},
        {"negative passes", with([](SettingsInfo& s) { s.easyScores[3]->LevelsPassed = -1; }),
         "easyScores[3].LevelsPassed: -1"},
        {"eighth reward", with([](SettingsInfo& s) { s.rewardsAccepted = 8; }), "rewardsAccepted: 8 is out of range"},
        {"loud music", with([](SettingsInfo& s) { s.musicVolume = 1.5f; }), "musicVolume: 1.5"},
        {"volume not a number", with([](SettingsInfo& s) { s.soundEffectsVolume = std::nanf(""); }),
         "soundEffectsVolume: nan"},
        {"progress not a number", with([](SettingsInfo& s) { s.achievements[0]->Progress = std::nan(""); }),
         "achievements[0].Progress: nan"},
        {"negative time played", with([](SettingsInfo& s) { s.totalTimePlayed.ticks = -1; }), "totalTimePlayed: -1"},
        {"string not UTF-8", with([](SettingsInfo& s) { s.DeviceId = "device-\xC3"; }), "DeviceId: a string that is not UTF-8"},
        {"misspelt member", Replace(good, "normalScores", "oormalScores"), "class SettingsInfo: unknown member oormalScores"},
        {"misspelt score member", Replace(good, "<Stars>k__", "<Stars>k_^"),
         "class Score: unknown member <Stars>k_^BackingField"},
        {"misspelt class", Replace(good, "\x0dInventoryItem", "\x0dInventoryIten"), "inventory: an array of InventoryItem"},
        {"misspelt enumeration", Replace(good, "Enumerations.ControlsType", "Enumerations.ControlsTypf"),
         "class SettingsInfo: member controlsType declared with another type"},
        {"misspelt library", Replace(good, "NabberNed, Version=1.0.0.0, Culture", "NabberNed, Version=1.0.0.1, Culture"),
         "an unknown library NabberNed, Version=1.0.0.1"},
        {"list longer than its entries", ListSize(good, 1, 7), "normalScores[6]: an empty entry within _size 7"},
        {"list shorter than its entries", ListSize(good, 2, 2), "hardScores[2]: an entry past _size 2"},
        {"list longer than its array", ListSize(good, 0, 9), "easyScores: _size 9 outside its array of 4"},
        {"boolean 2", Set(good, with([](SettingsInfo& s) { s.showTutorial = !s.showTutorial; }), 2),
         "showTutorial: a boolean of value 2"},
    };
    // An accepted stream gives an empty message, in which no reason is found, so it fails as well.
    for (const auto& c : cases) {
        std::string error = ErrorOf(c.bytes);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": got \"" << error << "\"";
    }
}

}  // namespace
