#pragma once
// Layout records of the plain record types that data files hold: size,
// alignment, fields with their offsets and types, enumeration values. Every
// record is static data, registered once at start-up into one process-wide
// list and stamped with the lookup2 hash of its name; blobs name the type of
// each symbol by that hash.
#include <cstdint>

namespace Kiv::RTTI {

enum TypeKind : uint32_t {
    kTypePrimitive = 0,
    kTypeStruct = 1,
    kTypeEnum = 2,
    kTypePointer = 3,
};

// Sub-kind of a primitive record (bits 21-31 of its word).
enum PrimitiveKind : uint32_t {
    kPrimitiveChar = 0, // also signed char
    kPrimitiveUnsignedChar = 1,
    kPrimitiveShort = 2,
    kPrimitiveUnsignedShort = 3,
    kPrimitiveInt = 4,
    kPrimitiveUnsignedInt = 5,
    kPrimitiveFloat = 6,
    kPrimitiveDouble = 7,
    kPrimitiveBool = 8,
};

// Hash every primitive and enumeration record carries: that of the empty name.
constexpr uint32_t kEmptyNameHash = 0x3df641a9u;

struct TypeField;
struct EnumEntry;

struct TypeInfo {
    // kind in bits 0-2, size in 3-16, alignment in 17-20, primitive sub-kind in 21-31
    uint32_t word;
    uint32_t nameHash;
    TypeInfo* next;
    // struct: first TypeField; enumeration: first EnumEntry; pointer: the
    // pointee's record; primitive: null
    const void* detail;
    // struct and enumeration: number of table entries; otherwise null
    const uint32_t* count;

    uint32_t kind() const { return word & 7u; }
    uint32_t size() const { return (word >> 3) & 0x3fffu; }
    uint32_t alignment() const { return (word >> 17) & 0xfu; }
    uint32_t subKind() const { return word >> 21; }

    // The record itself when it describes a pointer, else null (also for null).
    static const TypeInfo* asPointer(const TypeInfo* record);

    // Typed views of `detail` and `count`; null or 0 for the other kinds.
    const TypeInfo* pointee() const;
    const TypeField* fields() const;
    const EnumEntry* enumEntries() const;
    uint32_t entryCount() const;
};

// One entry of a struct's field table, in declaration order.
struct TypeField {
    uint32_t reserved;
    uint16_t offset;
    uint16_t reserved2;
    const TypeInfo* type;
};

// One entry of an enumeration's value table.
struct EnumEntry {
    uint32_t reserved;
    uint32_t value;
};

// Packs kind, size and alignment into `word` (sub-kind bits cleared), hashes
// `name` (null counts as empty) and appends the record to the list. Leaves
// `detail` and `count` for the caller. A size above 16,383 or an alignment
// above 15 does not fit the word: it is logged and packed cut down.
TypeInfo* registerType(TypeInfo* record, uint32_t kind, const char* name, uint32_t size, uint32_t alignment);

// First registered record whose name hash is `nameHash`, or null.
const TypeInfo* findType(uint32_t nameHash);

// Head of the registration list (walk it through `next`); null when empty.
const TypeInfo* firstType();

} // namespace Kiv::RTTI
