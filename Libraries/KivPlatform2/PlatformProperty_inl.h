#pragma once
// Member access of property trees: the one failure line a setter or a
// creating lookup writes when it cannot obtain its member (names only,
// never values).
#include "KivBase/Log/Log.h"

namespace Kiv::Platform::PropertyDetail {

inline void logMemberFailure(const char* name, bool create)
{
    Kiv::Base::logMessage(Kiv::Base::kLogError, __FILE__, __LINE__, "Failed to get struct property. Name: %s, Create Flag %s",
                          name ? name : "", create ? "true" : "false");
}

} // namespace Kiv::Platform::PropertyDetail
