#include "progress/NrbfReader.h"

#include <cstring>

namespace progress::nrbf {

namespace {

std::string RecordName(uint8_t t) { return "record type " + std::to_string(t); }

}  // namespace

class Parser {
public:
    Parser(std::span<const uint8_t> bytes, const ReadLimits& limits, Graph& g) : b_(bytes), limits_(limits), g_(g) {}

    void Run() {
        if (U8() != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) Fail("not a serialization header");
        g_.rootId_ = I32();
        I32();  // header id
        int32_t major = I32(), minor = I32();
        if (major != 1 || minor != 0)
            Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        for (;;) {
            size_t at = pos_;
            uint8_t t = U8();
            if (t == static_cast<uint8_t>(RecordType::MessageEnd)) break;
            if (t == static_cast<uint8_t>(RecordType::BinaryLibrary)) {
                ReadLibrary();
                continue;
            }
            if (!IsObjectRecord(t)) {
                pos_ = at;
                Fail("unexpected " + RecordName(t));
            }
            ReadObjectRecord(t);
        }
        if (pos_ != b_.size()) Fail(std::to_string(b_.size() - pos_) + " bytes after the end of the graph");
        const Object* root = g_.Find(g_.rootId_);
        if (!root) Fail("the root object " + std::to_string(g_.rootId_) + " is missing");
        if (root->kind != Object::Kind::Class) Fail("the root is not a class object");
        for (const auto& o : g_.objects_)
            for (const auto& v : o->values)
                if (v.kind == Value::Kind::Reference && !g_.Find(v.ref))
                    throw FormatError("object " + std::to_string(o->id) + " refers to missing object " +
                                      std::to_string(v.ref));
    }

private:
    [[noreturn]] void Fail(const std::string& what) {
        throw FormatError(what + " (at byte " + std::to_string(pos_) + ")");
    }
    size_t Left() const { return b_.size() - pos_; }
    void Need(size_t n) {
        if (n > Left()) Fail("the stream ends early: " + std::to_string(n) + " bytes needed, " +
                             std::to_string(Left()) + " left");
    }
    uint8_t U8() {
        Need(1);
        return b_[pos_++];
    }
    int32_t I32() {
        Need(4);
        int32_t v;
        std::memcpy(&v, b_.data() + pos_, 4);
        pos_ += 4;
        return v;
    }
    uint64_t Bits(int n) {
        Need(static_cast<size_t>(n));
        uint64_t v = 0;
        std::memcpy(&v, b_.data() + pos_, static_cast<size_t>(n));
        pos_ += static_cast<size_t>(n);
        return v;
    }
    std::string Str() {
        uint32_t len = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 28) Fail("bad string length");
            uint8_t c = U8();
            len |= static_cast<uint32_t>(c & 0x7F) << shift;
            if (!(c & 0x80)) break;
        }
        if (len > 0x7FFFFFFFu) Fail("bad string length");
        Need(len);
        std::string s(reinterpret_cast<const char*>(b_.data() + pos_), len);
        pos_ += len;
        return s;
    }
    int32_t Count(const char* what, size_t minBytesEach) {
        int32_t n = I32();
        if (n < 0) Fail(std::string("negative ") + what);
        if (minBytesEach && static_cast<size_t>(n) > Left() / minBytesEach)
            Fail(std::string(what) + " " + std::to_string(n) + " exceeds the bytes left");
        return n;
    }

    static bool IsObjectRecord(uint8_t t) {
        switch (static_cast<RecordType>(t)) {
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::BinaryObjectString:
            case RecordType::BinaryArray:
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: return true;
            default: return false;
        }
    }

    void ReadLibrary() {
        int32_t id = I32();
        std::string name = Str();
        if (id == 0 || !libraries_.emplace(id, std::move(name)).second)
            Fail("bad or repeated library id " + std::to_string(id));
    }

    Object* NewObject(Object::Kind kind, int32_t id) {
        if (id == 0) Fail("object id 0");
        if (g_.objects_.size() >= limits_.maxObjects) Fail("too many objects");
        auto obj = std::make_unique<Object>();
        obj->kind = kind;
        obj->id = id;
        Object* raw = obj.get();
        if (!g_.byId_.emplace(id, raw).second) Fail("object id " + std::to_string(id) + " used twice");
        g_.objects_.push_back(std::move(obj));
        return raw;
    }

    Object* ReadObjectRecord(uint8_t t) {
        if (++depth_ > limits_.maxDepth) Fail("objects nested too deeply");
        Object* o = nullptr;
        switch (static_cast<RecordType>(t)) {
            case RecordType::ClassWithId: {
                int32_t id = I32();
                int32_t meta = I32();
                auto it = classes_.find(meta);
                if (it == classes_.end()) Fail("object " + std::to_string(id) + " refers to unknown class record " +
                                               std::to_string(meta));
                o = ReadMembers(id, it->second);
                break;
            }
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes: o = ReadClassRecord(t == 4); break;
            case RecordType::BinaryObjectString: {
                int32_t id = I32();
                std::string s = Str();
                o = NewObject(Object::Kind::String, id);
                o->text = std::move(s);
                break;
            }
            case RecordType::BinaryArray: o = ReadBinaryArray(); break;
            case RecordType::ArraySinglePrimitive: {
                int32_t id = I32();
                int32_t n = Count("array length", 1);
                auto p = static_cast<PrimitiveType>(U8());
                int size = PrimitiveSize(p);
                if (size == 0) Fail("unsupported primitive array type " + std::to_string(static_cast<int>(p)));
                if (static_cast<size_t>(n) > Left() / static_cast<size_t>(size)) Fail("array exceeds the bytes left");
                o = NewArray(id, n);
                o->text = "primitive";
                for (int32_t i = 0; i < n; ++i) o->values.push_back(ReadPrimitive(p));
                break;
            }
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: {
                int32_t id = I32();
                int32_t n = Count("array length", 0);
                o = NewArray(id, n);
                o->text = t == 16 ? "System.Object" : "System.String";
                ReadElements(*o, n);
                break;
            }
            default: Fail("unexpected " + RecordName(t));
        }
        --depth_;
        return o;
    }

    Object* NewArray(int32_t id, int32_t n) {
        if (static_cast<size_t>(n) > limits_.maxElements - elements_) Fail("arrays too long");
        elements_ += static_cast<size_t>(n);
        Object* o = NewObject(Object::Kind::Array, id);
        o->values.reserve(static_cast<size_t>(n));
        return o;
    }

    MemberDecl ReadAdditional(MemberDecl m) {
        switch (m.type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: {
                m.primitive = static_cast<PrimitiveType>(U8());
                if (m.type == BinaryType::Primitive && PrimitiveSize(m.primitive) == 0)
                    Fail("unsupported primitive type " + std::to_string(static_cast<int>(m.primitive)) + " of member " +
                         m.name);
                break;
            }
            case BinaryType::SystemClass: m.className = Str(); break;
            case BinaryType::Class: {
                m.className = Str();
                int32_t lib = I32();
                if (!libraries_.count(lib)) Fail("member " + m.name + " names unknown library " + std::to_string(lib));
                break;
            }
            case BinaryType::String:
            case BinaryType::Object:
            case BinaryType::ObjectArray:
            case BinaryType::StringArray: break;
            default: Fail("bad member type of " + m.name);
        }
        return m;
    }

    Object* ReadClassRecord(bool system) {
        int32_t id = I32();
        auto cls = std::make_unique<ClassInfo>();
        cls->name = Str();
        int32_t n = Count("member count", 2);
        cls->members.resize(static_cast<size_t>(n));
        for (auto& m : cls->members) m.name = Str();
        for (auto& m : cls->members) {
            uint8_t bt = U8();
            if (bt > 7) Fail("bad member type " + std::to_string(bt) + " of " + m.name);
            m.type = static_cast<BinaryType>(bt);
        }
        for (auto& m : cls->members) m = ReadAdditional(std::move(m));
        if (!system) {
            int32_t lib = I32();
            auto it = libraries_.find(lib);
            if (it == libraries_.end()) Fail("class " + cls->name + " names unknown library " + std::to_string(lib));
            cls->library = it->second;
        }
        const ClassInfo* raw = cls.get();
        g_.classes_.push_back(std::move(cls));
        if (!classes_.emplace(id, raw).second) Fail("class record id " + std::to_string(id) + " used twice");
        return ReadMembers(id, raw);
    }

    Object* ReadMembers(int32_t id, const ClassInfo* cls) {
        Object* o = NewObject(Object::Kind::Class, id);
        o->cls = cls;
        o->values.reserve(cls->members.size());
        for (const auto& m : cls->members) {
            if (m.type == BinaryType::Primitive) {
                o->values.push_back(ReadPrimitive(m.primitive));
            } else {
                int32_t run = 0;
                Value v = ReadValueRecord(false, run);
                o->values.push_back(v);
            }
        }
        return o;
    }

    Value ReadPrimitive(PrimitiveType p) {
        Value v;
        v.kind = Value::Kind::Primitive;
        v.primitive = p;
        v.bits = Bits(PrimitiveSize(p));
        return v;
    }

    Object* ReadBinaryArray() {
        int32_t id = I32();
        uint8_t arrayType = U8();
        if (arrayType != 0) Fail("unsupported array kind " + std::to_string(arrayType));
        int32_t rank = I32();
        if (rank != 1) Fail("unsupported array rank " + std::to_string(rank));
        int32_t n = Count("array length", 0);
        uint8_t bt = U8();
        if (bt > 7) Fail("bad array element type");
        MemberDecl elem;
        elem.name = "array element";
        elem.type = static_cast<BinaryType>(bt);
        elem = ReadAdditional(std::move(elem));
        Object* o = NewArray(id, n);
        o->text = elem.type == BinaryType::Primitive ? "primitive" : elem.className;
        if (elem.type == BinaryType::Primitive) {
            if (static_cast<size_t>(n) > Left() / static_cast<size_t>(PrimitiveSize(elem.primitive)))
                Fail("array exceeds the bytes left");
            for (int32_t i = 0; i < n; ++i) o->values.push_back(ReadPrimitive(elem.primitive));
        } else {
            ReadElements(*o, n);
        }
        return o;
    }

    void ReadElements(Object& o, int32_t n) {
        for (int32_t i = 0; i < n;) {
            int32_t run = 0;
            Value v = ReadValueRecord(true, run);
            if (run > 0) {
                if (run > n - i) Fail("null run longer than the array");
                o.values.insert(o.values.end(), static_cast<size_t>(run), Value{});
                i += run;
            } else {
                o.values.push_back(v);
                ++i;
            }
        }
    }

    // One member or element value that is a record; run > 0 for a null run.
    Value ReadValueRecord(bool inArray, int32_t& run) {
        for (;;) {
            uint8_t t = U8();
            Value v;
            switch (static_cast<RecordType>(t)) {
                case RecordType::BinaryLibrary: ReadLibrary(); continue;
                case RecordType::ObjectNull:
                    if (inArray) run = 1;
                    return v;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple:
                    if (!inArray) Fail("a run of nulls outside an array");
                    run = t == 13 ? U8() : I32();
                    if (run <= 0) Fail("bad null run");
                    return v;
                case RecordType::MemberReference:
                    v.kind = Value::Kind::Reference;
                    v.ref = I32();
                    if (v.ref == 0) Fail("reference to id 0");
                    return v;
                case RecordType::MemberPrimitiveTyped: {
                    auto p = static_cast<PrimitiveType>(U8());
                    if (PrimitiveSize(p) == 0) Fail("unsupported primitive type " + std::to_string(static_cast<int>(p)));
                    return ReadPrimitive(p);
                }
                default:
                    if (!IsObjectRecord(t)) {
                        --pos_;
                        Fail("unexpected " + RecordName(t));
                    }
                    v.kind = Value::Kind::Reference;
                    v.ref = ReadObjectRecord(t)->id;
                    return v;
            }
        }
    }

    std::span<const uint8_t> b_;
    const ReadLimits& limits_;
    Graph& g_;
    size_t pos_ = 0;
    size_t elements_ = 0;
    int depth_ = 0;
    std::unordered_map<int32_t, std::string> libraries_;
    std::unordered_map<int32_t, const ClassInfo*> classes_;
};

Graph Graph::Parse(std::span<const uint8_t> bytes, const ReadLimits& limits) {
    Graph g;
    Parser(bytes, limits, g).Run();
    return g;
}

const Object* Graph::Find(int32_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

const Object& Graph::Get(int32_t id) const {
    const Object* o = Find(id);
    if (!o) throw FormatError("missing object " + std::to_string(id));
    return *o;
}

namespace {

const Object* Referenced(const Graph& g, const Value& v, std::string_view what) {
    if (v.kind == Value::Kind::Null) return nullptr;
    if (v.kind != Value::Kind::Reference) throw FormatError(std::string(what) + ": an object was expected, found a primitive");
    return &g.Get(v.ref);
}

}  // namespace

const Object* Graph::ClassObject(const Value& v, std::string_view what, bool (*matches)(std::string_view)) const {
    const Object* o = Referenced(*this, v, what);
    if (!o) return nullptr;
    if (o->kind != Object::Kind::Class || !matches(o->cls->name))
        throw FormatError(std::string(what) + ": unexpected " +
                          (o->kind == Object::Kind::Class ? "class " + o->cls->name
                                                          : std::string(o->kind == Object::Kind::Array ? "array" : "string")));
    return o;
}

const Object* Graph::ClassObject(const Value& v, std::string_view what, std::string_view className) const {
    const Object* o = Referenced(*this, v, what);
    if (!o) return nullptr;
    if (o->kind != Object::Kind::Class || o->cls->name != className)
        throw FormatError(std::string(what) + ": expected class " + std::string(className) + ", found " +
                          (o->kind == Object::Kind::Class ? "class " + o->cls->name
                                                          : std::string(o->kind == Object::Kind::Array ? "an array" : "a string")));
    return o;
}

const Object* Graph::ArrayObject(const Value& v, std::string_view what) const {
    const Object* o = Referenced(*this, v, what);
    if (o && o->kind != Object::Kind::Array) throw FormatError(std::string(what) + ": an array was expected");
    return o;
}

std::string_view Graph::StringValue(const Value& v, std::string_view what, bool* found) const {
    const Object* o = Referenced(*this, v, what);
    if (found) *found = o != nullptr;
    if (!o) return {};
    if (o->kind != Object::Kind::String) throw FormatError(std::string(what) + ": a string was expected");
    return o->text;
}

const std::vector<int>& MemberBinding::For(const ClassInfo& cls) {
    auto it = cache_.find(&cls);
    if (it != cache_.end()) return it->second;
    std::vector<int> index(names_.size(), -1);
    for (size_t i = 0; i < names_.size(); ++i)
        for (size_t j = 0; j < cls.members.size(); ++j)
            if (cls.members[j].name == names_[i]) {
                index[i] = static_cast<int>(j);
                break;
            }
    return cache_.emplace(&cls, std::move(index)).first->second;
}

namespace {

uint64_t Expect(const Value& v, PrimitiveType t, std::string_view what, const char* typeName) {
    if (v.kind != Value::Kind::Primitive || v.primitive != t)
        throw FormatError(std::string(what) + ": a " + typeName + " value was expected");
    return v.bits;
}

}  // namespace

bool AsBool(const Value& v, std::string_view what) { return Expect(v, PrimitiveType::Boolean, what, "boolean") != 0; }
int32_t AsInt32(const Value& v, std::string_view what) {
    return static_cast<int32_t>(static_cast<uint32_t>(Expect(v, PrimitiveType::Int32, what, "32-bit integer")));
}
int64_t AsInt64(const Value& v, std::string_view what) {
    return static_cast<int64_t>(Expect(v, PrimitiveType::Int64, what, "64-bit integer"));
}
float AsSingle(const Value& v, std::string_view what) {
    uint32_t b = static_cast<uint32_t>(Expect(v, PrimitiveType::Single, what, "32-bit float"));
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}
double AsDouble(const Value& v, std::string_view what) {
    uint64_t b = Expect(v, PrimitiveType::Double, what, "64-bit float");
    double d;
    std::memcpy(&d, &b, 8);
    return d;
}
uint64_t AsDateTime(const Value& v, std::string_view what) { return Expect(v, PrimitiveType::DateTime, what, "date-time"); }
int64_t AsTimeSpan(const Value& v, std::string_view what) {
    return static_cast<int64_t>(Expect(v, PrimitiveType::TimeSpan, what, "time span"));
}

}  // namespace progress::nrbf
