/*
 * Builds the stream by letting one callback per object append its own record to a shared buffer.
 * Write emits the header and the root, then drains the queue that Reference fills with newly met
 * objects until none is left. One counter numbers everything, so the order of calls decides the
 * ids, and they hold for one stream only.
 */
#include "progress/NrbfWriter.h"

#include <algorithm>

namespace progress::nrbf {

Writer::Writer(std::string libraryName) : libraryName_(std::move(libraryName)) {}

std::vector<uint8_t> Writer::Write(const void* root, ObjectFn writeRoot) {
    out_.assign(64 * 1024, 0);
    used_ = 0;
    nextId_ = 1;
    libraryId_ = 0;
    classIds_.clear();
    lastClass_ = nullptr;
    ids_.assign(2048, Slot{});
    idCount_ = 0;
    queue_.clear();
    pendingNulls_ = 0;

    int32_t rootId = NextId();
    // Registered before the callback runs, so a Reference back to the root with the same callback
    // finds id 1 instead of queueing the root again.
    IdSlot(Key{root, writeRoot}) = rootId;
    Byte(static_cast<uint8_t>(RecordType::SerializedStreamHeader));
    Int32(rootId);
    Int32(-1);  // header id
    Int32(1);   // major version
    Int32(0);   // minor version
    writeRoot(*this, root, rootId);
    while (!queue_.empty()) {
        Pending p = queue_.front();
        queue_.pop_front();
        p.fn(*this, p.object, p.id);
    }
    Byte(static_cast<uint8_t>(RecordType::MessageEnd));
    out_.resize(used_);
    return std::move(out_);
}

void Writer::Grow(size_t n) { out_.resize(std::max(out_.size() * 2, used_ + n)); }

// A new key gets a slot whose id 0 still reads as free, so the caller must store an id before the
// next call. The reference lasts until the table grows.
int32_t& Writer::IdSlot(const Key& key) {
    // 2048 slots take 1024 keys; the next call doubles the table. Some slots thus stay free, which
    // ends the probing below.
    if ((idCount_ + 1) * 2 > ids_.size()) {
        std::vector<Slot> old(ids_.size() * 2);
        old.swap(ids_);
        idCount_ = 0;
        for (const Slot& s : old)
            if (s.id != 0) IdSlot(s.key) = s.id;
    }
    auto h = reinterpret_cast<uintptr_t>(key.object) * 0x9E3779B97F4A7C15ull ^
             reinterpret_cast<uintptr_t>(reinterpret_cast<const void*>(key.fn));
    size_t mask = ids_.size() - 1;
    for (size_t i = (h >> 17) & mask;; i = (i + 1) & mask) {
        Slot& s = ids_[i];
        if (s.id == 0) {
            s.key = key;
            ++idCount_;
            return s.id;
        }
        if (s.key == key) return s.id;
    }
}

int32_t Writer::LibraryId() {
    if (libraryId_ == 0) {
        libraryId_ = NextId();
        Byte(static_cast<uint8_t>(RecordType::BinaryLibrary));
        Int32(libraryId_);
        LengthPrefixed(libraryName_);
    }
    return libraryId_;
}

void Writer::LengthPrefixed(std::string_view s) {
    // 7 bits a byte, low group first, high bit set while more follow.
    uint32_t n = static_cast<uint32_t>(s.size());
    // 300 becomes 0xAC 0x02: the low seven bits with the high bit set, then 300 >> 7 = 2.
    while (n >= 0x80) {
        Byte(static_cast<uint8_t>(n | 0x80));
        n >>= 7;
    }
    Byte(static_cast<uint8_t>(n));
    Raw(s.data(), s.size());
}

// Classes are told apart by the address of their layout, so a layout must stay in place during a
// Write; an equal copy gets its own full record.
void Writer::BeginClass(const ClassLayout& cls, int32_t id) {
    if (&cls != lastClass_) {
        auto known = classIds_.find(&cls);
        if (known != classIds_.end()) {
            lastClass_ = &cls;
            lastClassId_ = known->second;
        }
    }
    if (&cls == lastClass_) {
        Byte(static_cast<uint8_t>(RecordType::ClassWithId));
        Int32(id);
        Int32(lastClassId_);
        return;
    }
    // The library record comes before the class record that first needs it.
    int32_t library = 0;
    // A platform class can still declare a member of a game class, whose type entry below names
    // the library.
    bool needsLibrary = !cls.system;
    for (const auto& m : cls.members)
        if (m.type == BinaryType::Class && m.inGameLibrary) needsLibrary = true;
    if (needsLibrary) library = LibraryId();
    classIds_.emplace(&cls, id);

    Byte(static_cast<uint8_t>(cls.system ? RecordType::SystemClassWithMembersAndTypes
                                         : RecordType::ClassWithMembersAndTypes));
    Int32(id);
    LengthPrefixed(cls.name);
    Int32(static_cast<int32_t>(cls.members.size()));
    for (const auto& m : cls.members) LengthPrefixed(m.name);
    for (const auto& m : cls.members) Byte(static_cast<uint8_t>(m.type));
    for (const auto& m : cls.members) {
        switch (m.type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: Byte(static_cast<uint8_t>(m.primitive)); break;
            case BinaryType::SystemClass: LengthPrefixed(m.className); break;
            case BinaryType::Class:
                LengthPrefixed(m.className);
                Int32(m.inGameLibrary ? library : 0);
                break;
            default: break;
        }
    }
    if (!cls.system) Int32(library);
}

// The caller must follow with exactly length elements and then EndArray; nulls left pending would
// otherwise spill into the next array.
void Writer::BeginClassArray(int32_t id, std::string_view elementClass, bool inGameLibrary, int32_t length) {
    int32_t library = inGameLibrary ? LibraryId() : 0;
    Byte(static_cast<uint8_t>(RecordType::BinaryArray));
    Int32(id);
    Byte(0);  // single
    Int32(1);  // rank
    Int32(length);
    Byte(static_cast<uint8_t>(BinaryType::Class));
    LengthPrefixed(elementClass);
    Int32(library);
}

// One null takes 1 byte, 2 to 255 take 2, and from 256 on 5, as the count no longer fits a byte.
void Writer::FlushNulls() {
    if (pendingNulls_ == 0) return;
    if (pendingNulls_ == 1) {
        Byte(static_cast<uint8_t>(RecordType::ObjectNull));
    } else if (pendingNulls_ < 256) {
        Byte(static_cast<uint8_t>(RecordType::ObjectNullMultiple256));
        Byte(static_cast<uint8_t>(pendingNulls_));
    } else {
        Byte(static_cast<uint8_t>(RecordType::ObjectNullMultiple));
        Int32(pendingNulls_);
    }
    pendingNulls_ = 0;
}

int32_t Writer::String(std::string_view utf8) {
    int32_t id = NextId();
    Byte(static_cast<uint8_t>(RecordType::BinaryObjectString));
    Int32(id);
    LengthPrefixed(utf8);
    return id;
}

// The negated id uses up the counter too: if 7 is next, the object is -7 and the next id 8. Later
// values of the class then name -7 as their class record.
void Writer::Enum(const ClassLayout& cls, int32_t value) {
    int32_t id = -NextId();
    BeginClass(cls, id);
    Int32(value);
}

void Writer::TypedDateTime(int64_t ticks, int kind) {
    Byte(static_cast<uint8_t>(RecordType::MemberPrimitiveTyped));
    Byte(static_cast<uint8_t>(PrimitiveType::DateTime));
    DateTime(ticks, kind);
}

void Writer::Reference(const void* object, ObjectFn fn) {
    int32_t& id = IdSlot(Key{object, fn});
    if (id == 0) {
        id = NextId();
        // Queued on first sight only, so a shared object is written once and cycles end.
        queue_.push_back({object, fn, id});
    }
    int32_t known = id;
    Byte(static_cast<uint8_t>(RecordType::MemberReference));
    Int32(known);
}

}  // namespace progress::nrbf
