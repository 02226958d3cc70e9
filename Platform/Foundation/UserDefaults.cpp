#include "Platform/Foundation/UserDefaults.h"

namespace Kiv::Platform {

NSUserDefaults& NSUserDefaults::standardUserDefaults()
{
    static NSUserDefaults defaults;
    return defaults;
}

bool NSUserDefaults::boolForKey(const char* key, bool fallback) const
{
    const auto found = mValues.find(key ? key : "");
    return found == mValues.end() ? fallback : found->second == "1";
}

} // namespace Kiv::Platform
