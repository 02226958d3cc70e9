#include "KivBase/Strings/String.h"

namespace Kiv::Base {

// Constant-initialised, so it is ready before any static initialiser runs.
// clang 14 cannot evaluate libstdc++ 12's string constructor at compile time
// (the fuzz build); there it is an ordinary static, which no static
// initialiser reads.
#if defined(__clang__)
const String emptyString{};
#else
constinit const String emptyString{};
#endif

} // namespace Kiv::Base
