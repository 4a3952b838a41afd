/*
 * Turns the progress record into indented JSON and builds a record back from such text. Writing
 * copies the fields one by one into an ordered object, so the output follows the order of the
 * assignments. Reading starts from a zero-initialised record and sends each lookup through Reader,
 * which checks the type, remembers the name and, when it goes out of scope, refuses keys that were
 * not asked for. A missing, mistyped or extra key therefore throws and no partial record is
 * returned. Because of that strictness, a field added to ToJson has to be added to FromJson too,
 * and the other way round.
 */
#include "SaveJson.h"

#include <limits>
#include <set>
#include <nlohmann/json.hpp>

#include "progress/SettingsInfo.h"

namespace savetool {

using Json = nlohmann::ordered_json;

namespace {

// Reader::Date accepts exactly these three spellings, so a change here has to be made there as
// well. A kind other than the two named ones prints as Unspecified.
const char* KindName(engine::DateTimeKind k) {
    switch (k) {
        case engine::DateTimeKind::Utc: return "Utc";
        case engine::DateTimeKind::Local: return "Local";
        default: return "Unspecified";
    }
}

Json Date(const engine::DateTime& d) { return Json{{"ticks", d.ticks}, {"kind", KindName(d.kind)}}; }

Json Scores(const ScoreList& list) {
    Json out = Json::array();
    for (const auto& s : list) {
        // Empty pointers are dropped, not written as null, because ReadScores refuses an entry
        // that is not an object. A list [A, null, B] thus comes back as [A, B].
        if (!s) continue;
        out.push_back(Json{{"Building", s->Building},
                           {"Level", s->Level},
                           {"Value", s->Value},
                           {"Stars", s->Stars},
                           {"ObtainedDate", Date(s->ObtainedDate)},
                           {"LevelsPassed", s->LevelsPassed},
                           {"LevelsFailed", s->LevelsFailed},
                           {"LevelPassed", s->LevelPassed}});
    }
    return out;
}

// Reading: each access names its field, so an error says where it is.
class Reader {
public:
    // Keeps a reference to j, not a copy, so the parsed document has to outlive the Reader. where
    // is the path to this object, empty at the top level, and is put in front of field names in
    // errors.
    Reader(const Json& j, std::string where) : j_(j), where_(std::move(where)) {
        if (!j_.is_object()) Fail(where_, "an object was expected");
    }
    // The leftover check can run only after the caller has read its fields, so it sits in the
    // destructor, which must therefore be allowed to throw.
    ~Reader() noexcept(false) {
        // A second throw while another error unwinds the stack would end the program. Skipping the
        // check also keeps the first error as the one reported.
        if (std::uncaught_exceptions()) return;
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!used_.count(it.key())) Fail(Name(it.key()), "unknown field");
    }
    // The typed getters all come through here, so asking for a field is what marks it as known.
    // Asking twice does no harm, since used_ is a set.
    const Json& Field(const std::string& name) {
        auto it = j_.find(name);
        if (it == j_.end()) Fail(Name(name), "missing");
        used_.insert(name);
        return *it;
    }
    std::string Name(const std::string& field) const { return where_.empty() ? field : where_ + "." + field; }
    bool Bool(const std::string& n) {
        const Json& v = Field(n);
        if (!v.is_boolean()) Fail(Name(n), "true or false was expected");
        return v.get<bool>();
    }
    // The default limits are those of int32_t, so callers can narrow the result without loss. A
    // value written as 1.0 is parsed as floating point and refused.
    int64_t Int(const std::string& n, int64_t lo = std::numeric_limits<int32_t>::min(),
                int64_t hi = std::numeric_limits<int32_t>::max()) {
        const Json& v = Field(n);
        if (!v.is_number_integer()) Fail(Name(n), "an integer was expected");
        int64_t x = v.get<int64_t>();
        if (x < lo || x > hi) Fail(Name(n), "out of range");
        return x;
    }
    // Whole numbers pass too, so a volume may be written as 1 or 1.0.
    double Number(const std::string& n) {
        const Json& v = Field(n);
        if (!v.is_number()) Fail(Name(n), "a number was expected");
        return v.get<double>();
    }
    std::string Text(const std::string& n) {
        const Json& v = Field(n);
        if (!v.is_string()) Fail(Name(n), "a string was expected");
        return v.get<std::string>();
    }
    engine::DateTime Date(const std::string& n) {
        // The nested Reader makes errors read like "field lastDateSaved.ticks: missing", and
        // refuses a key beside ticks and kind when this function returns.
        Reader r(Field(n), Name(n));
        engine::DateTime d;
        d.ticks = r.Int("ticks", 0, engine::DateTime::kMaxTicks);
        std::string kind = r.Text("kind");
        if (kind == "Utc") d.kind = engine::DateTimeKind::Utc;
        else if (kind == "Local") d.kind = engine::DateTimeKind::Local;
        else if (kind == "Unspecified") d.kind = engine::DateTimeKind::Unspecified;
        else Fail(Name(n) + ".kind", "Utc, Local or Unspecified was expected");
        return d;
    }
    const Json& Array(const std::string& n) {
        const Json& v = Field(n);
        if (!v.is_array()) Fail(Name(n), "an array was expected");
        return v;
    }
    [[noreturn]] static void Fail(const std::string& where, const std::string& what) {
        throw std::runtime_error("field " + where + ": " + what);
    }

private:
    const Json& j_;
    std::string where_;
    std::set<std::string> used_;
};

// r is not const because the lookup marks the list as used. Each element has its own Reader, whose
// leftover check runs at the end of each pass; an error names the entry, as in "field
// easyScores[3].Stars: missing".
ScoreList ReadScores(Reader& r, const std::string& name) {
    ScoreList out;
    const Json& arr = r.Array(name);
    for (size_t i = 0; i < arr.size(); ++i) {
        Reader e(arr[i], r.Name(name) + "[" + std::to_string(i) + "]");
        auto s = std::make_shared<Score>();
        s->Building = static_cast<int32_t>(e.Int("Building"));
        s->Level = static_cast<int32_t>(e.Int("Level"));
        s->Value = static_cast<int32_t>(e.Int("Value"));
        s->Stars = static_cast<int32_t>(e.Int("Stars"));
        s->ObtainedDate = e.Date("ObtainedDate");
        s->LevelsPassed = static_cast<int32_t>(e.Int("LevelsPassed"));
        s->LevelsFailed = static_cast<int32_t>(e.Int("LevelsFailed"));
        s->LevelPassed = e.Bool("LevelPassed");
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace

std::string ToJson(const SettingsInfo& s) {
    Json j;
    // Enums are written as numbers. FromJson casts them back without comparing them with the
    // enumerators, so a value that has no name survives the round trip.
    j["difficultyMode"] = static_cast<int32_t>(s.difficultyMode);
    j["lastDateSaved"] = Date(s.lastDateSaved);
    j["settingsVersion"] = s.settingsVersion;
    j["lastLevelPassed"] = s.lastLevelPassed;
    j["playMusic"] = s.playMusic;
    j["playSoundEffects"] = s.playSoundEffects;
    // The float is widened to double, so 0.1f prints as 0.10000000149011612; FromJson narrows that
    // back to the same float.
    j["musicVolume"] = s.musicVolume;
    j["soundEffectsVolume"] = s.soundEffectsVolume;
    j["easyScores"] = Scores(s.easyScores);
    j["normalScores"] = Scores(s.normalScores);
    j["hardScores"] = Scores(s.hardScores);
    j["showTutorial"] = s.showTutorial;
    j["DeviceId"] = s.DeviceId;
    j["controlsType"] = static_cast<int32_t>(s.controlsType);
    j["optedInGameServices"] = s.optedInGameServices;
    j["totalTimePlayed"] = Json{{"ticks", s.totalTimePlayed.ticks}};
    j["showAds"] = s.showAds;
    j["coinBalance"] = s.coinBalance;
    Json inv = Json::array();
    for (const auto& item : s.inventory)
        inv.push_back(Json{{"itemType", static_cast<int32_t>(item.itemType)},
                           {"available", item.available},
                           {"activeCount", item.activeCount}});
    j["inventory"] = inv;
    j["inventoryNeedsSaving"] = s.inventoryNeedsSaving;
    j["lastRewardedDate"] = Date(s.lastRewardedDate);
    j["rewardsAccepted"] = s.rewardsAccepted;
    Json ach = Json::array();
    for (const auto& a : s.achievements) {
        if (!a) continue;
        // Without a ReportedDate the key is still written, with null as its value, because
        // FromJson insists on the key being there.
        ach.push_back(Json{{"Id", a->Id},
                           {"Progress", a->Progress},
                           {"Type", static_cast<int32_t>(a->Type)},
                           {"ReportProgress", a->ReportProgress},
                           {"Reported", a->Reported},
                           {"ReportedDate", a->ReportedDate ? Date(*a->ReportedDate) : Json()}});
    }
    j["achievements"] = ach;
    // Invalid UTF-8 in a string would make dump throw by default. Here it is replaced with U+FFFD,
    // so such a string does not come back byte for byte.
    return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::shared_ptr<SettingsInfo> FromJson(const std::string& text) {
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // The parser's exception does not derive from std::runtime_error, the type promised to
        // callers, so it is translated.
        throw std::runtime_error(std::string("not valid JSON: ") + e.what());
    }
    auto s = std::make_shared<SettingsInfo>(SettingsInfo::ZeroInit{});
    // Declared after j so that it is destroyed first and its leftover check still sees the
    // document. An unknown top-level key is thus reported only after the known fields were read.
    Reader r(j, "");
    s->difficultyMode = static_cast<DifficultyMode>(r.Int("difficultyMode"));
    s->lastDateSaved = r.Date("lastDateSaved");
    s->settingsVersion = r.Text("settingsVersion");
    s->lastLevelPassed = static_cast<int32_t>(r.Int("lastLevelPassed"));
    s->playMusic = r.Bool("playMusic");
    s->playSoundEffects = r.Bool("playSoundEffects");
    s->musicVolume = static_cast<float>(r.Number("musicVolume"));
    s->soundEffectsVolume = static_cast<float>(r.Number("soundEffectsVolume"));
    s->easyScores = ReadScores(r, "easyScores");
    s->normalScores = ReadScores(r, "normalScores");
    s->hardScores = ReadScores(r, "hardScores");
    s->showTutorial = r.Bool("showTutorial");
    s->DeviceId = r.Text("DeviceId");
    s->controlsType = static_cast<ControlsType>(r.Int("controlsType"));
    s->optedInGameServices = r.Bool("optedInGameServices");
    {
        // The braces end t's life early, so an extra key beside ticks is reported before the next
        // field is read. ticks may be negative and uses the full 64-bit range.
        Reader t(r.Field("totalTimePlayed"), "totalTimePlayed");
        s->totalTimePlayed.ticks = t.Int("ticks", std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    }
    s->showAds = r.Bool("showAds");
    s->coinBalance = static_cast<int32_t>(r.Int("coinBalance"));
    const Json& inv = r.Array("inventory");
    // The inventory is filled by index and not grown, so the count must match before the loop:
    // more entries would write past its end, fewer would leave slots unset.
    if (inv.size() != s->inventory.size())
        Reader::Fail("inventory", "exactly " + std::to_string(s->inventory.size()) + " entries were expected");
    for (size_t i = 0; i < inv.size(); ++i) {
        Reader e(inv[i], "inventory[" + std::to_string(i) + "]");
        s->inventory[i].itemType = static_cast<CollectibleTypes>(e.Int("itemType"));
        s->inventory[i].available = static_cast<int32_t>(e.Int("available"));
        s->inventory[i].activeCount = static_cast<int32_t>(e.Int("activeCount"));
    }
    s->inventoryNeedsSaving = r.Bool("inventoryNeedsSaving");
    s->lastRewardedDate = r.Date("lastRewardedDate");
    s->rewardsAccepted = static_cast<int32_t>(r.Int("rewardsAccepted"));
    const Json& ach = r.Array("achievements");
    for (size_t i = 0; i < ach.size(); ++i) {
        std::string where = "achievements[" + std::to_string(i) + "]";
        Reader e(ach[i], where);
        auto a = std::make_shared<Oxlumen::Gaming::Achievement>();
        a->Id = e.Text("Id");
        a->Progress = e.Number("Progress");
        a->Type = static_cast<Oxlumen::Gaming::AchievementType>(e.Int("Type"));
        a->ReportProgress = e.Bool("ReportProgress");
        a->Reported = e.Bool("Reported");
        // The key has to be present, but null is accepted and leaves ReportedDate unset.
        if (!e.Field("ReportedDate").is_null()) a->ReportedDate = e.Date("ReportedDate");
        s->achievements.push_back(std::move(a));
    }
    return s;
}

}  // namespace savetool
