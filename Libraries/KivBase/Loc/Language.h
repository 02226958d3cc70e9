#pragma once
// The supported languages: index, code and table file name; the choice of a
// language from the device's preferred languages; the current language.
#include <cstdint>

namespace Kiv::Base {

constexpr int32_t kLanguageCount = 16;
constexpr int32_t kLanguageEnglish = 1; // the default language

// The index chosen from blank-separated language codes ("en-US fr-FR"): the
// first code that begins with a supported code decides ("zh-Hant", "zh-HK"
// and "zh-TW" all give 15). Null, or no code matching: 1. At most 255
// characters are read.
int32_t languageFromCodes(const char* codes);
// "en" for an index outside 0..15.
const char* languageCode(int32_t index);
// The table file name ("english.strings"); null outside 0..15.
const char* languageFileName(int32_t index);

void setLanguage(int32_t index);
int32_t getLanguage();

} // namespace Kiv::Base
