/*
 * Writes shader data files in memory and checks how they are loaded, shared, parsed and freed.
 * Some tests go through the resource list, where a request reaches the loader, find() hands out a
 * handle and release() gives it back; they count loads and the backend's program calls. The others
 * pass bytes straight to parseShaderData, and one goes on to buildShader, so they need no stored
 * resource. The malformed inputs separate damage to one record, which costs that record alone,
 * from damage to the file's header, which leaves no programs.
 */
#include "KivBase/DataMgr/Loaders.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/Stores/ResourceStores.h"
#include "KivBase/DataMgr/Tests/DataMgrFixture.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingBackend.h"
#include "Testing/ResourceWriter.h"
#include "Testing/ShaderDataWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;
using Kiv::Testing::ShaderDataPass;
using Kiv::Testing::ShaderDataProgram;
using Kiv::Testing::ShaderDataSection;

// The shader loader, counting the loads it queues.
class CountingShaderLoader : public Kiv::DataMgr::ShaderLoader {
public:
    using ShaderLoader::ShaderLoader;
    // Counts before forwarding, so a request that the real loader turns down is counted too. A
    // second request for a path the list already holds should not get here.
    bool request(const char* url, ShaderRecord* record) override
    {
        ++mRequests;
        return ShaderLoader::request(url, record);
    }
    int mRequests = 0;
};

// The key becomes the program's four code bytes, so programs made with different keys have
// different code.
ShaderDataProgram programWithCode(uint32_t key)
{
    ShaderDataProgram program;
    program.mCode.resize(4);
    std::memcpy(program.mCode.data(), &key, 4);
    return program;
}

// Builds the string from a range rather than a C string, so zero bytes in the file do not cut it
// short.
std::string asText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class ShaderResourcesTest : public Kiv::DataMgr::Tests::DataMgrTest {
protected:
    void SetUp() override
    {
        DataMgrTest::SetUp();
        initFrontEnd(0);
        // The list loads the section matching the active back end, so files for the list tests
        // must be written with this id. Tests that call the parser directly choose their own.
        mSection = uint8_t(shaderSectionId(getBackendKind()));
        mScheduler.addStore(new Kiv::DataMgr::ShaderStore(ResourceList::getInstance()));
        ResourceList::getInstance()->setLoader(&mLoader);
    }
    void TearDown() override
    {
        // The list is reached through a global instance while the loader is a member of this
        // fixture. Detaching it first keeps the list from holding a pointer to a destroyed loader.
        ResourceList::getInstance()->setLoader(nullptr);
        shutdownFrontEnd();
        DataMgrTest::TearDown();
    }

    // Wraps the written sections in a resource record and stores it under the url, where a request
    // through the list can load it.
    void addShader(const std::string& url, const std::vector<ShaderDataSection>& sections)
    {
        addHashed(url, Kiv::Testing::resourceRecord(asText(Kiv::Testing::writeShaderData(sections)), {}));
    }

    Kiv::Testing::RecordingBackend mBackend;
    Kiv::DataMgr::Scheduler mScheduler;
    // Declared after the scheduler it points at, so it is destroyed before it.
    CountingShaderLoader mLoader{&mScheduler};
    uint8_t mSection = 0;
};

TEST_F(ShaderResourcesTest, ProgramsSharedByPassesAreMadeAndFreedOnce)
{
    ShaderDataSection section;
    section.mId = mSection;
    section.mPrograms = {programWithCode(11), programWithCode(22)};
    // Two known passes name program 0 and fill slots 0 and 5. The unknown pass in the middle is
    // the sole user of program 1, so that program is never loaded.
    section.mPasses = {ShaderDataPass{kPassForwardHigh, 0}, ShaderDataPass{0x0badf00d, 1},
                       ShaderDataPass{kPassDeferredGeometry, 0}};
    addShader("build://sh/shared", {section});

    ResourceList* list = getShaderResourceList();
    list->request("build://sh/shared");
    // The second request adds neither a load nor a record. The test then takes two handles and
    // releases two.
    list->request("build://sh/shared");
    EXPECT_EQ(mLoader.mRequests, 1);
    EXPECT_EQ(list->recordsInUse(), 1u);
    ShaderHandle* handle = list->find("build://sh/shared");
    ASSERT_NE(handle, nullptr);
    ShaderRecord* record = handle->mpRecord;
    // The test runs no scheduler step itself; the load has to be finished by this point.
    EXPECT_FALSE(record->mbLoading);
    ASSERT_NE(record->mpPrograms[0], nullptr);
    // Both slots hold the same pointer, so freeing slot by slot would delete the program twice.
    // The single programDestroy call expected below guards against that.
    EXPECT_EQ(record->mpPrograms[0], record->mpPrograms[5]);
    for (uint32_t i = 0; i < kShaderPassSlots; ++i) {
        if (i != 0 && i != 5) {
            EXPECT_EQ(record->mpPrograms[i], nullptr) << i;
        }
    }
    // Only the shared record became a program.
    EXPECT_EQ(mBackend.callsNamed("programLoad").size(), 1u);

    ShaderHandle* second = list->find("build://sh/shared");
    // The other handle still uses the record, so the program must survive this release; the next
    // one frees program, record and handle together.
    list->release(second);
    EXPECT_TRUE(mBackend.callsNamed("programDestroy").empty());
    list->release(handle);
    EXPECT_EQ(mBackend.callsNamed("programDestroy").size(), 1u);
    EXPECT_EQ(list->recordsInUse(), 0u);
    EXPECT_EQ(list->handlesInUse(), 0u);
    EXPECT_EQ(list->findRecord("build://sh/shared"), nullptr);
    // The finished load must also have returned its job to the queue.
    EXPECT_EQ(mScheduler.jobQueue().inUse(), 0u);
}

TEST_F(ShaderResourcesTest, UnknownPathsAndMissingLoader)
{
    ResourceList* list = getShaderResourceList();
    // Looking up a path that was never requested gives null.
    EXPECT_EQ(list->find("build://sh/never"), nullptr);
    // Releasing null is allowed and does nothing.
    list->release(nullptr);
    list->setLoader(nullptr);
    // Without a loader the request must leave no record behind, as nothing could ever finish it.
    list->request("build://sh/none");
    EXPECT_EQ(list->recordsInUse(), 0u);
    list->setLoader(&mLoader);
}

TEST_F(ShaderResourcesTest, AShaderReleasedWhileLoadingIsFreedByItsLastStep)
{
    ResourceList* list = getShaderResourceList();
    // A loader that queues nothing: the load never ends by itself.
    class SilentLoader : public ShaderLoaderExtras {
    public:
        // Returning true tells the list that the load has started. The record is kept so the test
        // can finish the load by hand.
        bool request(const char*, ShaderRecord* record) override
        {
            mpRecord = record;
            return true;
        }
        ShaderRecord* mpRecord = nullptr;
    } silent;
    list->setLoader(&silent);
    list->request("build://sh/slow");
    ShaderHandle* handle = list->find("build://sh/slow");
    // This was the sole handle, yet the record has to stay because the loader still holds a
    // pointer to it.
    list->release(handle);
    EXPECT_EQ(list->recordsInUse(), 1u); // still loading: kept
    // Finishing with the list's current generation frees the record, so silent.mpRecord must not
    // be used after this call.
    list->finishLoad(silent.mpRecord, list->generation());
    EXPECT_EQ(list->recordsInUse(), 0u);
    // The silent loader is local to this test, so the list has to let go of it before the function
    // returns.
    list->setLoader(&mLoader);
}

TEST_F(ShaderResourcesTest, ParsedContents)
{
    ShaderDataProgram program = programWithCode(5);
    program.mConstants = {{1, {1, 2, 3, 4, 5}, 0x50}, {2, {7, 8}, 0x60}, {3, {9}, 0x70}};
    // The byte 0x21 holds both address modes: the low four bits give 1 for S and the high four
    // give 2 for T.
    program.mTextures = {{"ab12cd", 4, 0x21, 1, 0x80}};
    program.mGlobals = {{6, 0, "Camera.Near"}, {7, 0, "FogOfWar.Texture"}, {8, 0, "No.Such.Row"}};
    program.mTags = {2, 3};
    ShaderDataSection section;
    section.mId = 1;
    section.mPrograms = {program};
    section.mPasses = {ShaderDataPass{kPassForwardHigh, 0}};
    const std::vector<uint8_t> file = Kiv::Testing::writeShaderData({section});

    ParsedShader parsed;
    parseShaderData(file.data(), file.size(), 1, "build://sh/contents", parsed);
    ASSERT_EQ(parsed.mPrograms.size(), 1u);
    // An oversized constant or an unknown global row is skipped on its own and does not count as a
    // dropped record.
    EXPECT_EQ(parsed.mDropped, 0u);
    EXPECT_EQ(parsed.mTexturePaths, (std::vector<std::string>{"build://ab/ab12cd"}));
    const ParsedShaderProgram& parsedProgram = parsed.mPrograms[0];
    ASSERT_EQ(parsedProgram.mTextures.size(), 1u);
    EXPECT_EQ(parsedProgram.mTextures[0].mAddressS, 1u);
    EXPECT_EQ(parsedProgram.mTextures[0].mAddressT, 2u);
    EXPECT_EQ(parsedProgram.mTagCount, 2u);
    EXPECT_EQ(parsedProgram.mCode, program.mCode);
    const ShaderParamBlock* block = parsedProgram.mpBlock;
    ASSERT_NE(block, nullptr);
    // The 5-component constant adds nothing, and the two after it are read
    // at the right place.
    EXPECT_FALSE(block->contains(0x50));
    EXPECT_EQ(block->componentCount(0x60), 2u);
    EXPECT_EQ(block->componentCount(0x70), 1u);
    EXPECT_TRUE(block->contains(0x80));
    EXPECT_TRUE(block->contains(paramNameHash("Camera.Near")));
    EXPECT_TRUE(block->contains(paramNameHash("FogOfWar.Texture")));
    EXPECT_FALSE(block->contains(paramNameHash("No.Such.Row")));
    // Five entries: constants 0x60 and 0x70, texture 0x80, and the two known global rows. The
    // oversized constant and the unknown row add none.
    EXPECT_EQ(block->entryCount(), 5u);

    // A section of another back end gives no programs, silently.
    Kiv::Testing::LogCapture log;
    ParsedShader other;
    // The file holds just a section with id 1, so asking for 4 finds nothing. This counts as a
    // normal outcome, which is why no warning is expected.
    parseShaderData(file.data(), file.size(), 4, "build://sh/contents", other);
    EXPECT_TRUE(other.mPrograms.empty());
    EXPECT_EQ(log.count(), 0u);
}

TEST_F(ShaderResourcesTest, FeatureTaggedProgramsNeedTheFeature)
{
    for (bool supported : {true, false}) {
        SCOPED_TRACE(supported);
        // Set before parsing and building, so both steps see the same answer from the backend.
        mBackend.setFeaturesSupported(supported);
        ShaderDataProgram tagged = programWithCode(1);
        tagged.mTags = {0};
        ShaderDataSection section;
        section.mId = 1;
        section.mPrograms = {tagged, programWithCode(2)};
        // Each pass gets its own program, so slot 0 depends on the feature while slot 1 must be
        // filled in both rounds.
        section.mPasses = {ShaderDataPass{kPassForwardHigh, 0}, ShaderDataPass{kPassForwardLow, 1}};
        const std::vector<uint8_t> file = Kiv::Testing::writeShaderData({section});
        ParsedShader parsed;
        parseShaderData(file.data(), file.size(), 1, "build://sh/tagged", parsed);
        ShaderRecord record;
        buildShader(parsed, &record);
        EXPECT_EQ(record.mpPrograms[0] != nullptr, supported);
        EXPECT_NE(record.mpPrograms[1], nullptr);
        // The record is local and unknown to the list, so the test deletes the programs itself.
        // That works because no two slots share a program here; a shared one would be deleted
        // twice by this loop.
        for (ShaderProgram*& program : record.mpPrograms) {
            delete program;
            program = nullptr;
        }
    }
}

// Each case spoils one record of a two-record file; the spoilt record is
// dropped with one Warning and the other is kept.
TEST_F(ShaderResourcesTest, MalformedRecordsAreDropped)
{
    // A case can change the description before it is written, patch the bytes afterwards, or do
    // both. Patching makes a count disagree with the data that was actually written.
    struct Case {
        const char* name;
        void (*spoil)(ShaderDataSection& section);
        void (*patch)(std::vector<uint8_t>& file, uint32_t record); // after writing, or null
    };
    // Patched positions are relative to the start of the record: bytes 29 to 32 are the texture,
    // ramp, global and tag counts. The override 0xffffff00 reads as -256 when taken as signed. The
    // tag case first cuts the code to 3 bytes, so that a count of 8 no longer fits in what is
    // left. The 40-character names leave no room for a terminator.
    const Case cases[] = {
        {"record offset past the section",
         [](ShaderDataSection& s) { s.mPasses[1] = ShaderDataPass{kPassForwardLow, 100000, true}; }, nullptr},
        {"negative record size", [](ShaderDataSection& s) { s.mPrograms[1].mSizeOverride = 0xffffff00; }, nullptr},
        {"record size past the section", [](ShaderDataSection& s) { s.mPrograms[1].mSizeOverride = 5000; }, nullptr},
        {"record size below its header", [](ShaderDataSection& s) { s.mPrograms[1].mSizeOverride = 20; }, nullptr},
        {"constant components past the record",
         [](ShaderDataSection& s) { s.mPrograms[1].mConstants = {{0, {1}, 1}}; },
         [](std::vector<uint8_t>& file, uint32_t record) { file[record + 41] = 200; }},
        {"texture count past the record", nullptr,
         [](std::vector<uint8_t>& file, uint32_t record) { file[record + 29] = 3; }},
        {"ramp count past the record", nullptr,
         [](std::vector<uint8_t>& file, uint32_t record) { file[record + 30] = 1; }},
        {"global count past the record", nullptr,
         [](std::vector<uint8_t>& file, uint32_t record) { file[record + 31] = 2; }},
        {"tag count past the record", [](ShaderDataSection& s) { s.mPrograms[1].mCode.resize(3); },
         [](std::vector<uint8_t>& file, uint32_t record) { file[record + 32] = 8; }},
        {"texture name without its terminator",
         [](ShaderDataSection& s) { s.mPrograms[1].mTextures = {{std::string(40, 'x'), 0, 0, 0, 1}}; }, nullptr},
        {"global row name without its terminator",
         [](ShaderDataSection& s) { s.mPrograms[1].mGlobals = {{0, 0, std::string(40, 'y')}}; }, nullptr},
        {"17 textures", [](ShaderDataSection& s) { s.mPrograms[1].mTextures.resize(17, {"tx", 0, 0, 0, 1}); },
         nullptr},
        {"9 ramps", [](ShaderDataSection& s) { s.mPrograms[1].mRamps.resize(9); }, nullptr},
        {"9 tags", [](ShaderDataSection& s) { s.mPrograms[1].mTags.assign(9, 1); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShaderDataSection section;
        section.mId = 1;
        section.mPrograms = {programWithCode(1), programWithCode(2)};
        section.mPrograms[1].mCode.resize(8); // a short code block after the runs
        section.mPasses = {ShaderDataPass{kPassForwardHigh, 0}, ShaderDataPass{kPassForwardLow, 1}};
        if (c.spoil)
            c.spoil(section);
        // Filled by the writer with the position of each record, which is known only once the file
        // has been written; that is why patching comes after it.
        Kiv::Testing::ShaderDataLayout layout;
        std::vector<uint8_t> file = Kiv::Testing::writeShaderData({section}, &layout);
        // Section 0, record 1: the spoilt record is the second one.
        if (c.patch)
            c.patch(file, layout.mRecordOffsets[0][1]);
        // Exactly the file's bytes, so a read past them is caught.
        std::vector<uint8_t> exact(file);
        // Created after writing, so the one warning counted comes from the parser. It must name
        // the url, so that the bad file can be found.
        Kiv::Testing::LogCapture log;
        ParsedShader parsed;
        parseShaderData(exact.data(), exact.size(), 1, "build://sh/bad", parsed);
        EXPECT_EQ(parsed.mDropped, 1u);
        ASSERT_EQ(log.count(), 1u);
        EXPECT_TRUE(log.contains("build://sh/bad"));
        ASSERT_EQ(parsed.mPrograms.size(), 1u);
        // The pass that named the dropped record goes with it; the survivor is the first pass,
        // index 0.
        ASSERT_EQ(parsed.mPasses.size(), 1u);
        EXPECT_EQ(parsed.mPasses[0].mPassIndex, 0);
    }
}

TEST_F(ShaderResourcesTest, MalformedContainersAndSections)
{
    ShaderDataSection section;
    section.mId = 1;
    section.mPrograms = {programWithCode(1)};
    section.mPasses = {ShaderDataPass{kPassForwardHigh, 0}};
    // Both sections carry the same id, so the cases can show which of them is read: the first
    // match.
    const std::vector<uint8_t> good = Kiv::Testing::writeShaderData({section, section});

    struct Case {
        const char* name;
        void (*patch)(std::vector<uint8_t>& file);
        size_t keep; // bytes of the file kept (0: all)
        size_t programs;
        size_t warnings;
    };
    // Byte 8 is the section count and the four bytes at 20 are the first section's offset. Setting
    // that offset to 0xffff puts the first section behind the second. Too many pass entries still
    // leave the program, with one warning, whereas a bad header leaves nothing.
    const Case cases[] = {
        {"too short for the header", nullptr, 12, 0, 1},
        {"nine sections", [](std::vector<uint8_t>& f) { f[8] = 9; }, 0, 0, 1},
        {"sections out of order",
         [](std::vector<uint8_t>& f) {
             const uint32_t first = 0xffff;
             std::memcpy(f.data() + 20, &first, 4);
         },
         0, 0, 1},
        {"pass entries the section cannot hold",
         [](std::vector<uint8_t>& f) {
             // Copied out with memcpy because the file is a plain byte vector; the patch has to
             // find where the first section starts before it can change its entry count.
             uint32_t offset;
             std::memcpy(&offset, f.data() + 20, 4);
             f[offset + 10] = 30; // 30 entries in the section read
         },
         0, 1, 1},
        {"the last section cut short", nullptr, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file(good);
        if (c.patch)
            c.patch(file);
        if (c.keep)
            file.resize(c.keep);
        // This cut depends on the size of the written file, so it cannot be a fixed number in the
        // table. The case is recognised by its name, and renaming it there without changing this
        // line would leave the file whole.
        if (std::string(c.name) == "the last section cut short") {
            // The second section's record loses its code: the first section
            // is the one read, whole.
            file.resize(file.size() - 2);
        }
        Kiv::Testing::LogCapture log;
        ParsedShader parsed;
        parseShaderData(file.data(), file.size(), 1, "build://sh/container", parsed);
        EXPECT_EQ(parsed.mPrograms.size(), c.programs);
        // The cut file must give no warning either, since the damage lies in a section that is not
        // read.
        EXPECT_EQ(log.count(), c.warnings);
    }
}

} // namespace
