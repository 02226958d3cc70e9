#pragma once
// The user's settings store of the platform on the headless host: named
// values kept in one JSON object, defaults.json under the device root
// (HostProfile::deviceRoot), so they outlive the process as on a phone.
// Every change writes the whole file atomically; synchronize reads it again
// (another process may have changed it). A file that is not a JSON object
// reads as empty, with one warning naming the file, and is rewritten at the
// next change. Only booleans, numbers and texts are kept; unsigned 64-bit
// numbers are stored exactly. Any thread.
#include <cstdint>
#include <mutex>
#include <string>

#include <rapidjson/document.h>

namespace Kiv::Platform {

class NSUserDefaults {
public:
    static NSUserDefaults& standardUserDefaults();

    NSUserDefaults();
    NSUserDefaults(const NSUserDefaults&) = delete;
    NSUserDefaults& operator=(const NSUserDefaults&) = delete;

    void setBool(const char* key, bool value);
    // The fallback when the key is not set; a stored number answers whether
    // it is not zero.
    bool boolForKey(const char* key, bool fallback);

    // An NSNumber of the value under the key.
    void setUnsignedLongLong(const char* key, uint64_t value);
    // The stored object's unsigned 64-bit value: a number as it converts
    // (negative as 0, a fraction cut off, beyond the range the largest
    // value), a boolean as 0 or 1. False, out untouched, when nothing is
    // stored under the key or the object is a text.
    bool unsignedLongLongForKey(const char* key, uint64_t& out);

    // A text, kept as it is; one that is not UTF-8 is refused (Warning).
    void setString(const char* key, const std::string& value);
    // False, `value` untouched, when no text is stored under the key.
    bool stringForKey(const char* key, std::string& value);

    // Some object is stored under the key.
    bool hasKey(const char* key);
    void removeObjectForKey(const char* key);

    // Reads the file again; what it holds replaces the values in memory.
    // False when the file is missing or unreadable (the store is empty then).
    bool synchronize();

    // The file this store keeps its values in; empty when the host has no
    // device root.
    static std::string filePath();

    // Empties the store and removes its file (tests: a fresh device).
    void reset();

private:
    void clearLocked();
    void loadLocked();
    void ensureLoadedLocked();
    void setLocked(const char* key, rapidjson::Value& value);
    void writeLocked();
    const rapidjson::Value* findLocked(const char* key);

    std::mutex mMutex;
    rapidjson::Document mValues;
    // The device root the values were read from; a new root reads again.
    std::string mLoadedPath;
    bool mbLoaded = false;
};

} // namespace Kiv::Platform
