#include "Platform/Foundation/UserDefaults.h"

namespace Kiv::Platform {

NSUserDefaults& NSUserDefaults::standardUserDefaults()
{
    static NSUserDefaults defaults;
    return defaults;
}

bool NSUserDefaults::boolForKey(const char* key, bool fallback) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mValues.find(key ? key : "");
    return found == mValues.end() ? fallback : found->second == "1";
}

void NSUserDefaults::setString(const char* key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mValues[key ? key : ""] = value;
}

bool NSUserDefaults::stringForKey(const char* key, std::string& value) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mValues.find(key ? key : "");
    if (found == mValues.end())
        return false;
    value = found->second;
    return true;
}

bool NSUserDefaults::hasKey(const char* key) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mValues.count(key ? key : "") != 0;
}

void NSUserDefaults::removeObjectForKey(const char* key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mValues.erase(key ? key : "");
}

void NSUserDefaults::reset()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mValues.clear();
}

} // namespace Kiv::Platform
