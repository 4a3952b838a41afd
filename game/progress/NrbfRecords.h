#pragma once
// Record and type codes of the binary object-graph format (MS-NRBF) that the
// save file uses, shared by the writer and the reader.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace progress::nrbf {

enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// Size in bytes of a fixed-size primitive, 0 for the ones this format does not
// store with a fixed size (Char, Decimal, String, Null).
constexpr int PrimitiveSize(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte: return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: return 4;
        case PrimitiveType::Double:
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime: return 8;
        default: return 0;
    }
}

// A member as a class record declares it.
struct MemberDecl {
    std::string name;
    BinaryType type = BinaryType::Primitive;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive and PrimitiveArray
    std::string className;                          // SystemClass and Class
    bool inGameLibrary = true;                      // Class: library of the game, else none
};

// A class as the writer describes it: its full name, whether it belongs to the
// platform's own library (no library record) and its members in stream order.
struct ClassLayout {
    std::string name;
    bool system = false;
    std::vector<MemberDecl> members;
};

// Every failure of the stream layer; the message names what was wrong and where.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// DateTime as the format stores it: ticks in the low 62 bits, the kind above.
constexpr uint64_t PackDateTime(int64_t ticks, int kind) {
    return (static_cast<uint64_t>(ticks) & 0x3FFF'FFFF'FFFF'FFFFull) | (static_cast<uint64_t>(kind & 3) << 62);
}
constexpr int64_t DateTimeTicks(uint64_t raw) { return static_cast<int64_t>(raw & 0x3FFF'FFFF'FFFF'FFFFull); }
constexpr int DateTimeKindOf(uint64_t raw) { return static_cast<int>(raw >> 62); }

}  // namespace progress::nrbf
