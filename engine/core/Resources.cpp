/*
 * Turns resource paths into parsed templates, and templates into game objects. A file is found
 * under the asset roots, read into Data and cached; building then takes two passes, one that
 * checks the data and looks up types and setters, and one that creates objects from the result.
 * References between objects are queued during the second pass and run once the tree stands, so a
 * field may name an object built later. Compiled forms carry a generation number, which goes stale
 * when the cache is cleared. Scene files go through the same two passes, with one context shared
 * by all their objects.
 */
#include "engine/core/Resources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// The map is made on first call, so a format can be registered during static initialization,
// whatever order the files initialize in.
std::map<std::string, Resources::Format>& Formats() {
    static std::map<std::string, Resources::Format> f;
    return f;
}
std::map<std::string, std::shared_ptr<const Template>>& Cache() {
    static std::map<std::string, std::shared_ptr<const Template>> c;
    return c;
}

// Lower-cases the first segment and leaves the rest alone: "Items/Big/Clock" gives
// "items/Big/Clock". A path without a slash is lower-cased whole.
std::string FileRelative(const std::string& path) {
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (auto& ch : first) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return slash == std::string::npos ? first : first + path.substr(slash);
}

// Bumped by ClearCache: compiled templates made before it name templates
// that may have been read again since.
uint64_t& Generation() {
    // Starts at 1 while a template's own number starts at 0, so a template that was not compiled
    // yet cannot match.
    static uint64_t g = 1;
    return g;
}

Vec2 ReadVec(const Data& d, LoadContext& ctx) {
    Vec2 v;
    FieldCodec<Vec2>::Read(d, v, ctx);
    return v;
}

// The first segment must equal a root's name and the rest is searched under that root: "A/B/C"
// looks for "B/C" below root "A". If two roots share the name, one without the rest is passed over
// and the next is tried. Null when nothing matches.
GameObject* ResolveIn(const std::vector<GameObject*>& roots, std::string_view path) {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots) {
        if (r->name() != first) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}
}  // namespace

// One object of a data file, checked once, with its component types, field
// setters and plain values looked up: building it again only replays this.
struct CompiledComponent {
    // Holds one of three forms: enabled is 0 or 1, or apply is set, or set and value are used
    // together. Replay tests them in that order.
    struct Field {
        std::string where;  // "Type.field", for errors while building
        int enabled = -1;   // the "enabled" flag (0 or 1) instead of a field
        FieldApply apply;   // a value read once...
        FieldSetter set;    // ...or read each time from *value
        const Data* value = nullptr;
    };
    const TypeInfo* type = nullptr;
    std::vector<Field> fields;
};

// The optional members keep "not given" apart from a given value. Replay touches just the given
// ones, so an object that nests a template overrides what it names and keeps the rest of the
// template.
struct CompiledObject {
    std::string name;
    std::string path;  // object path in errors
    // Held, not just used: field values in nestedCompiled may point into this template's Data,
    // which must stay alive even after the cache has dropped it.
    std::shared_ptr<const Template> nested;
    std::shared_ptr<const CompiledObject> nestedCompiled;
    bool rename = false;  // a nested template's root takes this name
    std::optional<std::string> tag;
    std::optional<std::string> layerName;  // names may change: looked up when built
    // -1 means that no number was given.
    int layer = -1;
    std::optional<Vec2> position, scale;
    std::optional<float> rotation;
    std::vector<CompiledComponent> components;
    std::vector<CompiledObject> children;
    std::optional<bool> active;
};

// Template's friend, through which the free functions here reach the private compiled form. It and
// CompileObject call each other, one level for each nested template.
struct TemplateAccess {
    static std::shared_ptr<const CompiledObject> Compiled(const Template& t, std::vector<std::string>& open);
};

namespace {

void CompileObject(const Data& d, CompiledObject& n, LoadContext& ctx, std::vector<std::string>& open);

// Reads the plain settings and rejects any key outside the known list, so a misspelt key is an
// error and not silently ignored. Keys such as "children" or "active" pass through here and are
// handled by CompileObject.
void CompileHeader(const Data& d, CompiledObject& n, LoadContext& ctx) {
    static constexpr std::string_view known[] = {"name",  "tag",      "layer",    "active",  "position",
                                                 "rotation", "scale", "components", "children", "template"};
    for (auto& [k, v] : d.members()) {
        ctx.field = k;
        if (std::find(std::begin(known), std::end(known), k) == std::end(known)) ctx.Fail("unknown object field");
        if (k == "tag") {
            ExpectKind(v, Data::Kind::String, ctx);
            n.tag = v.asString();
        } else if (k == "layer") {
            n.layerName.reset();
            n.layer = -1;
            if (v.isString()) n.layerName = v.asString();
            else if (v.isNumber()) n.layer = static_cast<int>(v.asNumber());
            // A value that is neither string nor number leaves layer at -1 and fails here too.
            // Fractions are cut before the check, so 3.7 counts as layer 3.
            if (!n.layerName && (n.layer < 0 || n.layer > 15)) ctx.Fail("unknown layer");
        } else if (k == "position") n.position = ReadVec(v, ctx);
        else if (k == "scale") n.scale = ReadVec(v, ctx);
        else if (k == "rotation") {
            ExpectKind(v, Data::Kind::Number, ctx);
            n.rotation = static_cast<float>(v.asNumber());
        }
    }
    ctx.field.clear();
}

// Fields are stored in the order the data lists them, and Replay sets them in that order. The code
// after each Fail relies on it throwing: info, for one, is used right after its null check.
void CompileComponents(const Data& list, CompiledObject& n, LoadContext& ctx) {
    ctx.field = "components";
    ExpectKind(list, Data::Kind::Array, ctx);
    for (size_t i = 0; i < list.items().size(); ++i) {
        const Data& cd = list.items()[i];
        ctx.field = "components[" + std::to_string(i) + "]";
        ExpectKind(cd, Data::Kind::Object, ctx);
        const Data* type = cd.find("type");
        if (!type || !type->isString()) ctx.Fail("a component needs a \"type\"");
        const TypeInfo* info = ComponentRegistry::Find(type->asString());
        if (!info) ctx.Fail("unknown component type \"" + type->asString() + "\"");
        if (!info->create) ctx.Fail("component type \"" + type->asString() + "\" cannot be created (abstract)");
        CompiledComponent& cc = n.components.emplace_back();
        cc.type = info;
        for (auto& [k, v] : cd.members()) {
            if (k == "type") continue;
            ctx.field = type->asString() + "." + k;
            CompiledComponent::Field f;
            // Copied because ctx.field will have moved on by the time the field is set.
            f.where = ctx.field;
            if (k == "enabled") {
                ExpectKind(v, Data::Kind::Bool, ctx);
                f.enabled = v.asBool() ? 1 : 0;
            } else {
                const FieldInfo* fi = info->FindFieldInfo(k);
                if (!fi) ctx.Fail("unknown field");
                // With a compile function the value is read once, here, and bad data shows up
                // before any object exists. Without one, the setter and the address of the value
                // are kept, and the value is read on each build.
                if (fi->compile) f.apply = fi->compile(v, ctx);
                else {
                    f.set = fi->set;
                    f.value = &v;
                }
            }
            cc.fields.push_back(std::move(f));
        }
        // Walks up the base types as well, so a field required by a base must also appear in the
        // data of a derived component. What is tested is the presence of the key, not its value.
        for (const TypeInfo* t = info; t; t = t->base())
            for (const std::string& field : t->required)
                if (!cd.has(field)) {
                    ctx.field = type->asString() + "." + field;
                    ctx.Fail("must be set");
                }
    }
    ctx.field.clear();
}

// Checks an object's data and looks up what building it needs; the errors
// are the ones building it would meet. d must outlive n.
void CompileObject(const Data& d, CompiledObject& n, LoadContext& ctx, std::vector<std::string>& open) {
    // Put back at the end, so that the next sibling's path starts from the parent again: after
    // "Root/A" comes "Root/B", not "Root/A/B".
    std::string savedPath = ctx.objectPath;
    if (!d.isObject()) ctx.Fail("an object must be a JSON object");
    n.name = d.has("name") && d["name"].isString() ? d["name"].asString() : "GameObject";
    ctx.objectPath = savedPath.empty() ? n.name : savedPath + "/" + n.name;
    n.path = ctx.objectPath;

    if (const Data* tpl = d.find("template")) {
        ctx.field = "template";
        ExpectKind(*tpl, Data::Kind::String, ctx);
        auto t = Resources::Load(tpl->asString());
        if (!t) ctx.Fail("template \"" + tpl->asString() + "\" not found");
        // open lists the templates being compiled at this moment. If A nests B and B nests A, the
        // second A is found here, and the recursion ends with an error.
        if (std::find(open.begin(), open.end(), t->path) != open.end())
            ctx.Fail("template \"" + tpl->asString() + "\" contains itself");
        // Must come before the move below, which empties t.
        n.nestedCompiled = TemplateAccess::Compiled(*t, open);
        n.nested = std::move(t);
        n.rename = d.has("name");
    }
    CompileHeader(d, n, ctx);
    if (const Data* comps = d.find("components")) CompileComponents(*comps, n, ctx);
    if (const Data* kids = d.find("children")) {
        ctx.field = "children";
        ExpectKind(*kids, Data::Kind::Array, ctx);
        // Sized once up front, so each child is compiled in its final place and the vector does
        // not grow during the recursion.
        n.children.resize(kids->items().size());
        for (size_t i = 0; i < n.children.size(); ++i) CompileObject(kids->items()[i], n.children[i], ctx, open);
    }
    if (const Data* active = d.find("active")) {
        ctx.field = "active";
        ExpectKind(*active, Data::Kind::Bool, ctx);
        n.active = active->asBool();
    }
    ctx.field.clear();
    ctx.objectPath = savedPath;
}

// Builds a compiled object under parent. Throws DataError (a reference or a
// value read at build time); references are queued in ctx.deferred.
GameObject* Replay(const CompiledObject& n, Transform* parent, LoadContext& ctx, std::vector<GameObject*>* roots,
                   const std::string& parentPath) {
    // Errors raised here use ctx.objectPath and ctx.field, so both are kept current while
    // building.
    GameObject* go = nullptr;
    if (n.nestedCompiled) {
        // The template's own references resolve inside the template.
        LoadContext inner;
        inner.file = n.nested->file;
        std::vector<GameObject*> innerRoots;
        // Captures innerRoots by reference, so the queued references have to run before this block
        // ends.
        inner.findObject = [&innerRoots](std::string_view p) { return ResolveIn(innerRoots, p); };
        try {
            go = Replay(*n.nestedCompiled, parent, inner, &innerRoots, std::string());
            // Runs before the rename below, because the template's references look for its root
            // under the name the template gave it.
            for (auto& f : inner.deferred) f();
        } catch (...) {
            // Handed up so the caller's clean-up reaches it too.
            if (roots && !innerRoots.empty()) roots->push_back(innerRoots.front());
            throw;
        }
        if (n.rename) go->SetName(n.name);
    } else {
        go = Runtime::Get().CreateObject(n.name, parent);
    }
    // Recorded before the settings and components are applied: if a later step throws, the caller
    // finds the half-built tree in roots and can destroy it. Children are replayed with null
    // roots, since they go down with their parent.
    if (roots) roots->push_back(go);
    ctx.objectPath = n.path;

    if (n.tag) go->SetTag(*n.tag);
    if (n.layerName) {
        int layer = Layers::NameToLayer(*n.layerName);
        ctx.field = "layer";
        // The number comes from a lookup made now, so the range is checked here and not while
        // compiling.
        if (layer < 0 || layer > 15) ctx.Fail("unknown layer");
        go->SetLayer(layer);
    } else if (n.layer >= 0) {
        go->SetLayer(n.layer);
    }
    if (n.position) go->transform()->SetLocalPosition(*n.position);
    if (n.scale) go->transform()->SetLocalScale(*n.scale);
    if (n.rotation) go->transform()->SetLocalRotation(*n.rotation);

    for (const CompiledComponent& cc : n.components) {
        Component* c = go->Attach(ComponentRegistry::Create(*cc.type), false);
        for (const auto& f : cc.fields) {
            if (f.enabled >= 0) c->SetEnabled(f.enabled != 0);
            else if (f.apply) f.apply(*c);
            else {
                ctx.field = f.where;
                f.set(*c, *f.value, ctx);
            }
        }
    }
    ctx.field.clear();
    // Passing n.path makes each child restore this object's path on return, so errors in the next
    // one are named correctly.
    for (const CompiledObject& k : n.children) Replay(k, go->transform(), ctx, nullptr, n.path);
    // Comes last, when components and children are in place. For a nested template it also
    // overrides the state the template itself set.
    if (n.active) go->SetActive(*n.active);
    ctx.objectPath = parentPath;
    return go;
}
}  // namespace

std::shared_ptr<const CompiledObject> TemplateAccess::Compiled(const Template& t, std::vector<std::string>& open) {
    // Reuse needs all three: a template read by Load, a compiled form, and the current generation.
    // A template made by hand is compiled again on each call.
    if (t.loaded_ && t.compiled_ && t.compiledGeneration_ == Generation()) return t.compiled_;
    // A fresh context makes errors name the template's own file, with object paths that start at
    // its root.
    LoadContext ctx;
    ctx.file = t.file;
    auto c = std::make_shared<CompiledObject>();
    // A throw skips the pop. That does no harm, because open belongs to a single build and the
    // error ends that build.
    open.push_back(t.path);
    CompileObject(t.root, *c, ctx, open);
    open.pop_back();
    if (t.loaded_) {
        t.compiled_ = c;
        t.compiledGeneration_ = Generation();
    }
    return c;
}

// Failures return null and are not cached, so a later call looks for the file again.
std::shared_ptr<const Template> Resources::Load(const std::string& path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    // ".json" stands first and is preferred when the same resource also exists in a registered
    // format. The others follow in the map's alphabetical order.
    std::vector<std::string> exts = {".json"};
    for (auto& [e, f] : Formats()) exts.push_back(e);
    auto file = FindFile(path, exts);
    if (!file) return nullptr;
    std::string text;
    if (!Assets::ReadText(*file, text)) {
        Log::Error("Resources: cannot read " + *file);
        return nullptr;
    }
    auto t = std::make_shared<Template>();
    t->path = path;
    t->file = *file;
    // Marks the template as unchanging, which lets its compiled form be kept.
    t->loaded_ = true;
    try {
        std::string ext = fs::path(*file).extension().string();
        if (ext == ".json") t->root = ParseJson(text, *file);
        else t->root = Formats()[ext](text, *file);
        // Thrown into the handler below, so a wrong top level is logged and gives null like a
        // parse error.
        if (!t->root.isObject()) throw DataError(*file + ": a template holds one object");
    } catch (const DataError& e) {
        Log::Error(e.what());
        return nullptr;
    }
    // The key is the path as the caller wrote it: "Items/Clock" and "items/Clock" are two entries
    // for one file.
    cache[path] = t;
    return t;
}

// Compiles first, so most bad data is reported before any object exists. What can still fail while
// building is undone through roots.
GameObject* Resources::Instantiate(const Template& t, Transform* parent) {
    std::shared_ptr<const CompiledObject> compiled;
    try {
        std::vector<std::string> open;
        compiled = TemplateAccess::Compiled(t, open);
    } catch (const DataError& e) {
        Log::Error(e.what());
        return nullptr;
    }
    Runtime& rt = Runtime::Get();
    LoadContext ctx;
    ctx.file = t.file;
    std::vector<GameObject*> roots;
    ctx.findObject = [&roots](std::string_view p) { return ResolveIn(roots, p); };
    GameObject* go = nullptr;
    rt.BeginLoading();
    try {
        go = Replay(*compiled, parent, ctx, &roots, std::string());
        // The whole tree exists now, so references can be resolved. This still counts as loading,
        // and nothing is woken before it is done.
        for (auto& f : ctx.deferred) f();
    } catch (const DataError& e) {
        rt.EndLoading();
        Log::Error(e.what());
        for (GameObject* r : roots) rt.DestroyImmediate(r);
        return nullptr;
    }
    rt.EndLoading();
    // Still loading means that an outer load is running, as when a scene builder calls this. The
    // outer load wakes the tree later, together with the rest of its objects.
    if (!rt.isLoading()) rt.AwakeTree(go);
    return go;
}

GameObject* Resources::Instantiate(const std::string& path, Transform* parent) {
    auto t = Load(path);
    return t ? Instantiate(*t, parent) : nullptr;
}

std::string Resources::RelativeFile(const std::string& path, const std::string& extension) {
    return FileRelative(path) + extension;
}

// The order of extensions is the order of preference: the first one that Assets::Find can locate
// wins.
std::optional<std::string> Resources::FindFile(const std::string& path, const std::vector<std::string>& extensions) {
    std::string rel = FileRelative(path);
    for (auto& e : extensions)
        if (auto f = Assets::Find(rel + e)) return f;
    return std::nullopt;
}

// Compares runs of digits by value and other characters one by one. For "a9b" and "a10" the runs
// give 9 and 10, so "a9b" comes first, although '9' sorts after '1'.
bool NaturalLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t i2 = i, j2 = j;
            while (i2 < a.size() && std::isdigit(static_cast<unsigned char>(a[i2]))) ++i2;
            while (j2 < b.size() && std::isdigit(static_cast<unsigned char>(b[j2]))) ++j2;
            // At most 18 digits are converted, which fits an unsigned long long, so stoull cannot
            // go out of range on a long run.
            unsigned long long x = std::stoull(a.substr(i, std::min<size_t>(i2 - i, 18)));
            unsigned long long y = std::stoull(b.substr(j, std::min<size_t>(j2 - j, 18)));
            if (x != y) return x < y;
            // Equal values skip both runs whole, whatever their lengths: "a7" and "a007" tie, and
            // neither is less than the other.
            i = i2;
            j = j2;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // One string has run out, and the one with less left comes first: "Item" before "Item2".
    return a.size() - i < b.size() - j;
}

// The set merges equal names, so a file present under two roots is listed once. With an empty
// extension, files that differ just by extension merge too.
std::vector<std::string> Resources::ListFolder(const std::string& folder, const std::string& extension) {
    std::set<std::string> names;
    std::string rel = FileRelative(folder);
    for (auto& root : Assets::Roots()) {
        std::error_code ec;
        fs::path dir = fs::path(root) / rel;
        // A root without this folder is passed over. The error code overload reports trouble
        // without throwing.
        if (!fs::is_directory(dir, ec)) continue;
        for (auto& e : fs::directory_iterator(dir, ec)) {
            if (!e.is_regular_file()) continue;
            if (!extension.empty() && e.path().extension() != extension) continue;
            names.insert(e.path().stem().string());
        }
    }
    std::vector<std::string> out(names.begin(), names.end());
    // The set's plain order puts "Floor10" before "Floor2", hence the second sort.
    std::sort(out.begin(), out.end(), NaturalLess);
    // Uses the folder as the caller wrote it, not the lower-cased form, so the results are
    // resource paths that Load takes.
    for (auto& n : out) n = folder + "/" + n;
    return out;
}

// The extension includes its dot, since it is matched against the file's own extension.
// Registering one again replaces its reader.
void Resources::RegisterFormat(const std::string& extension, Format reader) { Formats()[extension] = std::move(reader); }
void Resources::ClearCache() {
    Cache().clear();
    // Templates still held by callers outlive the cache. The new number makes them compile again,
    // and so pick up nested templates that were read anew.
    ++Generation();
}

// Objects get no parent and so become roots of the scene that DoLoadScene is building. Nothing is
// cleaned up here on a throw; that caller destroys the unfinished scene.
void LoadSceneFile(const std::string& name) {
    auto file = Assets::Find("scenes/" + name + ".json");
    if (!file) throw DataError("not found (scenes/" + name + ".json)");
    std::string text;
    if (!Assets::ReadText(*file, text)) throw DataError("cannot read " + *file);
    Data d = ParseJson(text, *file);
    LoadContext ctx;
    ctx.file = *file;
    if (!d.isObject() || !d["objects"].isArray()) ctx.Fail("a scene file holds {\"objects\": [...]}");
    std::vector<GameObject*> roots;
    ctx.findObject = [&roots](std::string_view p) { return ResolveIn(roots, p); };
    std::vector<std::string> open;
    for (auto& o : d["objects"].items()) {
        // Used once and dropped. Its values point into d, which lives until the function ends.
        CompiledObject n;
        CompileObject(o, n, ctx, open);
        Replay(n, nullptr, ctx, &roots, std::string());
    }
    // Runs after the last object is built, so the first object in the file may refer to the last.
    for (auto& f : ctx.deferred) f();
}

}  // namespace engine
