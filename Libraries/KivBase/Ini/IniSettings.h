#pragma once
// The engine's doorway to INI settings files (see IniFile.h): path first,
// section and key as C texts or as Strings.
#include "KivBase/Strings/String.h"

#include <cstdint>

namespace Kiv::Base::IniSettings {

// Strings read through these wrappers hold at most this many bytes less one.
constexpr int32_t kValueBufferSize = 4096;

bool getBool(const char* path, const char* section, const char* key, bool defaultValue);
int64_t getLong(const char* path, const char* section, const char* key, int64_t defaultValue);
float getFloat(const char* path, const char* section, const char* key, float defaultValue);
// Forwards to IniFile::getString; returns the length placed in `out`.
uint32_t getStringInto(const char* path, const char* section, const char* key, char* out, int32_t size,
                       const char* defaultValue);
String getString(const char* path, const char* section, const char* key, const char* defaultValue);
// The section name at the index (empty when there is none).
String getSectionName(const char* path, int32_t index);
// The value scanned with "%lld"; the default when missing or empty, 0 when
// it does not scan.
int64_t getInt64(const char* path, const char* section, const char* key, int64_t defaultValue);

// True on success.
bool putString(const char* path, const char* section, const char* key, const char* value);
bool putFloat(const char* path, const char* section, const char* key, float value);
bool putInt(const char* path, const char* section, const char* key, int32_t value);
bool putUnsigned(const char* path, const char* section, const char* key, uint32_t value);
// The "%lld" text.
bool putInt64(const char* path, const char* section, const char* key, int64_t value);

// The same with Strings.
inline bool getBool(const String& path, const String& section, const String& key, bool defaultValue)
{
    return getBool(path.c_str(), section.c_str(), key.c_str(), defaultValue);
}
inline int64_t getLong(const String& path, const String& section, const String& key, int64_t defaultValue)
{
    return getLong(path.c_str(), section.c_str(), key.c_str(), defaultValue);
}
inline float getFloat(const String& path, const String& section, const String& key, float defaultValue)
{
    return getFloat(path.c_str(), section.c_str(), key.c_str(), defaultValue);
}
inline uint32_t getStringInto(const String& path, const String& section, const String& key, char* out, int32_t size,
                              const String& defaultValue)
{
    return getStringInto(path.c_str(), section.c_str(), key.c_str(), out, size, defaultValue.c_str());
}
inline String getString(const String& path, const String& section, const String& key, const String& defaultValue)
{
    return getString(path.c_str(), section.c_str(), key.c_str(), defaultValue.c_str());
}
inline String getSectionName(const String& path, int32_t index)
{
    return getSectionName(path.c_str(), index);
}
inline int64_t getInt64(const String& path, const String& section, const String& key, int64_t defaultValue)
{
    return getInt64(path.c_str(), section.c_str(), key.c_str(), defaultValue);
}
inline bool putString(const String& path, const String& section, const String& key, const String& value)
{
    return putString(path.c_str(), section.c_str(), key.c_str(), value.c_str());
}
inline bool putFloat(const String& path, const String& section, const String& key, float value)
{
    return putFloat(path.c_str(), section.c_str(), key.c_str(), value);
}
inline bool putInt(const String& path, const String& section, const String& key, int32_t value)
{
    return putInt(path.c_str(), section.c_str(), key.c_str(), value);
}
inline bool putUnsigned(const String& path, const String& section, const String& key, uint32_t value)
{
    return putUnsigned(path.c_str(), section.c_str(), key.c_str(), value);
}
inline bool putInt64(const String& path, const String& section, const String& key, int64_t value)
{
    return putInt64(path.c_str(), section.c_str(), key.c_str(), value);
}

} // namespace Kiv::Base::IniSettings
