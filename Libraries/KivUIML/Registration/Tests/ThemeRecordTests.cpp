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
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/MarkupPanelButton.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/ResourceContainerElement.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;

// Used for registering the theme, for the manager and in the callables' check, so a style handed
// over with a different theme shows up as "(other theme)" in the log.
constexpr uint32_t kThemeId = 7;

// What the style callables of the test control class were asked.
std::vector<std::string> gStyleCalls;

// Stands in for a control family's reader without keeping anything. It accepts every key but
// "Refused", which lets a test see what happens to a style whose reader answers false. The entry
// must be a StyleElement, as the cast doesn't check it.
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

// A control family of the tests with a real style table: a key its table
// holds already is refused.
ClassStyles<int>& sectionFamily()
{
    // One table for the whole process. Tests share it, so the fixture's TearDown clears it.
    static ClassStyles<int> styles;
    return styles;
}

// Unlike readStyle(), this one really registers the style, so the table itself decides about
// duplicates. The log line can only be written afterwards, because its first word depends on the
// answer: "register Big", but "refuse Taken" when the table holds the key already.
bool registerSectionStyle(void* theme, BaseElement* entry)
{
    const bool kept = registerMarkupStyle(sectionFamily(), theme, entry, nullptr);
    gStyleCalls.push_back((kept ? "register " : "refuse ") + static_cast<StyleElement*>(entry)->mKey);
    return kept;
}

void unregisterSectionStyle(void* theme, const char* name)
{
    gStyleCalls.push_back(std::string("remove ") + name);
    unregisterMarkupStyle(sectionFamily(), theme, name);
}

// Turns markup into the binary form that UIMLBinaryDataLoader reads. A compile error fails the
// test but doesn't stop it, and the caller then gets whatever was written so far.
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
    // rfind(word, 0) == 0 tests for a prefix, so "unloadBank" is not caught by "loadBank" and
    // needs its own test. "Music" may stand anywhere in the line, as in "beginMusicTrack" or
    // "addMusicPart".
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

// Gives each test a fresh theme, a manager set to it and an empty sound call record. Tests read a
// resource list with read(), build a record from it with buildThemeRecord(), and look at the
// theme, the style log and the sound calls before and after destroyThemeRecord().
class ThemeRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIMLCoreTypes();
        // TearDown doesn't take element types back, so the two test types are registered once per
        // process, by the first test that runs.
        static bool registered = false;
        if (!registered) {
            registerElementType(Kiv::Base::hashFnv1a("TestButton"), Kiv::RTTI::typeOf<BaseElement>(),
                                &createElement<BaseElement>, &readStyle, &removeStyle);
            registerElementType(Kiv::Base::hashFnv1a("SectionButton"), Kiv::RTTI::typeOf<BaseElement>(),
                                &createElement<BaseElement>, &registerSectionStyle, &unregisterSectionStyle);
            registered = true;
        }
        gStyleCalls.clear();
        createThemeRegistry();
        // The theme has to exist before the manager is pointed at its id.
        mpTheme = registerTheme(kThemeId);
        mpManager = UIMLDocumentManager::create();
        mpManager->setTheme(kThemeId);
        Kiv::Sound::resetMusicPlayer();
        Kiv::Sound::setCallRecording(true);
        // Cleared last, so that a test sees only the calls it caused itself.
        Kiv::Sound::clearCallRecord();
    }
    void TearDown() override
    {
        // The order matters. The manager withdraws what its documents registered, and it can do
        // that only while the theme still exists, so the theme registry goes last.
        sectionFamily().clear();
        Kiv::Sound::setCallRecording(false);
        Kiv::Sound::clearCallRecord();
        Kiv::Sound::resetMusicPlayer();
        UIMLDocumentManager::destroy();
        destroyThemeRegistry();
    }

    // Takes the way of a shipped document: the markup is compiled and then read from its bytes.
    // The result owns the whole tree and is null when reading fails.
    std::unique_ptr<BaseElement> read(const std::string& resources)
    {
        const std::string bytes = compiled(applicationOf(resources));
        UIMLBinaryDataLoader reader;
        return std::unique_ptr<BaseElement>(reader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }

    // Neither pointer is owned here; both are ended through the static destroy calls in TearDown.
    Theme* mpTheme = nullptr;
    UIMLDocumentManager* mpManager = nullptr;
};

TEST_F(ThemeRecords, AliasesFromThemesComeFirstAndKeepWhatTheThemeHas)
{
    mpTheme->setResource("Title", "Game");
    // "Font" stands in a section and directly among the resources, and the section's value must
    // win although both carry the same key. The last alias has an empty key and must be passed
    // over.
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
    // Only names this record itself put into the theme are listed. "Title" was there before and is
    // left out, which is what protects it when the record is destroyed.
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
    // "icons" is declared three times, in both sections and at the root, and "Known" is already in
    // the theme. The "nested" alias sits in a section within a section. "body" has no Value
    // attribute and gives its value as element text.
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
    // Each name is listed once, however often the document declares it.
    EXPECT_EQ(record->mAliasNames, (std::vector<Kiv::Base::String>{"icons", "body"}));
    // The nested section is kept inside its section.
    auto* application = static_cast<ResourceContainerElement*>(root.get());
    ASSERT_NE(application->mResources, nullptr);
    ASSERT_FALSE(application->mResources->children().empty());
    // Two aliases and the inner section: it stays in the element tree even though it defines
    // nothing in the theme.
    EXPECT_EQ(application->mResources->children()[0]->children().size(), 3u);

    // The document again without its aliases: the theme has none of them.
    destroyThemeRecord(record);
    auto again = read("<Theme/>");
    DocumentThemeRecord* second = buildThemeRecord(mpManager, again.get());
    EXPECT_EQ(mpTheme->resource("icons"), nullptr);
    EXPECT_EQ(mpTheme->resource("body"), nullptr);
    // Survives both records, since neither of them ever listed it.
    EXPECT_STREQ(mpTheme->resource("Known"), "before");
    destroyThemeRecord(second);
}

TEST_F(ThemeRecords, StylesAreReadOnceAndRemovedByTheirOwnRemover)
{
    // Four styles for three outcomes: "Big" is declared twice and read once, "Plain" has a target
    // type without a reader, and "Refused" is turned down by readStyle().
    auto root = read("<Theme><Style Key=\"Big\" TargetType=\"TestButton\"/></Theme>"
                     "<Style Key=\"Big\" TargetType=\"TestButton\"/>"
                     "<Style Key=\"Plain\" TargetType=\"NoReader\"/>"
                     "<Style Key=\"Refused\" TargetType=\"TestButton\"/>");
    ASSERT_NE(root, nullptr);
    DocumentThemeRecord* record = buildThemeRecord(mpManager, root.get());
    ASSERT_NE(record, nullptr);
    // The second "Big" is never offered to the reader, and "Plain" has none to be offered to.
    EXPECT_EQ(gStyleCalls, (std::vector<std::string>{"read Big", "read Refused"}));
    ASSERT_EQ(record->mStyles.size(), 2u) << "a refused style is not recorded";
    const DocumentThemeRecord::StyleEntry* plain = record->mStyles.find(Kiv::Base::hashFnv1a("Plain"));
    ASSERT_NE(plain, nullptr);
    // A style without a reader is still recorded, marked as such and without a remover, so
    // destroying the record has nothing to call for it.
    EXPECT_TRUE(plain->mbNoReader);
    EXPECT_EQ(plain->mpRemover, nullptr);
    const DocumentThemeRecord::StyleEntry* big = record->mStyles.find(Kiv::Base::hashFnv1a("Big"));
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(big->mbNoReader);

    gStyleCalls.clear();
    destroyThemeRecord(record);
    // Just one call: "Plain" has no remover and "Refused" was never recorded.
    EXPECT_EQ(gStyleCalls, (std::vector<std::string>{"remove Big"}));
}

TEST_F(ThemeRecords, BanksOfOnePathLoadOnceAndMusicIsDefinedBySectionsAndParts)
{
    // Declarations that lack what they need are mixed in: a bank without a path, a section and a
    // music element without a key, and a part that has a tail but no main file.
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
    // Two elements with the same path still amount to a single reference, so one unload is enough
    // to release the bank.
    EXPECT_EQ(Kiv::Sound::bankReferences(ui), 1u);
    const std::vector<std::string> built = soundCalls();
    // The six calls are the track's begin, one group, one part, the track's end and two bank
    // loads. The part without a main file and the section without a key add none. Music comes
    // first although the banks are declared before it.
    ASSERT_EQ(built.size(), 6u);
    EXPECT_EQ(built[0].rfind("beginMusicTrack Theme", 0), 0u) << built[0];
    EXPECT_EQ(built[3].rfind("endMusicTrack", 0), 0u) << built[3];
    // The number after the path follows the Async attribute: 0 when it is not given, 1 for "true".
    // The id after the arrow is the one the record stored.
    EXPECT_EQ(built[4], "loadBank build://Sound/UI.bank 0 -> " + std::to_string(ui));
    EXPECT_EQ(built[5].rfind("loadBank build://Sound/Menu.bank 1 -> ", 0), 0u) << built[5];
    EXPECT_NE(Kiv::Sound::musicTrackIdFromName("Theme"), Kiv::Sound::kNoMusic);

    Kiv::Sound::clearCallRecord();
    destroyThemeRecord(record);
    const std::vector<std::string> withdrawn = soundCalls();
    // One removal for the track, which takes its group and part along, and one unload for each of
    // the two banks.
    ASSERT_EQ(withdrawn.size(), 3u);
    EXPECT_EQ(withdrawn[0].rfind("removeMusicTrack", 0), 0u) << withdrawn[0];
    EXPECT_FALSE(Kiv::Sound::isBankLoaded(ui));
    EXPECT_EQ(Kiv::Sound::musicTrackIdFromName("Theme"), Kiv::Sound::kNoMusic);
}

TEST_F(ThemeRecords, TwoMusicDeclarationsRegisterTheirTracksAndGoWithTheDocument)
{
    auto root = read("<Music Key=\"Calm\"><Section Key=\"Loop\"><Part Main=\"build://Music/Calm.wav\"/></Section>"
                     "</Music><Music Key=\"Storm\"><Section Key=\"Rise\"><Part Main=\"build://Music/StormA.wav\" "
                     "Tail=\"build://Music/StormEnd.wav\"/></Section></Music>");
    ASSERT_NE(root, nullptr);
    DocumentThemeRecord* record = buildThemeRecord(mpManager, root.get());
    ASSERT_NE(record, nullptr);
    // An empty tail or name is still written, as nothing between two spaces, so the double spaces
    // in these lines belong to the expected text.
    const std::vector<std::string> expected = {
        "beginMusicTrack Calm",
        "beginMusicGroup Loop 1",
        "addMusicPart build://Music/Calm.wav tail  name  weight 1",
        "endMusicTrack",
        "beginMusicTrack Storm",
        "beginMusicGroup Rise 1",
        "addMusicPart build://Music/StormA.wav tail build://Music/StormEnd.wav name  weight 1",
        "endMusicTrack",
    };
    EXPECT_EQ(withoutIds(soundCalls()), expected) << "a part without a weight counts 1, no transition id";
    Kiv::Sound::clearCallRecord();
    destroyThemeRecord(record);
    std::vector<std::string> removed = soundCalls();
    // One call for each track; its groups and parts are not removed one by one.
    ASSERT_EQ(removed.size(), 2u);
    for (const std::string& call : removed)
        EXPECT_EQ(call.rfind("removeMusicTrack", 0), 0u) << call;
    EXPECT_EQ(Kiv::Sound::musicTrackIdFromName("Calm"), Kiv::Sound::kNoMusic);
    EXPECT_EQ(Kiv::Sound::musicTrackIdFromName("Storm"), Kiv::Sound::kNoMusic);
}

TEST_F(ThemeRecords, WithTheThemeGoneOnlyTheRecordIsFreed)
{
    auto root = read("<Alias Key=\"Font\" Value=\"build://f\"/><SoundBank Path=\"build://Sound/UI.bank\"/>"
                     "<Style Key=\"Big\" TargetType=\"TestButton\"/>");
    DocumentThemeRecord* record = buildThemeRecord(mpManager, root.get());
    ASSERT_NE(record, nullptr);
    // The id is copied out now, because the record is gone by the time the bank is checked.
    const uint16_t bank = record->mSoundBanks.valueAt(0).mId;
    // With the registry destroyed the record's theme can no longer be found. Destroying the record
    // must then neither call the style removers nor touch the sound layer.
    destroyThemeRegistry();
    Kiv::Sound::clearCallRecord();
    gStyleCalls.clear();
    destroyThemeRecord(record);
    EXPECT_TRUE(soundCalls().empty());
    EXPECT_TRUE(gStyleCalls.empty());
    // The bank stays loaded: nothing withdrew it.
    EXPECT_TRUE(Kiv::Sound::isBankLoaded(bank));
    // The test releases the bank itself, so that it isn't still loaded when the next test starts.
    Kiv::Sound::unloadBank(bank);
    // TearDown destroys the registry, so one is put back for it.
    createThemeRegistry();
}

TEST_F(ThemeRecords, RootsWithoutResourcesHaveNoRecord)
{
    // Three kinds of root give no record: none at all, an element that holds no resources, and an
    // application whose resource list is empty.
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
        // The manager reads its documents through the file system, so this comes before the base
        // SetUp, and TearDown runs in the opposite order.
        Kiv::VFS::createFileSystem(false);
        // The device is handed to the file system and not deleted here. The pointer is kept so
        // that serve() can add or replace files later.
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
    // Files are stored under the hashed form of their URL, without the scheme: the substring
    // starts three characters after the position of "://". Serving a URL a second time replaces
    // its content, which is how the reload tests change a document.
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
    // Asked for without an extension; the document served as Menu.xaml is found all the same.
    ASSERT_NE(mpManager->getDocument("build://UI/Menu"), nullptr);
    // Kept before the record is cleared, because the ids answered here are needed to tell the
    // unload calls apart further down.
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
    // The manager is ended early to see what its end withdraws. TearDown calls destroy() again, so
    // that call has to work without a manager.
    UIMLDocumentManager::destroy();
    mpManager = nullptr;
    const std::vector<std::string> dropped = soundCalls();
    EXPECT_EQ(dropped.size(), 2u) << "the manager's end withdraws both";
}

// The "Text" setter of the style the family's table holds under the key;
// "(none)" without an entry.
std::string sectionStyleText(const char* key)
{
    // A theme for which the family holds no style may have no table at all, which counts as
    // "(none)" too.
    StyleTable* table = sectionFamily().findTable(kThemeId);
    const StyleRecord* record = table ? table->find(Kiv::Base::hashFnv1a(key)) : nullptr;
    if (!record)
        return "(none)";
    // The empty state name asks for the setters that stand directly in the style, outside any
    // State element.
    return findStyleValue(*boundStyle(record->mBuilder.mState), "", "Text");
}

TEST_F(ThemeRecordDocuments, ATwoSectionThemeRegistersEachNameOnceAndItsReloadWithdrawsIt)
{
    const char* const url = "build://UI/Themes.xaml";
    // The setter texts name the place a style comes from: "first" and "second" for the sections,
    // "root" for the resource list itself and "document" for the one that must be refused. The
    // text found in the table later therefore tells which declaration won.
    serve(url, compiled(applicationOf(
                   "<Theme><Alias Key=\"icons\" Value=\"build://UI/Icons.atlas\"/>"
                   "<Alias Key=\"flat\" Value=\"build://UI/Flat\"/>"
                   "<Style Key=\"Big\" TargetType=\"SectionButton\"><Setter Property=\"Text\" Value=\"first\"/></Style>"
                   "<Theme><Alias Key=\"nested\" Value=\"build://UI/Nested.atlas\"/>"
                   "<Style Key=\"Nested\" TargetType=\"SectionButton\"/></Theme></Theme>"
                   "<Theme><Alias Key=\"icons\" Value=\"build://UI/Second.atlas\"/>"
                   "<Alias Key=\"body\" Value=\"build://UI/Body.font\"/><Alias Key=\"title\" Value=\"Solvane\"/>"
                   "<Style Key=\"Big\" TargetType=\"SectionButton\"><Setter Property=\"Text\" Value=\"second\"/></Style>"
                   "<Style Key=\"Small\" TargetType=\"SectionButton\"><Setter Property=\"Text\" Value=\"second\"/></Style>"
                   "<Style Key=\"Taken\" TargetType=\"SectionButton\"><Setter Property=\"Text\" Value=\"document\"/>"
                   "</Style></Theme>"
                   "<Alias Key=\"icons\" Value=\"build://UI/Root.atlas\"/>"
                   "<Style Key=\"Big\" TargetType=\"SectionButton\"><Setter Property=\"Text\" Value=\"root\"/></Style>"
                   "<Style Key=\"Small\" TargetType=\"SectionButton\"><Setter Property=\"Text\" Value=\"root\"/></Style>"
                   "<Style Key=\"Plain\" TargetType=\"SectionButton\"><Setter Property=\"Text\" Value=\"root\"/></Style>")));
    // What the theme and the family held before the document.
    mpTheme->setResource("title", "Game");
    // Takes the key "Taken" before the document arrives, so the document's style of that name
    // meets a table entry that isn't its own.
    StyleElement earlier;
    earlier.mKey = "Taken";
    SetterElement text;
    text.mProperty = "Text";
    text.mValue = "earlier";
    EXPECT_FALSE(earlier.addChild(&text));
    // Goes straight to registerMarkupStyle() and not through registerSectionStyle(), so it leaves
    // no line in the log compared below.
    ASSERT_TRUE(registerMarkupStyle(sectionFamily(), mpTheme, &earlier, nullptr));

    ASSERT_NE(mpManager->getDocument(url), nullptr);
    EXPECT_EQ(gStyleCalls, (std::vector<std::string>{"register Big", "register Small", "refuse Taken", "register Plain"}))
        << "sections in order, then the root; each name once; a nested section's styles never";

    // One name checked on both sides, as an alias of the theme and as a style of the family. A
    // null alias means the theme must have none; EXPECT_STREQ takes two null pointers as equal.
    struct Row {
        const char* what;
        const char* name;
        const char* alias;
        const char* style;
    };
    const Row loaded[] = {
        {"the first section wins over the second and the root", "icons", "build://UI/Icons.atlas", "(none)"},
        {"the first section's style wins", "Big", nullptr, "first"},
        {"a section's style wins over the root's", "Small", nullptr, "second"},
        {"a root style of a new name", "Plain", nullptr, "root"},
        {"the family's refusal keeps the style it had", "Taken", nullptr, "earlier"},
        {"a second section's alias", "body", "build://UI/Body.font", "(none)"},
        {"an alias the theme had keeps its value", "title", "Game", "(none)"},
        {"a nested section defines nothing", "nested", nullptr, "(none)"},
        {"nor registers its styles", "Nested", nullptr, "(none)"},
    };
    for (const Row& row : loaded) {
        const char* alias = mpTheme->resource(row.name);
        EXPECT_STREQ(alias, row.alias) << row.what;
        EXPECT_EQ(sectionStyleText(row.name), row.style) << row.what;
    }

    // Image sources name the defined atlases exactly as the aliases give
    // them.
    struct Source {
        const char* text;
        const char* path;
    };
    // The part before the colon is looked up as an alias and gives the path, the part after it is
    // the picture's name. One alias ends in ".atlas" and one doesn't, and neither value may be
    // altered.
    const Source sources[] = {{"icons:home", "build://UI/Icons.atlas"}, {"flat:home", "build://UI/Flat"}};
    for (const Source& source : sources) {
        char path[kImageSourceFieldSize];
        char name[kImageSourceFieldSize];
        ASSERT_TRUE(resolveImageSource(source.text, path, name)) << source.text;
        EXPECT_STREQ(path, source.path) << source.text;
        EXPECT_STREQ(name, "home") << source.text;
    }

    // Read again without the aliases and styles: the remover is called with
    // each name the document registered, and the theme keeps only what was
    // its own.
    serve(url, compiled(applicationOf("<Theme><Alias Key=\"body\" Value=\"build://UI/Body2.font\"/></Theme>")));
    // The log is emptied so that it holds only what the reload does.
    gStyleCalls.clear();
    // Reads the URL again and takes the new content, as the "body" row below shows with
    // Body2.font.
    ASSERT_NE(mpManager->loadDocument(url, Kiv::Base::hashFnv1a(url), false), nullptr);
    // In the record's key order, which is no order of the document's.
    std::sort(gStyleCalls.begin(), gStyleCalls.end());
    // "Taken" is missing, because a refused style is not recorded for the document and so isn't
    // removed with it.
    EXPECT_EQ(gStyleCalls, (std::vector<std::string>{"remove Big", "remove Plain", "remove Small"}));
    // Names the new content no longer defines must be gone, while "Taken" and "title", which were
    // there before the document, keep their values.
    const Row reloaded[] = {
        {"a withdrawn alias", "icons", nullptr, "(none)"},
        {"a withdrawn style", "Big", nullptr, "(none)"},
        {"the family's own style stays", "Taken", nullptr, "earlier"},
        {"the alias the reloaded document defines", "body", "build://UI/Body2.font", "(none)"},
        {"the theme's own alias stays", "title", "Game", "(none)"},
    };
    for (const Row& row : reloaded) {
        EXPECT_STREQ(mpTheme->resource(row.name), row.alias) << row.what;
        EXPECT_EQ(sectionStyleText(row.name), row.style) << row.what;
    }
    char path[kImageSourceFieldSize];
    char name[kImageSourceFieldSize];
    ASSERT_TRUE(resolveImageSource("icons:home", path, name));
    EXPECT_STREQ(path, "build://icons.atlas") << "without the alias the atlas is the build one";
}

// The application document's panel-button style is withdrawn and read
// again by a reload while a page's buttons use it: the buttons are rebuilt
// on the new record and none reads the one that went.
TEST_F(ThemeRecordDocuments, AReloadWithLivePanelButtonsRebuildsThemOnTheNewRecord)
{
    // Replaces the application document that SetUp served, so it has to happen before
    // setApplicationDocument() names it.
    serve("build://UI/App.xaml",
          compiled(applicationOf("<Style Key=\"face\" TargetType=\"PanelButton\">"
                                 "<Setter Property=\"Title\" Value=\"Play\"/>"
                                 "<State Name=\"DISABLED\"><Setter Property=\"Title\" Value=\"Locked\"/></State>"
                                 "</Style>")));
    serve("build://UI/Buttons.xaml", compiled("<ContentPage><BoxLayout><PanelButton Name=\"A\" Style=\"face\"/>"
                                              "<PanelButton Name=\"B\" Style=\"face\"/></BoxLayout></ContentPage>"));
    Kiv::Testing::UiHarness harness(256, 128);
    mpManager->setApplicationDocument("Solvane", "build://UI/App.xaml");
    auto view = std::make_unique<ViewController>();
    view->setLayout("build://UI/Buttons");
    // Looks the button up by name on each call, because a reload rebuilds the buttons and an older
    // pointer would refer to one that is gone. A missing button, block or title all answer
    // "(none)".
    auto block = [&](const char* name) -> std::string {
        auto* button = dynamic_cast<MarkupPanelButton*>(view->findInstanceNode(name));
        const PanelStateBlock* found = button ? button->currentStateBlock() : nullptr;
        // The second branch only gives the expression an iterator type when there is no block. Its
        // value is never compared, since the return line tests found first.
        const auto title = found ? found->mValues.find("Title") : decltype(found->mValues.end()){};
        return found && title != found->mValues.end() ? std::string(title->second.c_str()) : "(none)";
    };
    ASSERT_EQ(block("A"), "Play");
    // The second round starts with B disabled by the first. That it shows "Play" again after the
    // reload proves that the button was built anew and not just refreshed, and that a record which
    // came from a reload can itself be replaced.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        mpManager->reloadAll();
        EXPECT_EQ(block("A"), "Play");
        EXPECT_EQ(block("B"), "Play");
        auto* button = dynamic_cast<MarkupPanelButton*>(view->findInstanceNode("B"));
        ASSERT_NE(button, nullptr);
        button->setEnabled(false);
        // The title of the DISABLED state comes from the new record as well, so the states are
        // read again together with the general values.
        EXPECT_EQ(block("B"), "Locked");
    }
    // The buttons go before the style table they read from is cleared.
    view.reset();
    // This table is static and the fixture's TearDown doesn't clear it, so the test does so
    // itself.
    MarkupPanelButton::styles().clear();
}

} // namespace
