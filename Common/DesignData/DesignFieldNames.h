#pragma once
// The names of the record fields that definitions sources set, per record
// type: each name stands for an offset of the type's layout constants
// (DesignRecord.h, ArenaRecords.h, EngineRecordLayout.h and the readers'
// own layouts), so the code that reads a record and the sources that write
// it share one offset. A name with a count greater than one is a run of
// fields `stride` bytes apart, written Name[0] to Name[count - 1]. A name
// may give the type its readers read, where the registered layout has a
// field of another type at that offset.
#include <cstdint>
#include <string_view>

namespace Kiv::RTTI {
struct TypeInfo;
}

namespace Kiv::Solvane {

struct FieldName {
    const char* mpName;
    uint32_t mOffset;
    uint32_t mCount = 1;
    uint32_t mStride = 0;
    // The type the game reads the field as where it is not the registered
    // field that starts at the offset; null: the registered one.
    const Kiv::RTTI::TypeInfo* mpType = nullptr;
};

struct RecordFieldNames {
    const char* mpTypeName;
    const FieldName* mpFields;
    uint32_t mFieldCount;

    // The field named `name` (without an index), or null.
    const FieldName* find(std::string_view name) const;
};

// The named fields of the record type registered as `typeName`, or null.
const RecordFieldNames* findFieldNames(std::string_view typeName);
// The same by the lookup2 hash of the type's name.
const RecordFieldNames* findFieldNamesByHash(uint32_t typeNameHash);

// Every table, for the checks of the tables themselves.
const RecordFieldNames* allFieldNames(uint32_t& count);

// The registered field that starts at `offset` of the record: a field of
// the record or, inside a record embedded by value, the innermost field
// that starts there (an embedded record's first field stands for it). Null
// when no field starts there.
const Kiv::RTTI::TypeInfo* fieldTypeAt(const Kiv::RTTI::TypeInfo& record, uint32_t offset);
// Only the record's own field that starts at `offset` (an embedded record
// stays itself), or null.
const Kiv::RTTI::TypeInfo* ownFieldTypeAt(const Kiv::RTTI::TypeInfo& record, uint32_t offset);

} // namespace Kiv::Solvane
