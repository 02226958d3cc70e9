/*
 * Tests the content tool from its text sources to the bytes the engine reads. Sources are compiled
 * either directly or by a whole build in a temporary folder, and the results are read back through
 * the engine's own file system, definition pools, record decoder and loaders. The tests on shipped
 * content instead mount the two folders the build packed, the pack files and the loose data files,
 * and expect the same contents from both. MountedContent holds the shared steps: mountBoth must
 * run before a file is read, and its teardown checks that files and buffers were given back before
 * the file system is destroyed. Tests of bad sources compare the message, which names the source
 * and, where one applies, the line.
 */
#include "Common/Behaviors/Dash.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_LairCharacters.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_LairRuleSet.h"
#include "Common/Components/CActorDelegate.h"
#include "Common/Components/CSolvaneInteractionManagerDelegate.h"
#include "Common/Components/CSolvaneResponseManagerDelegate.h"
#include "Common/DesignData/CompanionValues.h"
#include "Common/DesignData/DesignFieldNames.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/DataMgr/BundleTable.h"
#include "KivBase/DataMgr/DefinitionLoader.h"
#include "KivBase/DataMgr/DefinitionPoolOps.h"
#include "KivBase/DataMgr/Job.h"
#include "KivBase/DataMgr/Loaders.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/Stores/BundleStore.h"
#include "KivBase/DataMgr/Stores/DefinitionStore.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Session/ResponseFacts.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"
#include "KivGameplay/Common/Session/ResponseSelection.h"
#include "KivRTTI/Data/DecodeSlot.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "KivRTTI/Data/Section.h"
#include "KivRTTI/Schema/Engine/EngineTypes.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/OpenMode.h"
#include "KivVFS/UrlText.h"
#include "Testing/UimlWriter.h"
#include "Testing/EffectWriter.h"
#include "Testing/BlobWriter.h"
#include "Testing/PackWriter.h"
#include "Testing/ShippedData.h"
#include "Tools/kivdata/LevelSource.h"
#include "Testing/SourceTree.h"
#include "Testing/TempDir.h"
#include "Tools/kivdata/BundleSource.h"
#include "Tools/kivdata/ContentBuild.h"
#include "Tools/kivdata/DefinitionSource.h"
#include "Tools/kivdata/SourceLines.h"
#include "Tools/kivdata/VideoSource.h"

#include "Common/DesignData/DesignRecord.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Kiv::Tools;

namespace {

using TestPool = Kiv::Testing::PrivateDefinitionPool;

// The data sources of the checkout and the two folders the build packed them into.
std::string sourcesDir() { return Kiv::Testing::sourcePath("Data"); }
std::string packDir() { return Kiv::Testing::buildPath("Pack"); }
std::string dataDir() { return Kiv::Testing::buildPath("Data"); }

// Reads a file of the native disk, outside the engine's file system, as raw bytes. A file that
// cannot be opened gives an empty string, so callers that need content check for it through what
// they make of the text.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Turns a URL into the path its file is stored under. The result still leads to the mount of the
// URL's scheme, so it can be passed straight to openFile, exists or fileSize. A failed hash is an
// EXPECT, as an ASSERT cannot be used in a function that returns a value.
std::string hashed(const std::string& url)
{
    Kiv::Base::String out;
    EXPECT_TRUE(Kiv::VFS::hashedPath(url.c_str(), out));
    return out.c_str();
}

// The names of the entries directly inside a folder, without their path. A set makes the
// comparison independent of the order in which the directory is listed. A folder that does not
// exist throws, which gtest reports as a failure of the test.
std::set<std::string> filesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        names.insert(item.path().filename().string());
    return names;
}

// Both folders of a build mounted: "pack" through the pack device, "data"
// through the disk device.
class MountedContent : public testing::Test {
protected:
    // Creates the file system and mounts both outputs side by side under different schemes, so
    // that one test can read the same path from each and compare. The last argument of mount
    // chooses the pack device (true) or the disk device (false).
    void mountBoth(const std::string& pack, const std::string& data)
    {
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::mount("pack", pack.c_str(), true));
        ASSERT_TRUE(Kiv::VFS::mount("data", data.c_str(), false));
    }
    // Runs after a failed ASSERT too, so the file system does not leak into the next test. The two
    // counts turn a file left open or a mapped buffer not given back into a failure of the test
    // that caused it; they are skipped when the test did not get as far as creating a file system.
    void TearDown() override
    {
        if (Kiv::VFS::fileSystemExists()) {
            EXPECT_EQ(Kiv::VFS::getFileSystem()->openFileCount(), 0u);
            EXPECT_EQ(Kiv::VFS::getFileSystem()->recordedBufferCount(), 0u);
        }
        Kiv::VFS::destroyFileSystem();
    }

    // Reads a build:// path through one scheme, both ways the engine reads;
    // each way must give the same bytes. A named file is read as the back end
    // reads a program library: opened at its path as it stands.
    static std::string readBoth(const std::string& scheme, const std::string& path, bool named = false)
    {
        const std::string url = scheme + "://" + path;
        // An ordinary file is stored under its hashed path, so the test has to hash the URL before
        // opening it. A named file is stored under the path as written, and hashing it would look
        // for something else.
        const int32_t handle = Kiv::VFS::openFile(named ? url.c_str() : hashed(url).c_str(), Kiv::VFS::OpenMode::Read);
        EXPECT_GT(handle, 0) << url;
        std::string viaOpen;
        const void* mapped = nullptr;
        const uint64_t size = Kiv::VFS::readAll(handle, mapped);
        // An empty file has no bytes to copy and no buffer to give back. Otherwise the bytes are
        // copied out first, because the mapped buffer is returned right after and must be gone
        // before the handle is closed.
        if (size) {
            viaOpen.assign(static_cast<const char*>(mapped), size);
            Kiv::VFS::freeBuffer(handle, mapped);
        }
        // -1 is the result expected from closing a handle that was open; it is not treated as an
        // error here.
        EXPECT_EQ(Kiv::VFS::closeFile(handle), -1);
        if (named)
            return viaOpen;

        void* loaded = nullptr;
        // The second way takes the plain URL, where openFile above needed the hashed one. Equal
        // bytes therefore also show that both lookups arrive at the same stored file.
        const uint64_t loadedSize = Kiv::VFS::loadFile(url.c_str(), loaded, false);
        std::string viaLoad;
        if (loadedSize) {
            viaLoad.assign(static_cast<const char*>(loaded), loadedSize);
            // The buffer from loadFile belongs to the caller and goes back to the engine's array
            // allocator, unlike the mapped buffer above, which is returned through its handle.
            Kiv::Base::memFreeArray(loaded);
        }
        EXPECT_EQ(viaOpen, viaLoad) << url;
        return viaOpen;
    }
};

// Parses the manifest the shipped content was built from. A manifest that cannot be read parses as
// empty text, which is why the test that walks the entries first asserts that there are some.
std::vector<ManifestEntry> shippedManifest()
{
    std::vector<ManifestEntry> entries;
    std::string error;
    EXPECT_TRUE(parseManifest(readFile(sourcesDir() + "/Manifest.txt"), "Manifest.txt", entries, error)) << error;
    return entries;
}

} // namespace

// Compiles the shipped sources again, in manifest order, and compares the results with what lies
// in both folders. A difference means that the folders are out of date with the sources, that a
// compiler does not give the same bytes twice, or that the two outputs disagree.
TEST_F(MountedContent, ShippedPackMatchesTheDataFolder)
{
    const std::vector<ManifestEntry> entries = shippedManifest();
    ASSERT_FALSE(entries.empty());
    mountBoth(packDir(), dataDir());

    std::set<std::string> packs;
    // One table for the whole loop: each definitions source adds its companion values to it, and
    // only the sum can be compared with the single table that ships.
    Kiv::Solvane::CompanionValues companions;
    // The entry is a copy, since its folder is filled in below.
    for (ManifestEntry entry : entries) {
        SCOPED_TRACE(entry.path);
        // The source may have another file name than the path it is listed and packed under; an
        // effect listed as Spark.pfx, for one, is written as Spark.fx.json. sourceName gives the
        // name to read.
        const std::string sourcePath = sourcesDir() + "/" + sourceName(entry);
        // contentFiles learns the source's folder through the entry, so it has to be set before
        // the call. Cutting at the last slash leaves the folder without a trailing slash.
        entry.folder = sourcePath.substr(0, sourcePath.rfind('/'));
        const std::string source = readFile(sourcePath);
        std::vector<ContentFile> files;
        std::string error;
        ASSERT_TRUE(contentFiles(entry, source, files, error, &companions)) << error;
        ASSERT_FALSE(files.empty());
        // A program library is stored under its code name only; a music
        // source only as the parts it makes beside it; a video source only
        // as its clip, encoded alike on every build; a bank source only as its
        // bank.
        EXPECT_EQ(files.front().path == entry.path, entry.kind != ContentKind::Library &&
                                                        entry.kind != ContentKind::Music &&
                                                        entry.kind != ContentKind::Video &&
                                                        entry.kind != ContentKind::Bank)
            << files.front().path;
        if (entry.kind == ContentKind::Video) {
            EXPECT_EQ(files.front().path, videoPathOf(entry.path));
        }
        if (entry.kind == ContentKind::Music) {
            // rfind with position 0 matches at the very start or not at all, so this is a
            // starts-with check: the parts of a music source stay under the folder of the source.
            for (const ContentFile& file : files)
                EXPECT_EQ(file.path.rfind(folderOf(entry.path), 0), 0u) << file.path;
        }
        EXPECT_EQ(files.front().named, entry.kind == ContentKind::Library);
        if (entry.kind == ContentKind::File) {
            EXPECT_EQ(files.front().bytes, source);
        }
        for (const ContentFile& file : files) {
            EXPECT_EQ(readBoth("pack", file.path, file.named), file.bytes);
            EXPECT_EQ(readBoth("data", file.path, file.named), file.bytes);
            // A pack is named by the first two characters of the stored name. For an ordinary file
            // that is the hash, so one beginning 0EA0 goes into 0E.pack; a named file is grouped
            // by the first two characters of its own path. The set built here is what the pack
            // folder is compared with at the end.
            const std::string prefix =
                file.named ? file.path.substr(0, 2) : Kiv::Testing::PackWriter::hashedName("build://" + file.path);
            packs.insert(prefix.substr(0, 2) + ".pack");
        }
    }
    // The companion table of every definitions source.
    const std::string table = std::string(Kiv::Solvane::CompanionValues::kTableUrl).substr(8);
    EXPECT_EQ(readBoth("pack", table, false), companions.encode());
    EXPECT_EQ(readBoth("data", table, false), companions.encode());
    // Added separately, because the loop recorded the packs of files that contentFiles returned,
    // and the companion table was compared outside that loop.
    packs.insert(Kiv::Testing::PackWriter::hashedName("build://" + table).substr(0, 2) + ".pack");
    EXPECT_EQ(filesIn(packDir()), packs); // one pack per prefix, nothing else
}

// Loads the engine's definitions document the way a pool takes it: the file is loaded, the
// definition section is found inside it, and that section alone goes to loadBlob. The records are
// then read as raw bytes at fixed offsets, so that the layout is checked as well as the values.
TEST_F(MountedContent, ShippedDefinitionsLoad)
{
    mountBoth(packDir(), dataDir());
    void* document = nullptr;
    const uint64_t size = Kiv::VFS::loadFile("pack://Definitions/Engine.def", document, false);
    ASSERT_GT(size, 0u);
    const Kiv::DataMgr::Section blob = Kiv::DataMgr::findSection(document, size, Kiv::Testing::kDefinitionSection);
    ASSERT_NE(blob.address, nullptr);
    EXPECT_EQ(blob.address[9], 3); // scrambled with key choice 3

    TestPool held(4096);
    Kiv::Gameplay::DefinitionPool& pool = held.pool;
    // The document is freed right after loading while the pool is read further down. What the pool
    // hands out, texts included, must therefore not point into the document.
    ASSERT_TRUE(pool.loadBlob(blob.address, blob.size));
    Kiv::Base::memFreeArray(document);

    const Kiv::RTTI::TypeInfo* type = nullptr;
    auto* collider = static_cast<uint8_t*>(pool.findByName("PlaceholderCollider", &type));
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(type, &Kiv::RTTI::Engine::gCollider.value);
    const char* name;
    // Offset 40 is the collider's Name, a pointer that loading has already made usable, and offset
    // 32 is Transform.Scale.Z. NamedFieldsOfEachKind finds the same two fields at the same offsets
    // after writing them by name. memcpy reads them without treating the bytes as a typed object.
    std::memcpy(&name, collider + 40, 8);
    EXPECT_STREQ(name, "Placeholder");
    float scaleZ;
    std::memcpy(&scaleZ, collider + 32, 4);
    EXPECT_EQ(scaleZ, 1.0f);

    auto* offset = static_cast<uint8_t*>(pool.findByName("DefaultSpawnOffset", &type));
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(type, &Kiv::RTTI::Engine::gVector2.value);
    float y;
    // Y is the second float of the record, hence offset 4.
    std::memcpy(&y, offset + 4, 4);
    EXPECT_EQ(y, 1.5f);
}

// The response rules every level's dialogue asks for ship, as the document
// the rule system reads.
TEST_F(MountedContent, TheShippedResponseRulesLoadIntoTheRuleSystem)
{
    mountBoth(packDir(), dataDir());
    const std::string asked = Kiv::Solvane::CSolvaneResponseManagerDelegate::kResponseDocument;
    ASSERT_EQ(asked.rfind("build://", 0), 0u) << asked;
    const std::string url = "pack://" + asked.substr(8);
    void* document = nullptr;
    const uint64_t size = Kiv::VFS::loadFile(url.c_str(), document, false);
    ASSERT_GT(size, 0u) << url;
    Kiv::Gameplay::ResponseRuleSystem* rules = Kiv::Gameplay::ResponseRuleSystem::create();
    ASSERT_NE(rules, nullptr);
    EXPECT_TRUE(Kiv::Gameplay::ResponseRuleSystem::loadFromStore(
        rules, Kiv::Solvane::CSolvaneResponseManagerDelegate::kResponseDocument, document, size));
    // The home lair's welcome says a line at each step of its chain, at the
    // first two lair stages and at its end, each queued behind the one
    // before it (the end's lines are offered in one frame).
    namespace R = Kiv::Solvane::LairRuleSet;
    // These six are the events of the welcome chain and its two stages. The query of each carries
    // the event and no other fact, so the rule for it must be selectable without further
    // conditions being supplied.
    for (const uint32_t concept_ : {Kiv::Solvane::LairHelpers::kWelcomeConcept, R::kConceptWelcomeStep2,
                                    R::kConceptWelcomeStep3, R::kConceptStage1, R::kConceptStage2,
                                    R::kConceptWelcomeEnd}) {
        SCOPED_TRACE(concept_);
        Kiv::Gameplay::ResponseFactSet query;
        query.mEvent = concept_;
        const Kiv::Gameplay::ResponseSelection selection = rules->database().select(query);
        EXPECT_TRUE(selection.mbHasChosen);
        EXPECT_TRUE(selection.mChosen.mbImportant);
    }
    // The document is kept until the rule system is gone, so the selections above do not depend on
    // whether the rules still refer to its bytes.
    Kiv::Gameplay::ResponseRuleSystem::destroy();
    Kiv::Base::memFreeArray(document);
}

TEST_F(MountedContent, RunGameModesNameTheirLevelLogics)
{
    // The entry mode's level runs the chapter loader; each chapter's runs the
    // controller, the transitions, the music and the narrative pauses' hold
    // (which releases the heroes a boss room's intro locks), with its kind
    // and prefix,
    // and holds what the chapter's enemies and saves read: the enemy counts
    // a room's currency is shared among (whole numbers), the currency
    // divisors, the chapter completion and the save compatibility of a
    // chapter.
    // The game's record types are known before the document loads.
    Kiv::Solvane::registerStartupTypes();
    mountBoth(packDir(), dataDir());
    // One pool of 32768 bytes takes both documents of the loop below, so a mode is found by name
    // without saying which document defined it.
    TestPool held(1u << 15);
    Kiv::Gameplay::DefinitionPool& pool = held.pool;
    // The entry mode and the chapter modes.
    for (const char* url : {"pack://Definitions/RunFlow.def", "pack://Definitions/Chapters/Modes.def"}) {
        SCOPED_TRACE(url);
        void* document = nullptr;
        const uint64_t size = Kiv::VFS::loadFile(url, document, false);
        ASSERT_GT(size, 0u);
        const Kiv::DataMgr::Section blob = Kiv::DataMgr::findSection(document, size, Kiv::Testing::kDefinitionSection);
        ASSERT_NE(blob.address, nullptr);
        EXPECT_TRUE(pool.loadBlob(blob.address, blob.size));
        Kiv::Base::memFreeArray(document);
    }

    // What one mode is expected to hold. A null prefix marks the entry mode, for which the checks
    // that concern chapters are skipped.
    struct Row {
        const char* mode;
        int32_t kind;
        const char* prefix;
        std::vector<std::string> logics;
    };
    // The five chapters share one list. It is compared as a vector, so the order of the logics and
    // their number count as well as their names: nine entries, in this sequence.
    const std::vector<std::string> chapter = {"Rogue_ChapterController", "RogueTransitions", "RogueMusic",
                                              "RoguePortals",           "Rogue_Portal_Exit_Logic", "RogueWeather",
                                              "RogueSpawns",            "PickupSystem",
                                              "Rogue_NarrativeControl"};
    const Row rows[] = {
        {"*GameMode_Rogue_ChapterLoader*", 0, nullptr, {"Rogue_ChapterLoader"}},
        {"*GameMode_Rogue_Sewers*", 1, "Sewers", chapter},
        {"*GameMode_Rogue_Docks*", 2, "Docks", chapter},
        {"*GameMode_Rogue_Streets*", 3, "Streets", chapter},
        {"*GameMode_Rogue_Junkyard*", 4, "Junkyard", chapter},
        {"*GameMode_Rogue_Rooftops*", 5, "Rooftops", chapter},
    };
    namespace Layout = Kiv::Solvane::GameModeLayout;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        const Kiv::RTTI::TypeInfo* type = nullptr;
        // 656 is the size of a GameMode record, given where other tests pass
        // GameModeLayout::kSize. A mode that is missing from the pool is caught by the validity
        // check before a field is read.
        const Kiv::Solvane::DesignRecord mode(pool.findByName(row.mode, &type), 656);
        ASSERT_TRUE(mode.isValid());
        EXPECT_EQ(type, &Kiv::Solvane::DesignTypes::gGameMode.value);
        EXPECT_STREQ(mode.readText(Layout::kName), row.mode);
        EXPECT_EQ(mode.readI32(Layout::kModeKind), row.kind);
        if (row.prefix) {
            EXPECT_STREQ(mode.readText(Layout::kRoomNamePrefix), row.prefix);
            EXPECT_EQ(mode.readI32(Layout::kEnemyCountBase), 6);
            EXPECT_EQ(mode.readI32(Layout::kEnemyCountExtra), 2);
            // Three floats in a row, 4 bytes apart, starting at kCurrencyDivisors.
            for (uint32_t kind = 0; kind < 3; ++kind)
                EXPECT_EQ(mode.readF32(Layout::kCurrencyDivisors + 4 * kind), 20.0f) << kind;
            EXPECT_EQ(mode.readI32(Layout::kSaveCompatibility), 1);
        }
        std::vector<std::string> logics;
        // The list holds pointers to StringEntry records rather than texts, so each entry is
        // opened as a record of its own before its text is read. Only the first of the mode's
        // level logic lists is looked at, since the offset is not advanced.
        for (uint32_t i = 0; i < mode.listCount(Layout::kLevelLogicLists); ++i) {
            const Kiv::Solvane::DesignRecord entry(mode.listAt(Layout::kLevelLogicLists, i),
                                                   Kiv::Solvane::StringEntryLayout::kSize);
            logics.push_back(entry.readText(Kiv::Solvane::StringEntryLayout::kText));
        }
        EXPECT_EQ(logics, row.logics);
    }
}

// One manifest with a plain file, an empty file, three records and a definitions source goes
// through a whole build. The results are checked at three levels: the raw bytes of the pack and
// data folders, reads through the mounted file system, and the engine's record decoder.
TEST_F(MountedContent, BuildsEveryKind)
{
    Kiv::Testing::TempDir dir;
    for (const char* folder : {"src/UI", "src/Meshes", "src/Defs"})
        std::filesystem::create_directories(dir.path() + folder);
    // A long run of one byte compresses very well. The same content is used for the three records,
    // so that plain, compressed, and compressed with a key choice must decode to the same thing.
    const std::string mesh(5000, 'm');
    ASSERT_TRUE(dir.write("src/UI/App.xaml", "<App/>"));
    ASSERT_TRUE(dir.write("src/empty.bin", ""));
    ASSERT_TRUE(dir.write("src/Meshes/a.mesh", mesh));
    ASSERT_TRUE(dir.write("src/Meshes/b.mesh", mesh));
    ASSERT_TRUE(dir.write("src/Meshes/c.mesh", mesh));
    ASSERT_TRUE(dir.write("src/Defs/x.def", "object Vector3 Up\nY 1\nend\n"));
    ASSERT_TRUE(dir.write("manifest.txt", "file UI/App.xaml   # the example\n"
                                          "\n"
                                          "file empty.bin\n"
                                          "record Meshes/a.mesh\n"
                                          "record Meshes/b.mesh zlib\n"
                                          "record Meshes/c.mesh zlib key=15\n"
                                          "definitions Defs/x.def\n"));
    std::string error;
    ASSERT_TRUE(buildContent({dir.file("manifest.txt"), dir.file("src"), dir.file("out/Pack"), dir.file("out/Data")},
                             error))
        << error;

    // The example URL lives in pack "0E" under its id.
    const std::string pack = dir.read("out/Pack/0E.pack");
    // The pack starts with 4 bytes, followed by entries of 24 bytes each, so 28 is the smallest
    // size that holds one entry.
    ASSERT_GE(pack.size(), 28u);
    const std::string id = Kiv::Testing::PackWriter::entryId("0EA071485FE63EF633FADB3484FC36E9");
    // The first byte is taken as the number of entries, and the search for the id is limited to
    // that table, so a chance match in the file contents does not count. The mask keeps the value
    // positive where char is signed. Two entries, for example, limit the search to bytes 4 to 51.
    EXPECT_NE(pack.substr(4, 24 * (pack[0] & 0xff)).find(id), std::string::npos);
    // In the data folder the same file lies loose in a folder named after the first two characters
    // of its hash, with its bytes unchanged.
    EXPECT_EQ(dir.read("out/Data/0E/0EA071485FE63EF633FADB3484FC36E9"), "<App/>");

    mountBoth(dir.file("out/Pack"), dir.file("out/Data"));
    EXPECT_EQ(readBoth("pack", "UI/App.xaml"), "<App/>");
    // An empty file has no bytes to compare, so its presence and its size of zero are checked
    // directly, one in each mount.
    EXPECT_TRUE(Kiv::VFS::exists(hashed("pack://empty.bin").c_str()));
    EXPECT_EQ(Kiv::VFS::fileSize(hashed("data://empty.bin").c_str()), 0u);
    for (const char* path : {"Meshes/a.mesh", "Meshes/b.mesh", "Meshes/c.mesh"}) {
        SCOPED_TRACE(path);
        const std::string record = readBoth("pack", path);
        EXPECT_EQ(readBoth("data", path), record);
        ASSERT_GE(record.size(), 32u);
        // The slot is told below that its source lies on the heap, and releaseSlotSource then
        // disposes of it. The bytes must therefore come from the engine's array allocator; the
        // test does not free this buffer itself.
        void* source = Kiv::Base::memAllocArray(record.size());
        std::memcpy(source, record.data(), record.size());
        Kiv::DataMgr::DecodeSlot slot{};
        // The slot is filled by hand from the packed record: the first 32 bytes are the header,
        // and the payload follows at once. Its length is the stored size from the header, which
        // for a compressed record is smaller than the size of the decoded output.
        std::memcpy(&slot.header, source, 32);
        slot.source = {source, record.size()};
        slot.sourceKind = Kiv::DataMgr::kSourceHeap;
        slot.payload = {static_cast<uint8_t*>(source) + 32, slot.header.storedSize};
        ASSERT_TRUE(Kiv::DataMgr::decodeSlot(slot));
        EXPECT_EQ(std::string(static_cast<const char*>(slot.output.address), slot.output.size), mesh);
        // Decoding may leave the output in a buffer of its own or not, and only an owned one is
        // freed here. The comparison above comes before the source is released, so it also holds
        // when the output lies inside the source.
        if (slot.outputOwned)
            Kiv::Base::memFreeArray(slot.output.address);
        Kiv::DataMgr::releaseSlotSource(slot);
    }
    EXPECT_LT(readBoth("pack", "Meshes/b.mesh").size(), 200u); // compressed
}

// The packed markup must equal what compileUiml makes of the same text directly. That shows the
// build stores the compiled form without altering it, and does not store the XML itself.
TEST_F(MountedContent, MarkupIsShippedCompiled)
{
    Kiv::Testing::TempDir dir;
    std::filesystem::create_directories(dir.path() + "src/UI");
    const std::string xml = "<Application><Application.Resources><Resource/></Application.Resources></Application>";
    ASSERT_TRUE(dir.write("src/UI/Menu.xaml", xml));
    ASSERT_TRUE(dir.write("manifest.txt", "markup UI/Menu.xaml\n"));
    std::string error;
    ASSERT_TRUE(buildContent({dir.file("manifest.txt"), dir.file("src"), dir.file("out/Pack"), dir.file("out/Data")},
                             error))
        << error;
    std::string expected;
    ASSERT_TRUE(Kiv::Testing::compileUiml(xml, expected, error)) << error;
    mountBoth(dir.file("out/Pack"), dir.file("out/Data"));
    const std::string packed = readBoth("pack", "UI/Menu.xaml");
    EXPECT_EQ(packed.substr(0, 5), "UIML!");
    EXPECT_EQ(packed, expected);
    EXPECT_EQ(readBoth("data", "UI/Menu.xaml"), expected);

    // Markup that does not compile names its file; a key choice is no
    // option of markup.
    Kiv::Testing::TempDir bad;
    std::filesystem::create_directories(bad.path() + "src/UI");
    ASSERT_TRUE(bad.write("src/UI/Menu.xaml", "<Application>"));
    ASSERT_TRUE(bad.write("manifest.txt", "markup UI/Menu.xaml\n"));
    EXPECT_FALSE(buildContent({bad.file("manifest.txt"), bad.file("src"), bad.file("out/Pack"), bad.file("out/Data")},
                              error));
    // The message has to begin with the markup's own path, so the failure can be traced to the
    // file although the build was started on the manifest.
    EXPECT_EQ(error.rfind("UI/Menu.xaml: ", 0), 0u) << error;
    ASSERT_TRUE(bad.write("manifest.txt", "markup UI/Menu.xaml key=3\n"));
    EXPECT_FALSE(buildContent({bad.file("manifest.txt"), bad.file("src"), bad.file("out/Pack"), bad.file("out/Data")},
                              error));
}

// As for markup, the packed effect must equal the result of compiling its source directly. The bad
// sources then show that a message leads to the exact field, by a path through the JSON such as
// emitters[0].spawners[0].shape.
TEST_F(MountedContent, EffectsAreShippedCompiled)
{
    Kiv::Testing::TempDir dir;
    std::filesystem::create_directories(dir.path() + "src/Effects");
    const std::string source = R"({"parameters": [{"name": "Color", "value": [1, 0, 0]}],
        "emitters": [{"render": 1, "material": "Materials/Spark.mat",
                      "spawners": [{"shape": "cone", "rate": 30, "spread": 20}]}]})";
    ASSERT_TRUE(dir.write("src/Effects/Spark.fx.json", source));
    ASSERT_TRUE(dir.write("manifest.txt", "pfx Effects/Spark.pfx\n")); // written as Spark.fx.json
    std::string error;
    ASSERT_TRUE(buildContent({dir.file("manifest.txt"), dir.file("src"), dir.file("out/Pack"), dir.file("out/Data")},
                             error))
        << error;
    std::string expected;
    ASSERT_TRUE(Kiv::Testing::compileEffect(source, expected, error)) << error;
    EXPECT_EQ(expected.size(), 63u + 24u + 459u + 159u);
    mountBoth(dir.file("out/Pack"), dir.file("out/Data"));
    EXPECT_EQ(readBoth("pack", "Effects/Spark.pfx"), expected);
    EXPECT_EQ(readBoth("data", "Effects/Spark.pfx"), expected);

    // A bad source names its file and field and writes nothing; a key
    // choice is no option of an effect.
    struct Case {
        const char* source;
        const char* error;
    };
    const Case cases[] = {
        {R"({"emitters": [{"render": 12}]})", "Effects/Bad.fx.json: emitters[0].render: 12 is outside 0..9"},
        {R"({"emitters": [{"spawners": [{"shape": "star"}]}]})",
         "Effects/Bad.fx.json: emitters[0].spawners[0].shape: unknown shape \"star\""},
        {R"({"emitters": [{"spawners": [{"shape": "box", "arc": 3}]}]})",
         "Effects/Bad.fx.json: emitters[0].spawners[0].arc: is not a field of the shape \"box\""},
        {R"({"parameters": [{"value": 1}]})", "Effects/Bad.fx.json: effect.parameters[0].name: is not a name"},
        {R"({"emitters": [{"drag": {"kernel": "wobble"}}]})",
         "Effects/Bad.fx.json: emitters[0].drag.kernel: unknown kernel family \"wobble\""},
        {R"({"emitters": [{"colour": [1, 2]}]})", "Effects/Bad.fx.json: emitters[0].colour: is not 4 numbers"},
        {R"({"culling": 1, "colour": 2})", "Effects/Bad.fx.json: effect.colour: unknown field"},
    };
    // A new folder for each case, because the check that no output exists would mean nothing after
    // an earlier build had written there.
    for (const Case& c : cases) {
        Kiv::Testing::TempDir bad;
        std::filesystem::create_directories(bad.path() + "src/Effects");
        ASSERT_TRUE(bad.write("src/Effects/Bad.fx.json", c.source));
        ASSERT_TRUE(bad.write("manifest.txt", "pfx Effects/Bad.fx.json\n"));
        EXPECT_FALSE(buildContent({bad.file("manifest.txt"), bad.file("src"), bad.file("out/Pack"), bad.file("out/Data")},
                                  error));
        // The whole message is compared here, not a part of it, so a change of wording in the
        // effect compiler has to be repeated in the table above.
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(std::filesystem::exists(bad.file("out/Pack"))) << c.source;
    }
    // The sources are those of the good build above and only the manifest is new, so the key
    // option is the one thing that can make this build fail.
    Kiv::Testing::TempDir keyed;
    ASSERT_TRUE(keyed.write("manifest.txt", "pfx Effects/Spark.pfx key=3\n"));
    EXPECT_FALSE(buildContent({keyed.file("manifest.txt"), dir.file("src"), keyed.file("out/Pack"),
                               keyed.file("out/Data")},
                              error));
    EXPECT_NE(error.find("does not apply to pfx"), std::string::npos) << error;
}

// Each case is a whole manifest that must be refused, with a part of the message it must give. The
// name "m" passed to the parser comes back at the start of the message, followed by the line. Some
// rows leave that prefix out and check the reason alone.
TEST(KivdataManifest, BadLines)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // The key choice is tried just outside its range of 1 to 15, at 0 and 16, and with text that
    // is no number or is missing. A level takes two paths, its own and that of the .nav mesh made
    // beside it, so a clash is expected whichever of the two lines comes first.
    const Case cases[] = {
        {"pack UI/App.xaml", "m:1: unknown kind \"pack\""},
        {"\nfile", "m:2: no path"},
        {"file ../secret.txt", "m:1: \"../secret.txt\" is not a valid path"},
        {"file UI/", "is not a valid path"},
        {"file a b.txt", "option \"b.txt\" does not apply to file"},
        {"file a.txt\nfile a.txt", "m:2: \"a.txt\" is listed twice"},
        {"file a.txt zlib", "option \"zlib\" does not apply to file"},
        {"file a.txt key=1", "option \"key=1\" does not apply to file"},
        {"definitions a.def zlib", "option \"zlib\" does not apply to definitions"},
        {"record a.bin key=0", "key choice must be 1 to 15"},
        {"record a.bin key=16", "key choice must be 1 to 15"},
        {"record a.bin key=x", "key choice must be 1 to 15"},
        {"record a.bin key=", "key choice must be 1 to 15"},
        // A level makes its mesh beside it: that path is taken too.
        {"level a.level\nfile a.nav", "m:2: \"a.nav\" is listed twice"},
        {"file a.nav\nlevel a.level", "m:2: \"a.nav\" (the level's mesh) is listed twice"},
        {"level a.level zlib", "option \"zlib\" does not apply to level"},
        {"library a.library key=1", "option \"key=1\" does not apply to library"},
        {"material a.material zlib", "option \"zlib\" does not apply to material"},
        {"material a.material key=16", "key choice must be 1 to 15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ManifestEntry> entries;
        std::string error;
        EXPECT_FALSE(parseManifest(c.text, "m", entries, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }

    std::vector<ManifestEntry> entries;
    std::string error;
    ASSERT_TRUE(parseManifest("# only comments\n  \nrecord a.bin zlib key=12 # trailing\n", "m", entries, error));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, ContentKind::Record);
    EXPECT_TRUE(entries[0].compress);
    EXPECT_EQ(entries[0].keyChoice, 12);
    EXPECT_EQ(entries[0].line, 3);
}

// The first file is good and the second is missing. Neither output folder may exist afterwards, so
// sources have to be read and compiled before the first write; writing each file as it is finished
// would leave a.txt behind.
TEST(KivdataManifest, NothingWrittenOnAMissingSource)
{
    Kiv::Testing::TempDir dir;
    ASSERT_TRUE(dir.write("a.txt", "a"));
    ASSERT_TRUE(dir.write("manifest.txt", "file a.txt\nfile missing.txt\n"));
    std::string error;
    EXPECT_FALSE(buildContent({dir.file("manifest.txt"), dir.path(), dir.file("Pack"), dir.file("Data")}, error));
    EXPECT_NE(error.find("manifest.txt:2: cannot read"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.file("Pack")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("Data")));
    // A manifest that cannot be read fails the build as well.
    EXPECT_FALSE(buildContent({dir.file("none.txt"), dir.path(), dir.file("Pack"), dir.file("Data")}, error));
}

// Each case is a complete source that must be refused, with the part of the message that has to
// appear. "d" is the name the source is compiled under and the number after it is the line, so the
// position of an error is checked along with its wording.
TEST(KivdataDefinitions, BadSources)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // Numbers are tried one step beyond their limits: 2147483648 and -2147483649 for a signed
    // 32-bit field, 4294967296 for an unsigned one, 6 for an enumeration that ends at 5. Keys are
    // compared by value, so 0x1f and 31 clash. A missing end is reported at the line that opened
    // the block, or at the line where another block begins too early.
    const Case cases[] = {
        // Objects and their types.
        {"object Nothing X\nend", "d:1: \"Nothing\" is not a registered record type"},
        {"object Vector2\nend", "d:1: expected: object <Type> <Name> [local | key=<id>]"},
        {"object Vector2 A key=1 extra\nend", "d:1: expected: object <Type> <Name> [local | key=<id>]"},
        {"object Vector2 A local key=1\nend", "d:1: expected: object <Type> <Name> [local | key=<id>]"},
        {"object Vector2 A extra\nend", "d:1: expected: object <Type> <Name> [local | key=<id>]"},
        {"object Vector2 A key=\nend", "d:1: \"key=\" is not key=<id> with a 32-bit unsigned id"},
        {"object Vector2 A key=-1\nend", "d:1: \"key=-1\" is not key=<id> with a 32-bit unsigned id"},
        {"object Vector2 A key=0x100000000\nend", "d:1: \"key=0x100000000\" is not key=<id>"},
        {"object Vector2 A key=0x1f\nend\nobject Vector2 B key=31\nend",
         "d:3: key 31 of \"B\" is already the key of \"A\""},
        {"object Vector2 A\nX 1", "d:1: object \"A\" has no end"},
        {"object Vector2 A\nobject Vector2 B\nend", "d:2: object \"A\" has no end"},
        {"end", "d:1: end without object"},
        {"X 1", "d:1: field outside an object"},
        {"object Vector2 A\nend\nobject Vector3 A\nend", "d:3: object \"A\" is defined twice"},
        // Field names.
        {"object Vector2 A\nZ 1\nend", "d:2: \"Z\" is not a field of Vector2"},
        {"object Vector2 A\n0 f32 1\nend", "d:2: \"0\" is not a field of Vector2"},
        {"object GameModes A\nName a\nend", "d:2: \"Name\" is not a field of GameModes"},
        {"object Collider A\nTransform.Size.X 1\nend", "d:2: \"Size\" is not a field of Collider.Transform"},
        {"object Collider A\nName.X 1\nend", "d:2: \"Name\" of Collider is no record embedded by value"},
        {"object GameMode A\nLevelLogicLists\nend", "d:2: \"LevelLogicLists\" of GameMode is a run of 3 fields"},
        {"object GameMode A\nLevelLogicLists[3]\nend", "d:2: \"LevelLogicLists[3]\" is past the end"},
        {"object GameMode A\nLevelLogicLists[x]\nend", "d:2: \"LevelLogicLists[x]\" has a bad index"},
        {"object Vector2 A\nX[0] 1\nend", "d:2: \"X\" of Vector2 is one field: it takes no index"},
        // Values of the wrong kind.
        {"object Vector2 A\nY one\nend", "d:2: \"one\" is not a f32 value for Y"},
        {"object Vector2 A\nY\nend", "d:2: \"\" is not a f32 value for Y"},
        {"object Buff A\nPersistent yes\nend", "d:2: \"yes\" is not a bool value for Persistent"},
        {"object Buff A\nMaxStacks 1.5\nend", "d:2: \"1.5\" is not a i32 value for MaxStacks"},
        {"object Collider A\nKind two\nend", "d:2: \"two\" is not a enumeration value for Kind"},
        {"object Interaction A\nInteractor 1.5\nend", "d:2: \"1.5\" is not a u32 value for Interactor"},
        {"object Interaction A\nInteractor +1\nend", "d:2: \"+1\" is not a u32 value for Interactor"},
        {"object Interaction A\nInteractor\nend", "d:2: \"\" is not a u32 value for Interactor"},
        // Values out of range.
        {"object Buff A\nMaxStacks 2147483648\nend", "d:2: 2147483648 is out of range for MaxStacks"},
        {"object Buff A\nMaxStacks -2147483649\nend", "d:2: -2147483649 is out of range for MaxStacks"},
        {"object Collider A\nKind 6\nend", "d:2: 6 is out of range for Kind (0 to 5)"},
        {"object Collider A\nKind -1\nend", "d:2: -1 is out of range for Kind (0 to 5)"},
        {"object Interaction A\nInteractor -1\nend", "d:2: -1 is out of range for Interactor (0 to 4294967295)"},
        {"object Interaction A\nInteractor 4294967296\nend",
         "d:2: 4294967296 is out of range for Interactor (0 to 4294967295)"},
        {"object Collider A\nKind 99999999999999999999\nend", "d:2: 99999999999999999999 is out of range for Kind"},
        {"object Collider A\nKind -1x\nend", "d:2: \"-1x\" is not a enumeration value for Kind"},
        {"object Collider A\nKind 0x\nend", "d:2: \"0x\" is not a enumeration value for Kind"},
        {"object Vector2 A\nX inf\nend", "d:2: inf is out of range for X (a finite float)"},
        {"object Vector2 A\nX nan\nend", "d:2: nan is out of range for X (a finite float)"},
        {"object Vector2 A\nX 1e39\nend", "d:2: 1e39 is out of range for X (a finite float)"},
        // References to objects.
        {"object GameMode A\nScriptedRooms B\nend", "d:2: no object \"B\" for ScriptedRooms"},
        {"object GameMode A\nScriptedRooms A\nend", "d:2: \"A\" is a GameMode, not what ScriptedRooms holds"},
        // A field set twice, also under another name or through an embedded
        // record's first field.
        {"object Vector2 A\nX 1\nX 2\nend", "d:3: \"A\" sets X twice (first on line 2)"},
        {"object BossEncounter B\nWeight 1\nEnabled 1\nend", "d:3: \"B\" sets Enabled twice (first on line 2)"},
        {"object Collider C\nTransform.Position.X 1\n\nTransform 2\nend",
         "d:4: \"C\" sets Transform twice (first on line 2)"},
        // Named lists.
        {"list Nothing L\nend", "d:1: \"Nothing\" is not a registered record type"},
        {"list Vector2\nend", "d:1: expected: list <Type> <Name> [key=<id>]"},
        {"list Vector2 L extra\nend", "d:1: expected: list <Type> <Name> [key=<id>]"},
        {"list Vector2 L key=1 extra\nend", "d:1: expected: list <Type> <Name> [key=<id>]"},
        {"list Vector2 L key=x\nend", "d:1: \"key=x\" is not key=<id> with a 32-bit unsigned id"},
        {"list Vector2 L key=1\nend\nlist Vector2 L key=2\nend", "d:3: list \"L\" was opened with another key"},
        {"list Vector2 L\nA", "d:1: list \"L\" has no end"},
        {"object Vector2 A\nlist Vector2 L\nend", "d:2: object \"A\" has no end"},
        {"list Vector2 L\nA B\nend\nobject Vector2 A\nend", "d:2: no object \"B\""},
        {"object Vector3 A\nend\nlist Vector2 L\nA\nend", "d:4: \"A\" is not a Vector2"},
        {"list Vector2 L\nend\nlist Vector3 L\nend", "d:3: list \"L\" was opened with type Vector2"},
        {"object Vector2 L\nend\nlist Vector2 L\nend", "d:3: \"L\" names both an object and a list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string blob;
        std::string error;
        EXPECT_FALSE(compileDefinitions(c.text, "d", 0, blob, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }

    std::string many;
    // 513 objects, one more than a blob may name.
    for (int i = 0; i < 513; ++i)
        many += "object Vector2 v" + std::to_string(i) + "\nend\n";
    std::string blob;
    std::string error;
    EXPECT_FALSE(compileDefinitions(many, "d", 0, blob, error));
    EXPECT_NE(error.find("more than 512 objects"), std::string::npos) << error;

    std::string crowded;
    for (int i = 0; i < 512; ++i)
        crowded += "object Vector2 v" + std::to_string(i) + "\nend\n";
    crowded += "list Vector2 L\nv0\nend\n";
    EXPECT_FALSE(compileDefinitions(crowded, "d", 0, blob, error));
    EXPECT_NE(error.find("d:1025: more than 512 objects and lists"), std::string::npos) << error;
}

TEST(KivdataDefinitions, NamedFieldsOfEachKind)
{
    // Every kind of field a registered record has, the value's form taken
    // from its type: float, text, enumeration, int, unsigned int, bool, a
    // field of a record embedded by value, an element of a run of lists,
    // and a name that lands on an embedded record's first field.
    const std::string source = "# objects of engine and game types\n"
                               "object Vector3 Up\n"
                               "  Y 1\n"
                               "end\n"
                               "object Collider Box\n"
                               "Transform.Scale.Z 2.5\n"
                               "Name  two words \n"
                               "Kind 0x5\n"
                               "end\n"
                               "object Vector2 Later\n"
                               "X -5\n"
                               "end\n"
                               "object Buff Mark\n"
                               "MaxStacks -3\n"
                               "Persistent true\n"
                               "StackingMode 2\n"
                               "DefaultDuration 7.5\n"
                               "end\n"
                               "object Buff Unset\n"
                               "MaxStacks 1\n"
                               "end\n"
                               "object GameMode Mode\n"
                               "LevelLogicLists[2] Logic\n"
                               "UnlockAll false\n"
                               "EnemyCountBase 7\n"
                               "CurrencyDivisors[0] 2.5\n"
                               "end\n"
                               "object StringEntry Logic\n"
                               "Text RogueMusic\n"
                               "end\n"
                               "object SpawnGroup Group\n"
                               "StepCount 4\n"
                               "end\n"
                               "object Interaction Talk\n"
                               "Interactor 0xfffffffe\n"
                               "end\n"
                               "object Interaction Greeting\n"
                               "Interactor 4294967295\n"
                               "end\n";
    std::string blob;
    std::string error;
    ASSERT_TRUE(compileDefinitions(source, "d", 0, blob, error)) << error;

    TestPool held(2048);
    Kiv::Gameplay::DefinitionPool& pool = held.pool;
    ASSERT_TRUE(pool.loadBlob(blob.data(), blob.size()));
    uint8_t* image = pool.data();
    // Finds a record by name and gives its bytes. Comparing the result with image, the start of
    // the pool, turns addresses into offsets and so checks how the compiler placed the records.
    const auto at = [&](const char* name) { return static_cast<const uint8_t*>(pool.findByName(name, nullptr)); };

    // Vector3 at 0 (12 bytes), Collider at 16 (aligned to 8), Vector2 at 72.
    EXPECT_EQ(at("Up"), image);
    EXPECT_EQ(at("Box"), image + 16);
    // The box starts at 16 and the next record at 72, so a collider takes 56 bytes. Records follow
    // one another in the order of the source.
    EXPECT_EQ(at("Later"), image + 72);
    const auto f32 = [](const uint8_t* bytes) {
        float value;
        std::memcpy(&value, bytes, 4);
        return value;
    };
    const auto i32 = [](const uint8_t* bytes) {
        int32_t value;
        std::memcpy(&value, bytes, 4);
        return value;
    };
    // Text fields hold a pointer after loading, not an offset, so the eight bytes can be followed
    // directly.
    const auto pointer = [](const uint8_t* bytes) {
        const void* value;
        std::memcpy(&value, bytes, 8);
        return static_cast<const uint8_t*>(value);
    };
    EXPECT_EQ(f32(at("Up") + 4), 1.0f);
    EXPECT_EQ(f32(at("Box") + 32), 2.5f);
    // One space separates the field's name from its value, and the rest of the line is kept as it
    // stands. The source has two spaces before "two" and one after "words", which leaves one on
    // either side.
    EXPECT_STREQ(reinterpret_cast<const char*>(pointer(at("Box") + 40)), " two words ");
    EXPECT_EQ(i32(at("Box") + 48), 5);
    EXPECT_EQ(f32(at("Later")), -5.0f);
    const auto* mark = reinterpret_cast<const Kiv::Gameplay::BuffDescriptor*>(at("Mark"));
    EXPECT_EQ(mark->mStackingMode, 2);
    // Cast back to signed, because the source wrote -3 and the descriptor's field is compared as a
    // signed number only here.
    EXPECT_EQ(int32_t(mark->mMaxStacks), -3);
    EXPECT_EQ(mark->mbPersistent, 1);
    EXPECT_FLOAT_EQ(mark->getDefaultDuration(), 7.5f);
    const auto* unset = reinterpret_cast<const Kiv::Gameplay::BuffDescriptor*>(at("Unset"));
    EXPECT_EQ(unset->getDefaultDuration(), 0.0f) << "absent: none";
    const Kiv::Solvane::DesignRecord mode(at("Mode"), Kiv::Solvane::GameModeLayout::kSize);
    // The lists of the run are pointers of 8 bytes, so element 2 lies 16 bytes after the first.
    // The first list was not set in the source and must still count as empty, which shows that the
    // index was honoured.
    const uint32_t third = Kiv::Solvane::GameModeLayout::kLevelLogicLists + 16;
    ASSERT_EQ(mode.listCount(third), 1u);
    EXPECT_EQ(mode.listAt(third, 0), at("Logic"));
    EXPECT_EQ(mode.listCount(Kiv::Solvane::GameModeLayout::kLevelLogicLists), 0u);
    EXPECT_FALSE(mode.readBool(Kiv::Solvane::GameModeLayout::kUnlockAll));
    // Written as the whole number and the float their readers read, not as
    // the registered float and whole number at those offsets.
    EXPECT_EQ(mode.readI32(Kiv::Solvane::GameModeLayout::kEnemyCountBase), 7);
    EXPECT_EQ(mode.readF32(Kiv::Solvane::GameModeLayout::kCurrencyDivisors), 2.5f);
    // StepCount is the name that lands on the first field of an embedded record.
    EXPECT_EQ(i32(at("Group") + Kiv::Solvane::SpawnGroupLayout::kStepCount), 4);
    // Unsigned values above the signed range, in hex and decimal.
    EXPECT_EQ(Kiv::Solvane::DesignRecord(at("Talk"), 32).readU32(Kiv::Solvane::InteractionLayout::kInteractor),
              0xfffffffeu);
    EXPECT_EQ(Kiv::Solvane::DesignRecord(at("Greeting"), 32).readU32(Kiv::Solvane::InteractionLayout::kInteractor),
              0xffffffffu);
}

// Walks the tables of field names and compiles a small source for each name, so a table that no
// longer fits the registered types fails here and not in someone's content. The types have to be
// registered first, since the names are resolved against their layouts.
TEST(KivdataDefinitions, EveryNamedFieldIsARegisteredField)
{
    // Each name of every table lands on a field a source can set, in the
    // registered layout of its type; names of one table differ.
    Kiv::Solvane::registerStartupTypes();
    uint32_t count = 0;
    const Kiv::Solvane::RecordFieldNames* tables = Kiv::Solvane::allFieldNames(count);
    ASSERT_GT(count, 0u);
    for (uint32_t t = 0; t < count; ++t) {
        const Kiv::Solvane::RecordFieldNames& table = tables[t];
        SCOPED_TRACE(table.mpTypeName);
        // Looking the table up by its type name must lead back to this very table. If two tables
        // had the same type name, one of them could not be reached.
        EXPECT_EQ(Kiv::Solvane::findFieldNames(table.mpTypeName), &table);
        for (uint32_t f = 0; f < table.mFieldCount; ++f) {
            const Kiv::Solvane::FieldName& field = table.mpFields[f];
            SCOPED_TRACE(field.mpName);
            // The address is compared, not the name: with two equal names in a table, find could
            // return only one of the two entries and the other would fail.
            EXPECT_EQ(table.find(field.mpName), &field);
            std::string source = std::string("object ") + table.mpTypeName + " A\n";
            // A run of fields needs an index on each element and a single field refuses one. A run
            // of 3 such as LevelLogicLists becomes three lines, [0] to [2], while a single field
            // gives one line with its bare name. No value follows, as the name alone is under
            // test.
            for (uint32_t i = 0; i < field.mCount; ++i)
                source += field.mpName + (field.mCount > 1 ? "[" + std::to_string(i) + "]" : std::string()) + "\n";
            source += "end\n";
            std::string blob;
            std::string error;
            // An empty value is refused for its kind (or makes an empty
            // list or text), never for its name.
            compileDefinitions(source, "d", 0, blob, error);
            EXPECT_EQ(error.find("is not a field"), std::string::npos) << error;
            EXPECT_EQ(error.find("no field that a source can set"), std::string::npos) << error;
            // Setting all elements of a run in one object would give this message if two of them
            // landed on the same offset.
            EXPECT_EQ(error.find("twice"), std::string::npos) << error;
        }
    }
}

// Checks that types of the game, and not only those of the engine, are known to the compiler by
// name, and that each record keeps the type it was written with.
TEST(KivdataDefinitions, GameDesignTypesCompile)
{
    // Records of the game's design types take their registered layouts.
    const std::string source = "object GameMode Arena\n"
                               "Name arena\n"
                               "end\n"
                               "object Outpost Fort\n"
                               "Name fort\n"
                               "end\n";
    std::string blob;
    std::string error;
    ASSERT_TRUE(compileDefinitions(source, "d", 0, blob, error)) << error;

    TestPool held(2048);
    Kiv::Gameplay::DefinitionPool& pool = held.pool;
    ASSERT_TRUE(pool.loadBlob(blob.data(), blob.size()));
    const Kiv::RTTI::TypeInfo* type = nullptr;
    EXPECT_EQ(pool.findByName("Arena", &type), pool.data());
    EXPECT_EQ(type, &Kiv::Solvane::DesignTypes::gGameMode.value);
    // The game mode is placed first and takes 656 bytes, so the outpost begins right after it.
    EXPECT_EQ(pool.findByName("Fort", &type), pool.data() + 656);
    EXPECT_EQ(type, &Kiv::Solvane::DesignTypes::gOutpost.value);
}

TEST(KivdataDefinitions, TheDashDataLandsWhereTheDashReadsIt)
{
    // A mobility record written by its names holds each value at the offset
    // the dash reads it from, with its kind: floats and texts.
    const std::string source = "object MobilityVariables Dash\n"
                               "Distance 6\n"
                               "Duration 0.25\n"
                               "StartSound event:/Test/Dash Start\n"
                               "StartVolume 0.8\n"
                               "EndSound event:/Test/DashEnd\n"
                               "EndVolume 0.5\n"
                               "end\n";
    std::string blob;
    std::string error;
    ASSERT_TRUE(compileDefinitions(source, "d", 0, blob, error)) << error;
    TestPool held(2048);
    Kiv::Gameplay::DefinitionPool& pool = held.pool;
    ASSERT_TRUE(pool.loadBlob(blob.data(), blob.size()));
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pool.findByName("Dash", &type);
    EXPECT_EQ(type, &Kiv::Solvane::DesignTypes::gMobilityVariables.value);
    // ofType is given both the type found in the pool and the type the reader expects. The
    // validity check that follows therefore comes before the fields are read.
    const Kiv::Solvane::DesignRecord record =
        Kiv::Solvane::DesignRecord::ofType(data, type, Kiv::Solvane::DesignTypes::gMobilityVariables.value);
    ASSERT_TRUE(record.isValid());
    namespace Layout = Kiv::Solvane::Dash::DataLayout;
    // The offsets come from the dash's own layout constants, while the source used names. The two
    // meet only if the name table and the dash agree on where a value lies.
    EXPECT_FLOAT_EQ(record.readF32(Layout::kDistance), 6.0f);
    EXPECT_FLOAT_EQ(record.readF32(Layout::kDuration), 0.25f);
    EXPECT_FLOAT_EQ(record.readF32(Layout::kStartVolume), 0.8f);
    EXPECT_FLOAT_EQ(record.readF32(Layout::kEndVolume), 0.5f);
    ASSERT_NE(record.readText(Layout::kStartSound), nullptr);
    // The event name contains a space: a text takes the rest of its line, not just the next word.
    EXPECT_STREQ(record.readText(Layout::kStartSound), "event:/Test/Dash Start");
    ASSERT_NE(record.readText(Layout::kEndSound), nullptr);
    EXPECT_STREQ(record.readText(Layout::kEndSound), "event:/Test/DashEnd");

    // A sound is a text, a length a float: neither takes the other's value.
    for (const char* field : {"Distance event:/Test/Dash", "Duration fast"}) {
        SCOPED_TRACE(field);
        EXPECT_FALSE(compileDefinitions(std::string("object MobilityVariables D\n") + field + "\nend\n", "d", 0,
                                        blob, error));
        EXPECT_NE(error.find("is not a f32 value"), std::string::npos) << error;
    }
}

TEST(KivdataDefinitions, AnAbilityEntryMarkedToPlayOnSpawnOrDeathSetsTheByteTheActorReads)
{
    // Each mark changes one byte of the entry against the same entry
    // unmarked: the one the actor's delegate reads when it sorts its
    // abilities into spawn and death abilities, and the one that lets an
    // ability start on a dead actor, and the one that lets it start while
    // its set is locked.
    const struct {
        // One line of source and the offset of the byte it must set. Two offsets are the actor
        // delegate's own constants and two are taken from the definition struct, so the compiled
        // record is checked against both kinds of reader.
        const char* line;
        uint32_t offset;
    } cases[] = {{"PlayOnSpawn true\n", Kiv::Solvane::CActorDelegate::kDefinitionPlayOnSpawn},
                 {"PlayOnDeath true\n", Kiv::Solvane::CActorDelegate::kDefinitionPlayOnDeath},
                 {"UsableWhileDisabled true\n", offsetof(Kiv::Gameplay::AbilityDefinition, mbUsableWhileDisabled)},
                 {"IgnoresSetBlock true\n", offsetof(Kiv::Gameplay::AbilityDefinition, mbIgnoresSetBlock)}};
    // Compiles an Ability with the given extra lines and copies its bytes, from mCharge to the
    // end, into bytes. They are copied because the pool lives only inside the lambda. The result
    // goes through a parameter since ASSERT needs a function returning void; when one fails, bytes
    // stays as the caller passed it.
    const auto entryOf = [](const std::string& lines, std::string& bytes) {
        std::string blob;
        std::string error;
        ASSERT_TRUE(compileDefinitions("object Ability Entry\nName Hero_Spawn\n" + lines +
                                           "Charge.MaxCharges 1\nend\n",
                                       "d", 0, blob, error))
            << error;
        TestPool held(2048);
        ASSERT_TRUE(held.pool.loadBlob(blob.data(), blob.size()));
        const Kiv::RTTI::TypeInfo* type = nullptr;
        const auto* entry = static_cast<const Kiv::Gameplay::AbilityDefinition*>(held.pool.findByName("Entry", &type));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(type, &Kiv::RTTI::Engine::gAbility.value);
        // Texts are pointers into this blob: compare the bytes after them.
        const auto* raw = reinterpret_cast<const uint8_t*>(entry);
        // Index 0 of the copy is the offset of mCharge within the record. The caller adds that
        // base to get back to offsets of the whole struct.
        bytes.assign(raw + offsetof(Kiv::Gameplay::AbilityDefinition, mCharge), raw + sizeof(*entry));
    };
    std::string plain;
    entryOf("", plain);
    // An ASSERT inside the lambda leaves the lambda alone, not the test. An empty string here
    // means that it failed before copying.
    ASSERT_FALSE(plain.empty());
    const uint32_t base = offsetof(Kiv::Gameplay::AbilityDefinition, mCharge);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string marked;
        entryOf(c.line, marked);
        ASSERT_EQ(marked.size(), plain.size());
        std::vector<uint32_t> changed;
        // Collects the offset of each byte that differs from the unmarked entry. Comparing the
        // whole list with a single offset proves two things at once: the mark reached its byte,
        // and no neighbouring byte was changed.
        for (uint32_t i = 0; i < marked.size(); ++i) {
            if (marked[i] != plain[i])
                changed.push_back(base + i);
        }
        EXPECT_EQ(changed, std::vector<uint32_t>{c.offset});
        EXPECT_EQ(uint8_t(marked[c.offset - base]), 1);
    }
    // Both marks on one entry.
    std::string both;
    entryOf("PlayOnSpawn true\nPlayOnDeath true\n", both);
    ASSERT_EQ(both.size(), plain.size());
    // The marks are independent: setting the second must not clear the first.
    EXPECT_EQ(uint8_t(both[Kiv::Solvane::CActorDelegate::kDefinitionPlayOnSpawn - base]), 1);
    EXPECT_EQ(uint8_t(both[Kiv::Solvane::CActorDelegate::kDefinitionPlayOnDeath - base]), 1);
}

// Writes the aim, input buffer and repeat settings by name and reads them through the struct's
// members. The float values all differ from one another, so two names exchanged in the table would
// show up as wrong values.
TEST(KivdataDefinitions, AnAbilityEntryNamesItsAimAndRepeatSettings)
{
    const std::string source = "object Ability Entry\nName Hero_Swing\n"
                               "AimMode 3\nAimConeAngle 30\nAimPriorityConeAngle 10.5\nInputBufferTime 0.25\n"
                               "AimIndicatorShape 2\nAimIndicatorWidth 1.5\nAimIndicatorAngle 45\n"
                               "AimIndicatorRadius 2.5\nRepeatWhileHeld true\nChainDash true\nend\n";
    std::string blob;
    std::string error;
    ASSERT_TRUE(compileDefinitions(source, "d", 0, blob, error)) << error;
    TestPool held(2048);
    ASSERT_TRUE(held.pool.loadBlob(blob.data(), blob.size()));
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const auto* entry = static_cast<const Kiv::Gameplay::AbilityDefinition*>(held.pool.findByName("Entry", &type));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mAimMode, 3);
    EXPECT_FLOAT_EQ(entry->mAimConeAngle, 30.0f);
    EXPECT_FLOAT_EQ(entry->mAimPriorityConeAngle, 10.5f);
    EXPECT_FLOAT_EQ(entry->mInputBufferTime, 0.25f);
    EXPECT_EQ(entry->mAimIndicatorShape, 2);
    EXPECT_FLOAT_EQ(entry->mAimIndicatorWidth, 1.5f);
    EXPECT_FLOAT_EQ(entry->mAimIndicatorAngle, 45.0f);
    EXPECT_FLOAT_EQ(entry->mAimIndicatorRadius, 2.5f);
    EXPECT_EQ(entry->mbRepeatWhileHeld, 1);
    EXPECT_EQ(entry->mbChainDash, 1);
    // A shape beyond the four is refused.
    EXPECT_FALSE(compileDefinitions("object Ability E\nName X\nAimIndicatorShape 4\nend\n", "d", 0, blob, error));
}

// Besides plain texts, this record refers to two other record types through lists. The source
// names Var, Gold and Any before they are defined, so references must be resolved after the whole
// source has been read.
TEST(KivdataDefinitions, APortalModifierLandsWhereItsReadersReadIt)
{
    // A portal's modifier record written by its names: the texts, the level
    // variable that turns it on, its display variables and its rewards, each
    // at the offset the run details and the portal tooltip read.
    const std::string source = "object ModifierInfo *ModifierInfo_Portal_Test*\n"
                               "Name PORTAL_TEST_NAME\n"
                               "Description PORTAL_TEST_DESCRIPTION\n"
                               "DisplayVariables Var\n"
                               "LevelVariable kRogueVar_HasActivated_Test\n"
                               "PortalRewards Gold Any\n"
                               "IconAtlas HudImages\n"
                               "IconImage Radar_Shimmering\n"
                               "end\n"
                               "object TuningDisplayVar Var\n"
                               "Token [VAR1]\n"
                               "end\n"
                               "object PortalReward Gold\n"
                               "Hero 2\n"
                               "Required 1\n"
                               "Currency 5\n"
                               "end\n"
                               "object PortalReward Any\n"
                               "Hero 6\n"
                               "end\n";
    std::string blob;
    std::string error;
    ASSERT_TRUE(compileDefinitions(source, "d", 0, blob, error)) << error;
    TestPool held(2048);
    Kiv::Gameplay::DefinitionPool& pool = held.pool;
    ASSERT_TRUE(pool.loadBlob(blob.data(), blob.size()));
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pool.findByName("*ModifierInfo_Portal_Test*", &type);
    const Kiv::Solvane::DesignRecord record =
        Kiv::Solvane::DesignRecord::ofType(data, type, Kiv::Solvane::DesignTypes::gModifierInfo.value);
    ASSERT_TRUE(record.isValid());
    namespace Layout = Kiv::Solvane::ModifierInfoLayout;
    const struct {
        uint32_t mOffset;
        const char* mpText;
    } texts[] = {
        {Layout::kName, "PORTAL_TEST_NAME"},
        {Layout::kDescription, "PORTAL_TEST_DESCRIPTION"},
        {Layout::kLevelVariable, "kRogueVar_HasActivated_Test"},
        {Layout::kIconAtlas, "HudImages"},
        {Layout::kIconImage, "Radar_Shimmering"},
    };
    // The offset in a row comes from the layout the game reads with, and the text is the one the
    // source gave by name. A null text is asserted against first, so that a field that was not set
    // reads as such in the failure.
    for (const auto& t : texts) {
        SCOPED_TRACE(t.mpText);
        ASSERT_NE(record.readText(t.mOffset), nullptr);
        EXPECT_STREQ(record.readText(t.mOffset), t.mpText);
    }
    ASSERT_EQ(record.listCount(Layout::kDisplayVariables), 1u);
    const Kiv::Solvane::DesignRecord variable(record.listAt(Layout::kDisplayVariables, 0),
                                              Kiv::Solvane::TuningDisplayVarLayout::kSize);
    EXPECT_STREQ(variable.readText(Kiv::Solvane::TuningDisplayVarLayout::kToken), "[VAR1]");
    ASSERT_EQ(record.listCount(Layout::kPortalRewards), 2u);
    namespace Reward = Kiv::Solvane::PortalRewardLayout;
    // Entry 0 is Gold and entry 1 is Any, the order of the names on the PortalRewards line.
    const Kiv::Solvane::DesignRecord gold(record.listAt(Layout::kPortalRewards, 0), Reward::kSize);
    EXPECT_EQ(gold.readU32(Reward::kHero), 2u);
    EXPECT_EQ(gold.readU32(Reward::kRequired), 1u);
    EXPECT_EQ(gold.readU32(Reward::kCurrency), 5u);
    const Kiv::Solvane::DesignRecord any(record.listAt(Layout::kPortalRewards, 1), Reward::kSize);
    EXPECT_EQ(any.readU32(Reward::kHero), 6u);
    // The source gives Any a hero and nothing else, so a field that is not set must read as zero.
    EXPECT_EQ(any.readU32(Reward::kRequired), 0u);

    // The rewards and display variables name records of their own types.
    const struct {
        const char* mpField;
        const char* mpError;
    } bad[] = {
        {"PortalRewards Var", "\"Var\" is a TuningDisplayVar, not what PortalRewards holds"},
        {"DisplayVariables Nobody", "no object \"Nobody\" for DisplayVariables"},
    };
    // Var exists in both sources. The first row therefore fails because of its type, the second
    // because the name is not defined at all, and the messages have to tell the two apart.
    for (const auto& b : bad) {
        SCOPED_TRACE(b.mpField);
        EXPECT_FALSE(compileDefinitions(std::string("object ModifierInfo M\n") + b.mpField +
                                            "\nend\nobject TuningDisplayVar Var\nend\n",
                                        "d", 0, blob, error));
        EXPECT_NE(error.find(b.mpError), std::string::npos) << error;
    }
}

TEST(KivdataDefinitions, ListsOfObjects)
{
    // A mode's scripted rooms in order, an empty room-id list, a list field
    // left unset.
    const std::string source = "object GameMode Chapter\n"
                               "ScriptedRooms Second First Second\n"
                               "RoomIdsA\n"
                               "end\n"
                               "object SolvaneRoom First\nFixedId 1\nend\n"
                               "object SolvaneRoom Second\nFixedId 2\nend\n";
    std::string blob;
    std::string error;
    ASSERT_TRUE(compileDefinitions(source, "d", 0, blob, error)) << error;

    TestPool held(2048);
    Kiv::Gameplay::DefinitionPool& pool = held.pool;
    ASSERT_TRUE(pool.loadBlob(blob.data(), blob.size()));
    // The offsets are written as numbers here: 640 is where ScriptedRooms lies, 608 is RoomIdsA,
    // and 616 is a list the source does not mention.
    const Kiv::Solvane::DesignRecord mode(pool.findByName("Chapter", nullptr), 656);
    ASSERT_EQ(mode.listCount(640), 3u);
    // A list stores references in the order written and keeps repeats. The first and third entries
    // are therefore the same record, not two copies of it. Reading one place past the end gives
    // null.
    EXPECT_EQ(mode.listAt(640, 0), pool.findByName("Second", nullptr));
    EXPECT_EQ(mode.listAt(640, 1), pool.findByName("First", nullptr));
    EXPECT_EQ(mode.listAt(640, 2), pool.findByName("Second", nullptr));
    EXPECT_EQ(mode.listAt(640, 3), nullptr);
    EXPECT_EQ(mode.listCount(608), 0u);
    void* empty = nullptr;
    // Counting cannot tell an empty list from an absent one, as both give 0, so the stored pointer
    // itself is read. The mode is the first object of the source and sits at the start of the
    // pool, which makes 608 an offset into the pool's data as well.
    std::memcpy(&empty, pool.data() + 608, 8);
    EXPECT_NE(empty, nullptr); // an empty array, not a null field
    EXPECT_EQ(mode.listCount(616), 0u);
}


// The fields a new run and a save read from a mode: three separate lists of start buffs, a list of
// loadouts with three gear ids each, and the level name for the save.
TEST(KivdataDefinitions, AModesPlayerSetUpListsAndSavedLevelNameLandWhereTheGameReadsThem)
{
    // Start buffs in the first and third lists (the second left empty), two
    // loadouts of three gear ids each, the level name a save records.
    const std::string source = "object GameMode Mode\n"
                               "SaveLevelName Sewers_Level\n"
                               "StartBuffLists[0] Shield Haste\n"
                               "StartBuffLists[2] Glow\n"
                               "Loadouts Heavy Light\n"
                               "end\n"
                               "object StringEntry Shield\nText Buff_Shield\nend\n"
                               "object StringEntry Haste\nText Buff_Haste\nend\n"
                               "object StringEntry Glow\nText Buff_Glow\nend\n"
                               "object LoadoutDef Heavy\nGearIds[0] 11\nGearIds[1] 12\nGearIds[2] 0xffffffff\nend\n"
                               "object LoadoutDef Light\nGearIds[0] 21\nGearIds[2] 23\nend\n";
    std::string blob;
    std::string error;
    ASSERT_TRUE(compileDefinitions(source, "d", 0, blob, error)) << error;

    TestPool held(4096);
    Kiv::Gameplay::DefinitionPool& pool = held.pool;
    ASSERT_TRUE(pool.loadBlob(blob.data(), blob.size()));
    namespace Mode = Kiv::Solvane::GameModeLayout;
    namespace Loadout = Kiv::Solvane::LoadoutDefLayout;
    const Kiv::Solvane::DesignRecord mode(pool.findByName("Mode", nullptr), Mode::kSize);
    ASSERT_TRUE(mode.isValid());
    EXPECT_STREQ(mode.readText(Mode::kSaveLevelName), "Sewers_Level");
    // LevelName was not set and must stay null. SaveLevelName is a field of its own and does not
    // fill it.
    EXPECT_EQ(mode.readText(Mode::kLevelName), nullptr);

    const std::vector<std::vector<std::string>> buffs = {{"Buff_Shield", "Buff_Haste"}, {}, {"Buff_Glow"}};
    // Each list is one 8-byte pointer, so list 2 lies 16 bytes after list 0. The middle list is
    // expected to be empty, which shows that the indexes 0 and 2 of the source were not packed
    // together.
    for (uint32_t list = 0; list < Mode::kStartBuffListCount; ++list) {
        SCOPED_TRACE(list);
        const uint32_t offset = Mode::kStartBuffLists + list * 8;
        std::vector<std::string> names;
        for (uint32_t i = 0; i < mode.listCount(offset); ++i) {
            const Kiv::Solvane::DesignRecord entry(mode.listAt(offset, i), Kiv::Solvane::StringEntryLayout::kSize);
            names.push_back(entry.readText(Kiv::Solvane::StringEntryLayout::kText));
        }
        EXPECT_EQ(names, buffs[list]);
    }

    // The second loadout leaves out GearIds[1], which must read as 0 while the value for index 2
    // stays in its place. 0xffffffff is the largest id the field can hold and must not be refused
    // or changed.
    const uint32_t gear[2][3] = {{11, 12, 0xffffffffu}, {21, 0, 23}};
    ASSERT_EQ(mode.listCount(Mode::kLoadouts), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        const Kiv::Solvane::DesignRecord entry(mode.listAt(Mode::kLoadouts, i), Loadout::kSize);
        for (uint32_t slot = 0; slot < Loadout::kGearCount; ++slot)
            EXPECT_EQ(entry.readU32(Loadout::kGearIds + 4 * slot), gear[i][slot]) << i << " " << slot;
    }
}
TEST(KivdataDefinitions, AKeyedObjectIsFoundByItsKeyAndItsName)
{
    // The code looks some records up by a fixed id, not by a name's hash.
    const std::string source = "object Vector2 Keyed key=0xcdd2a067\nX 3\nend\n"
                               "object Vector2 Plain\nX 4\nend\n"
                               "list Vector2 KeyedList key=0xaa51369d\nKeyed\nend\n"
                               "list Vector2 KeyedList\nPlain\nend\n";
    std::string blob;
    std::string error;
    ASSERT_TRUE(compileDefinitions(source, "d", 0, blob, error)) << error;

    TestPool held(2048);
    Kiv::Gameplay::DefinitionPool& pool = held.pool;
    ASSERT_TRUE(pool.loadBlob(blob.data(), blob.size()));
    const Kiv::RTTI::TypeInfo* type = nullptr;
    // The id is the number given after key= in the source. The same record must also be found by
    // its name, so a key adds a way to reach an object without taking the other away.
    void* keyed = pool.find(0xcdd2a067u, &type);
    ASSERT_NE(keyed, nullptr);
    const Kiv::RTTI::TypeInfo* namedType = nullptr;
    EXPECT_EQ(keyed, pool.findByName("Keyed", &namedType));
    EXPECT_EQ(type, namedType);
    ASSERT_NE(type, nullptr);
    float x = 0.0f;
    std::memcpy(&x, keyed, 4);
    EXPECT_EQ(x, 3.0f);
    EXPECT_NE(pool.findByName("Plain", nullptr), nullptr);

    // A keyed list, opened twice (the second block without the key): one
    // array of both entries under the key and the name.
    const auto* list = static_cast<void* const*>(pool.find(0xaa51369du, nullptr));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(static_cast<const void*>(list), pool.findByName("KeyedList", nullptr));
    // A named list is an array of pointers ended by a null one. The entry from the keyed block
    // comes first and the one from the second block after it, in the order of the source. A second
    // block with a different key would be refused, as BadSources shows.
    EXPECT_EQ(list[0], keyed);
    EXPECT_EQ(list[1], pool.findByName("Plain", nullptr));
    EXPECT_EQ(list[2], nullptr);
}

TEST(KivdataDefinitions, LocalObjectsAreReachedOnlyThroughReferences)
{
    // A local object is laid out and referred to like any other but is no
    // symbol, so a blob may hold more of them than symbols.
    std::string source = "object GameMode Chapter\nScriptedRooms";
    // 600 rooms are more than the 512 names a blob may have. The source is valid only because the
    // rooms are local and do not take a place among the names.
    for (int i = 0; i < 600; ++i)
        source += " Room" + std::to_string(i);
    source += "\nend\n";
    for (int i = 0; i < 600; ++i)
        source += "object SolvaneRoom Room" + std::to_string(i) + " local\nFixedId " + std::to_string(i) + "\nend\n";
    std::string blob;
    std::string error;
    ASSERT_TRUE(compileDefinitions(source, "d", 0, blob, error)) << error;

    // Far larger than the pools of the other tests, because the 600 rooms still have to be laid
    // out even though they have no names.
    TestPool held(256 * 1024);
    Kiv::Gameplay::DefinitionPool& pool = held.pool;
    ASSERT_TRUE(pool.loadBlob(blob.data(), blob.size()));
    const Kiv::Solvane::DesignRecord mode(pool.findByName("Chapter", nullptr), Kiv::Solvane::GameModeLayout::kSize);
    ASSERT_EQ(mode.listCount(Kiv::Solvane::GameModeLayout::kScriptedRooms), 600u);
    // The last of the 600 rooms is checked for its id, so a list cut short or shifted by one would
    // show. The next check then looks for the same room by name and must not find it.
    const Kiv::Solvane::DesignRecord last(mode.listAt(Kiv::Solvane::GameModeLayout::kScriptedRooms, 599),
                                         Kiv::Solvane::SolvaneRoomLayout::kSize);
    EXPECT_EQ(last.readI32(Kiv::Solvane::SolvaneRoomLayout::kFixedId), 599);
    EXPECT_EQ(pool.findByName("Room599", nullptr), nullptr);

    // Without "local" the same source has too many symbols; another word
    // after the name is no option.
    size_t at = 0;
    // Six characters are erased, the space and the word, and the line break stays. The search goes
    // on from the same position, where the text has moved up. The source that remains differs from
    // the accepted one in this word alone.
    while ((at = source.find(" local\n", at)) != std::string::npos)
        source.erase(at, 6);
    EXPECT_FALSE(compileDefinitions(source, "d", 0, blob, error));
    EXPECT_NE(error.find("more than 512 objects"), std::string::npos) << error;
    EXPECT_FALSE(compileDefinitions("object Vector2 A global\nend\n", "d", 0, blob, error));
    EXPECT_EQ(error, "d:1: expected: object <Type> <Name> [local | key=<id>]");
}

TEST(KivdataDefinitions, NamedListsGatherTheirBlocks)
{
    // Two blocks feed one list, in source order; an entry may come before its
    // object and may repeat; an empty list is a lone null pointer.
    const std::string source = "list Vector2 Points\n"
                               "B\n"
                               "end\n"
                               "object Vector2 A\nX 1\nend\n"
                               "object Vector2 B\nX 2\nend\n"
                               "list Vector2 Points\n"
                               "# a comment inside a block\n"
                               "A   B\n"
                               "end\n"
                               "list Vector2 Nothing\nend\n";
    std::string blob;
    std::string error;
    ASSERT_TRUE(compileDefinitions(source, "d", 0, blob, error)) << error;

    TestPool held(2048);
    Kiv::Gameplay::DefinitionPool& pool = held.pool;
    ASSERT_TRUE(pool.loadBlob(blob.data(), blob.size()));
    // The list itself is a symbol of the pool, found by name like an object, and what is found is
    // its array of pointers. That is why its address has to be a multiple of 8.
    const auto* points = static_cast<void* const*>(pool.findByName("Points", nullptr));
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(points) % 8, 0u);
    // The first block gives B and the second adds A and B, so the array reads B, A, B and then
    // null. The second B is kept, and the comment line inside the block adds nothing.
    EXPECT_EQ(points[0], pool.findByName("B", nullptr));
    EXPECT_EQ(points[1], pool.findByName("A", nullptr));
    EXPECT_EQ(points[2], pool.findByName("B", nullptr));
    EXPECT_EQ(points[3], nullptr);
    float x;
    std::memcpy(&x, points[1], 4);
    EXPECT_EQ(x, 1.0f);
    const auto* nothing = static_cast<void* const*>(pool.findByName("Nothing", nullptr));
    // The list is found although it has no entries, so a reader that walks to the null pointer
    // needs no special case for it.
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(nothing[0], nullptr);
}

TEST_F(MountedContent, ShippedBuffDescriptors)
{
    // Every buff of the run flow that actions apply by name has its record in
    // the shipped "*AllBuffs*"; the end screens and the transition buffs also
    // reach dead heroes.
    mountBoth(packDir(), dataDir());
    void* document = nullptr;
    const uint64_t size = Kiv::VFS::loadFile("pack://Definitions/Buffs.def", document, false);
    ASSERT_GT(size, 0u);
    const Kiv::DataMgr::Section blob = Kiv::DataMgr::findSection(document, size, Kiv::Testing::kDefinitionSection);
    ASSERT_NE(blob.address, nullptr);
    // A pool of 65536 bytes, since the shipped buffs take far more room than the few records of
    // the other tests.
    TestPool held(1 << 16);
    Kiv::Gameplay::DefinitionPool& pool = held.pool;
    ASSERT_TRUE(pool.loadBlob(blob.address, blob.size));
    Kiv::Base::memFreeArray(document);

    const Kiv::RTTI::TypeInfo* type = nullptr;
    // The record found here is a named list: an array of pointers to buff descriptors that ends
    // with a null pointer and carries no count.
    const auto* all = static_cast<const Kiv::Gameplay::BuffDescriptor* const*>(pool.findByName("*AllBuffs*", &type));
    ASSERT_NE(all, nullptr);
    // Walks the list up to the null pointer and returns the first descriptor of that name, or null
    // when there is none. It goes through the list on purpose and not through the pool's names, so
    // a buff that was defined but left out of the list is noticed.
    auto find = [&](const std::string& name) -> const Kiv::Gameplay::BuffDescriptor* {
        for (auto* const* entry = all; *entry; ++entry)
            if (name == (*entry)->mpName)
                return *entry;
        return nullptr;
    };
    struct Row {
        const char* name;
        bool persistent;
    };
    const Row rows[] = {
        {"Buff_RogueChapter_Trapper", false},
        {"Ostravel_Narrative_Portal", false},
        {"Buff_QueueRoomTransitionAbility", true},
        {"Buff_QueueRoomTransitionAbilityAnimationMarker", true},
        {"Buff_FailsafeTransition_Controller", true},
        {"Buff_FailsafeTransition_WrongRoomMarker", true},
        {"Buff_OnForceTransitionState", true},
        {"Buff_Transition_Fade", true},
        {"Buff_FadeToBlack_Controller", true},
        {"Buff_BoundaryLine_Entry", true},
        {"Buff_BoundaryLine_Exit", true},
        {"Buff_ShowVictoryScreen", true},
        {"Buff_ShowArenaEndRunScreen", true},
        {"Buff_ShowDemoEndScreen", true},
        {"Buff_Player_TestingGrounds", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Kiv::Gameplay::BuffDescriptor* buff = find(row.name);
        ASSERT_NE(buff, nullptr);
        // The entry of the list and the symbol of that name must be one and the same record, so it
        // makes no difference which way a buff is looked up.
        EXPECT_EQ(pool.findByName(row.name, &type), buff);
        EXPECT_EQ(type, &Kiv::RTTI::Engine::gBuff.value);
        EXPECT_EQ(buff->mStackingMode, 0);
        EXPECT_EQ(buff->mMaxStacks, 1u);
        EXPECT_EQ(buff->mbRemoveAtZero, 0);
        EXPECT_EQ(buff->mbPersistent, row.persistent ? 1 : 0);
        EXPECT_EQ(buff->mbServerExpiry, 0);
    }
}

namespace {

// The bundle store as the engine has it, noting the URLs it is asked for.
class NotingBundleStore : public Kiv::DataMgr::BundleStore {
public:
    using BundleStore::BundleStore;
    // The URL is noted before the load is passed on, so a request that fails is recorded too. The
    // result is that of the real store, unchanged.
    int64_t load(Kiv::DataMgr::Job& job) override
    {
        mUrls.push_back(job.mUrl);
        return BundleStore::load(job);
    }
    // The requested URLs in the order of the requests, repeats included.
    std::vector<std::string> mUrls;
};

} // namespace

TEST(KivdataRootBundle, TheDefinitionLoaderReadsItFromEitherFolder)
{
    struct alignas(16) Block {
        uint8_t bytes[1024 * 1024]; // room for every shipped document
    };
    for (const bool pack : {false, true}) {
        SCOPED_TRACE(pack ? "Pack" : "Data");
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::mount("build", (pack ? packDir() : dataDir()).c_str(), pack));
        // The bundle is stored under its hashed path only.
        EXPECT_TRUE(Kiv::VFS::exists(hashed("build://ROOT.bundle").c_str()));
        EXPECT_FALSE(Kiv::VFS::exists("build://ROOT.bundle"));

        // Installed before the pools exist and removed after the inner scope has destroyed them,
        // so the operations are in place for the whole life of the pools.
        Kiv::Gameplay::setDefinitionPoolOps(Kiv::DataMgr::definitionPoolOps());
        // Allocated on the heap because of its size of one megabyte, and declared outside the
        // inner scope, so the memory is still there when the pools using it are destroyed.
        auto memory = std::make_unique<Block>();
        {
            Kiv::Gameplay::DefinitionPools pools(memory.get(), sizeof(Block));
            // The result is the index of the new pool. The calls below pass 0 for it when loading
            // and when looking up names.
            ASSERT_EQ(pools.add(sizeof(Block)), 0);
            Kiv::DataMgr::Scheduler scheduler;
            Kiv::DataMgr::BundleLoader bundleLoader(&scheduler);
            Kiv::DataMgr::BundleTable bundles(&bundleLoader);
            // A plain pointer is kept so the test can read the noted URLs later. Neither store is
            // deleted in this test; both are handed to the scheduler.
            auto* bundleStore = new NotingBundleStore(&bundles);
            scheduler.addStore(bundleStore);
            scheduler.addStore(new Kiv::DataMgr::DefinitionStore(&pools));
            Kiv::DataMgr::DefinitionLoader loader(&scheduler, &bundles);

            // Without a bundle and a key, the loader falls back to the root bundle, as the one URL
            // noted by the store shows.
            EXPECT_TRUE(loader.load(nullptr, nullptr, 0));
            EXPECT_EQ(bundleStore->mUrls, (std::vector<std::string>{"build://ROOT.bundle"}));
            const Kiv::RTTI::TypeInfo* type = nullptr;
            EXPECT_NE(pools.findByName(0, "PlaceholderCollider", &type), nullptr);
            EXPECT_EQ(type, &Kiv::RTTI::Engine::gCollider.value);
            EXPECT_NE(pools.findByName(0, "DefaultSpawnOffset", &type), nullptr);
            EXPECT_EQ(type, &Kiv::RTTI::Engine::gVector2.value);

            // By key and by group, as the source names them.
            pools.pool(0)->clear();
            EXPECT_TRUE(loader.load("ROOT", "#Engine", 0));
            EXPECT_NE(pools.findByName(0, "PlaceholderCollider", nullptr), nullptr);
            pools.pool(0)->clear();
            // Without the #, the word is the key of an entry in the bundle; with it, the word is a
            // group that entries may belong to. Both lead to the same document here.
            EXPECT_TRUE(loader.load("ROOT", "Engine", 0));
            EXPECT_NE(pools.findByName(0, "PlaceholderCollider", nullptr), nullptr);
            // After the loads the table holds no bundle any more, so each load has let go of the
            // one it used.
            EXPECT_EQ(bundles.bundleCount(), 0u);
        }
        Kiv::Gameplay::setDefinitionPoolOps(nullptr);
        // Checked once the loader and the stores are gone, so a file buffer that one of them
        // failed to return is counted.
        EXPECT_EQ(Kiv::VFS::getFileSystem()->recordedBufferCount(), 0u);
        Kiv::VFS::destroyFileSystem();
    }
}

// A bundle line is a key, a document path and up to four groups that begin with #. The cases break
// one of these parts each, and the blank first line of one of them shows that such lines are still
// counted.
TEST(KivdataBundles, BadSources)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"Engine", "b:1: expected: <key> <document path> [#group ...]"},
        {"Engine #Group", "b:1: expected: <key> <document path>"},
        {"\nEngine ../up.def", "b:2: \"../up.def\" is not a valid path"},
        {"Engine a.def Group", "b:1: \"Group\" is not a group (#name)"},
        {"Engine a.def #", "b:1: \"#\" is not a group (#name)"},
        {"Engine a.def #a #b #c #d #e", "b:1: more than 4 groups"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string bytes;
        std::string error;
        EXPECT_FALSE(compileBundle(c.text, "b", bytes, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }

    std::string bytes;
    std::string error;
    std::vector<std::string> documents;
    // Four groups are still accepted, where five were refused above. The documents come back in
    // the order of the lines, without keys or groups; this list is what lets a build compare a
    // bundle with the manifest.
    ASSERT_TRUE(compileBundle("# comment\n\nA x/a.def #G #H #I #J\nB x/b.def\n", "b", bytes, error, &documents));
    EXPECT_EQ(documents, (std::vector<std::string>{"x/a.def", "x/b.def"}));
}

// A bundle may name only documents that the manifest lists as definitions. b.txt is listed, but as
// a plain file, so being present in the manifest is not enough. The error points at the bundle's
// own line, the third, and nothing is written.
TEST(KivdataBundles, OnlyDefinitionsListedInTheManifest)
{
    Kiv::Testing::TempDir dir;
    ASSERT_TRUE(dir.write("a.def", "object Vector2 A\nend\n"));
    ASSERT_TRUE(dir.write("b.txt", "text"));
    ASSERT_TRUE(dir.write("R.bundle", "A a.def\nB b.txt\n"));
    ASSERT_TRUE(dir.write("manifest.txt", "definitions a.def\nfile b.txt\nbundle R.bundle\n"));
    std::string error;
    EXPECT_FALSE(buildContent({dir.file("manifest.txt"), dir.path(), dir.file("Pack"), dir.file("Data")}, error));
    EXPECT_NE(error.find("manifest.txt:3: R.bundle lists \"b.txt\", which is not listed as definitions"),
              std::string::npos)
        << error;
    EXPECT_FALSE(std::filesystem::exists(dir.file("Pack")));

    std::vector<ManifestEntry> entries;
    EXPECT_FALSE(parseManifest("bundle R.bundle key=2", "m", entries, error));
    EXPECT_NE(error.find("option \"key=2\" does not apply to bundle"), std::string::npos) << error;
}

// The junkyard's way in carries the entry camera's volume, and the heroes
// arrive inside it: the level logic of that name runs as they come in.
TEST(KivdataLevels, TheJunkyardEntryRoomHoldsTheEntryCameraVolume)
{
    LevelOutline outline;
    std::string error;
    ASSERT_TRUE(readLevelOutline(readFile(sourcesDir() + "/Levels/Junkyard.level"), "Junkyard.level", outline, error))
        << error;
    const OutlineVolume* volume = nullptr;
    for (const OutlineVolume& v : outline.volumes)
        if (v.logic == "Junkyard_Entry_Camera")
            volume = &v;
    ASSERT_NE(volume, nullptr);
    // The points are x and z values in turn, so six numbers make three corners, the fewest that
    // enclose an area.
    ASSERT_GE(volume->points.size(), 6u);
    // Both corners of the bounding box start at the first point and not at zero. A volume that
    // lies wholly away from the origin would otherwise get a box stretched to reach it.
    float low[2] = {volume->points[0], volume->points[1]};
    float high[2] = {low[0], low[1]};
    for (size_t i = 0; i + 1 < volume->points.size(); i += 2)
        for (int axis = 0; axis < 2; ++axis) {
            // i steps over whole pairs and axis picks x (0) or z (1) within one, so the bounds of
            // the two axes are kept apart.
            low[axis] = std::min(low[axis], volume->points[i + axis]);
            high[axis] = std::max(high[axis], volume->points[i + axis]);
        }
    int entries = 0;
    for (const OutlineLocator& locator : outline.locators) {
        // Keeps the locators whose name begins with this prefix, whatever number or ending follows
        // it.
        if (locator.name.rfind("Junkyard_Entry_Room_Entry", 0) != 0)
            continue;
        ++entries;
        // The test is against the box around the volume's points, with its edges counted as
        // inside.
        EXPECT_TRUE(locator.x >= low[0] && locator.x <= high[0] && locator.z >= low[1] && locator.z <= high[1])
            << locator.name;
    }
    // Without this count, renamed or missing locators would let the loop finish with nothing
    // checked and the test would still pass.
    EXPECT_EQ(entries, 5);
}

// Some fields of a game mode have no place in its record. The compiler puts them into a separate
// table under a key made from the object's name, and the source writes them like ordinary fields.
// The test follows both halves: the values in the table and the untouched bytes in the record.
TEST(KivdataDefinitions, CompanionFieldsGoIntoTheTableNotTheRecord)
{
    const std::string source = "object GameMode Chapter\n"
                               "ModeKind 2\n"
                               "ChapterCompletion true\n"
                               "ReturnToSameChapterOnDefeat false\n"
                               "end\n"
                               "object GameMode Other\n"
                               "DebugRoomVars true\n"
                               "end\n";
    std::string blob;
    std::string error;
    Kiv::Solvane::CompanionValues table;
    ASSERT_TRUE(compileDefinitions(source, "d", 0, blob, error, &table)) << error;
    using Kiv::Solvane::CompanionValues;
    namespace Flag = Kiv::Solvane::GameModeCompanion;
    const uint32_t chapter = CompanionValues::keyOf("Chapter");
    const uint32_t other = CompanionValues::keyOf("Other");
    // Two values for Chapter and one for Other. ModeKind is a field of the record itself and adds
    // nothing to the table.
    EXPECT_EQ(table.size(), 3u);
    EXPECT_TRUE(table.readBool(chapter, Flag::kChapterCompletion));
    EXPECT_TRUE(table.contains(chapter, Flag::kReturnToSameChapterOnDefeat));
    // The third argument is what to return when the table holds no value. Passing true makes a
    // false result prove that the false from the source was stored, and not merely assumed.
    EXPECT_FALSE(table.readBool(chapter, Flag::kReturnToSameChapterOnDefeat, true));
    EXPECT_FALSE(table.contains(chapter, Flag::kDebugRoomVars));
    EXPECT_TRUE(table.readBool(other, Flag::kDebugRoomVars));

    // The record keeps its stated layout: nothing lands in the bytes after
    // the six flags from 564.
    TestPool held(2048);
    Kiv::Gameplay::DefinitionPool& pool = held.pool;
    ASSERT_TRUE(pool.loadBlob(blob.data(), blob.size()));
    const auto* record = static_cast<const uint8_t*>(pool.findByName("Chapter", nullptr));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Kiv::Solvane::DesignRecord(record, 656).readI32(Kiv::Solvane::GameModeLayout::kModeKind), 2);
    // The six flags occupy 564 to 569, so the bytes from 570 up to 575 come after them and must
    // still be zero.
    for (uint32_t offset = 570; offset < 576; ++offset)
        EXPECT_EQ(record[offset], 0u) << offset;

    // Without a table the values are checked all the same.
    EXPECT_TRUE(compileDefinitions(source, "d", 0, blob, error)) << error;
}

TEST(KivdataDefinitions, BadCompanionFields)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // The bool, duplicate and unknown-name rules are those of ordinary fields. New is the local
    // object: it has no name in the pool, and the table is addressed by name, so it cannot hold a
    // companion field. A companion field also takes no index.
    const Case cases[] = {
        {"object GameMode M\nChapterCompletion yes\nend", "d:2: \"yes\" is not a bool value for ChapterCompletion"},
        {"object GameMode M\nChapterCompletion\nend", "d:2: \"\" is not a bool value for ChapterCompletion"},
        {"object GameMode M\nChapterCompletion true\nChapterCompletion false\nend",
         "d:3: \"M\" sets ChapterCompletion twice (first on line 2)"},
        {"object GameMode M local\nDebugRoomVars true\nend",
         "d:2: \"DebugRoomVars\" is a companion field: local object \"M\" cannot hold one"},
        // Another type does not take the mode's companion fields, and a name
        // that is neither is refused as before.
        {"object SolvaneRoom R\nChapterCompletion true\nend", "d:2: \"ChapterCompletion\" is not a field of SolvaneRoom"},
        {"object GameMode M\nChapterComplete true\nend", "d:2: \"ChapterComplete\" is not a field of GameMode"},
        {"object GameMode M\nChapterCompletion[0] true\nend", "d:2: \"ChapterCompletion\" is not a field of GameMode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string blob;
        std::string error;
        Kiv::Solvane::CompanionValues table;
        EXPECT_FALSE(compileDefinitions(c.text, "d", 0, blob, error, &table));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }

    // A second source setting a value the table holds already.
    Kiv::Solvane::CompanionValues table;
    std::string blob;
    std::string error;
    // The table outlives a single compile, as it does in a build with several sources. The second
    // source repeats the very same value and is still refused, so the rule is one source for each
    // value, not merely that the values agree.
    ASSERT_TRUE(compileDefinitions("object GameMode M\nChapterCompletion true\nend", "a", 0, blob, error, &table));
    EXPECT_FALSE(compileDefinitions("object GameMode M\nChapterCompletion true\nend", "b", 0, blob, error, &table));
    EXPECT_NE(error.find("b:2: \"M\" sets ChapterCompletion, which another source set already"), std::string::npos)
        << error;
}

// Reads the shipped table back as the engine would and checks a flag of each kind for the modes
// that depend on it. Modes are addressed by the key of their full name, with the asterisks as part
// of it.
TEST_F(MountedContent, ShippedCompanionTableHoldsTheChapterModesFlags)
{
    mountBoth(packDir(), dataDir());
    void* bytes = nullptr;
    const uint64_t size = Kiv::VFS::loadFile("pack://Definitions/Companions.values", bytes, false);
    ASSERT_GT(size, 0u);
    Kiv::Solvane::CompanionValues table;
    // The bytes are freed right after parsing and the table is read afterwards, so parse has to
    // take over the values and not refer to the buffer.
    EXPECT_TRUE(table.parse(static_cast<const uint8_t*>(bytes), size));
    Kiv::Base::memFreeArray(bytes);
    using Kiv::Solvane::CompanionValues;
    namespace Flag = Kiv::Solvane::GameModeCompanion;
    for (const char* mode : {"*GameMode_Rogue_Sewers*", "*GameMode_Rogue_Docks*", "*GameMode_Rogue_Streets*",
                             "*GameMode_Rogue_Junkyard*", "*GameMode_Rogue_Rooftops*"}) {
        SCOPED_TRACE(mode);
        EXPECT_TRUE(table.readBool(CompanionValues::keyOf(mode), Flag::kChapterCompletion));
        EXPECT_FALSE(table.readBool(CompanionValues::keyOf(mode), Flag::kDebugRoomVars));
        EXPECT_FALSE(table.readBool(CompanionValues::keyOf(mode), Flag::kReturnToSameChapterOnDefeat));
    }
    EXPECT_FALSE(table.readBool(CompanionValues::keyOf("*GameMode_Rogue_ChapterLoader*"), Flag::kChapterCompletion));
    // The loader and the hubs never ask for story or challenge; the chapters do.
    for (const char* mode : {"*GameMode_Rogue_ChapterLoader*", "*GameMode_HomeLair_0*", "*GameMode_Rogue_Tutorial*"})
        EXPECT_TRUE(table.readBool(CompanionValues::keyOf(mode), Flag::kSuppressModeSelection)) << mode;
    // A chapter is checked as well as the hubs, so setting the flag for all modes would not pass.
    EXPECT_FALSE(table.readBool(CompanionValues::keyOf("*GameMode_Rogue_Sewers*"), Flag::kSuppressModeSelection));
    // The pause menu: the rooftops tutorial is the tutorial run; the lair
    // and the side hub hold no run to give up; a chapter run is neither.
    const struct {
        const char* mpMode;
        int32_t mTutorialKind;
        bool mbGiveUpForbidden;
    } pauseRows[] = {{"*GameMode_Rogue_Tutorial*", 1, false},
                     {"*GameMode_HomeLair_Tutorial*", 0, true},
                     {"*GameMode_HomeLair_8*", 0, true},
                     {"*GameMode_SubLair_Base*", 0, true},
                     {"*GameMode_Rogue_Sewers*", 0, false}};
    // Both values are checked for each mode, so a row also states what the mode is not: the
    // tutorial run may be given up, and the lairs are not counted as the tutorial.
    for (const auto& row : pauseRows) {
        EXPECT_EQ(table.readInt(CompanionValues::keyOf(row.mpMode), Flag::kTutorialKind), row.mTutorialKind) << row.mpMode;
        EXPECT_EQ(table.readBool(CompanionValues::keyOf(row.mpMode), Flag::kGiveUpForbidden), row.mbGiveUpForbidden)
            << row.mpMode;
    }
}
