/*
 * Decodes a .NET binary-formatter stream into a flat graph of objects and values, then answers
 * typed questions about it and maps stored class members onto the layouts the caller knows. Parser
 * walks the bytes once, front to back, filling the Graph's tables of objects, values, classes and
 * ids, and refuses ids that do not come in the writer's order. Only after the last record are the
 * objects given their views of the value table, so lookups belong after a completed parse. Graph's
 * lookups then follow a value to its object and check its kind, while MemberBinding checks a class
 * record once and caches the result. Malformed input ends in a FormatError.
 */
#include "progress/NrbfReader.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Diagnostics.h"

namespace progress::nrbf {

namespace {

std::string RecordName(uint8_t t) { return "record type " + std::to_string(t); }

}  // namespace

// One use only: it keeps references to the limits and the graph, which must outlive it, and has no
// way to start over. When it throws, the graph is left partly filled and its objects have no value
// views yet.
class Parser {
public:
    Parser(std::span<const uint8_t> bytes, const ReadLimits& limits, Graph& g) : b_(bytes), limits_(limits), g_(g) {}

    void Run() {
        if (U8() != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) Fail("not a serialization header");
        // The id tables are seeded from this header: with id 0 reserved and the root taking 1, the
        // next new object or library has to be number 2.
        g_.rootId_ = I32();
        // The writer gives the root the first id and writes no headers.
        if (g_.rootId_ != 1) Fail("root id " + std::to_string(g_.rootId_) + ", not 1");
        if (I32() != -1) Fail("a header id other than -1");
        // Marks id 1 as referred to but not yet written. Without it the root's own record would be
        // refused as an object nobody refers to.
        Mention(kReferenced);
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
                // Steps back so that the offset in the message is that of the offending record
                // byte, not the one after it.
                pos_ = at;
                Fail("unexpected " + RecordName(t));
            }
            ReadObjectRecord(t, true);
        }
        if (pos_ != b_.size()) Fail(std::to_string(b_.size() - pos_) + " bytes after the end of the graph");
        // The value table no longer grows: the objects can point into it.
        for (auto& o : g_.objects_) o.values = std::span<const Value>(g_.values_.data() + o.first, o.count);
        // Looked up only now because the pointer goes into the object table, which moves while it
        // grows.
        const Object* root = g_.Find(g_.rootId_);
        if (!root) Fail("the root object " + std::to_string(g_.rootId_) + " is missing");
        if (root->kind != Object::Kind::Class) Fail("the root is not a class object");
        // Every id referred to was written.
        for (size_t id = 1; id < state_.size(); ++id)
            if (state_[id] == kReferenced) throw FormatError("a reference to missing object " + std::to_string(id));
    }

private:
    [[noreturn]] void Fail(const std::string& what) {
        throw FormatError(what + " (at byte " + std::to_string(pos_) + ")");
    }
    // Cannot wrap: each read checks with Need before it moves pos_, so pos_ never passes the end.
    size_t Left() const { return b_.size() - pos_; }
    // Compares against the bytes left instead of adding n to pos_, so a huge n cannot overflow the
    // sum.
    void Need(size_t n) {
        if (n > Left()) Fail("the stream ends early: " + std::to_string(n) + " bytes needed, " +
                             std::to_string(Left()) + " left");
    }
    uint8_t U8() {
        Need(1);
        return b_[pos_++];
    }
    // Copied with memcpy because fields lie at arbitrary offsets. The bytes are taken in the
    // host's order, which matches the format's little-endian numbers on a little-endian machine.
    int32_t I32() {
        Need(4);
        int32_t v;
        std::memcpy(&v, b_.data() + pos_, 4);
        pos_ += 4;
        return v;
    }
    // Callers must have ruled out a size of 0, PrimitiveSize's answer for an unsupported type,
    // since Take would treat it as 8 bytes.
    uint64_t Bits(int n) {
        Need(static_cast<size_t>(n));
        return Take(n);
    }
    // n bytes already checked to be there.
    uint64_t Take(int n) {
        const uint8_t* at = b_.data() + pos_;
        pos_ += static_cast<size_t>(n);
        // Fixed-size copies compile to single loads.
        switch (n) {
            case 1: return at[0];
            case 2: { uint16_t v; std::memcpy(&v, at, 2); return v; }
            case 4: { uint32_t v; std::memcpy(&v, at, 4); return v; }
            // Copies 8 bytes whatever n is, so n may only be 1, 2, 4 or 8; with another size the
            // copy and the advance of pos_ would disagree.
            default: { uint64_t v; std::memcpy(&v, at, 8); return v; }
        }
    }
    // The length comes first, 7 bits per byte with the lowest group first, and the high bit says
    // that another byte follows. Bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300. At most five
    // bytes are accepted, for shifts 0 to 28.
    std::string Str() {
        uint32_t len = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 28) Fail("bad string length");
            uint8_t c = U8();
            len |= static_cast<uint32_t>(c & 0x7F) << shift;
            if (!(c & 0x80)) break;
        }
        if (len > 0x7FFFFFFFu) Fail("bad string length");
        // Checked before the string is built, so a false length fails here instead of causing a
        // large allocation.
        Need(len);
        std::string s(reinterpret_cast<const char*>(b_.data() + pos_), len);
        pos_ += len;
        return s;
    }
    // Reads a count and, given the least bytes one item takes, refuses more items than the rest of
    // the stream could hold: with 10 bytes left and 2 each, 6 fails because 10 / 2 = 5. A minimum
    // of 0 skips that test, for arrays whose nulls are stored as runs; the caller must then bound
    // the count itself.
    int32_t Count(const char* what, size_t minBytesEach) {
        int32_t n = I32();
        if (n < 0) Fail(std::string("negative ") + what);
        if (minBytesEach && static_cast<size_t>(n) > Left() / minBytesEach)
            Fail(std::string(what) + " " + std::to_string(n) + " exceeds the bytes left");
        return n;
    }

    // True for the records that define an object with an id of its own. Nulls, references and
    // typed primitives are not among them, as they can only stand as a member or element value.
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
        if (libraries_.size() >= limits_.maxLibraries) Fail("too many library records");
        if (id == 0 || libraries_.count(id)) Fail("bad or repeated library id " + std::to_string(id));
        // Libraries draw from the same counter as objects, so the id must be exactly the next free
        // number.
        if (id != static_cast<int32_t>(state_.size())) Fail("library id " + std::to_string(id) + " out of order");
        Mention(kDefined);
        // Has to come before the next line, which moves the name away.
        g_.libraries_.push_back(name);
        libraries_.emplace(id, std::move(name));
    }

    // Ids as the writer hands them out: one counter for libraries and
    // objects, the next number each time an object or library is first met,
    // by reference or written in place (value types inline take the negated
    // number). A reference names an object met before or the next number; an
    // object written on its own was referred to before. So a changed id, a
    // reference to another object or an object nobody refers to is refused.
    enum IdState : uint8_t { kReferenced = 1, kDefined = 2 };
    // The size of state_ is the next id to hand out, so one entry must be added per new id, in
    // order, whether it belongs to an object or a library.
    void Mention(IdState st) { state_.push_back(st); }
    std::string Expected() const { return std::to_string(state_.size()); }
    // Accepts a known id or the next new one. With ids 0 to 4 known, 3 is a shared object, 5
    // announces a new one that must be written later, and 6 is refused.
    void Reference(int32_t id) {
        if (id <= 0) Fail("a reference to object id " + std::to_string(id));
        auto n = static_cast<size_t>(id);
        if (n < state_.size()) return;  // met before: shared
        if (n != state_.size()) Fail("a reference to object " + std::to_string(id) + " out of order, " + Expected() + " was next");
        // Bounds the id table too, since references alone could make it grow without an object
        // ever being written.
        if (state_.size() > limits_.maxObjects) Fail("too many objects");
        Mention(kReferenced);
    }
    // An object record's id: written on its own (top), or in place within another.
    void Define(int32_t id, Object::Kind kind) {
        if (id == 0) Fail("object id 0");
        // Widened to 64 bits because negating the smallest 32-bit integer would overflow.
        int64_t key = id;
        auto n = static_cast<size_t>(key < 0 ? -key : key);
        // A record on its own fulfils an earlier reference: its id must be waiting as kReferenced,
        // and becoming kDefined here is what makes a second record with that id fail.
        if (top_) {
            if (id < 0) Fail("object " + std::to_string(id) + " with a value type's id written on its own");
            if (n < state_.size() && state_[n] == kReferenced) {
                state_[n] = kDefined;
                return;
            }
            if (n < state_.size()) Fail("object id " + std::to_string(id) + " used twice");
            Fail("object " + std::to_string(id) + " is written but nothing refers to it");
        }
        // Written in place, an object takes a new number at this very moment. If 5 is next, a
        // string must carry 5 and a value type -5; arrays are refused, as they are only accepted
        // through a reference.
        if (n < state_.size()) Fail("object id " + std::to_string(id) + " used twice");
        if (n != state_.size()) Fail("object id " + std::to_string(id) + " out of order, " + Expected() + " was next");
        if (kind == Object::Kind::Array) Fail("array " + std::to_string(id) + " written in place of a reference");
        if ((kind == Object::Kind::String) != (id > 0))
            Fail("object id " + std::to_string(id) + " of the wrong sign for a " +
                 (kind == Object::Kind::String ? "string" : "value type"));
        Mention(kDefined);
    }

    // A new object with count value slots; its index. Objects move as the
    // table grows, so they are known by index while parsing.
    uint32_t NewObject(Object::Kind kind, int32_t id, uint32_t count = 0) {
        if (g_.objects_.size() >= limits_.maxObjects) Fail("too many objects");
        Define(id, kind);
        // The subtraction cannot wrap, because the value table is checked against the same limit
        // wherever it grows.
        if (count > limits_.maxValues - g_.values_.size()) Fail("too many member values");
        auto index = static_cast<uint32_t>(g_.objects_.size());
        // Dense tables up to ids a stream of this size can reach, and no further
        // than a few times the object bound.
        size_t dense = std::min(b_.size(), 4 * limits_.maxObjects);
        if (!g_.AddId(id, index, dense)) Fail("object id " + std::to_string(id) + " used twice");
        // This reference holds only until the next object is added; resizing the value table below
        // does not disturb it.
        Object& o = g_.objects_.emplace_back();
        o.kind = kind;
        o.id = id;
        o.first = static_cast<uint32_t>(g_.values_.size());
        o.count = count;
        g_.values_.resize(g_.values_.size() + count);
        return index;
    }
    // Finds the slot through the object's index each time. The returned reference must not be kept
    // across anything that adds values.
    Value& Slot(uint32_t object, uint32_t i) { return g_.values_[g_.objects_[object].first + i]; }

    // Reads one object record; the object's id.
    int32_t ReadObjectRecord(uint8_t t, bool top) {
        // Nested objects are read by recursion, so this limit also bounds the call stack. The
        // count is not restored on a throw, which is fine because the parser is then abandoned.
        if (++depth_ > limits_.maxDepth) Fail("objects nested too deeply");
        top_ = top;  // read by the record's own NewObject, before any nested one
        int32_t o = 0;
        switch (static_cast<RecordType>(t)) {
            case RecordType::ClassWithId: {
                int32_t id = I32();
                int32_t meta = I32();
                // Runs of objects of one class skip the map lookup. The null test covers the first
                // use, when lastMeta_ is still 0 and a stored 0 would seem to match.
                if (meta != lastMeta_ || !lastClass_) {
                    auto it = classes_.find(meta);
                    if (it == classes_.end())
                        Fail("object " + std::to_string(id) + " refers to unknown class record " + std::to_string(meta));
                    lastMeta_ = meta;
                    lastClass_ = it->second;
                }
                // The class pointer is passed by value, so nested objects may change lastClass_
                // without disturbing the members being read here.
                o = ReadMembers(id, lastClass_);
                break;
            }
            case RecordType::SystemClassWithMembersAndTypes:
            // Type 4 is the system class record, the one that carries no library id after its
            // members.
            case RecordType::ClassWithMembersAndTypes: o = ReadClassRecord(t == 4); break;
            case RecordType::BinaryObjectString: {
                int32_t id = I32();
                std::string s = Str();
                g_.objects_[NewObject(Object::Kind::String, id)].text = std::move(s);
                o = id;
                break;
            }
            case RecordType::BinaryArray: o = ReadBinaryArray(); break;
            case RecordType::ArraySinglePrimitive: {
                int32_t id = I32();
                // The element type is not read yet, so one byte each is the most that can be
                // assumed; the test below repeats the check with the real size.
                int32_t n = Count("array length", 1);
                auto p = static_cast<PrimitiveType>(U8());
                int size = PrimitiveSize(p);
                if (size == 0) Fail("unsupported primitive array type " + std::to_string(static_cast<int>(p)));
                if (static_cast<size_t>(n) > Left() / static_cast<size_t>(size)) Fail("array exceeds the bytes left");
                uint32_t a = NewArray(id, n);
                g_.objects_[a].text = "primitive";
                for (int32_t i = 0; i < n; ++i) Slot(a, static_cast<uint32_t>(i)) = ReadPrimitive(p);
                o = id;
                break;
            }
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: {
                int32_t id = I32();
                // No minimum size applies: a single record of five bytes can stand for a thousand
                // nulls. NewArray's limit on total elements bounds the allocation instead.
                int32_t n = Count("array length", 0);
                uint32_t a = NewArray(id, n);
                // For arrays the text field names the element type, whereas for strings it holds
                // the content. Type 16 is the object array.
                g_.objects_[a].text = t == 16 ? "System.Object" : "System.String";
                ReadElements(a, n);
                o = id;
                break;
            }
            default: Fail("unexpected " + RecordName(t));
        }
        --depth_;
        return o;
    }

    // The limit covers the elements of all arrays together, so many middling arrays are refused
    // just like one huge array. It must be tested before NewObject allocates the slots.
    uint32_t NewArray(int32_t id, int32_t n) {
        if (static_cast<size_t>(n) > limits_.maxElements - elements_) Fail("arrays too long");
        elements_ += static_cast<size_t>(n);
        return NewObject(Object::Kind::Array, id, static_cast<uint32_t>(n));
    }

    // Reads what follows the type byte for types that need more: a primitive's code, a class name,
    // or a class name with its library. A primitive array's code is not tested here, because the
    // member only refers to the array and the array's own record checks it.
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

    // The order of reading is the format's: id, class name, member count, all names, all type
    // bytes, then all extra type details, the library id and finally the first object's values.
    // The loops cannot be joined, as each group is complete before the next begins.
    int32_t ReadClassRecord(bool system) {
        int32_t id = I32();
        auto cls = std::make_unique<ClassInfo>();
        cls->name = Str();
        // Two bytes is the least a member can take here: the length byte of an empty name and its
        // type byte.
        int32_t n = Count("member count", 2);
        // Each member costs far more memory than its two bytes in the stream.
        if (static_cast<size_t>(n) > limits_.maxMembers)
            Fail("class " + cls->name + " declares " + std::to_string(n) + " members, more than " +
                 std::to_string(limits_.maxMembers));
        cls->members.resize(static_cast<size_t>(n));
        for (auto& m : cls->members) m.name = Str();
        for (auto& m : cls->members) {
            uint8_t bt = U8();
            if (bt > 7) Fail("bad member type " + std::to_string(bt) + " of " + m.name);
            m.type = static_cast<BinaryType>(bt);
        }
        for (auto& m : cls->members) m = ReadAdditional(std::move(m));
        // Works out once whether objects of this class have a fixed size. An Int32 and a Double
        // give 12 bytes; a single string member rules it out. A class without members counts as
        // all primitive, with 0 bytes.
        cls->allPrimitive = true;
        for (const auto& m : cls->members) {
            int size = m.type == BinaryType::Primitive ? PrimitiveSize(m.primitive) : 0;
            if (size == 0) cls->allPrimitive = false;
            cls->sizes.push_back(static_cast<uint8_t>(size));
            cls->fixedBytes += static_cast<size_t>(size);
        }
        if (!system) {
            int32_t lib = I32();
            auto it = libraries_.find(lib);
            if (it == libraries_.end()) Fail("class " + cls->name + " names unknown library " + std::to_string(lib));
            cls->library = it->second;
        }
        const ClassInfo* raw = cls.get();
        // The graph owns the class record through a pointer, so its address stays the same when
        // the list grows, and objects and classes_ can keep raw pointers to it.
        g_.classes_.push_back(std::move(cls));
        // Later ClassWithId records name the class by this first object's id. It is registered
        // before the members are read so that objects nested in them can already use it.
        if (!classes_.emplace(id, raw).second) Fail("class record id " + std::to_string(id) + " used twice");
        return ReadMembers(id, raw);
    }

    int32_t ReadMembers(int32_t id, const ClassInfo* cls) {
        auto n = static_cast<uint32_t>(cls->members.size());
        if (cls->allPrimitive) {
            // One bounds check for the whole object, values appended in place.
            Need(cls->fixedBytes);
            // NewObject is called with a count of 0 on this path, so its own limit test would not
            // see these values.
            if (n > limits_.maxValues - g_.values_.size()) Fail("too many member values");
            // No slots are made in advance, as filling them with nulls first would be wasted work.
            // The count is set afterwards, and nothing else may add values until the loop has
            // appended all n.
            uint32_t o = NewObject(Object::Kind::Class, id, 0);
            g_.objects_[o].cls = cls;
            g_.objects_[o].count = n;
            for (uint32_t i = 0; i < n; ++i) {
                Value& v = g_.values_.emplace_back();
                v.kind = Value::Kind::Primitive;
                v.primitive = cls->members[i].primitive;
                v.bits = Take(cls->sizes[i]);
            }
            return id;
        }
        // All slots are set aside before any member is read. Nested objects append their values
        // behind them, which keeps this object's values contiguous.
        uint32_t o = NewObject(Object::Kind::Class, id, n);
        g_.objects_[o].cls = cls;
        uint32_t first = g_.objects_[o].first;
        for (uint32_t i = 0; i < n; ++i) {
            const MemberDecl& m = cls->members[i];
            if (m.type == BinaryType::Primitive) {
                g_.values_[first + i] = ReadPrimitive(m.primitive);
            } else {
                int32_t run = 0;
                Value v = ReadValueRecord(false, run);  // may add objects: no reference into the tables across it
                Slot(o, i) = v;
            }
        }
        return id;
    }

    Value ReadPrimitive(PrimitiveType p) {
        Value v;
        v.kind = Value::Kind::Primitive;
        v.primitive = p;
        v.bits = Bits(PrimitiveSize(p));
        return v;
    }

    // Only plain one-dimensional arrays pass; other array kinds and ranks are refused because
    // their extra fields are not read here.
    int32_t ReadBinaryArray() {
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
        // The division cannot be by zero, since ReadAdditional has already refused primitive types
        // of size 0.
        if (elem.type == BinaryType::Primitive &&
            static_cast<size_t>(n) > Left() / static_cast<size_t>(PrimitiveSize(elem.primitive)))
            Fail("array exceeds the bytes left");
        uint32_t o = NewArray(id, n);
        // The class name stays empty for element types that carry none, such as strings, so the
        // element field is needed to tell those apart.
        g_.objects_[o].text = elem.type == BinaryType::Primitive ? "primitive" : elem.className;
        g_.objects_[o].element = elem.type;
        if (elem.type == BinaryType::Primitive) {
            for (int32_t i = 0; i < n; ++i) Slot(o, static_cast<uint32_t>(i)) = ReadPrimitive(elem.primitive);
        } else {
            ReadElements(o, n);
        }
        return id;
    }

    // Slots start null, so a run of nulls only moves on.
    void ReadElements(uint32_t o, int32_t n) {
        // Moves by one for a value and by the whole run for nulls. Five elements stored as a
        // value, a run of three nulls and a value take i from 0 to 1, 4 and 5.
        for (int32_t i = 0; i < n;) {
            int32_t run = 0;
            Value v = ReadValueRecord(true, run);
            if (run > 0) {
                // Tested against the slots left, before the addition, so that i can neither pass n
                // nor overflow.
                if (run > n - i) Fail("null run longer than the array");
                i += run;
            } else {
                Slot(o, static_cast<uint32_t>(i)) = v;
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
                // A library may be declared just before the value that needs it. It is not a value
                // itself, so reading goes on to the next record.
                case RecordType::BinaryLibrary: ReadLibrary(); continue;
                case RecordType::ObjectNull:
                    if (inArray) run = 1;
                    return v;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple:
                    if (!inArray) Fail("a run of nulls outside an array");
                    // Type 13 keeps its count in one byte, the other run record in four.
                    run = t == 13 ? U8() : I32();
                    // A run of 0 has to be refused here, because ReadElements takes 0 to mean that
                    // a single value was read.
                    if (run <= 0) Fail("bad null run");
                    return v;
                case RecordType::MemberReference:
                    v.kind = Value::Kind::Reference;
                    v.ref = I32();
                    Reference(v.ref);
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
                    // An object written in place is handed back as a reference to its id, negative
                    // for a value type, so readers of the graph need not care where it was
                    // written.
                    v.kind = Value::Kind::Reference;
                    v.ref = ReadObjectRecord(t, false);
                    return v;
            }
        }
    }

    std::span<const uint8_t> b_;
    const ReadLimits& limits_;
    Graph& g_;
    size_t pos_ = 0;
    // Array elements so far, over the whole stream.
    size_t elements_ = 0;
    int depth_ = 0;
    std::unordered_map<int32_t, std::string> libraries_;
    // Keyed by the id of the object whose record declared the class. The records themselves belong
    // to the graph.
    std::unordered_map<int32_t, const ClassInfo*> classes_;
    std::vector<uint8_t> state_{kDefined};  // by id magnitude: an IdState; id 0 is never used
    bool top_ = false;
    int32_t lastMeta_ = 0;  // the class record ClassWithId named last
    const ClassInfo* lastClass_ = nullptr;
};

Graph Graph::Parse(std::span<const uint8_t> bytes, const ReadLimits& limits) {
    Graph g;
    ParseInto(g, bytes, limits);
    return g;
}

// Reuses the graph's buffers, so objects, strings and views taken from its previous content are no
// longer valid after this call, even if it throws.
void Graph::ParseInto(Graph& g, std::span<const uint8_t> bytes, const ReadLimits& limits) {
    g.Clear();
    // The record's streams hold a value every 4 to 6 bytes and an object every 40 or so.
    g.values_.reserve(std::min(bytes.size() / 4, limits.maxElements) + 16);
    // Only a first guess, capped by the limits: 3,200 bytes reserve 100 + 16 objects. The table
    // still grows when a stream holds more.
    g.objects_.reserve(std::min(bytes.size() / 32, limits.maxObjects) + 16);
    Parser(bytes, limits, g).Run();
}

// Empties the graph for another parse, keeping buffers of up to 512 KiB for reuse and releasing
// larger ones, so that one big stream does not hold its memory for good.
void Graph::Clear() {
    constexpr size_t kKeepBytes = 512 * 1024;
    // Swapping with an empty temporary is what gives the memory back; clear() alone would keep the
    // capacity.
    auto reset = [](auto& v) {
        if (v.capacity() * sizeof(v[0]) > kKeepBytes)
            std::remove_reference_t<decltype(v)>().swap(v);
        else
            v.clear();
    };
    rootId_ = 0;
    // Must be forgotten together with the classes: a later class record could be placed at the
    // same address and be taken for the one matched before.
    lastMatched_ = nullptr;
    lastName_ = {};
    reset(objects_);
    reset(values_);
    reset(positiveIds_);
    reset(negativeIds_);
    classes_.clear();
    libraries_.clear();
    otherIds_.clear();
}

// Builds the place named in error messages, such as "items[3].count" for list "items", index 3 and
// field "count". A negative index or an empty field is left out.
std::string What::Text() const {
    std::string s(list);
    // GCC 12 reports memcpy overlap inside std::string when text is put before
    // a string ("+" + s): a false report of its -Wrestrict, a fault of GCC 12.
    NABBER_GCC_IGNORE_BEGIN("-Wrestrict")
    if (index >= 0) s += "[" + std::to_string(index) + "]";
    NABBER_GCC_IGNORE_END
    if (!field.empty()) {
        s += ".";
        s += field;
    }
    return s;
}

// Returns the object's index plus one, so that 0 can mean an unknown id in tables filled with
// zeros. Negative ids have a table of their own, indexed by magnitude.
uint32_t Graph::IndexOfId(int32_t id) const {
    int64_t key = id;
    if (key > 0 && key < static_cast<int64_t>(positiveIds_.size())) return positiveIds_[static_cast<size_t>(key)];
    if (key < 0 && -key < static_cast<int64_t>(negativeIds_.size())) return negativeIds_[static_cast<size_t>(-key)];
    auto it = otherIds_.find(id);
    return it == otherIds_.end() ? 0 : it->second;
}

// Ids up to denseLimit go into plain tables, larger ones into a map, so one huge id cannot force a
// huge table. The limit must stay the same throughout a parse. False means the id is already
// taken.
bool Graph::AddId(int32_t id, uint32_t index, size_t denseLimit) {
    if (IndexOfId(id) != 0) return false;
    int64_t key = id;
    int64_t magnitude = key < 0 ? -key : key;
    if (magnitude <= static_cast<int64_t>(denseLimit)) {
        auto& table = key > 0 ? positiveIds_ : negativeIds_;
        if (static_cast<size_t>(magnitude) >= table.size()) {
            // Grows to at least double, but never beyond the limit's own slot. With 8 entries and
            // a limit of 100, id 9 gives max(10, 16) = 16. The cap cannot cut off the new id,
            // whose magnitude is at most the limit.
            table.resize(std::min(std::max<size_t>(static_cast<size_t>(magnitude) + 1, table.size() * 2), denseLimit + 1), 0);
        }
        table[static_cast<size_t>(magnitude)] = index + 1;
    } else {
        otherIds_.emplace(id, index + 1);
    }
    return true;
}

// The pointer goes into the object table and is valid until the graph is cleared or parsed into
// again.
const Object* Graph::Find(int32_t id) const {
    uint32_t at = IndexOfId(id);
    return at == 0 ? nullptr : &objects_[at - 1];
}

const Object& Graph::Get(int32_t id) const {
    const Object* o = Find(id);
    if (!o) throw FormatError("missing object " + std::to_string(id));
    return *o;
}

namespace {

// A null value gives nullptr rather than an error, and the lookups below pass that on, so their
// callers decide whether null is allowed there.
const Object* Referenced(const Graph& g, const Value& v, const What& what) {
    if (v.kind == Value::Kind::Null) return nullptr;
    if (v.kind != Value::Kind::Reference) throw FormatError(what.Text() + ": an object was expected, found a primitive");
    return &g.Get(v.ref);
}

}  // namespace

// For classes whose name is not fixed: the caller's test decides. The kind is checked first
// because only class objects have a class record to take the name from.
const Object* Graph::ClassObject(const Value& v, const What& what, bool (*matches)(std::string_view)) const {
    const Object* o = Referenced(*this, v, what);
    if (!o) return nullptr;
    if (o->kind != Object::Kind::Class || !matches(o->cls->name))
        throw FormatError(what.Text() + ": unexpected " +
                          (o->kind == Object::Kind::Class ? "class " + o->cls->name
                                                          : std::string(o->kind == Object::Kind::Array ? "array" : "string")));
    return o;
}

// The shortcut compares the address and length of className, not its text, so the characters must
// stay unchanged while the graph is in use, as a string literal's do. Equal text at another
// address merely takes the full comparison. It also writes to the graph although the method is
// const, so threads sharing a graph must take turns.
const Object* Graph::ClassObject(const Value& v, const What& what, std::string_view className) const {
    const Object* o = Referenced(*this, v, what);
    if (!o) return nullptr;
    // A list's entries share one class record: compare its name once.
    if (o->kind == Object::Kind::Class && o->cls == lastMatched_ && className.data() == lastName_.data() &&
        className.size() == lastName_.size())
        return o;
    if (o->kind != Object::Kind::Class || o->cls->name != className)
        throw FormatError(what.Text() + ": expected class " + std::string(className) + ", found " +
                          (o->kind == Object::Kind::Class ? "class " + o->cls->name
                                                          : std::string(o->kind == Object::Kind::Array ? "an array" : "a string")));
    lastMatched_ = o->cls;
    lastName_ = className;
    return o;
}

const Object* Graph::ArrayObject(const Value& v, const What& what) const {
    const Object* o = Referenced(*this, v, what);
    if (o && o->kind != Object::Kind::Array) throw FormatError(what.Text() + ": an array was expected");
    return o;
}

// The view points at text held by the graph and ends with it. Null and an empty string both give
// an empty view; only found tells them apart.
std::string_view Graph::StringValue(const Value& v, const What& what, bool* found) const {
    const Object* o = Referenced(*this, v, what);
    if (found) *found = o != nullptr;
    if (!o) return {};
    if (o->kind != Object::Kind::String) throw FormatError(what.Text() + ": a string was expected");
    return o->text;
}

namespace {

// Compares just the details that the type carries. The remaining types have none, so the same type
// is enough.
bool SameDeclaration(const MemberDecl& stored, const MemberDecl& known) {
    if (stored.type != known.type) return false;
    switch (stored.type) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: return stored.primitive == known.primitive;
        case BinaryType::SystemClass:
        case BinaryType::Class: return stored.className == known.className;
        default: return true;
    }
}

}  // namespace

// Gives, for each member of the known layout, its position in the stored class, or -1 if it is not
// stored. The result is cached by the class record's address, so a binding must not be used beyond
// the life of the graph that owns the record.
const std::vector<int>& MemberBinding::Bind(const ClassInfo& cls) {
    auto it = cache_.find(&cls);
    if (it == cache_.end()) {
        // The first form supplies the names, their order and the library rule. The other forms
        // only offer alternative types, so each must list the same members at the same positions.
        const ClassLayout& layout = *forms_.front();
        if (layout.system != cls.library.empty())
            throw FormatError("class " + cls.name + (layout.system ? " is not the platform's own" : " has no library"));
        if (!layout.system && cls.library != library_)
            throw FormatError("class " + cls.name + " of an unknown library " + cls.library);
        std::vector<int> index(layout.members.size(), -1);
        // Stored order does not matter: a layout of A, B, C against a stored class of C, A gives
        // 1, -1, 0. Unknown and repeated names are errors, while a missing one stays -1 for the
        // caller to judge.
        for (size_t j = 0; j < cls.members.size(); ++j) {
            const MemberDecl& m = cls.members[j];
            size_t i = 0;
            while (i < layout.members.size() && layout.members[i].name != m.name) ++i;
            if (i == layout.members.size()) throw FormatError("class " + cls.name + ": unknown member " + m.name);
            if (index[i] >= 0) throw FormatError("class " + cls.name + ": member " + m.name + " stored twice");
            bool known = false;
            for (const ClassLayout* form : forms_) known = known || SameDeclaration(m, form->members[i]);
            if (!known) throw FormatError("class " + cls.name + ": member " + m.name + " declared with another type");
            index[i] = static_cast<int>(j);
        }
        // Cached only once every member has passed, so a refused class is checked, and refused,
        // again on the next call.
        it = cache_.emplace(&cls, std::move(index)).first;
    }
    lastClass_ = &cls;
    // Points into the cache, so an entry must keep its address when others are added.
    last_ = &it->second;
    return it->second;
}

void BadBool(const What& what, uint64_t bits) {
    throw FormatError(what.Text() + ": a boolean of value " + std::to_string(bits));
}

// Types without a case of their own are reported simply as "primitive", so a new one needs a line
// here only for a clearer message.
void WrongType(const What& what, PrimitiveType expected) {
    const char* name = "primitive";
    switch (expected) {
        case PrimitiveType::Boolean: name = "boolean"; break;
        case PrimitiveType::Int32: name = "32-bit integer"; break;
        case PrimitiveType::Int64: name = "64-bit integer"; break;
        case PrimitiveType::Single: name = "32-bit float"; break;
        case PrimitiveType::Double: name = "64-bit float"; break;
        case PrimitiveType::DateTime: name = "date-time"; break;
        case PrimitiveType::TimeSpan: name = "time span"; break;
        default: break;
    }
    throw FormatError(what.Text() + ": a " + name + " value was expected");
}

}  // namespace progress::nrbf
