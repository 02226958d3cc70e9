#pragma once
// What the fuzz targets share: a silent log (the readers warn about every bad
// input, and printing millions of warnings would be most of the work), and
// the fixed names the pack target probes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Fuzz {

// Replaces the log sink with one that drops every message.
void quietLogs();

// URLs under "pack://" whose hashed names share their first two characters,
// so one pack file can hold all of them. Always the same list.
const std::vector<std::string>& packProbeUrls();

// The font file the font-document target serves under this URL's hashed
// name (a document naming a face by that name finds it), read from the
// system's copy of DejaVuSans.
constexpr const char* kFontFaceUrl = "build://Fonts/DejaVuSans.ttf";
constexpr const char* kFontFacePath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The input as a string (for the writers and the text readers).
inline std::string asString(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace Kiv::Fuzz
