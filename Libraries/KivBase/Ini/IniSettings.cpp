/*
 * Puts the file path first in each call and hands the work to IniFile, which takes the path last
 * or, for putFloat, just before the value. The string readers go through a stack buffer and turn
 * it into a String; getInt64 builds on getString and scans the text itself. The writers pass on
 * IniFile's success flag. Nothing is kept between calls, so no set-up or order is needed here.
 */
#include "KivBase/Ini/IniSettings.h"

#include "KivBase/Ini/IniFile.h"

#include <cstdio>
#include <cstdlib>

namespace Kiv::Base::IniSettings {

namespace {

// Holds the longest int64_t text, "-9223372036854775808": 20 characters and the terminator.
constexpr int32_t kNumberSize = 64;

} // namespace

bool getBool(const char* path, const char* section, const char* key, bool defaultValue)
{
    return IniFile::getBool(section, key, defaultValue, path);
}

int64_t getLong(const char* path, const char* section, const char* key, int64_t defaultValue)
{
    return IniFile::getLong(section, key, defaultValue, path);
}

float getFloat(const char* path, const char* section, const char* key, float defaultValue)
{
    return IniFile::getFloat(section, key, defaultValue, path);
}

uint32_t getStringInto(const char* path, const char* section, const char* key, char* out, int32_t size,
                       const char* defaultValue)
{
    return IniFile::getString(section, key, defaultValue, out, size, path);
}

String getString(const char* path, const char* section, const char* key, const char* defaultValue)
{
    char buffer[kValueBufferSize];
    const uint32_t length = IniFile::getString(section, key, defaultValue, buffer, kValueBufferSize, path);
    return String(buffer, length);
}

String getSectionName(const char* path, int32_t index)
{
    char buffer[kValueBufferSize];
    const uint32_t length = IniFile::getSection(index, buffer, kValueBufferSize, path);
    return String(buffer, length);
}

int64_t getInt64(const char* path, const char* section, const char* key, int64_t defaultValue)
{
    const String text = getString(path, section, key, emptyString.c_str());
    if (text.empty())
        return defaultValue;
    // What "%lld" scans, with overflow clamped rather than undefined.
    char* end = nullptr;
    // Leading digits count and the rest is dropped: "12abc" gives 12. With "abc" `end` stays at
    // the start and the result is 0, not the default. A text of twenty nines gives the largest
    // int64_t.
    const long long value = std::strtoll(text.c_str(), &end, 10);
    return end == text.c_str() ? 0 : value;
}

bool putString(const char* path, const char* section, const char* key, const char* value)
{
    return IniFile::putString(section, key, value, path);
}

bool putFloat(const char* path, const char* section, const char* key, float value)
{
    return IniFile::putFloat(section, key, path, value);
}

bool putInt(const char* path, const char* section, const char* key, int32_t value)
{
    return IniFile::putLong(section, key, static_cast<int64_t>(value), path);
}

bool putUnsigned(const char* path, const char* section, const char* key, uint32_t value)
{
    // The widening fills with zero bits, so 4294967295 is written as that number and not as -1.
    return IniFile::putLong(section, key, static_cast<int64_t>(static_cast<uint64_t>(value)), path);
}

bool putInt64(const char* path, const char* section, const char* key, int64_t value)
{
    char text[kNumberSize];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    return IniFile::putString(section, key, text, path);
}

} // namespace Kiv::Base::IniSettings
