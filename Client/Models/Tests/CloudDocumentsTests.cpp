// The player's documents in the cloud stand-in: a cloud writer stores its
// compact text once, whether committed or destroyed; a preload keeps the
// members not written again; a reader of nothing usable is not valid; and a
// group of a local and a cloud writer writes the same members to both.
#include "Client/Models/CloudDocuments.h"
#include "Client/Models/Tests/CloudModelsRig.h"
#include "Common/Models/SaveFile.h"
#include "KivBase/Memory/Memory.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

// Writes documents through the cloud and local writers, then checks the stored text, the events
// the cloud reports and what the readers make of it. The fixture adds a recording listener to the
// started cloud service, and its lines land in the rig's mLog. Writers store at the latest in
// their destructor, so the cases end a writer's scope before they look at the result. stores()
// settles the cloud and returns the store events of that round, while cloudText() reads the
// current text directly.
class CloudDocuments : public Testing::CloudModelsRig {
protected:
    void SetUp() override
    {
        CloudModelsRig::SetUp();
        // Added after the rig's SetUp, which starts the service, and removed before the rig's
        // TearDown.
        Kiv::Services::serviceCloudStorageAddListener(&mCloud);
    }
    void TearDown() override
    {
        Kiv::Services::serviceCloudStorageRemoveListener(&mCloud);
        CloudModelsRig::TearDown();
    }
    // The stores the cloud answered since the last call.
    Kiv::Services::Testing::CallLog stores()
    {
        // Cleared before settling, because the events are delivered by the services tick at the
        // end of settleCloud(). Events already delivered by an earlier settle are therefore not
        // returned.
        mLog.clear();
        settleCloud();
        Kiv::Services::Testing::CallLog stored;
        for (const std::string& line : mLog)
            if (line.find("onDataStored") != std::string::npos)
                stored.push_back(line);
        return stored;
    }
    void storeNow(const std::string& key, const std::string& text)
    {
        Kiv::Services::serviceCloudStorageStoreDataAsync(key, text);
        // Settled here so that the seed text is in place, and its event delivered, before the case
        // goes on.
        settleCloud();
    }

    // Refers to mLog, a base class member, which is built before this one.
    Kiv::Services::Testing::RecordingCloudListener mCloud{"C", mLog};
};

// Two write() calls and the destructor give one store in the first block; in the second the
// destructor alone gives it.
TEST_F(CloudDocuments, AWriterStoresItsCompactTextOnceWhetherCommittedOrDestroyed)
{
    {
        CloudDocumentWriter writer("Doc", false);
        writer.writeInt("version", 1);
        writer.writeString("name", "Ada");
        writer.write();
        writer.write();
    }
    EXPECT_EQ(stores(), (Kiv::Services::Testing::CallLog{"C: onDataStored Doc 1"})) << "the destructor adds none";
    EXPECT_EQ(cloudText("Doc"), "{\"version\":1,\"name\":\"Ada\"}");

    {
        CloudDocumentWriter writer("Other", false);
        writer.writeInt("counter", 2);
    }
    EXPECT_EQ(stores(), (Kiv::Services::Testing::CallLog{"C: onDataStored Other 1"}));
    EXPECT_EQ(cloudText("Other"), "{\"counter\":2}");
}

TEST_F(CloudDocuments, APreloadKeepsTheMembersNotWrittenAgain)
{
    storeNow("Doc", "{\"version\":1,\"kept\":5}");
    struct Case {
        const char* mpKey;
        bool mbPreload;
        const char* mpStored;
        const char* mpExpected;
    };
    // With preload, "version" is replaced in its old place and "kept" survives. Without it the
    // whole document is replaced. A missing or unparsable document leaves nothing to preload, and
    // the writer starts from an empty object.
    const Case cases[] = {
        {"Doc", true, nullptr, "{\"version\":2,\"kept\":5}"},
        {"Doc", false, nullptr, "{\"version\":2}"},
        {"Missing", true, nullptr, "{\"version\":2}"},
        {"Broken", true, "{", "{\"version\":2}"},
    };
    for (const Case& c : cases) {
        if (c.mpStored)
            storeNow(c.mpKey, c.mpStored);
        // Only the preloading case is seeded again. The second case starts from what the first one
        // stored, {"version":2,"kept":5}, so the loss of "kept" comes from the writer.
        if (c.mbPreload && std::string(c.mpKey) == "Doc")
            storeNow("Doc", "{\"version\":1,\"kept\":5}");
        {
            CloudDocumentWriter writer(c.mpKey, c.mbPreload);
            writer.writeInt("version", 2);
        }
        // No settle is needed: cloudText() waits for the cloud's operations before it loads.
        EXPECT_EQ(cloudText(c.mpKey), c.mpExpected) << c.mpKey << " preload " << c.mbPreload;
    }
}

TEST_F(CloudDocuments, AReaderOfNothingUsableIsNotValidAndReadsDefaults)
{
    storeNow("Empty", "");
    storeNow("Broken", "{");
    storeNow("Good", "{\"version\":3,\"name\":\"Ada\"}");
    struct Case {
        const char* mpKey;
        const char* mpGiven;
        bool mbValid;
        int32_t mVersion;
        const char* mpName;
    };
    // A reader can be valid and still lack a member: the last row has no "version" and reads 0. In
    // the fifth row the name is empty although the cloud's "Good" has "Ada".
    const Case cases[] = {
        {"Missing", "", false, 0, ""},
        {"Empty", "", false, 0, ""},
        {"Broken", "", false, 0, ""},
        {"Good", "", true, 3, "Ada"},
        // Given text is read as it is: the cloud's copy is not asked for.
        {"Good", "{\"version\":7}", true, 7, ""},
        {"Missing", "{\"name\":\"Bo\"}", true, 0, "Bo"},
    };
    for (const Case& c : cases) {
        CloudDocumentReader reader(c.mpKey, c.mpGiven);
        // Start values that differ from the defaults, so the rows show that a failed read
        // overwrites its target with 0 or an empty string.
        int32_t version = -1;
        std::string name = "unread";
        reader.readInt("version", version);
        reader.readString("name", name);
        EXPECT_EQ(reader.isValid(), c.mbValid) << c.mpKey << " " << c.mpGiven;
        EXPECT_EQ(version, c.mVersion) << c.mpKey << " " << c.mpGiven;
        EXPECT_EQ(name, c.mpName) << c.mpKey << " " << c.mpGiven;
    }
}

TEST_F(CloudDocuments, TooLargeATextIsNeitherReadNorStored)
{
    // The value alone fills the limit; the braces, quotes, key and colon add 8 bytes, so the text
    // is 8 over.
    const std::string big = "{\"a\":\"" + std::string(SaveFormat::kMaxTextBytes, 'x') + "\"}";
    Kiv::Testing::LogCapture log;
    CloudDocumentReader reader("Big", big);
    EXPECT_FALSE(reader.isValid());
    {
        CloudDocumentWriter writer("Big", false);
        // The same oversized text, refused this time when the writer's scope ends and it would
        // store.
        writer.writeString("a", std::string(SaveFormat::kMaxTextBytes, 'x'));
    }
    EXPECT_TRUE(stores().empty());
    EXPECT_EQ(cloudText("Big"), "");
    // One warning from the reader and one from the writer.
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning,
                             "Cloud document Big is larger than a save document may be; it is not used"),
              2u);
}

// A writer that counts the hasMember asks, for the group's early answer.
class CountingWriter : public SaveFile {
public:
    CountingWriter(bool has, int& asks) : mbHas(has), mAsks(asks) {}
    // Counts before it answers and ignores the name, so a count of 0 proves that the writer was
    // not asked.
    bool hasMember(const char*) override { return ++mAsks, mbHas; }

private:
    bool mbHas;
    // A reference to the test's counter, readable there after the group has taken ownership of the
    // writer.
    int& mAsks;
};

TEST_F(CloudDocuments, AGroupWritesTheSameMembersToTheLocalFileAndTheCloud)
{
    // Without ".json": the writer and the reader get this path, and the file on disk is found at
    // path + ".json".
    const std::string path = mDir.file("local.Doc");
    {
        SaveWriterGroup group;
        group.add(std::make_unique<SaveFile>(path, true, false));
        group.add(std::make_unique<CloudDocumentWriter>("Doc", false));
        group.writeInt("version", 1);
        group.beginArray("list", true);
        group.appendInt(4);
        group.appendString("four");
        group.endArray();
        // Both values are exact in binary, so they can be compared with == after the round trip. A
        // whole float keeps its decimal, "-2.0", while the integer 4 is written without one.
        group.writeFloat2("at", Float2{1.5f, -2.0f});
        // Removing a member that is not there changes neither document.
        group.removeMember("missing");
        group.write();
    }
    const std::string expected = "{\"version\":1,\"list\":[4,\"four\"],\"at\":[1.5,-2.0]}";
    EXPECT_EQ(cloudText("Doc"), expected);

    FILE* file = std::fopen((path + ".json").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    uint32_t magic = 0;
    ASSERT_EQ(std::fread(&magic, sizeof magic, 1, file), 1u);
    std::fclose(file);
    EXPECT_EQ(magic, SaveFormat::kMagic) << "the local file is the compressed form";
    uint32_t length = 0;
    // The caller owns the returned array and frees it with memFreeArray below. Building a
    // std::string from it relies on its terminating zero.
    char* text = SaveFile::read(path + ".json", length);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), expected);
    Kiv::Base::memFreeArray(text);

    CloudDocumentReader cloud("Doc", "");
    SaveFileReader local(path, true);
    // The cast gives both list elements the same pointer type, which the deduction of the loop's
    // list needs.
    for (SaveFileReader* reader : {static_cast<SaveFileReader*>(&cloud), &local}) {
        int32_t version = 0;
        Float2 at{};
        reader->readInt("version", version);
        reader->readFloat2("at", at);
        EXPECT_EQ(version, 1);
        EXPECT_EQ(at.x, 1.5f);
        // beginArray() returns the element count, 2 for [4,"four"], and is paired with endArray()
        // to leave the array.
        EXPECT_EQ(reader->beginArray("list"), 2u);
        reader->endArray();
    }
}

TEST_F(CloudDocuments, AGroupAnswersHasMemberAtTheFirstMemberThatHasIt)
{
    SaveWriterGroup empty;
    EXPECT_FALSE(empty.hasMember("a"));

    int asks[3] = {0, 0, 0};
    SaveWriterGroup group;
    group.add(std::make_unique<CountingWriter>(false, asks[0]));
    group.add(std::make_unique<CountingWriter>(true, asks[1]));
    group.add(std::make_unique<CountingWriter>(true, asks[2]));
    EXPECT_TRUE(group.hasMember("a"));
    // The first writer says no, the second says yes, and the third is not asked.
    EXPECT_EQ((std::vector<int>{asks[0], asks[1], asks[2]}), (std::vector<int>{1, 1, 0}));
}

} // namespace
} // namespace Kiv::Solvane
