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
    // Bytes in stream order. Each helper appends and returns the object, so a chain of calls reads
    // like the stream it produces.
    std::vector<uint8_t> b;
    Bytes& u8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    // Copies the integer as it lies in memory, so the result is the stream's little-endian form
    // only on a little-endian machine. The value -1 becomes four 0xFF bytes.
    Bytes& i32(int32_t v) {
        uint8_t t[4];
        std::memcpy(t, &v, 4);
        b.insert(b.end(), t, t + 4);
        return *this;
    }
    // The length goes first, seven bits at a time with the low group in front, and a set high bit
    // means that another length byte follows. A length of 65536 becomes 0x80 0x80 0x04; anything
    // below 128 takes one byte.
    Bytes& str(const std::string& s) {
        size_t n = s.size();
        for (; n >= 0x80; n >>= 7) u8(static_cast<uint8_t>(n | 0x80));
        u8(static_cast<uint8_t>(n));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // Record type 0, then the root object's id, the header id, and the major and minor format
    // version. The root defaults to 1, the id most cases give their holder.
    Bytes& header(int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    // The default id matches the library id that holder() ends with, so a holder without a
    // preceding library() refers to an unknown library.
    Bytes& library(int32_t id = 2) { return u8(12).i32(id).str("Lib"); }
    // A class record of one member of type Object, library 2.
    Bytes& holder(int32_t id, const std::string& cls = "SettingsInfo") {
        // Record type 5 ends right before the value of member x, so the caller's next bytes are
        // that value. Binary type 2 is Object, which lets a string, an array, a reference or a
        // null stand there. The shortest valid ending is u8(10).u8(11): a null, then the message
        // end.
        return u8(5).i32(id).str(cls).i32(1).str("x").u8(2).i32(2);
    }
};

// Turns the outcome into text: the reader's message for a refused stream, an empty string for an
// accepted one. Only FormatError is caught, so any other exception escapes and fails the calling
// test.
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
        // The message is evaluated only when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(diffs.empty()) << diffs.front();
        // This field is compared with zero, not with the original record.
        EXPECT_EQ(read->difficultyLevel, 0.0f);
        // Encoding the result again must give the same bytes, which also catches changes in order
        // or sharing that a comparison of field values can miss.
        EXPECT_EQ(progress::EncodeSettings(*read), bytes);
    }
}

TEST(SaveStream, EveryTruncationIsAnErrorNeverACrash) {
    auto bytes = progress::EncodeSettings(*samples::Build(samples::Cases()[1]));
    // Tries every proper prefix, from the empty stream to one that lacks just the last byte. The
    // full length is left out because it is valid.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        EXPECT_NE(ErrorOf(cut), "") << "a stream cut at " << n << " of " << bytes.size() << " bytes was accepted";
    }
}

TEST(SaveStream, EverySingleByteChangeIsReadOrRefusedCleanly) {
    // Either outcome is fine; what matters is no crash and no hang.
    auto bytes = progress::EncodeSettings(*samples::Build(samples::Cases()[1]));
    for (size_t i = 0; i < bytes.size(); ++i)
        for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
            // Each round starts from a fresh copy, so exactly one byte differs. The masks flip the
            // lowest bit, the highest bit or all eight: 0x05 becomes 0x04, 0x85 or 0xFA.
            auto damaged = bytes;
            damaged[i] ^= flip;
            (void)ErrorOf(damaged);
        }
}

TEST(SaveStream, DamagedStreamsAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        std::function<Bytes()> build;
        // Only a part of the expected message, looked up as a substring, so the wording around it
        // may change.
        const char* reason;
    };
    // Each stream is well formed up to the one defect its name gives, so the reader gets that far
    // before it refuses. The expected texts follow from the bytes: type 0x2A is reported as 42,
    // and the string length 0xFF 0x7F means 127 + 127 * 128 = 16383 with a single byte behind it.
    const Case cases[] = {
        {"not a stream", [] { return Bytes().u8(0x50).u8(0x4B); }, "not a serialization header"},
        {"other format version", [] { return Bytes().u8(0).i32(1).i32(-1).i32(2).i32(0); }, "format version 2.0"},
        {"unknown record type", [] { return Bytes().header().u8(0x2A); }, "unexpected record type 42"},
        {"record without types", [] { return Bytes().header().u8(3).i32(1); }, "unexpected record type 3"},
        {"no message end", [] { return Bytes().header().library(); }, "ends early"},
        {"root missing", [] { return Bytes().header(7).library().holder(1).u8(10).u8(11); }, "root object 7 is missing"},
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
        {"reference to nothing", [] { return Bytes().header().library().holder(1).u8(9).i32(99).u8(11); },
         "missing object 99"},
        {"class record that was never written",
         [] { return Bytes().header().library().holder(1).u8(1).i32(3).i32(55).u8(11); }, "unknown class record 55"},
        {"null run outside an array", [] { return Bytes().header().library().holder(1).u8(13).u8(5).u8(11); },
         "outside an array"},
        {"null run longer than its array",
         [] {
             // The array record has id 2, kind 0, one dimension, length 3 and element type Object.
             // Record 13 then announces a run of four nulls, one more than the array can hold.
             return Bytes().header().library().holder(1).u8(7).i32(2).u8(0).i32(1).i32(3).u8(2).u8(13).u8(4).u8(11);
         },
         "longer than the array"},
        {"array too long for memory",
         [] { return Bytes().header().library().holder(1).u8(7).i32(2).u8(0).i32(1).i32(0x7FFFFFFF).u8(2).u8(11); },
         "arrays too long"},
        {"multi-dimensional array",
         [] { return Bytes().header().library().holder(1).u8(7).i32(2).u8(2).i32(2).u8(11); }, "array kind 2"},
        {"bytes after the end", [] { return Bytes().header().library().holder(1).u8(10).u8(11).u8(0); },
         "after the end"},
        {"date past the year 9999",
         [] {
             // The member is a primitive (0) of type DateTime (13). Its eight bytes, low half
             // first, form 0x3FFFFFFFFFFFFFFF: all 62 tick bits set and the two kind bits clear,
             // about 4.6e18 ticks where the year 9999 ends near 3.16e18.
             return Bytes().header().library().u8(5).i32(1).str("SettingsInfo").i32(1).str("lastDateSaved").u8(0).u8(13)
                 .i32(2).i32(-1).i32(0x3FFFFFFF).u8(11);
         },
         "lastDateSaved: a date after the year 9999"},
        {"class of absurdly many members",
         [] {
             // Fits in its bytes, but each member costs far more in memory.
             Bytes b;
             b.header().library().u8(5).i32(1).str("SettingsInfo").i32(1000);
             // A class record lists all names, then all types, then the library id, and only then
             // the values, hence three separate loops. With one byte for each name, type and null,
             // the 1000 members take about 3000 bytes.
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
             // Writes 38 libraries, ids 2 to 39. Id 2 has to be among them because the holder
             // refers to it.
             for (int id = 2; id < 40; ++id) b.library(id);
             return b.holder(1).u8(10).u8(11);
         },
         "too many library records"},
        {"nesting without end",
         [] {
             Bytes b;
             b.header().library().holder(1);
             // Record type 1 reuses the class layout of object 1, so each new object becomes the
             // value of member x in the one before. That gives 198 further levels. No message end
             // follows, since the reader must give up before it gets there.
             for (int i = 2; i < 200; ++i) b.u8(1).i32(i).i32(1);
             return b;
         },
         "nested too deeply"},
    };
    for (const auto& c : cases) {
        std::string error = ErrorOf(c.build().b);
        // An accepted stream gives an empty error, in which no reason is found, so wrongly
        // accepting a stream fails here too.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": got \"" << error << "\"";
    }
}

TEST(SaveStream, ReadLimitsBoundObjectsValuesAndArrays) {
    auto bytes = progress::EncodeSettings(*samples::Build(samples::Cases()[2]));
    struct Case {
        ReadLimits limits;
        const char* reason;
    };
    // Each row lowers a single limit and leaves the others at their defaults, so the message shows
    // which limit stopped the reader.
    const Case cases[] = {
        {{.maxObjects = 100}, "too many objects"},
        {{.maxValues = 1000}, "too many member values"},
        {{.maxElements = 500}, "arrays too long"},
    };
    for (const auto& c : cases) {
        std::string error;
        try {
            // Parses the graph directly, because DecodeSettings is called without limits of its
            // own.
            Graph::Parse(bytes, c.limits);
        } catch (const FormatError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.reason << ": got \"" << error << "\"";
    }
    // The same bytes pass under the default limits, which shows that the refusals above came from
    // the limits and not from the stream.
    EXPECT_NO_THROW(Graph::Parse(bytes));
}

// Streams written by other versions of the record or another writer: members
// in another order, missing or extra, other capacities and change counters,
// strings shared by reference, another library name.
const ClassLayout kOldScore{"Score",
                            false,
                            {{"<Value>k__BackingField", BinaryType::Primitive, PrimitiveType::Int32, {}, true},
                             {"comment", BinaryType::String, PrimitiveType::None, {}, true},
                             {"<Level>k__BackingField", BinaryType::Primitive, PrimitiveType::Int32, {}, true}}};
// WriteOldList must write its values in exactly this member order, because the values in the
// stream carry no names.
const ClassLayout kOldList{"System.Collections.Generic.List`1[[Score, OldGame, Version=0.9.0.0]]",
                           true,
                           {{"_version", BinaryType::Primitive, PrimitiveType::Int32, {}, true},
                            {"_items", BinaryType::Class, PrimitiveType::None, "Score[]", true},
                            {"_size", BinaryType::Primitive, PrimitiveType::Int32, {}, true}}};
// Uses kOldList.name, so kOldList has to be defined above it: objects in one file are initialized
// in the order of their definitions.
const ClassLayout kOldSettings{"SettingsInfo",
                               false,
                               {{"coinBalance", BinaryType::Primitive, PrimitiveType::Int32, {}, true},
                                {"settingsVersion", BinaryType::String, PrimitiveType::None, {}, true},
                                {"easyScores", BinaryType::SystemClass, PrimitiveType::None, kOldList.name, false},
                                {"DeviceId", BinaryType::String, PrimitiveType::None, {}, true},
                                {"futureFlag", BinaryType::Primitive, PrimitiveType::Boolean, {}, true}}};

struct OldScore {
    int32_t level, value;
};
const std::vector<OldScore> kOldEntries = {{3, 30}, {4, 40}};

// p must point to an OldScore. Values follow kOldScore, not the struct, so the entry {3, 30} is
// written as 30, "note", 3.
void WriteOldScore(Writer& w, const void* p, int32_t id) {
    auto& s = *static_cast<const OldScore*>(p);
    w.BeginClass(kOldScore, id);
    w.Int32(s.value);
    w.String("note");
    w.Int32(s.level);
}
void WriteOldItems(Writer& w, const void*, int32_t id) {
    // The array has seven slots for two entries. The five nulls after them must fill it exactly.
    w.BeginClassArray(id, "Score", true, 7);
    for (auto& e : kOldEntries) w.ElementReference(&e, WriteOldScore);
    for (int i = 2; i < 7; ++i) w.ElementNull();
    w.EndArray();
}
void WriteOldList(Writer& w, const void* p, int32_t id) {
    w.BeginClass(kOldList, id);
    // 41 is the change counter and the closing 2 is the number of entries in use, which tells the
    // reader to ignore the five empty slots.
    w.Int32(41);
    w.Reference(p, WriteOldItems);
    w.Int32(2);
}
void WriteOldSettings(Writer& w, const void* p, int32_t id) {
    // The writes below follow the member order of kOldSettings. Changing one without the other
    // would put values under the wrong names.
    w.BeginClass(kOldSettings, id);
    w.Int32(250);
    w.String("1.0.3");
    w.Reference(&kOldEntries, WriteOldList);
    w.String("device-old");
    w.Bool(true);
    (void)p;
}

TEST(SaveStream, ReadsOtherVersionsOfTheRecordByMemberName) {
    // Only the address of root is used, as the object to start from; WriteOldSettings takes
    // nothing from it.
    int root = 0;
    auto bytes = Writer("OldGame, Version=0.9.0.0").Write(&root, WriteOldSettings);
    auto s = progress::DecodeSettings(bytes);
    EXPECT_EQ(s->coinBalance, 250);
    EXPECT_EQ(s->settingsVersion, "1.0.3");
    EXPECT_EQ(s->DeviceId, "device-old");
    ASSERT_EQ(s->easyScores.size(), 2u);
    EXPECT_EQ(s->easyScores[1]->Level, 4);
    EXPECT_EQ(s->easyScores[1]->Value, 40);
    // kOldScore has no such member, so it reads as false.
    EXPECT_FALSE(s->easyScores[1]->LevelPassed);
    // Members the old record lacks come back at their zero value.
    EXPECT_FALSE(s->showAds);
    EXPECT_EQ(s->rewardsAccepted, 0);
    EXPECT_EQ(s->lastRewardedDate.ticks, 0);
    EXPECT_TRUE(s->normalScores.empty());
    EXPECT_TRUE(s->achievements.empty());
    // The inventory can still be indexed at 4 although the old record has none.
    EXPECT_EQ(s->inventory[4].available, 0);
}

TEST(SaveStream, ReadsStringsSharedByReference) {
    auto bytes = progress::EncodeSettings(*samples::Build(samples::Cases()[0]));
    // DeviceId "device-fresh" (string id 8) made a reference to settingsVersion (id 4).
    const std::string device = "device-fresh";
    // A string record: type 6, the id as four bytes, then the length and the text. One length byte
    // is enough because the text has only 12 characters.
    std::vector<uint8_t> record = {6, 8, 0, 0, 0, static_cast<uint8_t>(device.size())};
    record.insert(record.end(), device.begin(), device.end());
    auto at = std::search(bytes.begin(), bytes.end(), record.begin(), record.end());
    // Erasing from the end iterator would be undefined, so the test stops here if the record was
    // not found.
    ASSERT_NE(at, bytes.end());
    at = bytes.erase(at, at + static_cast<long>(record.size()));
    // erase() returns the position behind the removed bytes, so the five-byte reference to object
    // 4 lands exactly where the string record stood.
    bytes.insert(at, {9, 4, 0, 0, 0});
    EXPECT_EQ(progress::DecodeSettings(bytes)->DeviceId, "1.0.8");
}

TEST(SaveStream, AnEntryInTwoListsStaysOneEntry) {
    auto record = samples::Build(samples::Cases()[1]);
    // Both lists now hold the same pointer. The sample must have at least two hard scores and one
    // easy score.
    record->hardScores[1] = record->easyScores[0];
    auto bytes = progress::EncodeSettings(*record);
    auto read = progress::DecodeSettings(bytes);
    EXPECT_TRUE(samples::Differences(*record, *read).empty());
    EXPECT_EQ(progress::EncodeSettings(*read), bytes);
    // Compares pointers, not contents: the shared entry must come back as one object, and its
    // neighbour must remain a separate one.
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
std::vector<uint8_t> AchievementsSharing(bool sameObject, int32_t n, size_t idBytes) {
    const std::string list =
        "System.Collections.Generic.List`1[[Oxlumen.Gaming.Achievement, NabberNed, Version=1.0.0.0, Culture=neutral, "
        "PublicKeyToken=null]]";
    Bytes b;
    b.header().library();
    // The root's only member refers ahead to the list with id 3, whose record follows only after
    // the root is complete. The list in turn refers ahead to its array, id 4.
    b.u8(5).i32(1).str("SettingsInfo").i32(1).str("achievements").u8(3).str(list).i32(2).u8(9).i32(3);
    b.u8(4).i32(3).str(list).i32(2).str("_items").str("_size").u8(2).u8(0).u8(8).u8(9).i32(4).i32(n);
    b.u8(16).i32(4).i32(n);
    // The first array element is written whatever n is, so n must be at least 1. It defines object
    // 5 and string 6, which the later entries refer to.
    b.u8(5).i32(5).str("Oxlumen.Gaming.Achievement").i32(1).str("<Id>k__BackingField").u8(1).i32(2);
    b.u8(6).i32(6).str(std::string(idBytes, 'A'));
    // A reference to object 5 takes 5 bytes; a new object with its own reference to string 6 takes
    // 14. New ids start at 101, clear of the ids 1 to 6 used above.
    for (int32_t i = 1; i < n; ++i) {
        if (sameObject)
            b.u8(9).i32(5);
        else
            b.u8(1).i32(100 + i).i32(5).u8(9).i32(6);
    }
    return b.u8(11).b;
}

TEST(SaveStream, SharedAchievementsAndStringsCostNoMoreThanTheirBytes) {
    // One object referred to by every entry is read once and shared.
    auto s = progress::DecodeSettings(AchievementsSharing(true, 1000, 64 << 10));
    ASSERT_EQ(s->achievements.size(), 1000u);
    EXPECT_EQ(s->achievements[0]->Id.size(), 64u << 10);
    EXPECT_EQ(s->achievements[999], s->achievements[0]);
    // Distinct objects sharing one long string would each copy it.
    std::string error = ErrorOf(AchievementsSharing(false, 1000, 64 << 10));
    // The error already names entry 1, the first one that repeats the string. Copying it for all
    // 1000 entries would take 1000 * 65536 bytes, about 62 MiB, from a stream of roughly 80 KB.
    EXPECT_NE(error.find("achievements[1].Id: its strings are shared more often"), std::string::npos) << error;
    // A few short shared strings are fine.
    auto few = progress::DecodeSettings(AchievementsSharing(false, 20, 4));
    ASSERT_EQ(few->achievements.size(), 20u);
    EXPECT_EQ(few->achievements[19]->Id, "AAAA");
    EXPECT_NE(few->achievements[19], few->achievements[0]);
}

TEST(SaveStream, ReferencesMustNameAnObjectOfTheExpectedClass) {
    auto bytes = progress::EncodeSettings(*samples::Build(samples::Cases()[0]));
    // easyScores (a reference to object 5) pointed at the inventory array (object 10).
    const std::vector<uint8_t> easy = {9, 5, 0, 0, 0, 9, 6, 0, 0, 0};
    auto at = std::search(bytes.begin(), bytes.end(), easy.begin(), easy.end());
    ASSERT_NE(at, bytes.end());
    // The id is little-endian with its upper three bytes zero, so changing the low byte alone
    // turns 5 into 10.
    at[1] = 10;
    EXPECT_NE(ErrorOf(bytes).find("easyScores: unexpected array"), std::string::npos) << ErrorOf(bytes);
}

TEST(SaveStream, ByteArrayFormReportsEmptyAndDamagedInput) {
    // Has to exist before the calls below so that it records what they log. FromByteArray reports
    // failure by a null result and a log line instead of an exception.
    engine::LogCapture log;
    EXPECT_EQ(SettingsInfo::FromByteArray({}), nullptr);
    EXPECT_TRUE(log.Contains("Serialization of zero sized array!"));
    auto bytes = SettingsInfo::ToByteArray(*samples::Build(samples::Cases()[1]));
    bytes.resize(bytes.size() / 2);
    EXPECT_EQ(SettingsInfo::FromByteArray(bytes), nullptr);
    EXPECT_TRUE(log.Contains("Error when reading SettingsInfo byte array: the stream ends early"));
    // One byte over the limit of 33554432. The expected message speaks of the size, not of the
    // zero bytes inside.
    std::vector<uint8_t> huge(static_cast<size_t>(progress::kMaxSaveFileBytes) + 1);
    EXPECT_EQ(SettingsInfo::FromByteArray(huge), nullptr);
    EXPECT_TRUE(log.Contains("Error when reading SettingsInfo byte array: 33554433 bytes, too large for a save file"));
}

}  // namespace
