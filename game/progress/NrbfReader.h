#pragma once
// Reads one object graph of the binary object-graph format into a table of
// objects, strictly: every length and count is checked against the bytes
// left, nesting and object count are bounded, ids must be unique and every
// reference must name an object of the stream. Unknown record types are
// refused. Interpreting the objects (which classes are allowed where) is left
// to the caller, with the checked accessors below.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "progress/NrbfRecords.h"

namespace progress::nrbf {

struct Value {
    enum class Kind : uint8_t { Null, Primitive, Reference };
    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::None;
    int32_t ref = 0;    // Reference: the object id
    uint64_t bits = 0;  // Primitive: the raw little-endian value
};

struct ClassInfo {
    std::string name;
    std::string library;  // empty for the platform's own classes
    std::vector<MemberDecl> members;
};

struct Object {
    enum class Kind : uint8_t { Class, Array, String };
    Kind kind = Kind::Class;
    int32_t id = 0;
    const ClassInfo* cls = nullptr;  // Class
    std::string text;                // String (UTF-8); Array: element type name
    std::vector<Value> values;       // Class: members in declared order; Array: elements
};

struct ReadLimits {
    size_t maxObjects = 200'000;
    size_t maxElements = 1 << 21;  // over all arrays
    int maxDepth = 32;
};

class Graph {
public:
    // Parses bytes; throws FormatError naming the fault and its offset.
    static Graph Parse(std::span<const uint8_t> bytes, const ReadLimits& limits = {});

    const Object& Root() const { return Get(rootId_); }
    // The object an id names; throws when there is none.
    const Object& Get(int32_t id) const;
    const Object* Find(int32_t id) const;
    size_t ObjectCount() const { return objects_.size(); }
    const std::vector<std::unique_ptr<Object>>& Objects() const { return objects_; }

    // --- checked access for mapping the graph onto known types ---
    // The object a member or element value refers to, which must be a class
    // object whose name satisfies matches (null value: nullptr). what names
    // the field for the error message.
    const Object* ClassObject(const Value& v, std::string_view what, bool (*matches)(std::string_view)) const;
    const Object* ClassObject(const Value& v, std::string_view what, std::string_view className) const;
    const Object* ArrayObject(const Value& v, std::string_view what) const;
    // A string value (null: found=false).
    std::string_view StringValue(const Value& v, std::string_view what, bool* found = nullptr) const;

private:
    friend class Parser;
    int32_t rootId_ = 0;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::unordered_map<int32_t, Object*> byId_;
};

// Matches the members of a stored class to the names a reader expects, by
// name: index[i] is the stored position of names[i], or -1 when the stored
// class lacks it (the field then keeps its zero value). Stored members not in
// names are skipped.
class MemberBinding {
public:
    explicit MemberBinding(std::span<const std::string_view> names) : names_(names) {}
    const std::vector<int>& For(const ClassInfo& cls);

private:
    std::span<const std::string_view> names_;
    std::unordered_map<const ClassInfo*, std::vector<int>> cache_;
};

// Typed reads of a member value; a value of another type throws FormatError.
bool AsBool(const Value& v, std::string_view what);
int32_t AsInt32(const Value& v, std::string_view what);
int64_t AsInt64(const Value& v, std::string_view what);
float AsSingle(const Value& v, std::string_view what);
double AsDouble(const Value& v, std::string_view what);
uint64_t AsDateTime(const Value& v, std::string_view what);
int64_t AsTimeSpan(const Value& v, std::string_view what);

}  // namespace progress::nrbf
