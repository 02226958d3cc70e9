// The client's language files: the input up to its first NUL is a text of
// language codes (as a launch argument, the start-up settings or the device
// hand it over), the rest the file of the language those codes choose,
// served under "build://Localization/". The codes must choose what a plain
// reading of them chooses; the load must make that language current, and
// loading the same file again must change no text. Without a NUL there is
// no file at all, and without the English file an English load keeps the
// table as it was.
#include "FuzzSupport.h"

#include "Client/App/SolvaneClientLocalization.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Text/WString.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using Kiv::Solvane::SolvaneClientLocalization;

namespace {

Kiv::Testing::MemoryFileDevice* gpDevice = nullptr;

// Keys of the seeds, the empty key and the display names' ids.
const char* const kKeys[] = {"PLAY", "QUIT", "TITLE", ""};

std::string storedName(const char* file)
{
    Kiv::Base::String hashed;
    Kiv::VFS::hashedPath((std::string(SolvaneClientLocalization::kFolder) + file).c_str(), hashed);
    return hashed.substr(hashed.find("://") + 3);
}

// The choice read plainly: at most 255 characters, words split at blanks,
// the first word that begins with a supported code ("en" first) decides.
int32_t expectedLanguage(const std::string& codes)
{
    struct Prefix {
        const char* mpCode;
        int32_t mLanguage;
    };
    static const Prefix kPrefixes[] = {
        {"en", 1},  {"ar", 0},  {"de", 2},  {"es", 3},  {"fr", 4},       {"id", 5},       {"it", 6},
        {"ja", 7},  {"ko", 8},  {"nl", 9},  {"pt", 10}, {"ru", 11},      {"tr", 12},      {"vi", 13},
        {"zh-Hans", 14}, {"zh-Hant", 15}, {"zh-HK", 15}, {"zh-TW", 15},
    };
    const std::string text = codes.substr(0, 255);
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        if (word.empty())
            continue;
        for (const Prefix& prefix : kPrefixes) {
            if (word.compare(0, std::strlen(prefix.mpCode), prefix.mpCode) == 0)
                return prefix.mLanguage;
        }
    }
    return Kiv::Base::kLanguageEnglish;
}

std::vector<uint32_t> keyHashes(int32_t language)
{
    std::vector<uint32_t> hashes;
    for (const char* key : kKeys)
        hashes.push_back(Kiv::Base::hashFnv1a(key));
    for (int32_t index = 0; index < Kiv::Base::kLanguageCount; ++index)
        hashes.push_back(SolvaneClientLocalization::nameTextId(index));
    hashes.push_back(SolvaneClientLocalization::nameTextId(language));
    return hashes;
}

std::vector<std::string> texts(const std::vector<uint32_t>& hashes)
{
    std::vector<std::string> out;
    for (uint32_t hash : hashes)
        out.push_back(Kiv::Base::getLocalizedText(hash).str());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    Kiv::VFS::createFileSystem(false);
    gpDevice = new Kiv::Testing::MemoryFileDevice("build");
    Kiv::VFS::getFileSystem()->addDevice(gpDevice);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = Kiv::Fuzz::asString(data, size);
    const size_t separator = input.find('\0');
    const std::string codes = input.substr(0, separator);

    const int32_t language = Kiv::Base::languageFromCodes(codes.c_str());
    if (language != expectedLanguage(codes))
        __builtin_trap();
    const char* file = Kiv::Base::languageFileName(language);
    if (!file)
        __builtin_trap();

    gpDevice->clearFiles();
    if (separator != std::string::npos)
        gpDevice->putFile(storedName(file), input.substr(separator + 1));

    Kiv::Base::Localization::init();
    SolvaneClientLocalization::load(language);
    if (Kiv::Base::getLanguage() != language)
        __builtin_trap();
    const std::vector<uint32_t> hashes = keyHashes(language);
    const std::vector<std::string> first = texts(hashes);
    if (SolvaneClientLocalization::getLanguageName(language).str() != first.back())
        __builtin_trap();

    // Loads merge: the same file again leaves every text as it was.
    SolvaneClientLocalization::load(language);
    if (texts(hashes) != first)
        __builtin_trap();

    // No English file here: an English load keeps the table and still makes
    // English current.
    if (language != Kiv::Base::kLanguageEnglish) {
        SolvaneClientLocalization::load(Kiv::Base::kLanguageEnglish);
        if (Kiv::Base::getLanguage() != Kiv::Base::kLanguageEnglish || texts(hashes) != first)
            __builtin_trap();
    }
    Kiv::Base::Localization::shutdown();
    return 0;
}
