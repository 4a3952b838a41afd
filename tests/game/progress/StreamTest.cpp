// The save file's stream on its own: round trips, and a strict reader that
// turns every damaged or foreign stream into a clear error.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "SampleRecords.h"
#include "engine/core/Log.h"
#include "progress/NrbfReader.h"
#include "progress/NrbfWriter.h"
#include "progress/SaveFile.h"
#include "progress/SettingsInfoCodec.h"

namespace {

using namespace progress::nrbf;

// Hand-made streams, byte by byte.
struct Bytes {
    std::vector<uint8_t> b;
    Bytes& u8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    // Copies the value in the machine's own byte order; the format is little-endian, so these
    // streams come out right on a little-endian host.
    Bytes& i32(int32_t v) {
        uint8_t t[4];
        std::memcpy(t, &v, 4);
        b.insert(b.end(), t, t + 4);
        return *this;
    }
    // Writes the length seven bits at a time, lowest first, with the top bit set on each byte but
    // the last. A length of 300 becomes 0xAC 0x02: 300 | 0x80 keeps 0xAC in its low byte, then 300
    // >> 7 is 2.
    Bytes& str(const std::string& s) {
        size_t n = s.size();
        for (; n >= 0x80; n >>= 7) u8(static_cast<uint8_t>(n | 0x80));
        u8(static_cast<uint8_t>(n));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // Record type 0, then the root's id, a header id of -1 and format version 1.0. Cases that need
    // another version or header id write these numbers themselves.
    Bytes& header(int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    // The default id 2 is the one holder() names as its class's library, so a chain that leaves
    // this call out ends in the unknown library error.
    Bytes& library(int32_t id = 2) { return u8(12).i32(id).str(progress::kGameLibrary); }
    // A class record of one member of type Object, library 2.
    Bytes& holder(int32_t id, const std::string& cls = "SettingsInfo") {
        // Record type 5 with id, class name, one member named x of type 2 and the library id. The
        // member's value is left out: whatever the chain appends next is read as the value of x.
        return u8(5).i32(id).str(cls).i32(1).str("x").u8(2).i32(2);
    }
};

// Gives the reader's message, or an empty string when the bytes are accepted. Only FormatError is
// caught, so another exception reaches gtest and fails the test.
std::string ErrorOf(const std::vector<uint8_t>& bytes) {
    try {
        progress::DecodeSettings(bytes);
    } catch (const FormatError& e) {
        return e.what();
    }
    return "";
}

TEST(SaveStream, EverySampleRecordReadsBackWithEveryStoredField) {
    for (const auto& c : samples::Cases()) {
        SCOPED_TRACE(c.name);
        auto record = samples::Build(c);
        auto bytes = progress::EncodeSettings(*record);
        auto read = progress::DecodeSettings(bytes);
        auto diffs = samples::Differences(*record, *read);
        EXPECT_TRUE(diffs.empty()) << diffs.front();
        EXPECT_EQ(read->difficultyLevel, 0.0f);
        // Writing the decoded record again must give the same bytes, which also covers object
        // order and sharing that a comparison of values can miss.
        EXPECT_EQ(progress::EncodeSettings(*read), bytes);
    }
}

TEST(SaveStream, EveryTruncationIsAnErrorNeverACrash) {
    auto bytes = progress::EncodeSettings(*samples::Build(samples::Cases()[1]));
    // Starts with an empty stream and stops one byte short of the whole, the only length that may
    // be accepted.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        EXPECT_NE(ErrorOf(cut), "") << "a stream cut at " << n << " of " << bytes.size() << " bytes was accepted";
    }
}

TEST(SaveStream, EverySingleByteChangeIsReadOrRefusedCleanly) {
    // Either outcome is fine; what matters is no crash and no hang.
    auto bytes = progress::EncodeSettings(*samples::Build(samples::Cases()[1]));
    // Each byte is tried with its lowest bit, its highest bit and all its bits inverted. The
    // message is dropped, but an exception other than FormatError would still escape ErrorOf and
    // fail the test.
    for (size_t i = 0; i < bytes.size(); ++i)
        for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
            auto damaged = bytes;
            damaged[i] ^= flip;
            (void)ErrorOf(damaged);
        }
}

TEST(SaveStream, DamagedStreamsAreRefusedWithTheReason) {
    // The reason is only a part of the expected message, enough to show that the stream was
    // refused for the fault built into it and not for an earlier one.
    struct Case {
        const char* name;
        std::function<Bytes()> build;
        const char* reason;
    };
    // A typical chain has a good header, library and holder, then one fault in or after the value
    // of x. Since the root takes id 1 and the library 2, the next object is expected as 3, which
    // is why the out of order messages name 3.
    const Case cases[] = {
        {"not a stream", [] { return Bytes().u8(0x50).u8(0x4B); }, "not a serialization header"},
        {"other format version", [] { return Bytes().u8(0).i32(1).i32(-1).i32(2).i32(0); }, "format version 2.0"},
        {"unknown record type", [] { return Bytes().header().u8(0x2A); }, "unexpected record type 42"},
        {"record without types", [] { return Bytes().header().u8(3).i32(1); }, "unexpected record type 3"},
        {"no message end", [] { return Bytes().header().library(); }, "ends early"},
        {"root not the first object", [] { return Bytes().header(7).library().holder(1).u8(10).u8(11); }, "root id 7, not 1"},
        {"root missing", [] { return Bytes().header().library().u8(11); }, "root object 1 is missing"},
        {"root of another class", [] { return Bytes().header().library().holder(1, "Exploit").u8(10).u8(11); },
         "class Exploit, not SettingsInfo"},
        {"class of an unknown library", [] { return Bytes().header().holder(1).u8(10).u8(11); }, "unknown library 2"},
        {"member count beyond the bytes",
         [] { return Bytes().header().library().u8(5).i32(1).str("SettingsInfo").i32(0x7FFFFFFF); },
         "exceeds the bytes left"},
        {"string longer than the bytes",
         [] { return Bytes().header().library().holder(1).u8(6).i32(2).u8(0xFF).u8(0x7F).u8('a'); }, "ends early"},
        {"id used twice",
         [] { return Bytes().header().library().holder(1).u8(6).i32(1).str("a").u8(11); }, "used twice"},
        {"reference to nothing", [] { return Bytes().header().library().holder(1).u8(9).i32(3).u8(11); },
         "missing object 3"},
        {"reference past the next id", [] { return Bytes().header().library().holder(1).u8(9).i32(99).u8(11); },
         "reference to object 99 out of order, 3 was next"},
        {"object nothing refers to",
         [] { return Bytes().header().library().holder(1).u8(10).u8(6).i32(3).str("a").u8(11); },
         "object 3 is written but nothing refers to it"},
        {"string id out of order", [] { return Bytes().header().library().holder(1).u8(6).i32(4).str("a").u8(11); },
         "object id 4 out of order, 3 was next"},
        {"array written in place", [] { return Bytes().header().library().holder(1).u8(16).i32(3).i32(0).u8(11); },
         "array 3 written in place of a reference"},
        {"header id", [] { return Bytes().u8(0).i32(1).i32(5).i32(1).i32(0); }, "header id other than -1"},
        {"class record that was never written",
         [] { return Bytes().header().library().holder(1).u8(1).i32(3).i32(55).u8(11); }, "unknown class record 55"},
        {"null run outside an array", [] { return Bytes().header().library().holder(1).u8(13).u8(5).u8(11); },
         "outside an array"},
        {"null run longer than its array",
         [] {
             // x refers to array 3, a record of type 7: id 3, kind 0, one dimension, length 3,
             // elements of type 2. The null run, type 13, then claims 4 entries where 3 fit.
             return Bytes().header().library().holder(1).u8(9).i32(3).u8(7).i32(3).u8(0).i32(1).i32(3).u8(2).u8(13).u8(4).u8(11);
         },
         "longer than the array"},
        {"array too long for memory",
         [] { return Bytes().header().library().holder(1).u8(9).i32(3).u8(7).i32(3).u8(0).i32(1).i32(0x7FFFFFFF).u8(2).u8(11); },
         "arrays too long"},
        {"multi-dimensional array",
         [] { return Bytes().header().library().holder(1).u8(9).i32(3).u8(7).i32(3).u8(2).i32(2).u8(11); }, "array kind 2"},
        {"bytes after the end", [] { return Bytes().header().library().holder(1).u8(10).u8(11).u8(0); },
         "after the end"},
        {"date past the year 9999",
         [] {
             // The two halves make 0x3FFFFFFFFFFFFFFF. The top two bits hold the date's kind, here
             // 0, and the other 62 hold ticks, here about 4.6e18; year 9999 ends near 3.16e18.
             return Bytes().header().library().u8(5).i32(1).str("SettingsInfo").i32(1).str("lastDateSaved").u8(0).u8(13)
                 .i32(2).i32(-1).i32(0x3FFFFFFF).u8(11);
         },
         "lastDateSaved: a date after the year 9999"},
        {"class of absurdly many members",
         [] {
             // Fits in its bytes, but each member costs far more in memory.
             Bytes b;
             // Each member takes three bytes: an empty name, a type and a null value. So a check
             // of the count against the bytes left lets 1000 through, and the limit of 256 has to
             // refuse it.
             b.header().library().u8(5).i32(1).str("SettingsInfo").i32(1000);
             for (int i = 0; i < 1000; ++i) b.str("");
             for (int i = 0; i < 1000; ++i) b.u8(1);
             b.i32(2);
             for (int i = 0; i < 1000; ++i) b.u8(10);
             return b.u8(11);
         },
         "declares 1000 members, more than 256"},
        {"library records without end",
         [] {
             Bytes b;
             b.header();
             for (int id = 2; id < 40; ++id) b.library(id);
             return b.holder(1).u8(10).u8(11);
         },
         "too many library records"},
        {"nesting without end",
         [] {
             Bytes b;
             b.header().library().holder(1);
             // Record type 1 reuses the layout of class record 1, so each new object is the value
             // of x in the one before it, 197 levels down. The stream has no end, so the depth
             // check must fire before the bytes run out.
             for (int i = 3; i < 200; ++i) b.u8(1).i32(-i).i32(1);
             return b;
         },
         "nested too deeply"},
    };
    for (const auto& c : cases) {
        std::string error = ErrorOf(c.build().b);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": got \"" << error << "\"";
    }
}

// Each case lowers one limit and leaves the others at their defaults, and the sample must be large
// enough to pass the lowered value. Graph::Parse is called directly because it takes the limits as
// an argument.
TEST(SaveStream, ReadLimitsBoundObjectsValuesAndArrays) {
    auto bytes = progress::EncodeSettings(*samples::Build(samples::Cases()[2]));
    struct Case {
        ReadLimits limits;
        const char* reason;
    };
    const Case cases[] = {
        {{.maxObjects = 100}, "too many objects"},
        {{.maxValues = 1000}, "too many member values"},
        {{.maxElements = 500}, "arrays too long"},
    };
    for (const auto& c : cases) {
        std::string error;
        try {
            Graph::Parse(bytes, c.limits);
        } catch (const FormatError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.reason << ": got \"" << error << "\"";
    }
    // The same bytes parse with the default limits, so the refusals above come from the lowered
    // ones.
    EXPECT_NO_THROW(Graph::Parse(bytes));
}

// Streams written by other versions of the record or another writer: members
// in another order or missing, other capacities and change counters, strings
// shared by reference.
MemberDecl Prim(const char* name, PrimitiveType t) { return {name, BinaryType::Primitive, t, {}, true}; }
MemberDecl Text(const char* name) { return {name, BinaryType::String, PrimitiveType::None, {}, true}; }
MemberDecl OfClass(const char* name, const char* cls) { return {name, BinaryType::Class, PrimitiveType::None, cls, true}; }
MemberDecl OfSystemClass(const std::string& name, const std::string& cls) {
    return {name, BinaryType::SystemClass, PrimitiveType::None, cls, false};
}
#define GAME_LIB ", NabberNed, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null]]"
const std::string kScoreListName = "System.Collections.Generic.List`1[[Score" GAME_LIB;
const std::string kAchievementListName = "System.Collections.Generic.List`1[[Oxlumen.Gaming.Achievement" GAME_LIB;
// An enumeration is stored as an object with a single Int32 member named value__.
const ClassLayout kDifficulty{"Oxlumen.NabberNed.Enumerations.DifficultyMode", false, {Prim("value__", PrimitiveType::Int32)}};

// Value comes before Level, and the stars, dates and pass counts are absent. WriteOldScore must
// write its three numbers in this order, since the values themselves carry no names in the stream.
const ClassLayout kOldScore{"Score",
                            false,
                            {Prim("<Value>k__BackingField", PrimitiveType::Int32),
                             Prim("<Building>k__BackingField", PrimitiveType::Int32),
                             Prim("<Level>k__BackingField", PrimitiveType::Int32)}};
const ClassLayout kOldList{kScoreListName,
                           true,
                           {Prim("_version", PrimitiveType::Int32), OfClass("_items", "Score[]"),
                            Prim("_size", PrimitiveType::Int32)}};
const ClassLayout kOldSettings{"SettingsInfo",
                               false,
                               {Prim("coinBalance", PrimitiveType::Int32), Text("settingsVersion"),
                                OfSystemClass("easyScores", kScoreListName), Text("DeviceId"),
                                OfClass("difficultyMode", "Oxlumen.NabberNed.Enumerations.DifficultyMode")}};

struct OldScore {
    int32_t level, value;
};
const std::vector<OldScore> kOldEntries = {{3, 30}, {4, 40}};

void WriteOldScore(Writer& w, const void* p, int32_t id) {
    auto& s = *static_cast<const OldScore*>(p);
    w.BeginClass(kOldScore, id);
    w.Int32(s.value);
    w.Int32(1);
    w.Int32(s.level);
}
// A capacity of 7 for two entries: two references and five nulls fill the declared length, so the
// reader must take the count from _size and not from the array.
void WriteOldItems(Writer& w, const void*, int32_t id) {
    w.BeginClassArray(id, "Score", true, 7);
    for (auto& e : kOldEntries) w.ElementReference(&e, WriteOldScore);
    for (int i = 2; i < 7; ++i) w.ElementNull();
    w.EndArray();
}
void WriteOldList(Writer& w, const void* p, int32_t id) {
    w.BeginClass(kOldList, id);
    // 41 is the change counter, an arbitrary number that must not affect the result.
    w.Int32(41);
    w.Reference(p, WriteOldItems);
    w.Int32(2);
}
// The calls follow the member order of kOldSettings; one call out of place would put a value under
// another member's name.
void WriteOldSettings(Writer& w, const void*, int32_t id) {
    w.BeginClass(kOldSettings, id);
    w.Int32(250);
    w.String("1.0.3");
    w.Reference(&kOldEntries, WriteOldList);
    w.String("device-old");
    w.Enum(kDifficulty, 3);
}

TEST(SaveStream, ReadsOtherVersionsOfTheRecordByMemberName) {
    int root = 0;
    auto bytes = Writer(progress::kGameLibrary).Write(&root, WriteOldSettings);
    auto s = progress::DecodeSettings(bytes);
    EXPECT_EQ(s->coinBalance, 250);
    EXPECT_EQ(s->settingsVersion, "1.0.3");
    EXPECT_EQ(s->DeviceId, "device-old");
    EXPECT_EQ(s->difficultyMode, DifficultyMode::Hard);
    ASSERT_EQ(s->easyScores.size(), 2u);
    EXPECT_EQ(s->easyScores[1]->Level, 4);
    // Entry {4, 40} lies in the stream as 40, 1, 4, so these checks hold only if members are
    // matched by name.
    EXPECT_EQ(s->easyScores[1]->Value, 40);
    EXPECT_FALSE(s->easyScores[1]->LevelPassed);
    // Members the old record lacks come back at their zero value.
    EXPECT_FALSE(s->showAds);
    EXPECT_EQ(s->rewardsAccepted, 0);
    EXPECT_EQ(s->lastRewardedDate.ticks, 0);
    EXPECT_TRUE(s->normalScores.empty());
    EXPECT_TRUE(s->achievements.empty());
    EXPECT_EQ(s->inventory[4].available, 0);
}

// A record of a difficulty and two strings, the second a reference to the first.
const ClassLayout kTwoStrings{"SettingsInfo",
                              false,
                              {OfClass("difficultyMode", "Oxlumen.NabberNed.Enumerations.DifficultyMode"),
                               Text("settingsVersion"), Text("DeviceId")}};
// String returns the id of the string it wrote, and ReferenceTo stores just that id for DeviceId.
void WriteSharedString(Writer& w, const void*, int32_t id) {
    w.BeginClass(kTwoStrings, id);
    w.Enum(kDifficulty, 2);
    w.ReferenceTo(w.String("1.0.8"));
}

TEST(SaveStream, ReadsStringsSharedByReference) {
    int root = 0;
    auto s = progress::DecodeSettings(Writer(progress::kGameLibrary).Write(&root, WriteSharedString));
    EXPECT_EQ(s->settingsVersion, "1.0.8");
    EXPECT_EQ(s->DeviceId, "1.0.8");
}

TEST(SaveStream, AnEntryInTwoListsStaysOneEntry) {
    auto record = samples::Build(samples::Cases()[1]);
    // Both lists now hold the same pointer, so the object is written once and the second list
    // refers to it.
    record->hardScores[1] = record->easyScores[0];
    auto bytes = progress::EncodeSettings(*record);
    auto read = progress::DecodeSettings(bytes);
    // Equal values would also pass with two separate copies. The pointer checks and the write
    // through easyScores[0] below are what show a single object.
    EXPECT_TRUE(samples::Differences(*record, *read).empty());
    EXPECT_EQ(progress::EncodeSettings(*read), bytes);
    EXPECT_EQ(read->hardScores[1], read->easyScores[0]);
    EXPECT_NE(read->hardScores[0], read->easyScores[0]);
    read->easyScores[0]->Value = 4242;
    EXPECT_EQ(read->hardScores[1]->Value, 4242);
    // Each entry keeps its storage alive on its own.
    auto kept = read->hardScores[1];
    read.reset();
    EXPECT_EQ(kept->Value, 4242);
}

// A record whose achievements list holds n entries; the first is an
// Achievement whose Id is a string of idBytes; every later entry either
// refers to that same object or is another object whose Id refers to that
// same string.
const ClassLayout kIdOnly{"Oxlumen.Gaming.Achievement", false, {Text("<Id>k__BackingField")}};
const ClassLayout kAchievementsOnly{"SettingsInfo",
                                    false,
                                    {OfClass("difficultyMode", "Oxlumen.NabberNed.Enumerations.DifficultyMode"),
                                     OfSystemClass("achievements", kAchievementListName)}};
const ClassLayout kAchievementList{kAchievementListName,
                                   true,
                                   {OfClass("_items", "Oxlumen.Gaming.Achievement[]"), Prim("_size", PrimitiveType::Int32),
                                    Prim("_version", PrimitiveType::Int32)}};
// entries gives each achievement an address of its own, which the writer uses to tell objects
// apart, and holds its index as the value. The vector is filled before writing and must not grow
// during it, or those addresses would change.
struct Sharing {
    bool sameObject;
    int32_t n;
    size_t idBytes;
    std::vector<int> entries;
    // Id of the long string, set while entry 0 is written and used by the later entries, so entry
    // 0 has to be written first.
    int32_t idString = 0;
};
// The write functions get just an address and an id, so the parameters of the run reach them
// through this pointer. It points to a local of AchievementsSharing and is valid only while that
// function runs.
Sharing* gSharing;  // the record being written
void WriteIdOnly(Writer& w, const void* p, int32_t id) {
    w.BeginClass(kIdOnly, id);
    if (*static_cast<const int*>(p) == 0)
        gSharing->idString = w.String(std::string(gSharing->idBytes, 'A'));
    else
        w.ReferenceTo(gSharing->idString);
}
void WriteSharingItems(Writer& w, const void*, int32_t id) {
    Sharing& c = *gSharing;
    w.BeginClassArray(id, "Oxlumen.Gaming.Achievement", true, c.n);
    // With sameObject set, all n elements pass the address of entry 0, so one object is written
    // and the others are references to it.
    for (int32_t i = 0; i < c.n; ++i) w.ElementReference(&c.entries[c.sameObject ? 0 : static_cast<size_t>(i)], WriteIdOnly);
    w.EndArray();
}
void WriteSharingList(Writer& w, const void* p, int32_t id) {
    w.BeginClass(kAchievementList, id);
    w.Reference(p, WriteSharingItems);
    w.Int32(gSharing->n);
    w.Int32(gSharing->n);
}
void WriteSharingSettings(Writer& w, const void* p, int32_t id) {
    w.BeginClass(kAchievementsOnly, id);
    w.Enum(kDifficulty, 2);
    w.Reference(p, WriteSharingList);
}
std::vector<uint8_t> AchievementsSharing(bool sameObject, int32_t n, size_t idBytes) {
    Sharing c{sameObject, n, idBytes, {}};
    c.entries.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) c.entries[static_cast<size_t>(i)] = i;
    gSharing = &c;
    int root = 0;
    return Writer(progress::kGameLibrary).Write(&root, WriteSharingSettings);
}

TEST(SaveStream, SharedAchievementsAndStringsCostNoMoreThanTheirBytes) {
    // One object referred to by every entry is read once and shared.
    auto s = progress::DecodeSettings(AchievementsSharing(true, 1000, 64 << 10));
    ASSERT_EQ(s->achievements.size(), 1000u);
    EXPECT_EQ(s->achievements[0]->Id.size(), 64u << 10);
    EXPECT_EQ(s->achievements[999], s->achievements[0]);
    // Distinct objects sharing one long string would each copy it.
    std::string error = ErrorOf(AchievementsSharing(false, 1000, 64 << 10));
    EXPECT_NE(error.find("achievements[1].Id: its strings are shared more often"), std::string::npos) << error;
    // A few short shared strings are fine.
    auto few = progress::DecodeSettings(AchievementsSharing(false, 20, 4));
    ASSERT_EQ(few->achievements.size(), 20u);
    EXPECT_EQ(few->achievements[19]->Id, "AAAA");
    EXPECT_NE(few->achievements[19], few->achievements[0]);
}

const ClassLayout kEasyOnly{"SettingsInfo",
                            false,
                            {OfClass("difficultyMode", "Oxlumen.NabberNed.Enumerations.DifficultyMode"),
                             OfSystemClass("easyScores", kScoreListName)}};
void WriteItemArray(Writer& w, const void*, int32_t id) {
    w.BeginClassArray(id, "InventoryItem", true, 0);
    w.EndArray();
}
// easyScores is declared as a list of scores, but its reference leads to an array of
// InventoryItem. The references are in order, so it takes the class check on this member to refuse
// it.
void WriteEasyAsArray(Writer& w, const void* p, int32_t id) {
    w.BeginClass(kEasyOnly, id);
    w.Enum(kDifficulty, 2);
    w.Reference(p, WriteItemArray);
}

TEST(SaveStream, ReferencesMustNameAnObjectOfTheExpectedClass) {
    int root = 0;
    auto bytes = Writer(progress::kGameLibrary).Write(&root, WriteEasyAsArray);
    EXPECT_EQ(ErrorOf(bytes), "easyScores: expected class " + kScoreListName + ", found an array");
    // In a whole record, easyScores (a reference to object 5) pointed at the
    // inventory array (object 10) is a reference out of order.
    bytes = progress::EncodeSettings(*samples::Build(samples::Cases()[0]));
    // Two references in a row, type 9 with ids 5 and 6: easyScores and the member after it.
    // Searching for ten bytes instead of five makes a chance match elsewhere less likely.
    const std::vector<uint8_t> easy = {9, 5, 0, 0, 0, 9, 6, 0, 0, 0};
    auto at = std::search(bytes.begin(), bytes.end(), easy.begin(), easy.end());
    ASSERT_NE(at, bytes.end());
    // at[1] is the lowest byte of the id, so 5 becomes 10 and nothing moves.
    at[1] = 10;
    EXPECT_NE(ErrorOf(bytes).find("reference to object 10 out of order"), std::string::npos) << ErrorOf(bytes);
}

// The byte array functions report failure by returning null and logging the reason, instead of
// throwing FormatError. The capture has to exist before the first call so that it sees the
// message.
TEST(SaveStream, ByteArrayFormReportsEmptyAndDamagedInput) {
    engine::LogCapture log;
    EXPECT_EQ(SettingsInfo::FromByteArray({}), nullptr);
    EXPECT_TRUE(log.Contains("Serialization of zero sized array!"));
    auto bytes = SettingsInfo::ToByteArray(*samples::Build(samples::Cases()[1]));
    bytes.resize(bytes.size() / 2);
    EXPECT_EQ(SettingsInfo::FromByteArray(bytes), nullptr);
    EXPECT_TRUE(log.Contains("Error when reading SettingsInfo byte array: the stream ends early"));
    // One byte over the limit of 33,554,432. The zeros are no valid stream either, so the message
    // shows that the size is checked before parsing.
    std::vector<uint8_t> huge(static_cast<size_t>(progress::kMaxSaveFileBytes) + 1);
    EXPECT_EQ(SettingsInfo::FromByteArray(huge), nullptr);
    EXPECT_TRUE(log.Contains("Error when reading SettingsInfo byte array: 33554433 bytes, too large for a save file"));
}

}  // namespace
