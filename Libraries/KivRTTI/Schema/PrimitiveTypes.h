#pragma once
// The primitive records and "char*", the type of every text field (a pointer
// to a terminated 8-bit string). Schemas name them in their field tables.
#include "KivRTTI/Schema/TypeInfo.h"

namespace Kiv::RTTI {

extern TypeInfo gTypeChar;
extern TypeInfo gTypeSignedChar;
extern TypeInfo gTypeUnsignedChar;
extern TypeInfo gTypeShort;
extern TypeInfo gTypeUnsignedShort;
extern TypeInfo gTypeInt;
extern TypeInfo gTypeUnsignedInt;
extern TypeInfo gTypeFloat;
extern TypeInfo gTypeDouble;
extern TypeInfo gTypeBool;
extern TypeInfo gTypeCharPointer;

// Registers the records above once; later calls do nothing. Called last by
// the start-up registration (StartupTypes.h).
void registerPrimitiveTypes();

} // namespace Kiv::RTTI
