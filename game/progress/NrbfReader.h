#pragma once
// Reads one object graph of the binary object-graph format into a table of
// objects, strictly: every length and count is checked against the bytes
// left, nesting and object count are bounded, and ids must follow the order
// in which the writer hands them out (see Parser::Reference), so every
// reference names an object of the stream and no object is left over.
// Unknown record types, and records the writer never puts where they stand
// (an array in place of a reference), are refused. Interpreting the objects (which classes are allowed where) is left
// to the caller, with the checked accessors below.
#include <cstdint>
#include <cstring>
#include <initializer_list>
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
    // Every member a fixed-size primitive (sizes[i] bytes, fixedBytes in all):
    // its objects read without nested records.
    bool allPrimitive = false;
    std::vector<uint8_t> sizes;
    size_t fixedBytes = 0;
};

struct Object {
    enum class Kind : uint8_t { Class, Array, String };
    Kind kind = Kind::Class;
    int32_t id = 0;
    const ClassInfo* cls = nullptr;  // Class
    std::string text;                // String (UTF-8); Array: element type name
    BinaryType element = BinaryType::Object;  // BinaryArray: the element type
    std::span<const Value> values;   // Class: members in declared order; Array: elements
    // Where values lie in the graph's one value table.
    uint32_t first = 0, count = 0;
};

// Names a field for an error message, as list[index].field, without building
// the text unless there is an error to report.
struct What {
    std::string_view list;
    int64_t index = -1;
    std::string_view field;
    What(const char* s) : list(s) {}
    What(std::string_view s) : list(s) {}
    What(const std::string& s) : list(s) {}
    What(std::string_view l, int64_t i, std::string_view f = {}) : list(l), index(i), field(f) {}
    std::string Text() const;
};

struct ReadLimits {
    size_t maxObjects = 200'000;
    size_t maxElements = 1 << 20;  // over all arrays
    size_t maxValues = 1 << 21;    // members and elements of all objects
    int maxDepth = 32;
    size_t maxMembers = 256;   // per class record; the record's classes have at most 23
    size_t maxLibraries = 16;  // the record needs one
};

class Graph {
public:
    // Parses bytes; throws FormatError naming the fault and its offset.
    static Graph Parse(std::span<const uint8_t> bytes, const ReadLimits& limits = {});
    // The same into a graph used before, keeping its tables' memory: repeated
    // loads then touch no new memory.
    static void ParseInto(Graph& g, std::span<const uint8_t> bytes, const ReadLimits& limits = {});
    // Empties the graph; keeps up to a few hundred kilobytes of table memory.
    void Clear();

    const Object& Root() const { return Get(rootId_); }
    // The object an id names; throws when there is none.
    const Object& Get(int32_t id) const;
    const Object* Find(int32_t id) const;
    size_t ObjectCount() const { return objects_.size(); }
    // The names of the library records, in stream order.
    const std::vector<std::string>& Libraries() const { return libraries_; }
    const std::vector<Object>& Objects() const { return objects_; }
    // Position of an object of this graph in Objects().
    size_t IndexOf(const Object* o) const { return static_cast<size_t>(o - objects_.data()); }

    // --- checked access for mapping the graph onto known types ---
    // The object a member or element value refers to, which must be a class
    // object whose name satisfies matches (null value: nullptr). what names
    // the field for the error message.
    const Object* ClassObject(const Value& v, const What& what, bool (*matches)(std::string_view)) const;
    const Object* ClassObject(const Value& v, const What& what, std::string_view className) const;
    const Object* ArrayObject(const Value& v, const What& what) const;
    // A string value (null: found=false).
    std::string_view StringValue(const Value& v, const What& what, bool* found = nullptr) const;

private:
    friend class Parser;
    // Ids of a well-formed stream are small (at most one per byte): those up
    // to denseLimit are looked up in tables, any other in a map. Entries are
    // index + 1.
    uint32_t IndexOfId(int32_t id) const;
    bool AddId(int32_t id, uint32_t index, size_t denseLimit);

    int32_t rootId_ = 0;
    std::vector<Object> objects_;
    std::vector<Value> values_;
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::vector<std::string> libraries_;
    std::vector<uint32_t> positiveIds_, negativeIds_;
    std::unordered_map<int32_t, uint32_t> otherIds_;
    // The last class record found to have a name asked for (ClassObject).
    mutable const ClassInfo* lastMatched_ = nullptr;
    mutable std::string_view lastName_;
};

// Matches the members of a stored class to a layout the reader knows, by
// name: index[i] is the stored position of the layout's member i, or -1 when
// the stored class lacks it (a record of an older version: the field keeps
// its zero value). A member the layout does not name, a member stored twice,
// one declared with another type, or a class of the other library kind is
// refused. A class may have several forms (layouts with the same member
// names whose declared types differ); a member may follow any of them.
class MemberBinding {
public:
    MemberBinding(std::initializer_list<const ClassLayout*> forms, std::string_view library)
        : forms_(forms), library_(library) {}
    const std::vector<int>& For(const ClassInfo& cls) {
        if (&cls == lastClass_) return *last_;
        return Bind(cls);
    }

private:
    const std::vector<int>& Bind(const ClassInfo& cls);
    std::vector<const ClassLayout*> forms_;
    std::string_view library_;
    std::unordered_map<const ClassInfo*, std::vector<int>> cache_;
    const ClassInfo* lastClass_ = nullptr;
    const std::vector<int>* last_ = nullptr;
};

// Typed reads of a member value; a value of another type throws FormatError.
[[noreturn]] void WrongType(const What& what, PrimitiveType expected);
inline uint64_t Expect(const Value& v, PrimitiveType t, const What& what) {
    if (v.kind != Value::Kind::Primitive || v.primitive != t) WrongType(what, t);
    return v.bits;
}
// The writer stores a boolean as 0 or 1; any other byte is damage.
[[noreturn]] void BadBool(const What& what, uint64_t bits);
inline bool AsBool(const Value& v, const What& what) {
    uint64_t b = Expect(v, PrimitiveType::Boolean, what);
    if (b > 1) BadBool(what, b);
    return b != 0;
}
inline int32_t AsInt32(const Value& v, const What& what) {
    return static_cast<int32_t>(static_cast<uint32_t>(Expect(v, PrimitiveType::Int32, what)));
}
inline int64_t AsInt64(const Value& v, const What& what) {
    return static_cast<int64_t>(Expect(v, PrimitiveType::Int64, what));
}
inline float AsSingle(const Value& v, const What& what) {
    uint32_t b = static_cast<uint32_t>(Expect(v, PrimitiveType::Single, what));
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}
inline double AsDouble(const Value& v, const What& what) {
    uint64_t b = Expect(v, PrimitiveType::Double, what);
    double d;
    std::memcpy(&d, &b, 8);
    return d;
}
inline uint64_t AsDateTime(const Value& v, const What& what) { return Expect(v, PrimitiveType::DateTime, what); }
inline int64_t AsTimeSpan(const Value& v, const What& what) {
    return static_cast<int64_t>(Expect(v, PrimitiveType::TimeSpan, what));
}

}  // namespace progress::nrbf
