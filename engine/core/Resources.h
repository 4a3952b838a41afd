#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Data.h"
#include "engine/core/Registry.h"

namespace engine {

class GameObject;
class Transform;

struct CompiledObject;

// An object template read from a data file ("Items/Clock").
struct Template {
    std::string path;  // resource path
    std::string file;  // file it came from
    Data root;         // one object

private:
    friend class Resources;
    friend struct TemplateAccess;
    // A loaded template never changes, so what building it needs (types,
    // fields and values already looked up) is kept with it and dropped with
    // the cache. A template made by hand may change: it is read each time.
    bool loaded_ = false;
    mutable std::shared_ptr<const CompiledObject> compiled_;
    mutable uint64_t compiledGeneration_ = 0;
};

// Templates and other resources by path. A resource path "Floors/FloorType-3"
// is the file floors/FloorType-3.<ext> under an asset root (the first folder
// name in lower case).
class Resources {
public:
    // Null when the resource does not exist, or (logged) when its data is bad.
    static std::shared_ptr<const Template> Load(const std::string& path);
    // Builds the template's objects under parent (null: scene root) and wakes
    // them. Null (and a logged error naming file, object and field) on bad data.
    static GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
    static GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);
    // Resource paths in a folder, sorted by name with numbers in numeric order.
    static std::vector<std::string> ListFolder(const std::string& folder, const std::string& extension = "");
    // Where a resource path's file lies under an asset root ("Enemies/Cop1",
    // ".json": "enemies/Cop1.json"), for messages about a missing one.
    static std::string RelativeFile(const std::string& path, const std::string& extension);
    // The file behind a resource path with one of the given extensions.
    static std::optional<std::string> FindFile(const std::string& path, const std::vector<std::string>& extensions);

    // Other text formats a template can be written in (".floor" tile maps);
    // the reader turns the text into the object data a JSON template holds.
    using Format = std::function<Data(const std::string& text, const std::string& file)>;
    static void RegisterFormat(const std::string& extension, Format reader);
    static void ClearCache();
};

// Reads assets/scenes/<name>.json into the scene being built. Throws DataError
// (a missing or unreadable file too).
void LoadSceneFile(const std::string& name);

// Natural order: "Item2" before "Item10".
bool NaturalLess(const std::string& a, const std::string& b);

}  // namespace engine
