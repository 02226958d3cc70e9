// The client's language: the start-up choice (player setting, start-up
// language, system), English loaded first and the chosen language over it,
// the settings screen's single load, the warnings of missing and empty
// files, the display names and the font reloads after each load.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/SolvaneClientLocalization.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Text/FontManager.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/LogCapture.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/StringsWriter.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Testing::stringsFile;

// The hashed place of a file under "build://Localization/", after "build://".
std::string storedName(const char* file)
{
    std::string hashed;
    EXPECT_TRUE(Kiv::VFS::hashedPath((std::string(SolvaneClientLocalization::kFolder) + file).c_str(), hashed));
    // The device is registered as "build" and stores its files under the path without the scheme,
    // so the prefix is cut off.
    return hashed.substr(std::strlen("build://"));
}

std::string text(const char* key)
{
    return Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(key)).str();
}

// The listener gets the pointer it was registered with, here the fixture's mReloads.
void countReload(void* count) { ++*static_cast<int*>(count); }

// Serves the language files from memory. Each file has its own text for "PLAY", so that one text
// tells which file was loaded last.
class ClientLocalizationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::VFS::createFileSystem(false);
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        // English is the only file with "SHOP", and "QUIT" is empty in Portuguese. That gives two
        // ways for a language to lack a text: no entry and an empty one.
        put("english.strings", stringsFile({{"PLAY", "Play"}, {"QUIT", "Quit"}, {"SHOP", "Shop"}}));
        put("localization_pt_BR.strings", stringsFile({{"PLAY", "Jogar"}, {"QUIT", ""}}));
        put("localization_fr.strings", stringsFile({{"PLAY", "Jouer"}}));
        put("localization_vi.strings", stringsFile({{"PLAY", "Choi"}}));
        put("localization_zh_CN.strings", stringsFile({{"PLAY", "zh-CN"}}));
        put("localization_zh_TW.strings", stringsFile({{"PLAY", "zh-TW"}}));
        Kiv::Base::Localization::init();
        Kiv::Composite::createFontManager();
        Kiv::Composite::addFontReloadListener(&countReload, &mReloads);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, the file system last.
        Kiv::Composite::destroyFontManager();
        Kiv::Base::Localization::shutdown();
        Kiv::VFS::destroyFileSystem();
    }

    void put(const char* file, const std::string& bytes) { mpDevice->putFile(storedName(file), bytes); }

    // The files that load logged as selected, in order.
    static std::vector<std::string> selected(const Kiv::Testing::LogCapture& log)
    {
        std::vector<std::string> files;
        const std::string prefix = "Selected localization: '";
        for (const Kiv::Testing::LoggedMessage& message : log.messages())
            if (message.text.compare(0, prefix.size(), prefix) == 0) {
                EXPECT_EQ(message.level, Kiv::Base::kLogInfo);
                const std::string source = "Client/App/SolvaneClientLocalization.cpp";
                // The logged path may have a build directory in front, so only its end is
                // compared. The size check comes first because the subtraction would otherwise
                // wrap around for a shorter path.
                EXPECT_TRUE(message.file.size() >= source.size() &&
                            message.file.compare(message.file.size() - source.size(), source.size(), source) == 0)
                    << message.file;
                // The last character dropped is the closing quote.
                files.push_back(message.text.substr(prefix.size(), message.text.size() - prefix.size() - 1));
            }
        return files;
    }

    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
    Kiv::Testing::UserSettingsFile mUser;
    int mReloads = 0;
};

TEST_F(ClientLocalizationTest, TheStartUpChoice)
{
    struct Case {
        const char* what;
        const char* player; // "player_language"; null: not stored
        const char* system;
        int32_t language;
        std::vector<std::string> files;
        const char* play; // the text of "PLAY" afterwards
    };
    // A stored name that is not empty decides alone: "klingon" gives English although the system
    // is French. A missing or empty one leaves the choice to the system list, where a code without
    // a match is skipped, as "pl-PL" before "fr-FR". Vietnamese is loaded when the player stored
    // it, but not when only the system asks for it.
    const Case cases[] = {
        {"the player's Portuguese", "pt-BR", "de", 10, {"english.strings", "localization_pt_BR.strings"}, "Jogar"},
        {"a name no code matches", "klingon", "fr", 1, {"english.strings"}, "Play"},
        {"the system's Traditional Chinese", nullptr, "zh-HK", 15, {"english.strings", "localization_zh_TW.strings"},
         "zh-TW"},
        {"the system's Simplified Chinese", "", "zh-Hans", 14, {"english.strings", "localization_zh_CN.strings"},
         "zh-CN"},
        {"a system in Vietnamese starts in English", nullptr, "vi", 1, {"english.strings"}, "Play"},
        {"a system in Indonesian starts in English", nullptr, "pl-PL id-ID", 1, {"english.strings"}, "Play"},
        {"a stored Vietnamese loads it", "vi", "en-US", 13, {"english.strings", "localization_vi.strings"}, "Choi"},
        {"a system list: the first code that matches", nullptr, "pl-PL fr-FR", 4,
         {"english.strings", "localization_fr.strings"}, "Jouer"},
        {"no system language", nullptr, nullptr, 1, {"english.strings"}, "Play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with a new table, so a text loaded by the case before cannot satisfy
        // this one.
        Kiv::Base::Localization::shutdown();
        Kiv::Base::Localization::init();
        // Empties the settings, so that a null player really means nothing is stored. An empty
        // string is stored as such and is a case of its own.
        ASSERT_TRUE(mUser.write(""));
        if (c.player)
            ClientSettings::setUserText("player_language", c.player);
        mReloads = 0;
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        EXPECT_EQ(SolvaneClientLocalization::selectAndLoad(c.system), c.language);
        // The order counts: English has to come first for the chosen language to replace its
        // texts.
        EXPECT_EQ(selected(log), c.files);
        EXPECT_EQ(Kiv::Base::getLanguage(), c.language);
        EXPECT_EQ(text("PLAY"), c.play);
        EXPECT_EQ(text("SHOP"), "Shop") << "English fills what the language lacks";
        // One reload when English is the choice, two when another language is loaded over it.
        EXPECT_EQ(mReloads, int(c.files.size())) << "the fonts reload after every load";
        EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, "Failed to load localization file: 'english.strings'"), 0u);
    }
}

TEST_F(ClientLocalizationTest, AnEmptyTextKeepsTheEarlierOneAndThePickedLanguageLoadsAlone)
{
    // The short code "pt" selects Portuguese as "pt-BR" does, and the system's "en" is not
    // considered.
    ClientSettings::setUserText("player_language", "pt");
    SolvaneClientLocalization::selectAndLoad("en");
    EXPECT_EQ(text("QUIT"), "Quit") << "empty in Portuguese";
    // The settings screen picks French: only its file loads, over the
    // table as it is.
    mReloads = 0;
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    SolvaneClientLocalization::load(4);
    // English is not loaded again. "QUIT" and "SHOP" are not in the French file and remain from
    // the start-up load, while "PLAY" changes from "Jogar" to "Jouer".
    EXPECT_EQ(selected(log), std::vector<std::string>{"localization_fr.strings"});
    EXPECT_EQ(text("PLAY"), "Jouer");
    EXPECT_EQ(text("QUIT"), "Quit");
    EXPECT_EQ(text("SHOP"), "Shop");
    EXPECT_EQ(Kiv::Base::getLanguage(), 4);
    EXPECT_EQ(mReloads, 1);
}

TEST_F(ClientLocalizationTest, FilesThatDoNotLoadWarnAndTheLanguageStillBecomesCurrent)
{
    // Fills the table with English, so there are texts that a failed load could damage.
    SolvaneClientLocalization::load(1);
    put("localization_de.strings", "");
    // Five bytes of a record, encoded afterwards: the Base64 is valid, but the record inside is
    // cut short. The Italian file below consists of padding only.
    put("localization_es.strings", Kiv::Testing::base64Text(Kiv::Testing::stringsRecord("PLAY", "Jugar").substr(0, 5)));
    put("localization_it.strings", "====");
    struct Case {
        const char* what;
        int32_t language;
        const char* file;
    };
    const Case cases[] = {
        {"missing", 7, "localization_ja.strings"},
        {"empty", 2, "localization_de.strings"},
        {"no whole record", 3, "localization_es.strings"},
        {"Base64 of nothing", 6, "localization_it.strings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mReloads = 0;
        Kiv::Testing::LogCapture log;
        SolvaneClientLocalization::load(c.language);
        EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, std::string("Failed to load localization file: '") + c.file + "'"),
                  1u);
        // The warning is the only message captured.
        EXPECT_EQ(log.count(), 1u);
        EXPECT_EQ(text("PLAY"), "Play") << "the table stays";
        EXPECT_EQ(Kiv::Base::getLanguage(), c.language);
        // The fonts reload even though no text was read, since the current language has changed
        // all the same.
        EXPECT_EQ(mReloads, 1);
    }
    // An index without a language changes nothing.
    Kiv::Testing::LogCapture log;
    // The indices run from 0 to 15, so 16 and -1 lie just outside. Each logs one message, and the
    // language stays at 6, the last one of the loop.
    SolvaneClientLocalization::load(16);
    SolvaneClientLocalization::load(-1);
    EXPECT_EQ(log.count(), 2u);
    EXPECT_EQ(Kiv::Base::getLanguage(), 6);
}

TEST_F(ClientLocalizationTest, NamesAndTheSelectableLanguages)
{
    EXPECT_EQ(SolvaneClientLocalization::getLanguageName(16).str(), "Unsupported language.");
    EXPECT_EQ(SolvaneClientLocalization::getLanguageName(-1).str(), "Unsupported language.");
    EXPECT_EQ(SolvaneClientLocalization::getLanguageName(1).str(), "") << "no file names it here";
    // The ids are compared as numbers, so a change to the keys behind them fails here.
    EXPECT_EQ(SolvaneClientLocalization::nameTextId(1), 0xceb4fbe9u);
    EXPECT_EQ(SolvaneClientLocalization::nameTextId(15), 0xa87a500u);
    // Runs one past both ends. 5 and 13 are valid indices that are not offered for selection,
    // although 13 can be loaded from a stored setting.
    for (int32_t language = -1; language <= 16; ++language)
        EXPECT_EQ(SolvaneClientLocalization::isSelectable(language),
                  language >= 0 && language < 16 && language != 5 && language != 13)
            << language;
}

} // namespace
} // namespace Kiv::Solvane
