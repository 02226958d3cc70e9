#pragma once
// The game's design-data types in the engine's type registry: one record
// type (with its pointer and list types) per kind of design record, and the
// nameless enumerations their fields use. Definition blobs bind their
// symbols to these types by name hash; readers find a record's type beside
// it in the definition pools. The layouts are listed in DesignTypes.def.
#include "KivRTTI/Schema/TypeRegistration.h"

#include <cstdint>

namespace Kiv::Solvane::DesignTypes {

#define DESIGN_RECORD(name, ...) extern Kiv::RTTI::StructType g##name;
#define DESIGN_ENUM(name, values) extern Kiv::RTTI::TypeInfo g##name;
#include "Common/DesignData/DesignTypes.def"
#undef DESIGN_RECORD
#undef DESIGN_ENUM

constexpr uint32_t kRecordTypeCount = 144;
constexpr uint32_t kEnumCount = 78;
// Records register with their pointer and list types.
constexpr uint32_t kRegistrationCount = kRecordTypeCount * 3 + kEnumCount;

// Registers every type above once, in the order of DesignTypes.def; later
// calls do nothing. Called by the start-up registration (StartupTypes.h).
void registerAll();

} // namespace Kiv::Solvane::DesignTypes
