/*
 * Prints a SettingsInfo record as indented JSON and reads such text back into a new record. For
 * writing, Document gathers the members as pieces and adds up their length, so WriteJson can
 * refuse an oversized result before a byte reaches the stream. For reading, FromJson walks the
 * parsed text through nested Reader objects, which name the field at fault and reject missing or
 * unknown ones. The two directions must change together: a member written but not read fails as
 * unknown, and one read but not written fails as missing.
 */
#include "SaveJson.h"

#include <cstdint>
#include <limits>
#include <set>
#include <sstream>
#include <unordered_map>
#include <vector>
#include <nlohmann/json.hpp>

#include "progress/SettingsInfo.h"

namespace savetool {

using Json = nlohmann::ordered_json;

namespace {

// Reader::Date accepts exactly these three spellings, so a change here needs the same change
// there. A kind outside Utc and Local prints as Unspecified.
const char* KindName(engine::DateTimeKind k) {
    switch (k) {
        case engine::DateTimeKind::Utc: return "Utc";
        case engine::DateTimeKind::Local: return "Local";
        default: return "Unspecified";
    }
}

Json Date(const engine::DateTime& d) { return Json{{"ticks", d.ticks}, {"kind", KindName(d.kind)}}; }

Json ScoreJson(const Score& s) {
    return Json{{"Building", s.Building},
                {"Level", s.Level},
                {"Value", s.Value},
                {"Stars", s.Stars},
                {"ObtainedDate", Date(s.ObtainedDate)},
                {"LevelsPassed", s.LevelsPassed},
                {"LevelsFailed", s.LevelsFailed},
                {"LevelPassed", s.LevelPassed}};
}

// An achievement with no reported date gets a JSON null rather than losing the key, because
// FromJson requires the key and takes null to mean no date.
Json AchievementJson(const Oxlumen::Gaming::Achievement& a) {
    return Json{{"Id", a.Id},
                {"Progress", a.Progress},
                {"Type", static_cast<int32_t>(a.Type)},
                {"ReportProgress", a.ReportProgress},
                {"Reported", a.Reported},
                {"ReportedDate", a.ReportedDate ? Date(*a.ReportedDate) : Json()}};
}

// Text of a value nested `depth` levels deep, as a whole-document dump with
// an indent of 2 would print it.
std::string Text(const Json& j, int depth) {
    // The replace handler puts U+FFFD in place of bytes that are not valid UTF-8; the default
    // handler would throw and lose the whole printout.
    std::string t = j.dump(2, ' ', false, Json::error_handler_t::replace);
    std::string out;
    out.reserve(t.size());
    for (char c : t) {
        out += c;
        // Newlines inside strings are escaped by dump, so the ones met here are layout. At depth 1
        // a date's "ticks" line moves from 2 spaces to 4 and its closing brace from 0 to 2.
        if (c == '\n') out.append(static_cast<size_t>(2 * depth), ' ');
    }
    return out;
}

// The document as pieces: a piece of text, or a run of list entries whose
// text is kept once per entry however often the list repeats it.
class Document {
public:
    // The comma is the caller's concern: JSON allows none after the final member, so exactly the
    // last call must pass last as true.
    void Member(const char* name, const Json& value, bool last = false) {
        Append(std::string("  \"") + name + "\": " + Text(value, 1) + (last ? "\n" : ",\n"));
    }
    template <class List, class ToJson>
    void Entries(const char* name, const List& list, ToJson toJson, bool last = false) {
        // These pointers lead into texts_. An unordered_map keeps its elements in place when it
        // rehashes, so they stay valid while later entries are added.
        std::vector<const std::string*> run;
        for (const auto& e : list) {
            // Null entries are left out, so the printed list can be shorter than the one in
            // memory.
            if (!e) continue;
            // The entry's address is the key, so an object that appears again, even in another
            // list, is converted once. The entries must stay alive while lists are being added, or
            // a reused address would bring up the wrong text.
            auto [it, added] = texts_.try_emplace(e.get());
            if (added) it->second = Text(toJson(*e), 2);
            // The length counts on each repeat although the text is stored once. An entry of 100
            // bytes listed three times adds 105 + 106 + 106 = 317.
            total_ += it->second.size() + (run.empty() ? 5 : 6);  // "\n    ", after a ","
            run.push_back(&it->second);
        }
        // A list with nothing to print, including one of nulls alone, becomes [] on one line, as
        // dump prints an empty array.
        if (run.empty()) {
            Append(std::string("  \"") + name + "\": []" + (last ? "\n" : ",\n"));
            return;
        }
        Append(std::string("  \"") + name + "\": [");
        pieces_.push_back({{}, std::move(run)});
        Append(std::string("\n  ]") + (last ? "\n" : ",\n"));
    }
    size_t Size() const { return total_ + 2; }
    void Write(std::ostream& out) const {
        out << "{\n";
        for (const auto& p : pieces_) {
            out << p.text;
            for (size_t i = 0; i < p.entries.size(); ++i) out << (i ? ",\n    " : "\n    ") << *p.entries[i];
        }
        out << "}\n";
    }

private:
    void Append(std::string t) {
        total_ += t.size();
        pieces_.push_back({std::move(t), {}});
    }
    // Either text or entries is filled, and the other stays empty. The entries point into the
    // owning Document's texts_, so a copied Document would still depend on the original.
    struct Piece {
        std::string text;
        std::vector<const std::string*> entries;
    };
    std::vector<Piece> pieces_;
    std::unordered_map<const void*, std::string> texts_;
    size_t total_ = 0;
};

// Reading: each access names its field, so an error says where it is.
class Reader {
public:
    Reader(const Json& j, std::string where) : j_(j), where_(std::move(where)) {
        if (!j_.is_object()) Fail(where_, "an object was expected");
    }
    // The check for unknown fields runs when the Reader goes out of scope, after its fields have
    // been read. Destructors are noexcept by default, so without noexcept(false) the throw would
    // end the program.
    ~Reader() noexcept(false) {
        // During unwinding from an earlier error a second throw would terminate, and fields not
        // yet reached would look unknown. The first error is the one to report.
        if (std::uncaught_exceptions()) return;
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!used_.count(it.key())) Fail(Name(it.key()), "unknown field");
    }
    const Json& Field(const std::string& name) {
        auto it = j_.find(name);
        if (it == j_.end()) Fail(Name(name), "missing");
        used_.insert(name);
        return *it;
    }
    // Paths grow with nesting, as in easyScores[2].ObtainedDate.ticks; the root's empty name adds
    // no leading dot.
    std::string Name(const std::string& field) const { return where_.empty() ? field : where_ + "." + field; }
    bool Bool(const std::string& n) {
        const Json& v = Field(n);
        if (!v.is_boolean()) Fail(Name(n), "true or false was expected");
        return v.get<bool>();
    }
    // The default bounds are those of int32_t, so callers can narrow the result without changing
    // it. A number written as 3.0 is refused, as the parser stores it as floating point.
    int64_t Int(const std::string& n, int64_t lo = std::numeric_limits<int32_t>::min(),
                int64_t hi = std::numeric_limits<int32_t>::max()) {
        const Json& v = Field(n);
        if (!v.is_number_integer()) Fail(Name(n), "an integer was expected");
        int64_t x = v.get<int64_t>();
        if (x < lo || x > hi) Fail(Name(n), "out of range");
        return x;
    }
    // Whole numbers pass too, so a volume may be written as 1 as well as 1.0.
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
    // A reference, not a copy: the parsed document must outlive its Readers.
    const Json& j_;
    std::string where_;
    std::set<std::string> used_;
};

ScoreList ReadScores(Reader& r, const std::string& name) {
    ScoreList out;
    const Json& arr = r.Array(name);
    for (size_t i = 0; i < arr.size(); ++i) {
        // A new Reader per element means its unknown-field check runs at the end of each pass,
        // with the index in the error.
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

// Returns false when the size exceeds limit, with the reason in error if one was given, or when
// the stream has failed, in which case error is left as it was.
bool WriteJson(const SettingsInfo& s, std::ostream& out, size_t limit, std::string* error) {
    Document d;
    d.Member("difficultyMode", static_cast<int32_t>(s.difficultyMode));
    d.Member("lastDateSaved", Date(s.lastDateSaved));
    d.Member("settingsVersion", s.settingsVersion);
    d.Member("lastLevelPassed", s.lastLevelPassed);
    d.Member("playMusic", s.playMusic);
    d.Member("playSoundEffects", s.playSoundEffects);
    d.Member("musicVolume", s.musicVolume);
    d.Member("soundEffectsVolume", s.soundEffectsVolume);
    d.Entries("easyScores", s.easyScores, ScoreJson);
    d.Entries("normalScores", s.normalScores, ScoreJson);
    d.Entries("hardScores", s.hardScores, ScoreJson);
    d.Member("showTutorial", s.showTutorial);
    d.Member("DeviceId", s.DeviceId);
    d.Member("controlsType", static_cast<int32_t>(s.controlsType));
    d.Member("optedInGameServices", s.optedInGameServices);
    d.Member("totalTimePlayed", Json{{"ticks", s.totalTimePlayed.ticks}});
    d.Member("showAds", s.showAds);
    d.Member("coinBalance", s.coinBalance);
    Json inv = Json::array();
    for (const auto& item : s.inventory)
        inv.push_back(Json{{"itemType", static_cast<int32_t>(item.itemType)},
                           {"available", item.available},
                           {"activeCount", item.activeCount}});
    d.Member("inventory", inv);
    d.Member("inventoryNeedsSaving", s.inventoryNeedsSaving);
    d.Member("lastRewardedDate", Date(s.lastRewardedDate));
    d.Member("rewardsAccepted", s.rewardsAccepted);
    d.Entries("achievements", s.achievements, AchievementJson, true);
    if (d.Size() > limit) {
        if (error)
            *error = "the record would print as " + std::to_string(d.Size()) + " bytes of JSON, more than the " +
                     std::to_string(limit) + " allowed: its entries repeat one stored entry many times";
        return false;
    }
    d.Write(out);
    return static_cast<bool>(out);
}

// With SIZE_MAX as the limit the size check cannot refuse, so no error text is asked for.
std::string ToJson(const SettingsInfo& s) {
    std::ostringstream out;
    WriteJson(s, out, SIZE_MAX, nullptr);
    return out.str();
}

std::shared_ptr<SettingsInfo> FromJson(const std::string& text) {
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw std::runtime_error(std::string("not valid JSON: ") + e.what());
    }
    // difficultyLevel has no JSON member, so it keeps what the zero constructor gives it.
    auto s = std::make_shared<SettingsInfo>(SettingsInfo::ZeroInit{});
    // Lives to the end of the function, so unknown top-level fields are reported after the last
    // read below.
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
        // The enclosing block ends this Reader at once, checking for stray fields here. Unlike a
        // date's ticks, which start at 0, these may be negative.
        Reader t(r.Field("totalTimePlayed"), "totalTimePlayed");
        s->totalTimePlayed.ticks = t.Int("ticks", std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    }
    s->showAds = r.Bool("showAds");
    s->coinBalance = static_cast<int32_t>(r.Int("coinBalance"));
    const Json& inv = r.Array("inventory");
    // The loop below writes by index into slots that already exist, so a longer array would run
    // past the end and a shorter one would leave slots unread.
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
        // Each element becomes its own object, here and in ReadScores: an entry that was shared in
        // the written record comes back as separate equal copies.
        auto a = std::make_shared<Oxlumen::Gaming::Achievement>();
        a->Id = e.Text("Id");
        a->Progress = e.Number("Progress");
        a->Type = static_cast<Oxlumen::Gaming::AchievementType>(e.Int("Type"));
        a->ReportProgress = e.Bool("ReportProgress");
        a->Reported = e.Bool("Reported");
        // Field marks the key as used even when it is null, so an absent date does not trip the
        // unknown-field check.
        if (!e.Field("ReportedDate").is_null()) a->ReportedDate = e.Date("ReportedDate");
        s->achievements.push_back(std::move(a));
    }
    return s;
}

}  // namespace savetool
