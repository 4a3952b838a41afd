/*
 * Turns a SettingsInfo into the bytes of a .NET binary serialization stream and back. The class
 * layouts at the top are shared by both directions: the writing callbacks put out values in layout
 * order, and the Decoder looks stored members up by the same positions. EncodeSettings starts at
 * the record, and each callback hands nested objects to the Writer together with the callback that
 * writes them. DecodeSettings first parses the bytes into a Graph, then lets one Decoder check it
 * and copy it into a new record; damage found on the way ends the load with a FormatError.
 */
#include "progress/SettingsInfoCodec.h"


#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <string>
#include <unordered_map>

#include "progress/NrbfReader.h"
#include "progress/NrbfWriter.h"
#include "progress/SettingsInfo.h"

namespace progress {

using namespace nrbf;
using Oxlumen::Gaming::Achievement;
using Oxlumen::Gaming::AchievementType;
using namespace std::string_view_literals;

namespace {

// Closes the generic argument that the list names below open with two brackets, so the pieces join
// into one full type name. Reading expects the same full name, so a changed character would make
// existing files unreadable.
#define NABBER_LIB_SUFFIX ", NabberNed, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null]]"
constexpr const char* kDifficultyModeName = "Oxlumen.NabberNed.Enumerations.DifficultyMode";
constexpr const char* kControlsTypeName = "Oxlumen.NabberNed.Enumerations.ControlsType";
constexpr const char* kCollectibleTypesName = "Oxlumen.NabberNed.Enumerations.CollectibleTypes";
constexpr const char* kAchievementTypeName = "Oxlumen.Gaming.AchievementType";
constexpr const char* kAchievementName = "Oxlumen.Gaming.Achievement";

MemberDecl Prim(const char* name, PrimitiveType t) { return {name, BinaryType::Primitive, t, {}, true}; }
MemberDecl Str(const char* name) { return {name, BinaryType::String, PrimitiveType::None, {}, true}; }
MemberDecl Cls(const char* name, const char* cls) { return {name, BinaryType::Class, PrimitiveType::None, cls, true}; }
MemberDecl Sys(const char* name, const char* cls) {
    return {name, BinaryType::SystemClass, PrimitiveType::None, cls, false};
}
// An enumeration is stored as an object with the single Int32 member value__, so one layout shape
// does for all four.
ClassLayout EnumLayout(const char* name) { return {name, false, {Prim("value__", PrimitiveType::Int32)}}; }

const ClassLayout kDifficultyMode = EnumLayout(kDifficultyModeName);
const ClassLayout kControlsType = EnumLayout(kControlsTypeName);
const ClassLayout kCollectibleTypes = EnumLayout(kCollectibleTypesName);
const ClassLayout kAchievementType = EnumLayout(kAchievementTypeName);

// The names are those of the fields behind C# auto-properties. The order is the one in which
// WriteScore writes the values and in which Scores indexes them, from 0 for Building to 7 for
// LevelPassed.
const ClassLayout kScore{"Score",
                         false,
                         {Prim("<Building>k__BackingField", PrimitiveType::Int32),
                          Prim("<Level>k__BackingField", PrimitiveType::Int32),
                          Prim("<Value>k__BackingField", PrimitiveType::Int32),
                          Prim("<Stars>k__BackingField", PrimitiveType::Int32),
                          Prim("<ObtainedDate>k__BackingField", PrimitiveType::DateTime),
                          Prim("<LevelsPassed>k__BackingField", PrimitiveType::Int32),
                          Prim("<LevelsFailed>k__BackingField", PrimitiveType::Int32),
                          Prim("<LevelPassed>k__BackingField", PrimitiveType::Boolean)}};

const ClassLayout kInventoryItem{"InventoryItem",
                                 false,
                                 {Cls("itemType", kCollectibleTypesName), Prim("available", PrimitiveType::Int32),
                                  Prim("activeCount", PrimitiveType::Int32)}};

// The platform describes a class by the first object it writes of it: the
// optional date is declared as System.DateTime when that first entry holds a
// date, as the nullable type otherwise; later entries follow that record.
ClassLayout AchievementLayout(const char* reportedDateType) {
    return {kAchievementName,
            false,
            {Str("<Id>k__BackingField"), Prim("<Progress>k__BackingField", PrimitiveType::Double),
             Cls("<Type>k__BackingField", kAchievementTypeName),
             Prim("<ReportProgress>k__BackingField", PrimitiveType::Boolean),
             Prim("<Reported>k__BackingField", PrimitiveType::Boolean),
             Sys("<ReportedDate>k__BackingField", reportedDateType)}};
}
const ClassLayout kAchievement = AchievementLayout(
    "System.Nullable`1[[System.DateTime, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]");
const ClassLayout kAchievementDated = AchievementLayout("System.DateTime");

const ClassLayout kScoreList{"System.Collections.Generic.List`1[[Score" NABBER_LIB_SUFFIX,
                             true,
                             {Cls("_items", "Score[]"), Prim("_size", PrimitiveType::Int32),
                              Prim("_version", PrimitiveType::Int32)}};

const ClassLayout kAchievementList{"System.Collections.Generic.List`1[[Oxlumen.Gaming.Achievement" NABBER_LIB_SUFFIX,
                                   true,
                                   {Cls("_items", "Oxlumen.Gaming.Achievement[]"), Prim("_size", PrimitiveType::Int32),
                                    Prim("_version", PrimitiveType::Int32)}};

// The order is a contract between three places: this table, the calls in WriteSettings and the
// indices 0 to 22 in Decoder::Settings. A member added to one must be added to the others at the
// same position. The list layouts have to be defined above this one, because their names are read
// while it is initialised.
const ClassLayout kSettingsInfo{
    "SettingsInfo",
    false,
    {Cls("difficultyMode", kDifficultyModeName),
     Prim("lastDateSaved", PrimitiveType::DateTime),
     Str("settingsVersion"),
     Prim("lastLevelPassed", PrimitiveType::Int32),
     Prim("playMusic", PrimitiveType::Boolean),
     Prim("playSoundEffects", PrimitiveType::Boolean),
     Prim("musicVolume", PrimitiveType::Single),
     Prim("soundEffectsVolume", PrimitiveType::Single),
     Sys("easyScores", kScoreList.name.c_str()),
     Sys("normalScores", kScoreList.name.c_str()),
     Sys("hardScores", kScoreList.name.c_str()),
     Prim("showTutorial", PrimitiveType::Boolean),
     Str("DeviceId"),
     Cls("controlsType", kControlsTypeName),
     Prim("optedInGameServices", PrimitiveType::Boolean),
     Prim("totalTimePlayed", PrimitiveType::TimeSpan),
     Prim("showAds", PrimitiveType::Boolean),
     Prim("coinBalance", PrimitiveType::Int32),
     Cls("inventory", "InventoryItem[]"),
     Prim("inventoryNeedsSaving", PrimitiveType::Boolean),
     Prim("lastRewardedDate", PrimitiveType::DateTime),
     Prim("rewardsAccepted", PrimitiveType::Int32),
     Sys("achievements", kAchievementList.name.c_str())}};

// ---------------------------------------------------------------- writing

// Every empty list of one element type shares one zero-length array, as the
// platform's lists do.
const char kEmptyScores = 0;
// Only the addresses of these two constants matter, not their values. They are separate objects so
// that score arrays and achievement arrays keep separate identities, and WriteItems recognises an
// empty list by comparing its pointer with them.
const char kEmptyAchievements = 0;

// A list grown by appends from empty: capacity 0, then 4, doubling.
int32_t Capacity(size_t size) {
    // 3 entries take 4 slots, 5 take 8 and 100 take 128. WriteItems fills the slots past the last
    // entry with nulls.
    return size == 0 ? 0 : static_cast<int32_t>(std::max<size_t>(4, std::bit_ceil(size)));
}

// The kind goes out as its number, so DateTimeKind has to agree with what ToDate reads: 0
// unspecified, 1 UTC, 2 local.
void Date(Writer& w, const engine::DateTime& d) { w.DateTime(d.ticks, static_cast<int>(d.kind)); }

// Objects arrive as untyped pointers, so a callback and the pointer handed over with it must
// belong to the same type. The values carry no names here; a swapped pair of Int32 calls would go
// unnoticed and exchange two fields.
void WriteScore(Writer& w, const void* p, int32_t id) {
    const auto& s = *static_cast<const Score*>(p);
    w.BeginClass(kScore, id);
    w.Int32(s.Building);
    w.Int32(s.Level);
    w.Int32(s.Value);
    w.Int32(s.Stars);
    Date(w, s.ObtainedDate);
    w.Int32(s.LevelsPassed);
    w.Int32(s.LevelsFailed);
    w.Bool(s.LevelPassed);
}

// The layout is a template argument because a callback receives only the writer, the object and
// its id.
template <const ClassLayout& Layout>
void WriteAchievement(Writer& w, const void* p, int32_t id) {
    const auto& a = *static_cast<const Achievement*>(p);
    w.BeginClass(Layout, id);
    w.String(a.Id);
    w.Double(a.Progress);
    w.Enum(kAchievementType, static_cast<int32_t>(a.Type));
    w.Bool(a.ReportProgress);
    w.Bool(a.Reported);
    if (a.ReportedDate)
        w.TypedDateTime(a.ReportedDate->ticks, static_cast<int>(a.ReportedDate->kind));
    else
        w.Null();
}

// The first entry written decides the class record of all of them.
Writer::ObjectFn AchievementWriter(const AchievementList& list) {
    // Null entries are passed over in the search. A list of a null, a dated and an undated
    // achievement is written with the dated layout throughout; if every entry is null the choice
    // has no effect, as the callback never runs.
    for (const auto& a : list)
        if (a) return a->ReportedDate ? WriteAchievement<kAchievementDated> : WriteAchievement<kAchievement>;
    return WriteAchievement<kAchievement>;
}

Writer::ObjectFn ScoreWriter(const ScoreList&) { return WriteScore; }

// The pointer p is either the address of the shared empty marker or that of the list, which then
// stands for its own array. The test against Empty has to precede the cast, because the marker is
// a single char and not a List.
template <class List, const char* Empty, Writer::ObjectFn (*ElementWriter)(const List&)>
void WriteItems(Writer& w, const void* p, int32_t id) {
    const char* elementClass = Empty == &kEmptyScores ? "Score" : kAchievementName;
    if (p == Empty) {
        w.BeginClassArray(id, elementClass, true, 0);
        w.EndArray();
        return;
    }
    const auto& list = *static_cast<const List*>(p);
    int32_t capacity = Capacity(list.size());
    w.BeginClassArray(id, elementClass, true, capacity);
    Writer::ObjectFn writeElement = ElementWriter(list);
    for (const auto& e : list) {
        if (e)
            w.ElementReference(e.get(), writeElement);
        else
            w.ElementNull();
    }
    // Five entries with a capacity of 8 are followed by three nulls; ListItems refuses anything
    // else past _size.
    for (size_t i = list.size(); i < static_cast<size_t>(capacity); ++i) w.ElementNull();
    w.EndArray();
}

template <class List, const ClassLayout& Layout, const char* Empty, Writer::ObjectFn (*ElementWriter)(const List&)>
void WriteList(Writer& w, const void* p, int32_t id) {
    const auto& list = *static_cast<const List*>(p);
    w.BeginClass(Layout, id);
    // A filled list is passed on under its own address a second time, now with the callback for
    // its array, so the address alone does not tell the two objects apart.
    w.Reference(list.empty() ? static_cast<const void*>(Empty) : p, WriteItems<List, Empty, ElementWriter>);
    w.Int32(static_cast<int32_t>(list.size()));
    // A list built by appends only has changed once per entry.
    w.Int32(static_cast<int32_t>(list.size()));
}

constexpr Writer::ObjectFn WriteScoreList = WriteList<ScoreList, kScoreList, &kEmptyScores, ScoreWriter>;
constexpr Writer::ObjectFn WriteAchievementList =
    WriteList<AchievementList, kAchievementList, &kEmptyAchievements, AchievementWriter>;

void WriteInventoryItem(Writer& w, const void* p, int32_t id) {
    const auto& item = *static_cast<const InventoryItem*>(p);
    w.BeginClass(kInventoryItem, id);
    w.Enum(kCollectibleTypes, static_cast<int32_t>(item.itemType));
    w.Int32(item.available);
    w.Int32(item.activeCount);
}

void WriteInventory(Writer& w, const void* p, int32_t id) {
    const auto& inv = *static_cast<const decltype(SettingsInfo::inventory)*>(p);
    w.BeginClassArray(id, "InventoryItem", true, static_cast<int32_t>(inv.size()));
    for (const auto& item : inv) w.ElementReference(&item, WriteInventoryItem);
    w.EndArray();
}

// Follows kSettingsInfo call by call; a call left out or moved would shift the values after it
// into the wrong members.
void WriteSettings(Writer& w, const void* p, int32_t id) {
    const auto& s = *static_cast<const SettingsInfo*>(p);
    w.BeginClass(kSettingsInfo, id);
    // A run that plays Hard while the file is to keep Easy writes Easy here; its results still go
    // to the Hard list.
    w.Enum(kDifficultyMode, static_cast<int32_t>(s.savedDifficultyMode.value_or(s.difficultyMode)));
    Date(w, s.lastDateSaved);
    w.String(s.settingsVersion);
    w.Int32(s.lastLevelPassed);
    w.Bool(s.playMusic);
    w.Bool(s.playSoundEffects);
    w.Single(s.musicVolume);
    w.Single(s.soundEffectsVolume);
    w.Reference(&s.easyScores, WriteScoreList);
    w.Reference(&s.normalScores, WriteScoreList);
    w.Reference(&s.hardScores, WriteScoreList);
    w.Bool(s.showTutorial);
    w.String(s.DeviceId);
    w.Enum(kControlsType, static_cast<int32_t>(s.controlsType));
    w.Bool(s.optedInGameServices);
    w.TimeSpan(s.totalTimePlayed.ticks);
    w.Bool(s.showAds);
    w.Int32(s.coinBalance);
    w.Reference(&s.inventory, WriteInventory);
    w.Bool(s.inventoryNeedsSaving);
    Date(w, s.lastRewardedDate);
    w.Int32(s.rewardsAccepted);
    w.Reference(&s.achievements, WriteAchievementList);
}

// ---------------------------------------------------------------- reading
//
// Only what the writer could have written is taken: the known classes under
// their exact names, in the game's one library, each member under its own
// name and declared type, every enumeration and count within its range. A
// stored record may lack members (an older version wrote fewer), except the
// few without which it cannot be used. Anything else is damage, and the file
// is refused rather than read as something else.

// The platform refuses dates past the year 9999 too; the game's date code
// relies on the range.
engine::DateTime ToDate(uint64_t raw, const What& what) {
    int kind = DateTimeKindOf(raw);
    if (DateTimeTicks(raw) > engine::DateTime::kMaxTicks)
        throw FormatError(what.Text() + ": a date after the year 9999");
    // Kinds are unspecified, UTC and local; the record's own dates are UTC.
    if (kind == 3) throw FormatError(what.Text() + ": a date of unknown kind");
    return {DateTimeTicks(raw), kind == 1 ? engine::DateTimeKind::Utc
                                          : kind == 0 ? engine::DateTimeKind::Unspecified : engine::DateTimeKind::Local};
}

[[noreturn]] void OutOfRange(const What& what, const std::string& value, const char* range) {
    throw FormatError(what.Text() + ": " + value + " is out of range (" + range + ")");
}
// Bounds are inclusive, and the value is passed through so that a check can sit inside an
// assignment. The range text only feeds the message and has to be kept in step by hand.
int32_t Within(int32_t v, int32_t lo, int32_t hi, const What& what, const char* range) {
    if (v < lo || v > hi) OutOfRange(what, std::to_string(v), range);
    return v;
}
int32_t Count(int32_t v, const What& what) { return Within(v, 0, INT32_MAX, what, "0 or more"); }
float Volume(float v, const What& what) {
    // Written as a negated test so that NaN fails it; asking for v < 0 or v > 1 would let NaN
    // through.
    if (!(v >= 0.0f && v <= 1.0f)) OutOfRange(what, std::to_string(v), "0 to 1");
    return v;
}

// Well-formed UTF-8 as the writer and the platform write it: no stray or
// missing continuation bytes, no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view s) {
    size_t i = 0, n = s.size();
    while (i < n) {
        auto c = static_cast<uint8_t>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // A lead byte of 0x80 to 0xC1 gets length 0: it is a continuation byte, or could only
        // start an overlong two-byte form. With those gone, two-byte sequences need no range check
        // below.
        int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        // The length test must come before the loop, which reads len - 1 bytes ahead.
        if (len == 0 || c > 0xF4 || i + static_cast<size_t>(len) > n) return false;
        // The mask leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for a length of 2,
        // 3 or 4. For E2 82 AC, 0x2 grows to 0x82 and then to 0x20AC, which passes; ED A0 80 grows
        // to 0xD800, a surrogate, and is refused.
        uint32_t cp = c & (0x7F >> len);
        for (int k = 1; k < len; ++k) {
            auto d = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
            if ((d & 0xC0) != 0x80) return false;
            cp = cp << 6 | (d & 0x3F);
        }
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += static_cast<size_t>(len);
    }
    return true;
}

struct EnumRange {
    const char* cls;
    int32_t lo, hi;
    const char* text;
};
constexpr EnumRange kDifficultyModes{kDifficultyModeName, 1, 3, "1 Easy to 3 Hard"};
constexpr EnumRange kControlsTypes{kControlsTypeName, 0, 2, "0 JumpOnRight to 2 JumpOnBoth"};
constexpr EnumRange kCollectibleTypesRange{kCollectibleTypesName, 0, 9, "0 None to 9 ImmunityPotion"};
// 0: an entry not computed yet.
constexpr EnumRange kAchievementTypes{kAchievementTypeName, 0, 2, "0 to 2 Incremental"};

// Builds one record from one parsed graph. Checks happen as values are copied, and the first one
// that fails throws, so a half-filled record never reaches the caller. The tables of entries
// already met and the string budget span the whole record, which is why a Decoder serves a single
// load.
class Decoder {
public:
    // Strings a stream shares by reference are copied once per use; all the
    // copies together may not exceed the stream's own size.
    Decoder(const Graph& g, size_t stringBudget) : g_(g), stringBudget_(stringBudget) {}

    std::shared_ptr<SettingsInfo> Settings() {
        const Object& root = g_.Root();
        if (root.cls->name != "SettingsInfo")
            throw FormatError("the root object is of class " + root.cls->name + ", not SettingsInfo");
        // Every library must be the game's, and there must be exactly one; an empty list passes
        // this loop and fails the count after it.
        for (const auto& lib : g_.Libraries())
            if (lib != kGameLibrary) throw FormatError("an unknown library " + lib);
        if (g_.Libraries().size() != 1) throw FormatError("the game's library is recorded more than once");
        // The zero start decides what a missing member becomes: a file without coinBalance or
        // showAds yields 0 and false, not the defaults of a fresh record. It also avoids the
        // default constructor's write to the preferences.
        auto s = std::make_shared<SettingsInfo>(SettingsInfo::ZeroInit{});
        // Maps a member's position in kSettingsInfo to its position in the stored class, negative
        // when the file lacks it; the lambda below turns that into a null pointer.
        const auto& at = settings_.For(*root.cls);
        auto member = [&](int i) -> const Value* { return at[i] < 0 ? nullptr : &root.values[at[i]]; };
        const Value* v;
        if ((v = member(0))) s->difficultyMode = static_cast<DifficultyMode>(Enum(*v, "difficultyMode", kDifficultyModes));
        if ((v = member(1))) s->lastDateSaved = ToDate(AsDateTime(*v, "lastDateSaved"), "lastDateSaved");
        if ((v = member(2))) s->settingsVersion = Text(*v, "settingsVersion");
        if ((v = member(3))) s->lastLevelPassed = Count(AsInt32(*v, "lastLevelPassed"), "lastLevelPassed");
        if ((v = member(4))) s->playMusic = AsBool(*v, "playMusic");
        if ((v = member(5))) s->playSoundEffects = AsBool(*v, "playSoundEffects");
        if ((v = member(6))) s->musicVolume = Volume(AsSingle(*v, "musicVolume"), "musicVolume");
        if ((v = member(7))) s->soundEffectsVolume = Volume(AsSingle(*v, "soundEffectsVolume"), "soundEffectsVolume");
        if ((v = member(8))) s->easyScores = Scores(*v, "easyScores");
        if ((v = member(9))) s->normalScores = Scores(*v, "normalScores");
        if ((v = member(10))) s->hardScores = Scores(*v, "hardScores");
        if ((v = member(11))) s->showTutorial = AsBool(*v, "showTutorial");
        if ((v = member(12))) s->DeviceId = Text(*v, "DeviceId");
        if ((v = member(13))) s->controlsType = static_cast<ControlsType>(Enum(*v, "controlsType", kControlsTypes));
        if ((v = member(14))) s->optedInGameServices = AsBool(*v, "optedInGameServices");
        if ((v = member(15))) {
            s->totalTimePlayed = {AsTimeSpan(*v, "totalTimePlayed")};
            if (s->totalTimePlayed.ticks < 0) OutOfRange("totalTimePlayed", std::to_string(s->totalTimePlayed.ticks), "0 or more");
        }
        if ((v = member(16))) s->showAds = AsBool(*v, "showAds");
        if ((v = member(17))) s->coinBalance = AsInt32(*v, "coinBalance");
        if ((v = member(18))) Inventory(*v, *s);
        if ((v = member(19))) s->inventoryNeedsSaving = AsBool(*v, "inventoryNeedsSaving");
        if ((v = member(20))) s->lastRewardedDate = ToDate(AsDateTime(*v, "lastRewardedDate"), "lastRewardedDate");
        if ((v = member(21))) s->rewardsAccepted = Within(AsInt32(*v, "rewardsAccepted"), 0, 7, "rewardsAccepted", "0 to 7");
        if ((v = member(22))) s->achievements = Achievements(*v);
        // Without a difficulty no result would ever be recorded.
        if (!member(0)) throw FormatError("SettingsInfo without difficultyMode");
        return s;
    }

private:
    std::string Text(const Value& v, const What& what) {
        std::string_view t = g_.StringValue(v, what);
        // Checked before the copy is made. In a 1000-byte file a 300-byte string can be used three
        // times, which leaves 100; the fourth use is refused. The test also keeps the subtraction
        // below from wrapping.
        if (t.size() > stringBudget_)
            throw FormatError(what.Text() + ": its strings are shared more often than a save file could need");
        if (!IsUtf8(t)) throw FormatError(what.Text() + ": a string that is not UTF-8");
        stringBudget_ -= t.size();
        return std::string(t);
    }

    int32_t Enum(const Value& v, const What& what, const EnumRange& range) {
        const Object* o = g_.ClassObject(v, what, range.cls);
        if (!o) throw FormatError(what.Text() + ": no value");
        // One binding serves all enumerations: each has value__ as its only member, and the class
        // itself was asked for by range.cls above.
        int at = enums_.For(*o->cls)[0];
        if (at < 0) throw FormatError(what.Text() + ": an enumeration without value__");
        return Within(AsInt32(o->values[at], what), range.lo, range.hi, what, range.text);
    }

    // A BinaryArray of references to objects of one class of the game's library.
    const Object* ItemsArray(const Value& v, const What& what, std::string_view elementClass) {
        const Object* a = g_.ArrayObject(v, what);
        if (!a) throw FormatError(what.Text() + ": no array");
        if (a->element != BinaryType::Class || a->text != elementClass)
            throw FormatError(what.Text() + ": an array of " + std::string(elementClass) + " was expected");
        return a;
    }

    // The entries of a list object: _items up to _size, every one present,
    // every slot past _size empty.
    const Object* ListItems(const Value& v, std::string_view what, const ClassLayout& layout, MemberBinding& binding,
                            std::string_view elementClass, int32_t& size) {
        size = 0;
        const Object* list = g_.ClassObject(v, what, std::string_view(layout.name));
        if (!list) throw FormatError(std::string(what) + ": no list");
        const auto& at = binding.For(*list->cls);
        if (at[0] < 0 || at[1] < 0) throw FormatError(std::string(what) + ": a list without _items or _size");
        const Object* items = ItemsArray(list->values[at[0]], What(what, -1, "_items"), elementClass);
        size = AsInt32(list->values[at[1]], What(what, -1, "_size"));
        size_t length = items->values.size();
        // The sign is tested first, because -1 cast to size_t would be a huge number.
        if (size < 0 || static_cast<size_t>(size) > length)
            throw FormatError(std::string(what) + ": _size " + std::to_string(size) + " outside its array of " +
                              std::to_string(length));
        for (size_t i = 0; i < length; ++i) {
            bool empty = items->values[i].kind == Value::Kind::Null;
            // Catches both errors in one comparison: with _size 3 in an array of 4, a null at
            // index 1 and an object at index 3 each make the two sides equal. Scores and
            // Achievements rely on this and use the entries below _size without a null test.
            if (empty == (i < static_cast<size_t>(size)))
                throw FormatError(What(what, static_cast<int64_t>(i)).Text() +
                                  (empty ? ": an empty entry within _size " : ": an entry past _size ") + std::to_string(size));
        }
        return items;
    }

    // Makes a list of pointers into blocks of Score objects. An object referred to more than once,
    // within this list or from another difficulty's, becomes one shared Score rather than copies,
    // so a later change shows in every place that holds it.
    ScoreList Scores(const Value& v, std::string_view what) {
        ScoreList out;
        int32_t size;
        const Object* items = ListItems(v, what, kScoreList, scoreLists_, "Score", size);
        // Entries are distinct objects or refer to one met before: no more
        // than the stream's objects.
        size_t most = std::min(static_cast<size_t>(size), g_.ObjectCount());
        out.reserve(static_cast<size_t>(size));
        // The entries of a list share one allocation; each entry keeps it alive.
        auto block = std::make_shared<std::vector<Score>>();
        block->reserve(most);  // never grows past this: entries point into it
        auto blockIndex = static_cast<uint32_t>(blocks_.size());
        blocks_.push_back(block);
        // Sized on the first list and kept for the next two; clearing it between lists would break
        // sharing across difficulties.
        if (scores_.empty()) scores_.resize(g_.ObjectCount());
        for (int32_t i = 0; i < size; ++i) {
            const Value& e = items->values[static_cast<size_t>(i)];
            const Object* o = g_.ClassObject(e, What(what, i), "Score"sv);
            Met& known = scores_[g_.IndexOf(o)];
            if (known.score) {  // the same entry met before: shared, as it was stored
                // This form of shared_ptr owns the block but points at one element, so an entry
                // first met in another list keeps that list's block alive.
                out.emplace_back(blocks_[known.block], known.score);
                continue;
            }
            // Each new Score uses up a different object and one list slot, so the reserved room
            // suffices; growth would move the block and leave the pointers already handed out
            // dangling.
            Score* s = &block->emplace_back();
            const auto& at = scoreBinding_.For(*o->cls);
            auto m = [&](int k) -> const Value* { return at[k] < 0 ? nullptr : &o->values[at[k]]; };
            const Value* x;
            auto f = [&](std::string_view field) { return What(what, i, field); };
            // The game has one building; an entry of another would never be found.
            if (!(x = m(0))) throw FormatError(What(what, i).Text() + ": an entry without Building");
            s->Building = Within(AsInt32(*x, f("Building"sv)), 1, 1, f("Building"sv), "always 1");
            if ((x = m(1))) s->Level = Count(AsInt32(*x, f("Level"sv)), f("Level"sv));
            if ((x = m(2))) s->Value = Count(AsInt32(*x, f("Value"sv)), f("Value"sv));
            if ((x = m(3))) s->Stars = Within(AsInt32(*x, f("Stars"sv)), 0, 3, f("Stars"sv), "0 to 3");
            if ((x = m(4))) s->ObtainedDate = ToDate(AsDateTime(*x, f("ObtainedDate"sv)), f("ObtainedDate"sv));
            if ((x = m(5))) s->LevelsPassed = Count(AsInt32(*x, f("LevelsPassed"sv)), f("LevelsPassed"sv));
            if ((x = m(6))) s->LevelsFailed = Count(AsInt32(*x, f("LevelsFailed"sv)), f("LevelsFailed"sv));
            if ((x = m(7))) s->LevelPassed = AsBool(*x, f("LevelPassed"sv));
            known = {s, blockIndex};
            out.emplace_back(block, s);
        }
        return out;
    }

    // Same scheme as Scores, but each achievement is allocated by itself, and the table of known
    // entries holds the shared pointer directly.
    AchievementList Achievements(const Value& v) {
        AchievementList out;
        int32_t size;
        const Object* items = ListItems(v, "achievements", kAchievementList, achievementLists_, kAchievementName, size);
        out.reserve(static_cast<size_t>(size));
        if (achievementsMet_.empty()) achievementsMet_.resize(g_.ObjectCount());
        for (int32_t i = 0; i < size; ++i) {
            const Value& e = items->values[static_cast<size_t>(i)];
            auto f = [&](const char* field) { return What("achievements", i, field); };
            const Object* o = g_.ClassObject(e, What("achievements", i), kAchievementName);
            auto& known = achievementsMet_[g_.IndexOf(o)];
            if (known) {  // the same entry met before: shared, as it was stored
                out.push_back(known);
                continue;
            }
            auto a = std::make_shared<Achievement>();
            known = a;
            const auto& at = achievementBinding_.For(*o->cls);
            auto m = [&](int k) -> const Value* { return at[k] < 0 ? nullptr : &o->values[at[k]]; };
            const Value* x;
            if ((x = m(0))) a->Id = Text(*x, f("Id"));
            if ((x = m(1))) {
                a->Progress = AsDouble(*x, f("Progress"));
                // NaN and infinity are refused as well as negatives; there is no upper limit.
                if (!(std::isfinite(a->Progress) && a->Progress >= 0))
                    OutOfRange(f("Progress"), std::to_string(a->Progress), "0 or more");
            }
            if ((x = m(2))) a->Type = static_cast<AchievementType>(Enum(*x, f("Type"), kAchievementTypes));
            if ((x = m(3))) a->ReportProgress = AsBool(*x, f("ReportProgress"));
            if ((x = m(4))) a->Reported = AsBool(*x, f("Reported"));
            // A stored null leaves the optional empty, the state for which WriteAchievement writes
            // a null.
            if ((x = m(5)) && x->kind != Value::Kind::Null)
                a->ReportedDate = ToDate(AsDateTime(*x, f("ReportedDate")), f("ReportedDate"));
            out.push_back(std::move(a));
        }
        return out;
    }

    // Fills the fixed array in place. The stored array must have exactly as many entries, since
    // SettingsInfo looks an item up by using its kind as the position.
    void Inventory(const Value& v, SettingsInfo& s) {
        const Object* arr = ItemsArray(v, "inventory", "InventoryItem");
        if (arr->values.size() != s.inventory.size())
            throw FormatError("inventory: " + std::to_string(arr->values.size()) + " entries, not " +
                              std::to_string(s.inventory.size()));
        for (size_t i = 0; i < s.inventory.size(); ++i) {
            auto f = [&](const char* field) { return What("inventory", static_cast<int64_t>(i), field); };
            const Object* o = g_.ClassObject(arr->values[i], What("inventory", static_cast<int64_t>(i)), "InventoryItem");
            if (!o) throw FormatError(What("inventory", static_cast<int64_t>(i)).Text() + ": an empty entry");
            auto& item = s.inventory[i];
            const auto& at = items_.For(*o->cls);
            if (at[0] >= 0)
                item.itemType = static_cast<CollectibleTypes>(Enum(o->values[at[0]], f("itemType"), kCollectibleTypesRange));
            if (at[1] >= 0) item.available = AsInt32(o->values[at[1]], f("available"));
            if (at[2] >= 0) item.activeCount = AsInt32(o->values[at[2]], f("activeCount"));
        }
    }

    // Not owned: the graph has to outlive the Decoder.
    const Graph& g_;
    MemberBinding settings_{{&kSettingsInfo}, kGameLibrary};
    MemberBinding enums_{{&kDifficultyMode}, kGameLibrary};
    MemberBinding scoreLists_{{&kScoreList}, kGameLibrary};
    MemberBinding achievementLists_{{&kAchievementList}, kGameLibrary};
    MemberBinding scoreBinding_{{&kScore}, kGameLibrary};
    MemberBinding items_{{&kInventoryItem}, kGameLibrary};
    // Both layouts name the same members in the same order, so the indices 0 to 5 hold whichever
    // one matches.
    MemberBinding achievementBinding_{{&kAchievement, &kAchievementDated}, kGameLibrary};
    // Entries met so far, by object index, and the blocks that hold them.
    struct Met {
        // Null until the entry is met; afterwards it points into the block at that index of
        // blocks_.
        Score* score = nullptr;
        uint32_t block = 0;
    };
    std::vector<Met> scores_;
    std::vector<std::shared_ptr<Achievement>> achievementsMet_;
    size_t stringBudget_;
    // Holds the blocks while decoding. Once the Decoder is gone, each block lives as long as some
    // entry pointing into it, so one kept Score holds on to its whole block.
    std::vector<std::shared_ptr<std::vector<Score>>> blocks_;
};

}  // namespace

std::vector<uint8_t> EncodeSettings(const SettingsInfo& settingsInfo) {
    Writer w(kGameLibrary);
    return w.Write(&settingsInfo, WriteSettings);
}

std::shared_ptr<SettingsInfo> DecodeSettings(std::span<const uint8_t> bytes) {
    // One graph per thread, reused: a load then allocates little beyond the record.
    thread_local Graph g;
    // Empties the graph on return and on a throw alike, so a damaged file leaves nothing behind
    // for the next load on this thread.
    struct Done {
        Graph& g;
        ~Done() { g.Clear(); }
    } done{g};
    Graph::ParseInto(g, bytes);
    // The size of the file serves as the string budget. Strings and numbers are copied out of the
    // graph, so the returned record outlives the clearing of g.
    return Decoder(g, bytes.size()).Settings();
}

}  // namespace progress
