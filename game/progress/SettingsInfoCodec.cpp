#include "progress/SettingsInfoCodec.h"


#include <algorithm>
#include <bit>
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
ClassLayout EnumLayout(const char* name) { return {name, false, {Prim("value__", PrimitiveType::Int32)}}; }

const ClassLayout kDifficultyMode = EnumLayout(kDifficultyModeName);
const ClassLayout kControlsType = EnumLayout(kControlsTypeName);
const ClassLayout kCollectibleTypes = EnumLayout(kCollectibleTypesName);
const ClassLayout kAchievementType = EnumLayout(kAchievementTypeName);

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
const char kEmptyAchievements = 0;

// A list grown by appends from empty: capacity 0, then 4, doubling.
int32_t Capacity(size_t size) {
    return size == 0 ? 0 : static_cast<int32_t>(std::max<size_t>(4, std::bit_ceil(size)));
}

void Date(Writer& w, const engine::DateTime& d) { w.DateTime(d.ticks, static_cast<int>(d.kind)); }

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
    for (const auto& a : list)
        if (a) return a->ReportedDate ? WriteAchievement<kAchievementDated> : WriteAchievement<kAchievement>;
    return WriteAchievement<kAchievement>;
}

Writer::ObjectFn ScoreWriter(const ScoreList&) { return WriteScore; }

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
    for (size_t i = list.size(); i < static_cast<size_t>(capacity); ++i) w.ElementNull();
    w.EndArray();
}

template <class List, const ClassLayout& Layout, const char* Empty, Writer::ObjectFn (*ElementWriter)(const List&)>
void WriteList(Writer& w, const void* p, int32_t id) {
    const auto& list = *static_cast<const List*>(p);
    w.BeginClass(Layout, id);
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

void WriteSettings(Writer& w, const void* p, int32_t id) {
    const auto& s = *static_cast<const SettingsInfo*>(p);
    w.BeginClass(kSettingsInfo, id);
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

// The platform refuses dates past the year 9999 too; the game's date code
// relies on the range.
engine::DateTime ToDate(uint64_t raw, const What& what) {
    int kind = DateTimeKindOf(raw);
    if (DateTimeTicks(raw) > engine::DateTime::kMaxTicks)
        throw FormatError(what.Text() + ": a date after the year 9999");
    return {DateTimeTicks(raw), kind == 1 ? engine::DateTimeKind::Utc
                                          : kind == 0 ? engine::DateTimeKind::Unspecified : engine::DateTimeKind::Local};
}

bool IsScoreList(std::string_view n) { return n.starts_with("System.Collections.Generic.List`1[[Score,"); }
bool IsAchievementList(std::string_view n) {
    return n.starts_with("System.Collections.Generic.List`1[[Oxlumen.Gaming.Achievement,");
}

constexpr std::string_view kEnumNames[] = {"value__"};
constexpr std::string_view kListNames[] = {"_items", "_size"};
constexpr std::string_view kScoreNames[] = {"<Building>k__BackingField",     "<Level>k__BackingField",
                                            "<Value>k__BackingField",        "<Stars>k__BackingField",
                                            "<ObtainedDate>k__BackingField", "<LevelsPassed>k__BackingField",
                                            "<LevelsFailed>k__BackingField", "<LevelPassed>k__BackingField"};
constexpr std::string_view kItemNames[] = {"itemType", "available", "activeCount"};
constexpr std::string_view kAchievementNames[] = {
    "<Id>k__BackingField",       "<Progress>k__BackingField", "<Type>k__BackingField",
    "<ReportProgress>k__BackingField", "<Reported>k__BackingField", "<ReportedDate>k__BackingField"};
constexpr std::string_view kSettingsNames[] = {
    "difficultyMode",  "lastDateSaved",    "settingsVersion",     "lastLevelPassed",  "playMusic",
    "playSoundEffects", "musicVolume",     "soundEffectsVolume",  "easyScores",       "normalScores",
    "hardScores",      "showTutorial",     "DeviceId",            "controlsType",     "optedInGameServices",
    "totalTimePlayed", "showAds",          "coinBalance",         "inventory",        "inventoryNeedsSaving",
    "lastRewardedDate", "rewardsAccepted", "achievements"};

class Decoder {
public:
    // Strings a stream shares by reference are copied once per use; all the
    // copies together may not exceed the stream's own size.
    Decoder(const Graph& g, size_t stringBudget) : g_(g), stringBudget_(stringBudget) {}

    std::shared_ptr<SettingsInfo> Settings() {
        const Object& root = g_.Root();
        if (root.cls->name != "SettingsInfo")
            throw FormatError("the root object is of class " + root.cls->name + ", not SettingsInfo");
        auto s = std::make_shared<SettingsInfo>(SettingsInfo::ZeroInit{});
        const auto& at = settings_.For(*root.cls);
        auto member = [&](int i) -> const Value* { return at[i] < 0 ? nullptr : &root.values[at[i]]; };
        const Value* v;
        if ((v = member(0))) s->difficultyMode = static_cast<DifficultyMode>(Enum(*v, "difficultyMode", kDifficultyModeName));
        if ((v = member(1))) s->lastDateSaved = ToDate(AsDateTime(*v, "lastDateSaved"), "lastDateSaved");
        if ((v = member(2))) s->settingsVersion = Text(*v, "settingsVersion");
        if ((v = member(3))) s->lastLevelPassed = AsInt32(*v, "lastLevelPassed");
        if ((v = member(4))) s->playMusic = AsBool(*v, "playMusic");
        if ((v = member(5))) s->playSoundEffects = AsBool(*v, "playSoundEffects");
        if ((v = member(6))) s->musicVolume = AsSingle(*v, "musicVolume");
        if ((v = member(7))) s->soundEffectsVolume = AsSingle(*v, "soundEffectsVolume");
        if ((v = member(8))) s->easyScores = Scores(*v, "easyScores");
        if ((v = member(9))) s->normalScores = Scores(*v, "normalScores");
        if ((v = member(10))) s->hardScores = Scores(*v, "hardScores");
        if ((v = member(11))) s->showTutorial = AsBool(*v, "showTutorial");
        if ((v = member(12))) s->DeviceId = Text(*v, "DeviceId");
        if ((v = member(13))) s->controlsType = static_cast<ControlsType>(Enum(*v, "controlsType", kControlsTypeName));
        if ((v = member(14))) s->optedInGameServices = AsBool(*v, "optedInGameServices");
        if ((v = member(15))) s->totalTimePlayed = {AsTimeSpan(*v, "totalTimePlayed")};
        if ((v = member(16))) s->showAds = AsBool(*v, "showAds");
        if ((v = member(17))) s->coinBalance = AsInt32(*v, "coinBalance");
        if ((v = member(18))) Inventory(*v, *s);
        if ((v = member(19))) s->inventoryNeedsSaving = AsBool(*v, "inventoryNeedsSaving");
        if ((v = member(20))) s->lastRewardedDate = ToDate(AsDateTime(*v, "lastRewardedDate"), "lastRewardedDate");
        if ((v = member(21))) s->rewardsAccepted = AsInt32(*v, "rewardsAccepted");
        if ((v = member(22))) s->achievements = Achievements(*v);
        return s;
    }

private:
    std::string Text(const Value& v, const What& what) {
        std::string_view t = g_.StringValue(v, what);
        if (t.size() > stringBudget_)
            throw FormatError(what.Text() + ": its strings are shared more often than a save file could need");
        stringBudget_ -= t.size();
        return std::string(t);
    }

    int32_t Enum(const Value& v, const What& what, const char* cls) {
        const Object* o = g_.ClassObject(v, what, cls);
        if (!o) return 0;
        int at = enums_.For(*o->cls)[0];
        return at < 0 ? 0 : AsInt32(o->values[at], what);
    }

    // The entries of a list object: _items up to _size.
    const Object* ListItems(const Value& v, std::string_view what, bool (*matches)(std::string_view), int32_t& size) {
        size = 0;
        const Object* list = g_.ClassObject(v, what, matches);
        if (!list) return nullptr;
        const auto& at = lists_.For(*list->cls);
        if (at[0] < 0 || at[1] < 0) throw FormatError(std::string(what) + ": a list without _items or _size");
        const Object* items = g_.ArrayObject(list->values[at[0]], What(what, -1, "_items"));
        size = AsInt32(list->values[at[1]], What(what, -1, "_size"));
        size_t length = items ? items->values.size() : 0;
        if (size < 0 || static_cast<size_t>(size) > length)
            throw FormatError(std::string(what) + ": _size " + std::to_string(size) + " outside its array of " +
                              std::to_string(length));
        return items;
    }

    ScoreList Scores(const Value& v, std::string_view what) {
        ScoreList out;
        int32_t size;
        const Object* items = ListItems(v, what, IsScoreList, size);
        // A run of nulls makes a long list in a few bytes: reserve no more than
        // the stream's objects, which bound the distinct entries.
        size_t most = std::min(static_cast<size_t>(size), g_.ObjectCount());
        out.reserve(most);
        // The entries of a list share one allocation; each entry keeps it alive.
        auto block = std::make_shared<std::vector<Score>>();
        block->reserve(most);  // never grows past this: entries point into it
        auto blockIndex = static_cast<uint32_t>(blocks_.size());
        blocks_.push_back(block);
        if (scores_.empty()) scores_.resize(g_.ObjectCount());
        for (int32_t i = 0; i < size; ++i) {
            const Value& e = items->values[static_cast<size_t>(i)];
            if (e.kind == Value::Kind::Null) continue;  // nothing to keep of an empty slot
            const Object* o = g_.ClassObject(e, What(what, i), "Score"sv);
            Met& known = scores_[g_.IndexOf(o)];
            if (known.score) {  // the same entry met before: shared, as it was stored
                out.emplace_back(blocks_[known.block], known.score);
                continue;
            }
            Score* s = &block->emplace_back();
            const auto& at = scoreBinding_.For(*o->cls);
            auto m = [&](int k) -> const Value* { return at[k] < 0 ? nullptr : &o->values[at[k]]; };
            const Value* x;
            auto f = [&](std::string_view field) { return What(what, i, field); };
            if ((x = m(0))) s->Building = AsInt32(*x, f("Building"sv));
            if ((x = m(1))) s->Level = AsInt32(*x, f("Level"sv));
            if ((x = m(2))) s->Value = AsInt32(*x, f("Value"sv));
            if ((x = m(3))) s->Stars = AsInt32(*x, f("Stars"sv));
            if ((x = m(4))) s->ObtainedDate = ToDate(AsDateTime(*x, f("ObtainedDate"sv)), f("ObtainedDate"sv));
            if ((x = m(5))) s->LevelsPassed = AsInt32(*x, f("LevelsPassed"sv));
            if ((x = m(6))) s->LevelsFailed = AsInt32(*x, f("LevelsFailed"sv));
            if ((x = m(7))) s->LevelPassed = AsBool(*x, f("LevelPassed"sv));
            known = {s, blockIndex};
            out.emplace_back(block, s);
        }
        return out;
    }

    AchievementList Achievements(const Value& v) {
        AchievementList out;
        int32_t size;
        const Object* items = ListItems(v, "achievements", IsAchievementList, size);
        out.reserve(std::min(static_cast<size_t>(size), g_.ObjectCount()));
        if (achievementsMet_.empty()) achievementsMet_.resize(g_.ObjectCount());
        for (int32_t i = 0; i < size; ++i) {
            const Value& e = items->values[static_cast<size_t>(i)];
            if (e.kind == Value::Kind::Null) continue;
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
            if ((x = m(1))) a->Progress = AsDouble(*x, f("Progress"));
            if ((x = m(2))) a->Type = static_cast<AchievementType>(Enum(*x, f("Type"), kAchievementTypeName));
            if ((x = m(3))) a->ReportProgress = AsBool(*x, f("ReportProgress"));
            if ((x = m(4))) a->Reported = AsBool(*x, f("Reported"));
            if ((x = m(5)) && x->kind != Value::Kind::Null)
                a->ReportedDate = ToDate(AsDateTime(*x, f("ReportedDate")), f("ReportedDate"));
            out.push_back(std::move(a));
        }
        return out;
    }

    void Inventory(const Value& v, SettingsInfo& s) {
        const Object* arr = g_.ArrayObject(v, "inventory");
        if (!arr) return;
        size_t n = std::min(arr->values.size(), s.inventory.size());
        for (size_t i = 0; i < n; ++i) {
            auto f = [&](const char* field) { return What("inventory", static_cast<int64_t>(i), field); };
            const Object* o = g_.ClassObject(arr->values[i], What("inventory", static_cast<int64_t>(i)), "InventoryItem");
            if (!o) continue;
            auto& item = s.inventory[i];
            const auto& at = items_.For(*o->cls);
            if (at[0] >= 0) item.itemType = static_cast<CollectibleTypes>(Enum(o->values[at[0]], f("itemType"), kCollectibleTypesName));
            if (at[1] >= 0) item.available = AsInt32(o->values[at[1]], f("available"));
            if (at[2] >= 0) item.activeCount = AsInt32(o->values[at[2]], f("activeCount"));
        }
    }

    const Graph& g_;
    MemberBinding settings_{kSettingsNames};
    MemberBinding enums_{kEnumNames};
    MemberBinding lists_{kListNames};
    MemberBinding scoreBinding_{kScoreNames};
    MemberBinding items_{kItemNames};
    MemberBinding achievementBinding_{kAchievementNames};
    // Entries met so far, by object index, and the blocks that hold them.
    struct Met {
        Score* score = nullptr;
        uint32_t block = 0;
    };
    std::vector<Met> scores_;
    std::vector<std::shared_ptr<Achievement>> achievementsMet_;
    size_t stringBudget_;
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
    struct Done {
        Graph& g;
        ~Done() { g.Clear(); }
    } done{g};
    Graph::ParseInto(g, bytes);
    return Decoder(g, bytes.size()).Settings();
}

}  // namespace progress
