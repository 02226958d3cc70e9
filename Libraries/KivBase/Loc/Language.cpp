/*
 * Picks one of the supported languages from a list of codes and keeps the current one as an index.
 * Rows of one table give the code and file name for an index; a second table maps code prefixes to
 * the same indices. languageFromCodes only returns its choice: a caller must pass it to
 * setLanguage for getLanguage to report it.
 */
#include "KivBase/Loc/Language.h"

#include "KivBase/Strings/BoundedCopy.h"

#include <cstring>

namespace Kiv::Base {

namespace {

struct LanguageEntry {
    const char* code;
    const char* fileName;
};

// The row number is the language index. Moving a row means changing kLanguageEnglish and the
// numbers in kCodePrefixes to match.
constexpr LanguageEntry kLanguages[kLanguageCount] = {
    {"ar", "localization_ar.strings"},
    {"en", "english.strings"},
    {"de", "localization_de.strings"},
    {"es", "localization_es.strings"},
    {"fr", "localization_fr.strings"},
    {"id", "localization_id.strings"},
    {"it", "localization_it.strings"},
    {"ja", "localization_ja.strings"},
    {"ko", "localization_ko.strings"},
    {"nl", "localization_nl.strings"},
    {"pt", "localization_pt_BR.strings"},
    {"ru", "localization_ru.strings"},
    {"tr", "localization_tr.strings"},
    {"vi", "localization_vi.strings"},
    {"zh-Hans", "localization_zh_CN.strings"},
    {"zh-Hant", "localization_zh_TW.strings"},
};

struct CodePrefix {
    const char* prefix;
    int32_t language;
};

// Matching order: English first, then the rest by index.
constexpr CodePrefix kCodePrefixes[] = {
    {"en", 1}, {"ar", 0}, {"de", 2}, {"es", 3}, {"fr", 4}, {"id", 5},
    {"it", 6}, {"ja", 7}, {"ko", 8}, {"nl", 9}, {"pt", 10}, {"ru", 11},
    {"tr", 12}, {"vi", 13}, {"zh-Hans", 14}, {"zh-Hant", 15}, {"zh-HK", 15},
    {"zh-TW", 15},
};

constexpr uint32_t kCodesBufferSize = 256;

int32_t gLanguage = kLanguageEnglish;

int32_t matchCode(const char* code)
{
    // Case counts, and whatever follows the prefix is ignored: "pt-PT" gives 10. No prefix here
    // begins another, so the table order does not change the result; a shorter, overlapping one
    // would have to come after the longer.
    for (const CodePrefix& entry : kCodePrefixes) {
        if (std::strncmp(code, entry.prefix, std::strlen(entry.prefix)) == 0)
            return entry.language;
    }
    return -1;
}

} // namespace

int32_t languageFromCodes(const char* codes)
{
    if (!codes)
        return kLanguageEnglish;
    char buffer[kCodesBufferSize];
    strCopy(buffer, sizeof buffer, codes);
    char* next = buffer;
    while (*next) {
        while (*next == ' ')
            ++next;
        char* code = next;
        while (*next && *next != ' ')
            ++next;
        // Cuts the code off in the local copy and steps past the blank. On the last code `next`
        // stays on the terminator, which ends the outer loop. "xx fr-FR" is tried as "xx", which
        // gives -1, then as "fr-FR", which gives 4.
        if (*next)
            *next++ = '\0';
        if (*code) {
            const int32_t language = matchCode(code);
            if (language >= 0)
                return language;
        }
    }
    return kLanguageEnglish;
}

const char* languageCode(int32_t index)
{
    if (index < 0 || index >= kLanguageCount)
        return "en";
    return kLanguages[index].code;
}

const char* languageFileName(int32_t index)
{
    if (index < 0 || index >= kLanguageCount)
        return nullptr;
    return kLanguages[index].fileName;
}

void setLanguage(int32_t index) { gLanguage = index; }

int32_t getLanguage() { return gLanguage; }

} // namespace Kiv::Base
