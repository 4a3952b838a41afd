#include "engine/core/Resources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

std::map<std::string, Resources::Format>& Formats() {
    static std::map<std::string, Resources::Format> f;
    return f;
}
std::map<std::string, std::shared_ptr<const Template>>& Cache() {
    static std::map<std::string, std::shared_ptr<const Template>> c;
    return c;
}

std::string FileRelative(const std::string& path) {
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (auto& ch : first) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return slash == std::string::npos ? first : first + path.substr(slash);
}

Vec2 ReadVec(const Data& d, LoadContext& ctx) {
    Vec2 v;
    FieldCodec<Vec2>::Read(d, v, ctx);
    return v;
}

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

void ApplyObjectHeader(const Data& d, GameObject* go, LoadContext& ctx) {
    static const std::set<std::string> known = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                                "components", "children", "template"};
    for (auto& [k, v] : d.members()) {
        ctx.field = k;
        if (!known.count(k)) ctx.Fail("unknown object field");
        if (k == "tag") { ExpectKind(v, Data::Kind::String, ctx); go->SetTag(v.asString()); }
        else if (k == "layer") {
            int layer = -1;
            if (v.isString()) layer = Layers::NameToLayer(v.asString());
            else if (v.isNumber()) layer = static_cast<int>(v.asNumber());
            if (layer < 0 || layer > 15) ctx.Fail("unknown layer");
            go->SetLayer(layer);
        } else if (k == "position") go->transform()->SetLocalPosition(ReadVec(v, ctx));
        else if (k == "scale") go->transform()->SetLocalScale(ReadVec(v, ctx));
        else if (k == "rotation") { ExpectKind(v, Data::Kind::Number, ctx); go->transform()->SetLocalRotation(static_cast<float>(v.asNumber())); }
    }
    ctx.field.clear();
}

void AddComponents(const Data& list, GameObject* go, LoadContext& ctx) {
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
        auto comp = ComponentRegistry::Create(type->asString());
        if (!comp) ctx.Fail("component type \"" + type->asString() + "\" cannot be created (abstract)");
        Component* c = go->Attach(std::move(comp), false);
        for (auto& [k, v] : cd.members()) {
            if (k == "type") continue;
            ctx.field = type->asString() + "." + k;
            if (k == "enabled") {
                ExpectKind(v, Data::Kind::Bool, ctx);
                c->SetEnabled(v.asBool());
                continue;
            }
            const FieldSetter* set = info->FindField(k);
            if (!set) ctx.Fail("unknown field");
            (*set)(*c, v, ctx);
        }
    }
    ctx.field.clear();
}
}  // namespace

GameObject* BuildObject(const Data& d, Transform* parent, LoadContext& ctx, std::vector<GameObject*>* roots) {
    std::string savedPath = ctx.objectPath;
    if (!d.isObject()) ctx.Fail("an object must be a JSON object");
    std::string name = d.has("name") && d["name"].isString() ? d["name"].asString() : "GameObject";
    ctx.objectPath = savedPath.empty() ? name : savedPath + "/" + name;
    GameObject* go = nullptr;

    if (const Data* tpl = d.find("template")) {
        ctx.field = "template";
        ExpectKind(*tpl, Data::Kind::String, ctx);
        auto t = Resources::Load(tpl->asString());
        if (!t) ctx.Fail("template \"" + tpl->asString() + "\" not found");
        // The template's own references resolve inside the template.
        LoadContext inner;
        inner.file = t->file;
        std::vector<GameObject*> innerRoots;
        inner.findObject = [&innerRoots](std::string_view p) { return ResolveIn(innerRoots, p); };
        go = BuildObject(t->root, parent, inner, &innerRoots);
        for (auto& f : inner.deferred) f();
        if (d.has("name")) go->SetName(name);
    } else {
        go = Runtime::Get().CreateObject(name, parent);
    }
    if (roots) roots->push_back(go);

    ApplyObjectHeader(d, go, ctx);
    if (const Data* comps = d.find("components")) AddComponents(*comps, go, ctx);
    if (const Data* kids = d.find("children")) {
        ctx.field = "children";
        ExpectKind(*kids, Data::Kind::Array, ctx);
        for (auto& k : kids->items()) BuildObject(k, go->transform(), ctx, nullptr);
    }
    if (const Data* active = d.find("active")) {
        ctx.field = "active";
        ExpectKind(*active, Data::Kind::Bool, ctx);
        go->SetActive(active->asBool());
    }
    ctx.field.clear();
    ctx.objectPath = savedPath;
    return go;
}

std::shared_ptr<const Template> Resources::Load(const std::string& path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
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
    try {
        std::string ext = fs::path(*file).extension().string();
        if (ext == ".json") t->root = ParseJson(text, *file);
        else t->root = Formats()[ext](text, *file);
        if (!t->root.isObject()) throw DataError(*file + ": a template holds one object");
    } catch (const DataError& e) {
        Log::Error(e.what());
        return nullptr;
    }
    cache[path] = t;
    return t;
}

GameObject* Resources::Instantiate(const Template& t, Transform* parent) {
    Runtime& rt = Runtime::Get();
    LoadContext ctx;
    ctx.file = t.file;
    std::vector<GameObject*> roots;
    ctx.findObject = [&roots](std::string_view p) { return ResolveIn(roots, p); };
    GameObject* go = nullptr;
    rt.BeginLoading();
    try {
        go = BuildObject(t.root, parent, ctx, &roots);
        for (auto& f : ctx.deferred) f();
    } catch (const DataError& e) {
        rt.EndLoading();
        Log::Error(e.what());
        for (GameObject* r : roots) rt.DestroyImmediate(r);
        return nullptr;
    }
    rt.EndLoading();
    if (!rt.isLoading()) rt.AwakeTree(go);
    return go;
}

GameObject* Resources::Instantiate(const std::string& path, Transform* parent) {
    auto t = Load(path);
    return t ? Instantiate(*t, parent) : nullptr;
}

std::optional<std::string> Resources::FindFile(const std::string& path, const std::vector<std::string>& extensions) {
    std::string rel = FileRelative(path);
    for (auto& e : extensions)
        if (auto f = Assets::Find(rel + e)) return f;
    return std::nullopt;
}

bool NaturalLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t i2 = i, j2 = j;
            while (i2 < a.size() && std::isdigit(static_cast<unsigned char>(a[i2]))) ++i2;
            while (j2 < b.size() && std::isdigit(static_cast<unsigned char>(b[j2]))) ++j2;
            unsigned long long x = std::stoull(a.substr(i, std::min<size_t>(i2 - i, 18)));
            unsigned long long y = std::stoull(b.substr(j, std::min<size_t>(j2 - j, 18)));
            if (x != y) return x < y;
            i = i2;
            j = j2;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    return a.size() - i < b.size() - j;
}

std::vector<std::string> Resources::ListFolder(const std::string& folder, const std::string& extension) {
    std::set<std::string> names;
    std::string rel = FileRelative(folder);
    for (auto& root : Assets::Roots()) {
        std::error_code ec;
        fs::path dir = fs::path(root) / rel;
        if (!fs::is_directory(dir, ec)) continue;
        for (auto& e : fs::directory_iterator(dir, ec)) {
            if (!e.is_regular_file()) continue;
            if (!extension.empty() && e.path().extension() != extension) continue;
            names.insert(e.path().stem().string());
        }
    }
    std::vector<std::string> out(names.begin(), names.end());
    std::sort(out.begin(), out.end(), NaturalLess);
    for (auto& n : out) n = folder + "/" + n;
    return out;
}

void Resources::RegisterFormat(const std::string& extension, Format reader) { Formats()[extension] = std::move(reader); }
void Resources::ClearCache() { Cache().clear(); }

bool LoadSceneFile(const std::string& name) {
    auto file = Assets::Find("scenes/" + name + ".json");
    if (!file) {
        Log::Error("Scene \"" + name + "\" not found (scenes/" + name + ".json)");
        return false;
    }
    std::string text;
    if (!Assets::ReadText(*file, text)) {
        Log::Error("Scene \"" + name + "\": cannot read " + *file);
        return false;
    }
    Data d = ParseJson(text, *file);
    LoadContext ctx;
    ctx.file = *file;
    if (!d.isObject() || !d["objects"].isArray()) ctx.Fail("a scene file holds {\"objects\": [...]}");
    std::vector<GameObject*> roots;
    ctx.findObject = [&roots](std::string_view p) { return ResolveIn(roots, p); };
    for (auto& o : d["objects"].items()) BuildObject(o, nullptr, ctx, &roots);
    for (auto& f : ctx.deferred) f();
    return true;
}

}  // namespace engine
