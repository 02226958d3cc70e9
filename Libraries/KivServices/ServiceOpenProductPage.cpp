/*
 * Hands a web address to UIApplication, and turns a product page request into at most a log line.
 */
#include "KivServices/ServiceOpenProductPage.h"

#include "KivBase/Log/Log.h"
#include "Platform/UIKit/UIApplication.h"

namespace Kiv::Services {

void serviceOpenProductPage(const Kiv::Base::String& productId)
{
    if (productId.empty())
        Kiv::Base::logMessage(Kiv::Base::kLogWarning, "Libraries/KivServices/ServiceOpenProductPage", 65,
                              "[serviceOpenProductPage] Tried to open a page for an empty product id");
}

void serviceOpenURL(const char* url)
{
    // The null test must stand first, since the second one reads url[0].
    if (!url || !url[0])
        return;
    Kiv::Platform::UIApplication::sharedApplication().openURL(url);
}

} // namespace Kiv::Services
