#pragma once
// The device identifier the sign-in steps send: the device record's install
// identifier, or its advertising identifier when that is empty.
#include "KivBase/Strings/String.h"

namespace Kiv::Platform {

Kiv::Base::String deviceIdentifier();

} // namespace Kiv::Platform
