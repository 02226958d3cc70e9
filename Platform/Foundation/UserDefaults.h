#pragma once
// The user's settings store of the platform on the headless host: named
// values kept for the run (nothing reaches the disk). Main thread, or the
// frame thread while the main thread waits for it.
#include <map>
#include <string>

namespace Kiv::Platform {

class NSUserDefaults {
public:
    static NSUserDefaults& standardUserDefaults();

    void setBool(const char* key, bool value) { mValues[key ? key : ""] = value ? "1" : "0"; }
    // The fallback when the key is not set.
    bool boolForKey(const char* key, bool fallback) const;
    bool hasKey(const char* key) const { return mValues.count(key ? key : "") != 0; }
    void removeObjectForKey(const char* key) { mValues.erase(key ? key : ""); }
    // Empties the store.
    void reset() { mValues.clear(); }

private:
    std::map<std::string, std::string> mValues;
};

} // namespace Kiv::Platform
