#pragma once
// Bounded copy and append for fixed character fields. The size is the field's
// full size including the terminator. Results: 0 whole, -1 bad arguments,
// -2 truncated. The field is always left terminated when anything is written;
// the bytes behind the copied text are zero-filled.
#include <cstdint>

namespace Kiv::Base {

int strCopy(char* dest, uint32_t destSize, const char* src);
int strAppend(char* dest, uint32_t destSize, const char* src);

} // namespace Kiv::Base
