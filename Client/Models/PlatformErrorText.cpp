/*
 * Picks a localised text for two exact error names and otherwise returns the caller's fallback.
 */
#include "Client/Models/PlatformErrorText.h"

#include "KivBase/Loc/Localization.h"

#include <cstring>

namespace Kiv::Solvane {

Kiv::Base::WString platformErrorText(const char* errorName, const Kiv::Base::WString& fallback)
{
    // The null test must come first, because strcmp needs a valid string.
    if (errorName && std::strcmp(errorName, "maintenance") == 0)
        return Kiv::Base::getLocalizedText(kPlatformMaintenanceText);
    if (errorName && std::strcmp(errorName, "forbidden") == 0)
        return Kiv::Base::getLocalizedText(kPlatformForbiddenText);
    return fallback;
}

} // namespace Kiv::Solvane
