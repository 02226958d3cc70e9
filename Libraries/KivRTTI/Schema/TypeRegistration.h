#pragma once
// The registration steps of schema types. Each is called once per record, by
// the schema's start-up registration; the records and tables are static data.
#include "KivRTTI/Schema/TypeInfo.h"

namespace Kiv::RTTI {

// The three records of every struct type of the data: the struct ("Name"),
// one pointer to it ("Name*") and a null-terminated list of pointers to it
// ("Name**").
struct StructType {
    TypeInfo value;
    TypeInfo pointer;
    TypeInfo list;
};

// Registers the struct with its field table, then its pointer and list types.
void registerStructType(StructType& type, const char* name, uint32_t size, uint32_t alignment,
                        const TypeField* fields, const uint32_t* fieldCount);

// A nameless enumeration, 4 bytes wide and 4-aligned.
void registerEnumType(TypeInfo& type, const EnumEntry* values, const uint32_t* valueCount);

// A nameless primitive of the given sub-kind.
void registerPrimitiveType(TypeInfo& type, uint32_t subKind, uint32_t size, uint32_t alignment);

// A pointer (8 bytes, 8-aligned) under `name`.
void registerPointerType(TypeInfo& type, const char* name, const TypeInfo& pointee);

} // namespace Kiv::RTTI
