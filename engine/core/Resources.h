#pragma once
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

// An object template read from a data file ("Items/Clock").
struct Template {
    std::string path;  // resource path
    std::string file;  // file it came from
    Data root;         // one object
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
    // The file behind a resource path with one of the given extensions.
    static std::optional<std::string> FindFile(const std::string& path, const std::vector<std::string>& extensions);

    // Other text formats a template can be written in (".floor" tile maps);
    // the reader turns the text into the object data a JSON template holds.
    using Format = std::function<Data(const std::string& text, const std::string& file)>;
    static void RegisterFormat(const std::string& extension, Format reader);
    static void ClearCache();
};

// Builds one object (and its children) from data under parent. Throws
// DataError. References are queued in ctx.deferred.
GameObject* BuildObject(const Data& d, Transform* parent, LoadContext& ctx, std::vector<GameObject*>* roots);

// Reads assets/scenes/<name>.json into the scene being built. Throws DataError.
bool LoadSceneFile(const std::string& name);

// Natural order: "Item2" before "Item10".
bool NaturalLess(const std::string& a, const std::string& b);

}  // namespace engine
