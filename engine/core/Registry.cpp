/*
 * Turns parsed data into typed values and keeps the process-wide tables of enumerations and
 * component types that this relies on. Registration fills the tables; the readers here then check
 * the shape of a value and throw a DataError naming the place when it does not fit. Component
 * types are found by name or by C++ type, and searches for fields and actions climb from a type to
 * its registered bases. Action bindings are checked against these tables when read and looked up
 * again by name on each invocation.
 */
#include "engine/core/Registry.h"

#include <map>

#include "engine/core/Log.h"

namespace engine {

// ---- load context ----

std::string LoadContext::Where() const {
    // Empty parts are left out; a full result looks like: level.json: object "Root/Door": field
    // "speed".
    std::string w = file.empty() ? std::string("<data>") : file;
    if (!objectPath.empty()) w += ": object \"" + objectPath + "\"";
    if (!field.empty()) w += ": field \"" + field + "\"";
    return w;
}

void LoadContext::Fail(const std::string& what) const { throw DataError(Where() + ": " + what); }

void ExpectKind(const Data& d, Data::Kind k, LoadContext& ctx) {
    if (d.kind() != k)
        ctx.Fail(std::string("expected a ") + Data::KindName(k) + ", found a " + Data::KindName(d.kind()));
}

// ---- enumerations ----

namespace {
// The table is built on first use because registrations run from static initialisers in various
// source files, whose relative order is not fixed.
std::map<std::type_index, EnumTable>& EnumMap() {
    static std::map<std::type_index, EnumTable> m;
    return m;
}
}  // namespace

const int64_t* EnumTable::Find(std::string_view n) const {
    for (auto& [k, v] : values)
        if (k == n) return &v;
    return nullptr;
}

const std::string* EnumTable::NameOf(int64_t v) const {
    for (auto& [k, val] : values)
        if (val == v) return &k;
    return nullptr;
}

// Registering a type again replaces its whole table.
void Enums::Register(std::type_index type, EnumTable table) { EnumMap()[type] = std::move(table); }

const EnumTable* Enums::Find(std::type_index type) {
    auto it = EnumMap().find(type);
    return it == EnumMap().end() ? nullptr : &it->second;
}

int64_t ReadEnumValue(const EnumTable& table, const Data& d, LoadContext& ctx) {
    auto byName = [&](const std::string& n) -> int64_t {
        const int64_t* v = table.Find(n);
        if (!v) ctx.Fail("\"" + n + "\" is not a value of " + table.name);
        return *v;
    };
    if (d.isString()) return byName(d.asString());
    if (d.isNumber()) {
        double v = d.asNumber();
        // The round trip through an integer drops any fraction, so 2.5 comes back as 2 and is
        // refused. A whole number is accepted even when the table has no such value.
        if (v != static_cast<double>(static_cast<int64_t>(v))) ctx.Fail("expected a whole number");
        return static_cast<int64_t>(v);
    }
    if (d.isArray() && table.flags) {
        // A flag set as a list of names, combined bit by bit in 32 bits.
        uint32_t bits = 0;
        for (auto& e : d.items()) {
            if (!e.isString()) ctx.Fail("a flag set is a list of names of " + table.name);
            bits |= static_cast<uint32_t>(byName(e.asString()));
        }
        // Passing through int32_t sign-extends bit 31, so a set holding 0x80000000 yields
        // -2147483648, the value a 32-bit signed enumeration registers for that bit. Values 1 and
        // 4 simply give 5.
        return static_cast<int32_t>(bits);
    }
    ctx.Fail(table.flags ? "expected a name, a number or a list of names of " + table.name
                         : "expected a name or a number of " + table.name);
}

// ---- value codecs ----

void FieldCodec<Vec2>::Read(const Data& d, Vec2& out, LoadContext& ctx) {
    if (d.isArray() && d.items().size() == 2 && d[0].isNumber() && d[1].isNumber()) {
        out = {static_cast<float>(d[0].asNumber()), static_cast<float>(d[1].asNumber())};
        return;
    }
    if (d.isObject() && d["x"].isNumber() && d["y"].isNumber()) {
        out = {static_cast<float>(d["x"].asNumber()), static_cast<float>(d["y"].asNumber())};
        return;
    }
    ctx.Fail("expected a vector [x, y]");
}

void FieldCodec<Color>::Read(const Data& d, Color& out, LoadContext& ctx) {
    if (d.isArray() && (d.items().size() == 3 || d.items().size() == 4)) {
        // Alpha stays 1 when only three components are given.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < d.items().size(); ++i) {
            if (!d[i].isNumber()) ctx.Fail("colour components are numbers 0..1");
            c[i] = static_cast<float>(d[i].asNumber());
        }
        out = {c[0], c[1], c[2], c[3]};
        return;
    }
    if (d.isString() && !d.asString().empty() && d.asString()[0] == '#' &&
        (d.asString().size() == 7 || d.asString().size() == 9)) {
        const std::string& s = d.asString();
        auto hex = [&](size_t i) {
            // An exception from stoi would not say where the bad value is, so it is replaced by
            // the load error, which does.
            try {
                return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f;
            } catch (...) {
                ctx.Fail("bad colour \"" + s + "\"");
            }
        };
        // Each pair starts after the '#', at offsets 1, 3, 5 and 7: "#ff8000" gives 255/255 = 1,
        // 128/255 = about 0.502, 0 and an alpha of 1.
        out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        return;
    }
    ctx.Fail("expected a colour [r, g, b, a] or \"#rrggbb\"");
}

// Never returns null: an unknown path and an unset findObject both end in Fail, which throws.
GameObject* ResolveObjectPath(const Data& d, LoadContext& ctx) {
    GameObject* go = ctx.findObject ? ctx.findObject(d.asString()) : nullptr;
    if (!go) ctx.Fail("no object at path \"" + d.asString() + "\"");
    return go;
}

void FieldCodec<ActionBinding>::Read(const Data& d, ActionBinding& out, LoadContext& ctx) {
    ExpectKind(d, Data::Kind::Object, ctx);
    if (!d["component"].isString() || !d["action"].isString())
        ctx.Fail("an action binding needs \"component\" and \"action\"");
    out.component = d["component"].asString();
    out.action = d["action"].asString();
    out.arg = d["arg"];
    // Both names are checked while loading, so a misspelt one stops the load instead of surfacing
    // when the action is invoked.
    const TypeInfo* t = ComponentRegistry::Find(out.component);
    if (!t) ctx.Fail("unknown component type \"" + out.component + "\"");
    if (!t->FindAction(out.action)) ctx.Fail(out.component + " has no action \"" + out.action + "\"");
    if (d.has("target")) {
        // A path is only queued here; the deferred step writes through a reference to out.target,
        // so the binding must stay at the same address until that step has run.
        FieldCodec<Ref<GameObject>>::Read(d["target"], out.target, ctx);
    }
}

bool ActionBinding::Invoke() const { return Invoke(arg); }

bool ActionBinding::Invoke(const Data& a) const {
    GameObject* go = target.get();
    if (!go) {
        Log::Error("Action " + component + "." + action + ": its target object is gone");
        return false;
    }
    for (auto& c : go->components()) {
        if (c->isDestroyed()) continue;
        const TypeInfo* t = c->typeInfo();
        // IsA accepts derived types too, so a binding that names a base type reaches the first
        // live component derived from it.
        if (!t || !t->IsA(component)) continue;
        const ActionFn* fn = t->FindAction(action);
        if (!fn) break;
        (*fn)(*c, a);
        // Only the first match is invoked, and returning at once means the loop does not go on
        // over a component list the action may have changed.
        return true;
    }
    Log::Error("Action " + component + "." + action + ": no such component on \"" + go->name() + "\"");
    return false;
}

// ---- component types ----

namespace {
// Map nodes do not move when others are inserted, so the TypeInfo pointers in byType, in cached
// bases and in created components stay valid as more types register. The transparent comparator
// allows lookup by string_view without building a string.
struct RegistryState {
    std::map<std::string, TypeInfo, std::less<>> byName;
    std::map<std::type_index, const TypeInfo*> byType;
};
RegistryState& Reg() {
    static RegistryState r;
    return r;
}
}  // namespace

const TypeInfo* TypeInfo::base() const {
    // Only a successful lookup is cached; while the base is unregistered this returns null and
    // tries again on the next call.
    if (!base_ && !baseName.empty()) base_ = ComponentRegistry::Find(baseName);
    return base_;
}

// The search starts at the type itself, so its own field hides a base's field of the same name.
const FieldInfo* TypeInfo::FindFieldInfo(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const FieldSetter* TypeInfo::FindField(std::string_view n) const {
    const FieldInfo* f = FindFieldInfo(n);
    return f ? &f->set : nullptr;
}

const ActionFn* TypeInfo::FindAction(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (auto& [k, f] : t->actions)
            if (k == n) return &f;
    return nullptr;
}

bool TypeInfo::IsA(std::string_view typeName) const {
    for (const TypeInfo* t = this; t; t = t->base())
        if (t->name == typeName) return true;
    return false;
}

// Declaring a name again reuses its entry and keeps the fields and actions already there, and
// pointers handed out earlier still refer to it.
TypeInfo& ComponentRegistry::Declare(const std::string& name, std::type_index type) {
    auto& r = Reg();
    TypeInfo& info = r.byName[name];
    info.name = name;
    info.type = type;
    r.byType[type] = &info;
    return info;
}

const TypeInfo* ComponentRegistry::Find(std::string_view name) {
    auto& m = Reg().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : &it->second;
}

const TypeInfo* ComponentRegistry::Find(std::type_index type) {
    auto it = Reg().byType.find(type);
    return it == Reg().byType.end() ? nullptr : it->second;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    const TypeInfo* t = Find(name);
    return t ? Create(*t) : nullptr;
}

std::unique_ptr<Component> ComponentRegistry::Create(const TypeInfo& t) {
    // Abstract types and types without a default constructor are registered with no create
    // function, so they yield null.
    if (!t.create) return nullptr;
    auto c = t.create();
    c->typeName_ = t.name;
    // The component keeps a pointer to its registry entry, which ActionBinding::Invoke later uses
    // to match its type and find the action.
    c->typeInfo_ = &t;
    return c;
}

// Names come out in sorted order, because the map is ordered by key.
std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Reg().byName) out.push_back(k);
    return out;
}

}  // namespace engine
