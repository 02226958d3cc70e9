/*
 * Chooses the interface language and loads its texts. selectAndLoad() takes the player's choice or
 * else derives one from the system's languages, then calls load() for English and after that for
 * the chosen language, both into the same table. load() finds and parses one file, then makes that
 * language current and reloads the fonts.
 */
#include "Client/App/SolvaneClientLocalization.h"

#include "Client/App/Settings/ClientSettings.h"

#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Text/FontManager.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"

#include <string>

namespace Kiv::Solvane {

namespace {

// Indexes in the order of the name table below, where id stands at 5 and vi at 13; they must
// follow if that order changes.
constexpr int32_t kIndonesian = 5;
constexpr int32_t kVietnamese = 13;

// The display-name text ids, by language index (codes and file names are
// the text registry's, Kiv::Base::languageCode and languageFileName).
constexpr uint32_t kNameTextIds[Kiv::Base::kLanguageCount] = {
    0xb2abd579, // ar
    0xceb4fbe9, // en
    0xb7b2991d, // de
    0xc9b4f40a, // es
    0xf8ae8242, // fr
    0x14975507, // id
    0x4973bd7,  // it
    0x9f8fe113, // ja
    0xcd926814, // ko
    0xaa9a7fc0, // nl
    0x69c846c2, // pt (Brazil)
    0xc3cc43e7, // ru
    0xda1b78,   // tr
    0xcfd55127, // vi
    0x1187b005, // zh-Hans
    0xa87a500,  // zh-Hant, zh-HK, zh-TW
};

// Parses the open file into the table; false when it is empty or holds no
// whole record.
bool parseFile(int32_t handle)
{
    const void* data = nullptr;
    const uint64_t size = Kiv::VFS::readAll(handle, data);
    if (size == 0 || !data)
        return false;
    uint32_t records = 0;
    const bool loaded = Kiv::Base::Localization::loadTable(SolvaneClientLocalization::kTable, data,
                                                           uint32_t(size), true, &records);
    // The buffer belongs to the handle and is given back before load() closes the file, whether or
    // not the table loaded.
    Kiv::VFS::freeBuffer(handle, data);
    return loaded && records > 0;
}

} // namespace

int32_t SolvaneClientLocalization::selectAndLoad()
{
    return selectAndLoad(Kiv::Base::gDeviceInfo.getPreferredLanguages());
}

int32_t SolvaneClientLocalization::selectAndLoad(const char* systemLanguages)
{
    int32_t language = ClientSettings::playerLanguage();
    // Negative means the player has chosen none. Only then do the system's languages count, and
    // only then are the two unoffered languages replaced by English.
    if (language < 0) {
        const std::string startup = ClientSettings::startupLanguage(systemLanguages);
        language = Kiv::Base::languageFromCodes(startup.c_str());
        // Offered by no selector: a device set to them starts in English.
        if (language == kIndonesian || language == kVietnamese)
            language = Kiv::Base::kLanguageEnglish;
    }
    // The order matters: each load() makes its language current, so the chosen one must come last.
    // For German (2), load(1) runs and then load(2), leaving 2 current; for English one call does.
    load(Kiv::Base::kLanguageEnglish);
    if (language != Kiv::Base::kLanguageEnglish)
        load(language);
    return language;
}

void SolvaneClientLocalization::load(int32_t language)
{
    const char* file = Kiv::Base::languageFileName(language);
    // A language without a file name leaves the current language, table and fonts untouched.
    if (!file) {
        KIV_LOG(Kiv::Base::kLogWarning, "No localization for language %d", int(language));
        return;
    }
    {
        KIV_LOG(Kiv::Base::kLogInfo, "Selected localization: '%s'", file);
        std::string path;
        const std::string url = std::string(kFolder) + file;
        // A path that cannot be made or a missing file system gives -1, which takes the same way
        // as a failed open.
        const int32_t handle = Kiv::VFS::hashedPath(url.c_str(), path) && Kiv::VFS::fileSystemExists()
                                   ? Kiv::VFS::openFile(path.c_str(), 0)
                                   : -1;
        if (handle < 0) {
            KIV_LOG(Kiv::Base::kLogWarning, "Failed to load localization file: '%s'", file);
        } else {
            if (!parseFile(handle))
                KIV_LOG(Kiv::Base::kLogWarning, "Failed to load localization file: '%s'", file);
            Kiv::VFS::closeFile(handle);
        }
    }
    // Reached after a failed open or parse too: the failure is logged, and the language still
    // switches.
    Kiv::Base::setLanguage(language);
    Kiv::Base::Localization::setDefaultTable(kTable);
    Kiv::Composite::reloadFonts();
}

Kiv::Base::WString SolvaneClientLocalization::getLanguageName(int32_t language)
{
    // Checked first because the index goes straight into the name table.
    if (language < 0 || language >= Kiv::Base::kLanguageCount)
        return Kiv::Base::WString("Unsupported language.");
    return Kiv::Base::getLocalizedText(kNameTextIds[language]);
}

bool SolvaneClientLocalization::isSelectable(int32_t language)
{
    // Leaves out the same two languages that selectAndLoad() replaces by English.
    return language >= 0 && language < Kiv::Base::kLanguageCount && language != kIndonesian &&
           language != kVietnamese;
}

uint32_t SolvaneClientLocalization::nameTextId(int32_t language)
{
    // An index outside the table, such as -1, gives 0. Indonesian and Vietnamese still have their
    // ids, though isSelectable() refuses them.
    return language >= 0 && language < Kiv::Base::kLanguageCount ? kNameTextIds[language] : 0;
}

} // namespace Kiv::Solvane
