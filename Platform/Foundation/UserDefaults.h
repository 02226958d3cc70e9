#pragma once
// The user's settings store of the platform on the headless host: named
// values kept for the run (nothing reaches the disk). Main thread, or the
// frame thread while the main thread waits for it; the platform's service
// helpers may read and write their own keys from their worker threads.
#include <map>
#include <mutex>
#include <string>

namespace Kiv::Platform {

class NSUserDefaults {
public:
    static NSUserDefaults& standardUserDefaults();

    void setBool(const char* key, bool value) { setString(key, value ? "1" : "0"); }
    // The fallback when the key is not set.
    bool boolForKey(const char* key, bool fallback) const;
    // Bytes kept as they are (archived objects).
    void setString(const char* key, const std::string& value);
    // False (and `value` untouched) when the key is not set.
    bool stringForKey(const char* key, std::string& value) const;
    bool hasKey(const char* key) const;
    void removeObjectForKey(const char* key);
    // Empties the store.
    void reset();

private:
    mutable std::mutex mMutex;
    std::map<std::string, std::string> mValues;
};

} // namespace Kiv::Platform
