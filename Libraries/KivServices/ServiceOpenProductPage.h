#pragma once
// Opening a product page and opening a web address. Frame thread.
#include "KivBase/Strings/String.h"

namespace Kiv::Services {

// An empty id logs a Warning; a product page has nothing to show on this
// platform, so a non-empty id does nothing more.
void serviceOpenProductPage(const Kiv::Base::String& productId);
// Asks the system to open the address (UTF-8); null or empty opens nothing.
void serviceOpenURL(const char* url);

} // namespace Kiv::Services
