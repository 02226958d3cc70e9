#include "KivBase/Strings/String.h"

namespace Kiv::Base {

// Constant-initialised, so it is ready before any static initialiser runs.
constinit const String emptyString{};

} // namespace Kiv::Base
