// What a document with resources registers in the UI theme and the sound
// layer, and what destroying its record withdraws; the sound layer's calls
// are read from its call record.
#include "KivBase/Hash/Fnv1a.h"
#include "KivSound/MusicPlayer.h"
#include "KivSound/SoundLayer.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/DocumentThemeRecord.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ResourceContainerElement.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;

constexpr uint32_t kThemeId = 7;

// What the style callables of the test control class were asked.
std::vector<std::string> gStyleCalls;

bool readStyle(void* theme, BaseElement* entry)
{
    auto* style = static_cast<StyleElement*>(entry);
    gStyleCalls.push_back("read " + style->mKey + (theme == findTheme(kThemeId) ? "" : " (other theme)"));
    return style->mKey != "Refused";
}

void removeStyle(void* theme, const char* name)
{
    gStyleCalls.push_back(std::string("remove ") + name + (theme == findTheme(kThemeId) ? "" : " (other theme)"));
}

std::string compiled(const std::string& xml)
{
    std::string out, error;
    EXPECT_TRUE(Kiv::Testing::compileUiml(xml, out, error)) << error;
    return out;
}

std::string applicationOf(const std::string& resources)
{
    return "<Application><Application.Resources>" + resources + "</Application.Resources></Application>";
}

// The sound-layer calls recorded since the last clear whose first word is
// one of the music and bank entry points.
std::vector<std::string> soundCalls()
{
    std::vector<std::string> calls;
    for (const std::string& line : Kiv::Sound::callRecord()) {
        if (line.rfind("loadBank", 0) == 0 || line.rfind("unloadBank", 0) == 0 || line.find("Music") != std::string::npos)
            calls.push_back(line);
    }
    return calls;
}

// The calls without the ids they answered or named.
std::vector<std::string> withoutIds(std::vector<std::string> calls)
{
    for (std::string& call : calls) {
        if (const size_t arrow = call.find(" -> "); arrow != std::string::npos)
            call.erase(arrow);
        if (call.rfind("unloadBank", 0) == 0)
            call = "unloadBank";
    }
    return calls;
}

class ThemeRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIMLCoreTypes();
        static bool registered = false;
        if (!registered) {
            registerElementType(Kiv::Base::hashFnv1a("TestButton"), Kiv::RTTI::typeOf<BaseElement>(),
                                &createElement<BaseElement>, &readStyle, &removeStyle);
            registered = true;
        }
        gStyleCalls.clear();
        createThemeRegistry();
        mpTheme = registerTheme(kThemeId);
        mpManager = UIMLDocumentManager::create();
        mpManager->setTheme(kThemeId);
        Kiv::Sound::resetMusicPlayer();
        Kiv::Sound::setCallRecording(true);
        Kiv::Sound::clearCallRecord();
    }
    void TearDown() override
    {
        Kiv::Sound::setCallRecording(false);
        Kiv::Sound::clearCallRecord();
        Kiv::Sound::resetMusicPlayer();
        UIMLDocumentManager::destroy();
        destroyThemeRegistry();
    }

    std::unique_ptr<BaseElement> read(const std::string& resources)
    {
        const std::string bytes = compiled(applicationOf(resources));
        UIMLBinaryDataLoader reader;
        return std::unique_ptr<BaseElement>(reader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }

    Theme* mpTheme = nullptr;
    UIMLDocumentManager* mpManager = nullptr;
};

TEST_F(ThemeRecords, AliasesFromThemesComeFirstAndKeepWhatTheThemeHas)
{
    mpTheme->setResource("Title", "Game");
    auto root = read("<Theme><Alias Key=\"Font\" Value=\"build://Fonts/Theme.fnt\"/></Theme>"
                     "<Alias Key=\"Font\" Value=\"build://Fonts/Direct.fnt\"/>"
                     "<Alias Key=\"Title\" Value=\"Solvane\"/><Alias Key=\"Icon\" Value=\"build://icon\"/>"
                     "<Alias Key=\"\" Value=\"nothing\"/>");
    ASSERT_NE(root, nullptr);
    DocumentThemeRecord* record = buildThemeRecord(mpManager, root.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mThemeIndex, kThemeId);
    EXPECT_STREQ(mpTheme->resource("Font"), "build://Fonts/Theme.fnt");
    EXPECT_STREQ(mpTheme->resource("Title"), "Game") << "the theme's own alias stays";
    EXPECT_STREQ(mpTheme->resource("Icon"), "build://icon");
    EXPECT_EQ(record->mAliasNames, (std::vector<Kiv::Base::String>{"Font", "Icon"}));

    destroyThemeRecord(record);
    EXPECT_EQ(mpTheme->resource("Font"), nullptr);
    EXPECT_EQ(mpTheme->resource("Icon"), nullptr);
    EXPECT_STREQ(mpTheme->resource("Title"), "Game") << "not recorded, so not removed";
}

TEST_F(ThemeRecords, SectionsDefineAliasesOnceAndNestedSectionsNone)
{
    mpTheme->setResource("Known", "before");
    // Through the text reader, which gives an element its text.
    UIMLTextDataLoader text;
    const std::string xml = applicationOf("<Theme><Alias Key=\"icons\" Value=\"build://UI/Icons.atlas\"/>"
                                        "<Alias Key=\"Known\" Value=\"after\"/>"
                                        "<Theme><Alias Key=\"nested\" Value=\"build://UI/Nested.atlas\"/></Theme></Theme>"
                     "<Theme><Alias Key=\"icons\" Value=\"build://UI/Second.atlas\"/>"
                     "<Alias Key=\"body\">build://UI/Fonts/Body.font</Alias></Theme>"
                     "<Alias Key=\"icons\" Value=\"build://UI/Root.atlas\"/>");
    std::unique_ptr<BaseElement> root(text.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
    ASSERT_NE(root, nullptr);
    DocumentThemeRecord* record = buildThemeRecord(mpManager, root.get());
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(mpTheme->resource("icons"), "build://UI/Icons.atlas") << "the first section wins";
    EXPECT_STREQ(mpTheme->resource("Known"), "before");
    EXPECT_STREQ(mpTheme->resource("body"), "build://UI/Fonts/Body.font") << "the text is the value";
    EXPECT_EQ(mpTheme->resource("nested"), nullptr);
    EXPECT_EQ(record->mAliasNames, (std::vector<Kiv::Base::String>{"icons", "body"}));
    // The nested section is kept inside its section.
    auto* application = static_cast<ResourceContainerElement*>(root.get());
    ASSERT_NE(application->mResources, nullptr);
    ASSERT_FALSE(application->mResources->children().empty());
    EXPECT_EQ(application->mResources->children()[0]->children().size(), 3u);

    // The document again without its aliases: the theme has none of them.
    destroyThemeRecord(record);
    auto again = read("<Theme/>");
    DocumentThemeRecord* second = buildThemeRecord(mpManager, again.get());
    EXPECT_EQ(mpTheme->resource("icons"), nullptr);
    EXPECT_EQ(mpTheme->resource("body"), nullptr);
    EXPECT_STREQ(mpTheme->resource("Known"), "before");
    destroyThemeRecord(second);
}

TEST_F(ThemeRecords, StylesAreReadOnceAndRemovedByTheirOwnRemover)
{
    auto root = read("<Theme><Style Key=\"Big\" TargetType=\"TestButton\"/></Theme>"
                     "<Style Key=\"Big\" TargetType=\"TestButton\"/>"
                     "<Style Key=\"Plain\" TargetType=\"NoReader\"/>"
                     "<Style Key=\"Refused\" TargetType=\"TestButton\"/>");
    ASSERT_NE(root, nullptr);
    DocumentThemeRecord* record = buildThemeRecord(mpManager, root.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(gStyleCalls, (std::vector<std::string>{"read Big", "read Refused"}));
    ASSERT_EQ(record->mStyles.size(), 2u) << "a refused style is not recorded";
    const DocumentThemeRecord::StyleEntry* plain = record->mStyles.find(Kiv::Base::hashFnv1a("Plain"));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->mbNoReader);
    EXPECT_EQ(plain->mpRemover, nullptr);
    const DocumentThemeRecord::StyleEntry* big = record->mStyles.find(Kiv::Base::hashFnv1a("Big"));
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(big->mbNoReader);

    gStyleCalls.clear();
    destroyThemeRecord(record);
    EXPECT_EQ(gStyleCalls, (std::vector<std::string>{"remove Big"}));
}

TEST_F(ThemeRecords, BanksOfOnePathLoadOnceAndMusicIsDefinedBySectionsAndParts)
{
    auto root = read("<SoundBank Path=\"build://Sound/UI.bank\"/><SoundBank Path=\"build://Sound/UI.bank\"/>"
                     "<SoundBank Path=\"build://Sound/Menu.bank\" Async=\"true\"/><SoundBank/>"
                     "<Music Key=\"Theme\"><Section Key=\"Loop\"><Part Main=\"build://Music/A.wav\" Weight=\"2\"/>"
                     "<Part Tail=\"build://Music/B.wav\"/></Section><Section/></Music><Music/>");
    ASSERT_NE(root, nullptr);
    DocumentThemeRecord* record = buildThemeRecord(mpManager, root.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mSoundBanks.size(), 2u);
    ASSERT_EQ(record->mMusic.size(), 1u);
    const uint16_t ui = record->mSoundBanks.find(Kiv::Base::hashFnv1a("build://Sound/UI.bank"))->mId;
    EXPECT_EQ(Kiv::Sound::bankReferences(ui), 1u);
    const std::vector<std::string> built = soundCalls();
    ASSERT_EQ(built.size(), 6u);
    EXPECT_EQ(built[0].rfind("beginMusicTrack Theme", 0), 0u) << built[0];
    EXPECT_EQ(built[3].rfind("endMusicTrack", 0), 0u) << built[3];
    EXPECT_EQ(built[4], "loadBank build://Sound/UI.bank 0 -> " + std::to_string(ui));
    EXPECT_EQ(built[5].rfind("loadBank build://Sound/Menu.bank 1 -> ", 0), 0u) << built[5];
    EXPECT_NE(Kiv::Sound::musicTrackIdFromName("Theme"), Kiv::Sound::kNoMusic);

    Kiv::Sound::clearCallRecord();
    destroyThemeRecord(record);
    const std::vector<std::string> withdrawn = soundCalls();
    ASSERT_EQ(withdrawn.size(), 3u);
    EXPECT_EQ(withdrawn[0].rfind("removeMusicTrack", 0), 0u) << withdrawn[0];
    EXPECT_FALSE(Kiv::Sound::isBankLoaded(ui));
    EXPECT_EQ(Kiv::Sound::musicTrackIdFromName("Theme"), Kiv::Sound::kNoMusic);
}

TEST_F(ThemeRecords, WithTheThemeGoneOnlyTheRecordIsFreed)
{
    auto root = read("<Alias Key=\"Font\" Value=\"build://f\"/><SoundBank Path=\"build://Sound/UI.bank\"/>"
                     "<Style Key=\"Big\" TargetType=\"TestButton\"/>");
    DocumentThemeRecord* record = buildThemeRecord(mpManager, root.get());
    ASSERT_NE(record, nullptr);
    const uint16_t bank = record->mSoundBanks.valueAt(0).mId;
    destroyThemeRegistry();
    Kiv::Sound::clearCallRecord();
    gStyleCalls.clear();
    destroyThemeRecord(record);
    EXPECT_TRUE(soundCalls().empty());
    EXPECT_TRUE(gStyleCalls.empty());
    // The bank stays loaded: nothing withdrew it.
    EXPECT_TRUE(Kiv::Sound::isBankLoaded(bank));
    Kiv::Sound::unloadBank(bank);
    createThemeRegistry();
}

TEST_F(ThemeRecords, RootsWithoutResourcesHaveNoRecord)
{
    EXPECT_EQ(buildThemeRecord(mpManager, nullptr), nullptr);
    BaseElement plain;
    EXPECT_EQ(buildThemeRecord(mpManager, &plain), nullptr);
    auto empty = read("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(buildThemeRecord(mpManager, empty.get()), nullptr);
    EXPECT_TRUE(soundCalls().empty());
}

// Documents read by the manager through the file system.
class ThemeRecordDocuments : public ThemeRecords {
protected:
    void SetUp() override
    {
        Kiv::VFS::createFileSystem(false);
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        serve("build://UI/App.xaml", compiled(applicationOf("<SoundBank Path=\"build://Sound/App.bank\"/>")));
        serve("build://UI/Menu.xaml", compiled(applicationOf("<SoundBank Path=\"build://Sound/Menu.bank\"/>")));
        ThemeRecords::SetUp();
    }
    void TearDown() override
    {
        ThemeRecords::TearDown();
        Kiv::VFS::destroyFileSystem();
    }
    void serve(const char* url, const std::string& bytes)
    {
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }

    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
};

TEST_F(ThemeRecordDocuments, AReloadWithdrawsEverythingBeforeRegisteringAgain)
{
    // "Menu" sorts before the application document by hash or not; the
    // application document is withdrawn and registered first either way.
    mpManager->setApplicationDocument("Solvane", "build://UI/App.xaml");
    ASSERT_NE(mpManager->getDocument("build://UI/Menu"), nullptr);
    const std::vector<std::string> loaded = soundCalls();
    EXPECT_EQ(withoutIds(loaded),
              (std::vector<std::string>{"loadBank build://Sound/App.bank 0", "loadBank build://Sound/Menu.bank 0"}));
    Kiv::Sound::clearCallRecord();
    mpManager->reloadAll();
    const std::vector<std::string> reloaded = soundCalls();
    EXPECT_EQ(withoutIds(reloaded),
              (std::vector<std::string>{"unloadBank", "unloadBank", "loadBank build://Sound/App.bank 0",
                                        "loadBank build://Sound/Menu.bank 0"}));
    // The application document's bank goes first.
    ASSERT_EQ(loaded.size(), 2u);
    ASSERT_EQ(reloaded.size(), 4u);
    EXPECT_EQ(reloaded[0], "unloadBank " + loaded[0].substr(loaded[0].find(" -> ") + 4));
    Kiv::Sound::clearCallRecord();
    UIMLDocumentManager::destroy();
    mpManager = nullptr;
    const std::vector<std::string> dropped = soundCalls();
    EXPECT_EQ(dropped.size(), 2u) << "the manager's end withdraws both";
}

} // namespace
