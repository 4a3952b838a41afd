#pragma once
// Writes one object graph in the platform serializer's exact byte layout:
// one id counter from 1 (the root), ids given when an object is first met,
// referenced objects written first in, first out after the object that met
// them, a class's member list written with its first object only.
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "progress/NrbfRecords.h"

namespace progress::nrbf {

static_assert(std::endian::native == std::endian::little, "the stream is little-endian");

class Writer {
public:
    // Writes one object record (its class record and member values) under id.
    using ObjectFn = void (*)(Writer& w, const void* object, int32_t id);

    // libraryName: the library record of the game's classes.
    explicit Writer(std::string libraryName);

    // Writes the whole graph below root and returns the bytes.
    std::vector<uint8_t> Write(const void* root, ObjectFn writeRoot);

    // --- inside an ObjectFn ---
    // Starts an object of cls: the full class record the first time, ClassWithId later.
    void BeginClass(const ClassLayout& cls, int32_t id);
    // An array of class elements (BinaryArray, single, rank 1).
    void BeginClassArray(int32_t id, std::string_view elementClass, bool inGameLibrary, int32_t length);
    // Elements of the current array; runs of nulls are joined.
    void ElementNull() { ++pendingNulls_; }
    void ElementReference(const void* object, ObjectFn fn) {
        FlushNulls();
        Reference(object, fn);
    }
    void EndArray() { FlushNulls(); }

    // Member values, in the order the class declares them.
    void Bool(bool v) { Byte(v ? 1 : 0); }
    void Int32(int32_t v) { Raw(&v, 4); }
    void Int64(int64_t v) { Raw(&v, 8); }
    void Single(float v) { Raw(&v, 4); }
    void Double(double v) { Raw(&v, 8); }
    void DateTime(int64_t ticks, int kind) {
        uint64_t raw = PackDateTime(ticks, kind);
        Raw(&raw, 8);
    }
    void TimeSpan(int64_t ticks) { Int64(ticks); }
    // A string member: a string record with a new id each time; the id.
    int32_t String(std::string_view utf8);
    // A member that refers to an object already written, by its id (the
    // platform's writer shares one string object this way).
    void ReferenceTo(int32_t id) {
        Byte(static_cast<uint8_t>(RecordType::MemberReference));
        Int32(id);
    }
    // An enumeration member: an inline object of the enumeration's class with
    // the negated next id and its one Int32 member.
    void Enum(const ClassLayout& cls, int32_t value);
    void Null() { Byte(static_cast<uint8_t>(RecordType::ObjectNull)); }
    // A date member declared as a class (an optional date): the value with its type.
    void TypedDateTime(int64_t ticks, int kind);
    // An object member: a reference; the object is written later unless it
    // already has an id. object and fn together name the object.
    void Reference(const void* object, ObjectFn fn);

private:
    struct Pending {
        const void* object;
        ObjectFn fn;
        int32_t id;
    };
    int32_t NextId() { return nextId_++; }
    int32_t LibraryId();
    // out_ grows in large steps; used_ bytes of it are written.
    void Grow(size_t n);
    void Byte(uint8_t b) {
        if (used_ == out_.size()) Grow(1);
        out_[used_++] = b;
    }
    void Raw(const void* p, size_t n) {
        if (out_.size() - used_ < n) Grow(n);
        std::memcpy(out_.data() + used_, p, n);
        used_ += n;
    }
    void LengthPrefixed(std::string_view s);
    void FlushNulls();

    std::string libraryName_;
    std::vector<uint8_t> out_;
    size_t used_ = 0;
    int32_t nextId_ = 1;
    int32_t libraryId_ = 0;
    std::unordered_map<const ClassLayout*, int32_t> classIds_;
    const ClassLayout* lastClass_ = nullptr;  // most objects follow one of their own class
    int32_t lastClassId_ = 0;
    // An object is known by its address and the function that writes it, so a
    // container and its first element can never be taken for each other.
    struct Key {
        const void* object;
        ObjectFn fn;
        bool operator==(const Key&) const = default;
    };
    // Ids of the objects met so far: an open-addressing table (a power of two
    // in size, at most half full), as a save meets a thousand objects or so.
    struct Slot {
        Key key{nullptr, nullptr};
        int32_t id = 0;
    };
    // The id slot of key: 0 when the key is new, for the caller to fill.
    int32_t& IdSlot(const Key& key);
    std::vector<Slot> ids_;
    size_t idCount_ = 0;
    std::deque<Pending> queue_;
    int32_t pendingNulls_ = 0;
};

}  // namespace progress::nrbf
