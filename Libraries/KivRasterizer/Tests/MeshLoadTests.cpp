/*
 * Runs mesh records through the load chain of decode, upload and finish, and checks what ends up
 * on the mesh entry: its data, state, reference count and observer calls. The first tests build
 * the load task by hand and call buildMeshLoadChain directly, so a record can be broken, cut short
 * or traced step by step. The later ones send packed files through the scheduler and its stores,
 * where requests sit until the test drains them as frames. Entries start with the reference the
 * load will give back, so the count after a chain shows whether it did.
 */
#include "KivBase/DataMgr/Loaders.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/Stores/ResourceStores.h"
#include "KivBase/DataMgr/Tests/DataMgrFixture.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivBase/Tasks/TaskRunObserver.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivRTTI/Data/MeshRecord.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/Meshes/MeshBinding.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "KivRasterizer/ResourceBuffer.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Testing/DispatchScope.h"
#include "Testing/LogCapture.h"
#include "Testing/MeshRecordWriter.h"
#include "Testing/OnDemandMeshLoader.h"
#include "Testing/RenderHarness.h"
#include "Testing/ResourceWriter.h"
#include "Testing/ShaderDataWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Kiv::Rasterizer;
using Kiv::Base::Task;
using Kiv::Base::TaskCallable;
using Kiv::Base::TaskHandle;
using Kiv::Testing::MeshRecordAttribute;
using Kiv::Testing::MeshRecordLayout;
using Kiv::Testing::MeshRecordSource;

namespace {

// ---- The chain over one record, as the "meshData" store builds it ----------

struct Record {
    std::string mBytes;
    std::vector<std::string> mEvents;
    // Set before the chain is submitted, because the follow-up step reads the entry through it.
    MeshEntry* mpEntry = nullptr;
};

// Takes the place of the file read: the bytes go out as the task's output under kResourceBufferId.
// The record travels as a plain address in mUser0, so it has to stay alive and in place until the
// step has run.
void loadStep(Task* task)
{
    auto* record = reinterpret_cast<Record*>(task->callable().mUser0);
    Kiv::Base::getTaskContext()->setOutput(new ResourceBuffer(record->mBytes.data(), record->mBytes.size()),
                                           kResourceBufferId);
}

// The store frees the record here: by now the upload must have copied it.
void followUpStep(Task* task)
{
    auto* record = reinterpret_cast<Record*>(task->callable().mUser0);
    MeshData* data = record->mpEntry->mpData;
    // The first stream has a buffer only after an upload, so the event text tells which of the two
    // steps came first. A rejected record leaves mpData null and gives the plain text.
    const bool uploaded = data && data->mVertexLayout.mBuffers[0].mpBuffer;
    record->mEvents.push_back(uploaded ? "follow-up after upload" : "follow-up");
}

// Builds the task without submitting it, so the caller can still attach dependencies to it. With
// no queue given, the task carries a null queue.
Task* makeTask(Record* record, Kiv::Base::TaskFunction function, Kiv::Base::DispatchQueue* queue = nullptr)
{
    TaskHandle handle(Task::allocate());
    handle.setCallable(TaskCallable{reinterpret_cast<uintptr_t>(record), 0, function});
    handle.setQueue(queue);
    return handle.build();
}

// Runs load -> chain, with the follow-up after the upload, and waits for
// the finish step.
void runChain(Record& record, MeshEntry& entry, MeshManager& store, bool wait,
              Kiv::Base::DispatchQueue* loadQueue = nullptr)
{
    record.mpEntry = &entry;
    Task* load = makeTask(&record, loadStep, loadQueue);
    Task* followUp = makeTask(&record, followUpStep);
    // This edge alone puts the follow-up behind the load. Its place behind the upload comes from
    // passing it to buildMeshLoadChain.
    TaskHandle(followUp).dependOn(load);
    const LoadTasks tasks = buildMeshLoadChain(0x1234, &entry, &store, wait, load, followUp, "Meshes/test.mesh");
    ASSERT_NE(tasks.mpFirst, nullptr);
    // The chain's last step is not waited on itself. A separate waitable task depends on it, and
    // that dependency is in place before anything is submitted, so the chain cannot finish
    // unnoticed.
    TaskHandle waiter(Task::allocate());
    waiter.makeWaitable(true);
    waiter.dependOn(tasks.mpLast);
    Task* waitTask = waiter.build();
    // Submitting the load is enough to start everything, since the other tasks depend on it
    // directly or through the chain.
    Task::submit(load);
    EXPECT_TRUE(Task::wait(waitTask));
}

// Keeps the states in call order, so comparing with a list of one element checks both the value
// and that there was a single call.
class StateLog : public MeshObserver {
public:
    void onMeshState(uint32_t state) override { mStates.push_back(state); }
    std::vector<uint32_t> mStates;
};

// Creates the entries itself instead of acquiring them by name, so that a test can choose the
// starting reference count and watch what the chain does to it. The price is that no release frees
// the data, which TearDown therefore does by hand.
class MeshLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mBackend.ok());
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(256 * 1024));
        // With no material list, sub-meshes keep a null mpMaterial even though their records name
        // materials.
        mStore.create(nullptr);
    }
    void TearDown() override
    {
        // The mesh data comes from the manager's pools, so it goes back before the manager is
        // destroyed. Entries of rejected records are in this list too and pass a null pointer.
        for (MeshEntry* entry : mEntries) {
            mStore.releaseData(entry->mpData);
            delete entry;
        }
        mStore.destroy();
        // Counted while the task system still exists. Each task a test has built must have run and
        // gone back by now, even one that no chain took over.
        EXPECT_EQ(Kiv::Base::TaskSystem::pooledTasksInUse(), 0u);
        Kiv::Base::TaskSystem::destroy();
    }

    // A new entry holding the load's reference, loaded from the bytes.
    MeshEntry& load(const std::string& bytes, bool wait = true)
    {
        MeshEntry* entry = mEntries.emplace_back(new MeshEntry);
        // The finish step gives this reference back, so an entry loaded here ends with a count of
        // 0.
        entry->mReferences = 1;
        Record record;
        record.mBytes = bytes;
        runChain(record, *entry, mStore, wait);
        return *entry;
    }

    // The back end the renderer starts, for the upload's GPU buffers.
    Kiv::Testing::RenderHarness mBackend;
    MeshManager mStore;
    // Holds pointers rather than entries, so the references that load() returns stay valid while
    // the vector grows.
    std::vector<MeshEntry*> mEntries;
};

// A missing buffer reads as an empty string and so fails a comparison instead of crashing. The
// explicit length keeps zero bytes, which would end a plain C string early.
std::string contentsOf(const std::shared_ptr<Kiv::Platform::MTLBuffer>& buffer)
{
    if (!buffer)
        return {};
    return std::string(static_cast<const char*>(buffer->contents()), buffer->length());
}

std::string fixtureRecord(uint32_t vertexCount = 3, MeshRecordLayout* layout = nullptr)
{
    return Kiv::Testing::meshRecord(Kiv::Testing::fixtureMesh(vertexCount), layout);
}

// Overwrites sizeof(T) bytes of a finished record in the machine's byte order. It copies with
// memcpy because the fields need not be aligned. Callers spell out T so that a literal gets the
// field's width: patch<uint32_t> with 10 writes four bytes, not one. Nothing checks the range, so
// the offset and width must lie inside the string.
template <typename T>
void patch(std::string& bytes, uint32_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// A second stream with bone weights (slot 9, four floats) and indices
// (slot 10, four u16), or both in the first stream when `split` is false.
MeshRecordSource skinnedMesh(bool split)
{
    MeshRecordSource source = Kiv::Testing::fixtureMesh(3);
    if (!split) {
        // Each 36-byte vertex holds weights in bytes 12 to 27 and indices in bytes 28 to 35. The
        // bytes before 12 are left to what the fixture mesh already declares.
        source.mStreams[0].mStride = 36;
        source.mStreams[0].mBytes.assign(36 * 3, '\0');
        // A varying pattern exposes a shifted or partial copy when the GPU buffer is compared with
        // the source. The value wraps at 256, so byte 37 holds 3.
        for (size_t byte = 0; byte < source.mStreams[0].mBytes.size(); ++byte)
            source.mStreams[0].mBytes[byte] = char(byte * 7);
        source.mAttributes.push_back(MeshRecordAttribute{9, 0, kAttributeFloat, 4, 12});
        source.mAttributes.push_back(MeshRecordAttribute{10, 0, kAttributeUShort, 4, 28});
        return source;
    }
    Kiv::Testing::MeshRecordStream bones;
    // Four floats and four 16-bit indices take 16 + 8 = 24 bytes, which is why the indices start
    // at offset 16 below.
    bones.mStride = 24;
    bones.mBytes.assign(24 * 3, '\0');
    for (size_t byte = 0; byte < bones.mBytes.size(); ++byte)
        bones.mBytes[byte] = char(byte * 5 + 1);
    // The pushed stream becomes number 1, the stream that both bone attributes name.
    source.mStreams.push_back(bones);
    source.mAttributes.push_back(MeshRecordAttribute{9, 1, kAttributeFloat, 4, 0});
    source.mAttributes.push_back(MeshRecordAttribute{10, 1, kAttributeUShort, 4, 16});
    return source;
}

// ---- Records ----------------------------------------------------------------

TEST_F(MeshLoadTest, SubMeshesComeInFileOrderWithTheirFields)
{
    MeshEntry& one = load(fixtureRecord());
    ASSERT_NE(one.mpData, nullptr);
    ASSERT_NE(one.mpData->mpFirstSubMesh, nullptr);
    EXPECT_EQ(one.mpData->mpFirstSubMesh->mpNext, nullptr);
    EXPECT_EQ(one.mpData->mpFirstSubMesh->mIndexCount, 9u);
    EXPECT_EQ(one.mpData->mpFirstSubMesh->mPrimitive, 3u);

    MeshRecordSource source = Kiv::Testing::fixtureMesh(3);
    source.mNames.push_back("Materials/Second");
    // The added sub-meshes are default ones, so the loop sets what makes them acceptable: material
    // 0 or 1 out of two names, and index ranges 0 to 2, 3 to 5 and 6 to 8, which together fill the
    // fixture's nine indices.
    source.mSubMeshes.resize(3);
    for (uint32_t index = 0; index < 3; ++index) {
        source.mSubMeshes[index].mMaterial = static_cast<uint16_t>(index % 2);
        source.mSubMeshes[index].mFirstIndex = index * 3;
        source.mSubMeshes[index].mIndexCount = 3;
        source.mSubMeshes[index].mBoneCount = static_cast<uint8_t>(index + 1);
        // Each sub-mesh puts its marker in a different bone position, the last one its count
        // covers. Sub-mesh 2 has three bones and holds 42 at position 2, so a list in the wrong
        // order or a shifted bone table shows up.
        source.mSubMeshes[index].mBones[index] = static_cast<uint8_t>(40 + index);
        source.mSubMeshes[index].mBounds[5] = float(index);
    }
    MeshEntry& three = load(Kiv::Testing::meshRecord(source));
    ASSERT_NE(three.mpData, nullptr);
    uint32_t index = 0;
    for (const SubMesh* subMesh = three.mpData->mpFirstSubMesh; subMesh; subMesh = subMesh->mpNext, ++index) {
        SCOPED_TRACE(index);
        // Stops the walk before the bone lookup leaves its range, also if the list were too long
        // or ran in a circle.
        ASSERT_LT(index, 3u);
        EXPECT_EQ(subMesh->mFirstIndex, index * 3);
        EXPECT_EQ(subMesh->mBoneCount, index + 1);
        EXPECT_EQ(subMesh->mBones[index], 40 + index);
        EXPECT_EQ(subMesh->mBounds[5], float(index));
        EXPECT_EQ(subMesh->mpMaterial, nullptr);
    }
    EXPECT_EQ(index, 3u);
    EXPECT_EQ(three.mState.load(), kMeshLoaded);
}

TEST_F(MeshLoadTest, SkinningModeFollowsTheBoneAttributesAndStreams)
{
    struct Case {
        const char* name;
        MeshRecordSource source;
        // The expected mode is 0 without bone attributes, 1 when they have a stream of their own,
        // and 2 when they share the first stream with the rest of the vertex.
        uint32_t skinning;
    };
    const Case cases[] = {
        {"bones in the only stream", skinnedMesh(false), 2},
        {"bones in a second stream", skinnedMesh(true), 1},
        {"no bone attributes", Kiv::Testing::fixtureMesh(3), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshEntry& entry = load(Kiv::Testing::meshRecord(c.source));
        ASSERT_NE(entry.mpData, nullptr);
        EXPECT_EQ(entry.mpData->mSkinning, c.skinning);
        // Every stream reaches a GPU buffer of the layout, and every
        // attribute points into its stream.
        VertexLayout& layout = entry.mpData->mVertexLayout;
        // One value packs both counts, streams above the low four bits and attributes in them. Two
        // streams with three attributes would read 0x23.
        ASSERT_EQ(uint32_t(layout.mCounts >> 4), c.source.mStreams.size());
        EXPECT_EQ(uint32_t(layout.mCounts & 15), c.source.mAttributes.size());
        for (uint32_t stream = 0; stream < c.source.mStreams.size(); ++stream) {
            EXPECT_EQ(contentsOf(layout.mBuffers[stream].mpBuffer), c.source.mStreams[stream].mBytes);
            EXPECT_EQ(layoutStride(layout, stream), c.source.mStreams[stream].mStride);
            EXPECT_EQ(uint32_t(layout.mBuffers[stream].mMaskUsage >> 12), 6u);
        }
        for (const MeshRecordAttribute& attribute : c.source.mAttributes) {
            // One bit per slot: the weights in slot 9 set bit 0x200.
            EXPECT_TRUE(layout.mPresent & (1u << attribute.mSlot));
            // The pointer is the start of the attribute's own stream plus its offset. For the
            // split mesh, slot 10 points 16 bytes into stream 1, not into stream 0.
            EXPECT_EQ(layout.attributePointer(attribute.mSlot),
                      static_cast<uint8_t*>(layout.bufferContents(attribute.mStream)) + attribute.mOffset);
            EXPECT_EQ(layout.attributeStride(attribute.mSlot), c.source.mStreams[attribute.mStream].mStride);
            // The low three bits of the attribute's second byte hold its format code.
            EXPECT_EQ(uint32_t(layout.mAttributes[attribute.mSlot][1] & 7), attribute.mFormat);
        }
        EXPECT_EQ(layout.getVertexCount(), 3u);
    }
}

TEST_F(MeshLoadTest, IndicesKeepTheirValuesAndEightBitOnesBecomeSixteenBit)
{
    struct Case {
        uint8_t sizeCode;
        uint32_t storedCode;
        uint32_t bytesPerIndex;
    };
    // Code 0 means one byte per index in the record and is widened during the load, so codes 0 and
    // 1 both end as stored code 1 with two bytes each. Code 2 keeps its four bytes.
    for (const Case& c : {Case{0, 1, 2}, Case{1, 1, 2}, Case{2, 2, 4}}) {
        SCOPED_TRACE(int(c.sizeCode));
        MeshRecordSource source = Kiv::Testing::fixtureMesh(3);
        source.mIndexSizeCode = c.sizeCode;
        MeshEntry& entry = load(Kiv::Testing::meshRecord(source));
        ASSERT_NE(entry.mpData, nullptr);
        const IndexBuffer& indices = entry.mpData->mIndexBuffer;
        EXPECT_EQ(indices.mKind, c.storedCode);
        const std::string bytes = contentsOf(indices.mpBuffer);
        // The nine fixture indices give 18 bytes at two bytes each and 36 at four, so an unwidened
        // copy of 9 bytes fails here.
        ASSERT_EQ(bytes.size(), source.mIndices.size() * c.bytesPerIndex);
        for (uint32_t index = 0; index < source.mIndices.size(); ++index) {
            // Cleared first because a 16-bit index fills just the two low bytes of the value on a
            // little-endian machine.
            uint32_t value = 0;
            std::memcpy(&value, bytes.data() + index * c.bytesPerIndex, c.bytesPerIndex);
            EXPECT_EQ(value, source.mIndices[index]);
        }
    }
}

TEST_F(MeshLoadTest, BoundsStartEmptyAndEndAsTheHeaders)
{
    // An empty box is stored inside out, with the minimum at the largest float and the maximum at
    // the lowest. Growing it by a first point then gives exactly that point, without a special
    // case.
    const MeshData fresh;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(fresh.mBounds[axis], 3.4028235e38f);
        EXPECT_EQ(fresh.mBounds[axis + 3], -3.4028235e38f);
    }
    MeshRecordSource source = Kiv::Testing::fixtureMesh(3);
    // Three minima come before three maxima. All six differ, so a swapped axis or a swapped half
    // would be seen.
    const float bounds[6] = {-1.5f, -2.5f, -3.5f, 4.5f, 5.5f, 6.5f};
    std::memcpy(source.mBounds, bounds, sizeof bounds);
    MeshEntry& entry = load(Kiv::Testing::meshRecord(source));
    ASSERT_NE(entry.mpData, nullptr);
    for (int axis = 0; axis < 6; ++axis)
        EXPECT_EQ(entry.mpData->mBounds[axis], bounds[axis]);
}

// Walks a record with a handler that only notes where each part starts.
class PartOffsets : public Kiv::DataMgr::MeshRecordHandler {
public:
    explicit PartOffsets(const uint8_t* record) : mpRecord(record) {}
    // A handler method returns how many bytes its part takes, and the next part starts there.
    // These lengths are fixed for the one record shape used below. Here just the two-byte name
    // count is consumed, which is right for an empty list alone.
    uint32_t names(const uint8_t* part, uint32_t) override { return note(part, 2); }
    // A two-byte count and one sub-mesh of 71 bytes. With the names ending at 6, the format part
    // starts at 6 + 73 = 79.
    uint32_t subMeshes(const uint8_t* part, uint32_t) override { return note(part, 2 + 71); }
    uint32_t format(const uint8_t* part, uint32_t) override { return note(part, 35); }
    // With no attributes, the part is its count byte alone.
    uint32_t attributes(const uint8_t* part, uint32_t) override { return note(part, 1); }
    // Takes all that is left, which ends the walk.
    uint32_t finish(const uint8_t* part, uint32_t left) override { return note(part, left); }

    std::vector<uint32_t> mOffsets;

private:
    uint32_t note(const uint8_t* part, uint32_t length)
    {
        // Kept relative to the record's start, so the values compare directly with the offsets in
        // the writer's layout.
        mOffsets.push_back(static_cast<uint32_t>(part - mpRecord));
        return length;
    }
    const uint8_t* mpRecord;
};

TEST_F(MeshLoadTest, EmptyNameListConsumesOnlyItsCount)
{
    // Empties each list of variable length except the sub-meshes, so the fixed lengths in
    // PartOffsets hold. The one sub-mesh draws no indices, since a range beyond the index count
    // would be a second reason to reject the record.
    MeshRecordSource source = Kiv::Testing::fixtureMesh(3);
    source.mNames.clear();
    source.mStreams.clear();
    source.mAttributes.clear();
    source.mIndices.clear();
    source.mVertexCount = 0;
    source.mSubMeshes[0].mIndexCount = 0;
    MeshRecordLayout layout;
    const std::string bytes = Kiv::Testing::meshRecord(source, &layout);
    const auto* record = reinterpret_cast<const uint8_t*>(bytes.data());
    PartOffsets offsets(record);
    // The walk answers with what finish returned: the bytes from the start of the stream data to
    // the record's end.
    EXPECT_EQ(Kiv::DataMgr::decodeMeshRecord(record, static_cast<uint32_t>(bytes.size()), offsets),
              bytes.size() - layout.mStreamData);
    EXPECT_EQ(offsets.mOffsets,
              (std::vector<uint32_t>{4, 6, layout.mFormat, layout.mAttributes, layout.mStreamData}));
    EXPECT_EQ(layout.mSubMeshes, 6u);

    // The decoder reads the sub-meshes right after the count, and then
    // finds that their material index has no name.
    Kiv::Testing::LogCapture log;
    // The same bytes go through the real decoder. Material index 0 is not below a name count of 0,
    // so the record is refused after its sub-meshes have been read.
    MeshEntry& entry = load(bytes);
    EXPECT_EQ(entry.mpData, nullptr);
    EXPECT_TRUE(log.contains("material index beyond the names"));
}

// ---- Rejected records ---------------------------------------------------------

struct RejectCase {
    const char* name;
    // A function rather than a finished string, so each record is built when its case runs and not
    // while the table is initialised.
    std::function<std::string()> record;
};

// Changes the source before it is written, so the record's layout follows the change. This suits
// values that are wrong in themselves.
std::string withSource(const std::function<void(MeshRecordSource&)>& change)
{
    MeshRecordSource source = Kiv::Testing::fixtureMesh(3);
    change(source);
    return Kiv::Testing::meshRecord(source);
}

// Changes the finished bytes instead, for records whose stored sizes contradict the data they
// carry. The layout tells the change where the fields lie.
std::string withPatch(const std::function<void(std::string&, const MeshRecordLayout&)>& change)
{
    MeshRecordLayout layout;
    std::string bytes = fixtureRecord(3, &layout);
    change(bytes, layout);
    return bytes;
}

// Each case starts from the fixture mesh, which loads as it stands, so the change is what gets the
// record rejected. Where a change would break a second rule as well, the rest of the source is
// adjusted to keep that rule.
const RejectCase kRejectCases[] = {
    {"no sub-mesh", [] { return withSource([](MeshRecordSource& s) { s.mSubMeshes.clear(); }); }},
    {"33 sub-meshes", [] { return withSource([](MeshRecordSource& s) { s.mSubMeshes.resize(33); }); }},
    {"33 names", [] { return withSource([](MeshRecordSource& s) { s.mNames.resize(33, "M"); }); }},
    {"material index at the name count",
     [] { return withSource([](MeshRecordSource& s) { s.mSubMeshes[0].mMaterial = 1; }); }},
    {"37 bones", [] { return withSource([](MeshRecordSource& s) { s.mSubMeshes[0].mBoneCount = 37; }); }},
    {"index size code 3", [] { return withSource([](MeshRecordSource& s) { s.mIndexSizeCode = 3; }); }},
    {"stride 256",
     [] {
         return withSource([](MeshRecordSource& s) {
             s.mStreams[0].mStride = 256;
             // The data grows with the stride, so the stream still covers its three vertices and
             // the stride alone is at fault.
             s.mStreams[0].mBytes.assign(256 * 3, '\0');
         });
     }},
    {"4 streams",
     [] {
         // The added streams are full copies of a valid one, which leaves their number as the
         // reason.
         return withSource([](MeshRecordSource& s) { s.mStreams.resize(4, s.mStreams[0]); });
     }},
    {"attribute stream beyond the streams",
     [] { return withSource([](MeshRecordSource& s) { s.mAttributes[0].mStream = 1; }); }},
    {"format code 7", [] { return withSource([](MeshRecordSource& s) { s.mAttributes[0].mFormat = 7; }); }},
    {"one byte alone",
     [] {
         return withSource([](MeshRecordSource& s) {
             s.mAttributes[0].mFormat = kAttributeUByte;
             s.mAttributes[0].mComponents = 1;
         });
     }},
    {"no components", [] { return withSource([](MeshRecordSource& s) { s.mAttributes[0].mComponents = 0; }); }},
    {"5 components", [] { return withSource([](MeshRecordSource& s) { s.mAttributes[0].mComponents = 5; }); }},
    {"attribute slot 12", [] { return withSource([](MeshRecordSource& s) { s.mAttributes[0].mSlot = 12; }); }},
    {"attribute offset 256",
     [] {
         return withSource([](MeshRecordSource& s) {
             // With 900 bytes the attribute still ends inside the stream for all three vertices,
             // so the rejection comes from the offset itself.
             s.mStreams[0].mBytes.resize(300 * 3);
             s.mAttributes[0].mOffset = 256;
         });
     }},
    {"attribute past the last vertex",
     [] { return withSource([](MeshRecordSource& s) { s.mAttributes[0].mOffset = 4; }); }},
    {"stream shorter than its vertices",
     [] { return withSource([](MeshRecordSource& s) { s.mStreams[0].mBytes.resize(24); }); }},
    {"stream beyond the record",
     [] {
         // Claims 4096 bytes for the first stream while the record keeps its real, shorter data.
         return withPatch([](std::string& b, const MeshRecordLayout& l) { patch<uint32_t>(b, l.mStreamRecords + 1, 4096); });
     }},
    {"index data beyond the record",
     [] { return withPatch([](std::string& b, const MeshRecordLayout& l) { patch<uint32_t>(b, l.mFormat + 26, 10); }); }},
    {"sub-mesh beyond the index count",
     [] { return withSource([](MeshRecordSource& s) { s.mSubMeshes[0].mFirstIndex = 1; }); }},
    {"index beyond the vertices", [] { return withSource([](MeshRecordSource& s) { s.mIndices[4] = 3; }); }},
    {"unterminated name",
     [] {
         // The name runs to the record's end.
         MeshRecordLayout layout;
         std::string bytes = fixtureRecord(3, &layout);
         // Keeps the two-byte name count and five bytes of the first name, then stops before any
         // terminator.
         return bytes.substr(0, layout.mNames + 2 + 5);
     }},
};

TEST_F(MeshLoadTest, ABrokenRecordAttachesNothingAndGivesTheReferenceBack)
{
    auto expectRejected = [this](const std::string& bytes) {
        // A new capture for each record, so the count of 1 below means one error line per
        // rejection and not one for the whole test.
        Kiv::Testing::LogCapture log;
        StateLog observer;
        MeshEntry& entry = *mEntries.emplace_back(new MeshEntry);
        linkObserver(entry, observer);
        // One reference for the load and one for a holder. A rejection must give back the first
        // and leave the second, hence 1 afterwards.
        entry.mReferences = 2;
        Record record;
        record.mBytes = bytes;
        runChain(record, entry, mStore, true);
        EXPECT_EQ(entry.mState.load(), kMeshNotLoaded);
        EXPECT_EQ(entry.mpData, nullptr);
        EXPECT_EQ(entry.mReferences, 1);
        EXPECT_TRUE(observer.mStates.empty());
        ASSERT_EQ(log.count(), 1u);
        EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogError);
        EXPECT_TRUE(log.contains("Meshes/test.mesh"));
        // The entry lives on until TearDown while the observer ends with this call, so the link
        // has to go first.
        unlinkObserver(entry, observer);
    };
    for (const RejectCase& c : kRejectCases) {
        SCOPED_TRACE(c.name);
        expectRejected(c.record());
    }
    const std::string whole = fixtureRecord(3);
    // Tries each proper prefix, from the empty record to one that lacks its last byte. The full
    // length is left out because it would load.
    for (size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE("truncated at " + std::to_string(size));
        expectRejected(whole.substr(0, size));
    }
    // Every slot the rejected records took went back.
    EXPECT_EQ(mStore.pools().mData.freeBlockCount(), mStore.pools().mData.blockCount());
    const auto* block = mStore.pools().mSubMeshes.block(0);
    EXPECT_EQ(block->mUsed, 0u);
    EXPECT_EQ(mStore.pools().mData.block(0)->mUsed, 0u);
}

TEST_F(MeshLoadTest, MissingRecordOrArgumentsAreRefused)
{
    Kiv::Testing::LogCapture log;
    MeshEntry entry;
    Record record;
    Task* load = makeTask(&record, loadStep);
    EXPECT_EQ(buildMeshLoadChain(1, nullptr, &mStore, true, load, nullptr).mpFirst, nullptr);
    EXPECT_EQ(buildMeshLoadChain(1, &entry, &mStore, true, nullptr, nullptr).mpLast, nullptr);
    EXPECT_EQ(log.count(), 2u);
    // The refused calls did not take the load over, so it is still in the test's hands. Running it
    // returns it to the pool before TearDown counts the tasks in use.
    Task::submit(load);
}

// A manager shut down with meshes still bound frees their buffers (the
// leak check at exit sees any it keeps).
TEST_F(MeshLoadTest, ShutdownFreesTheDataOfBoundMeshes)
{
    // Holds the request open, so acquire leaves an entry without data, to which the test can
    // attach its own.
    Kiv::Testing::OnDemandMeshLoader loader;
    mStore.setLoader(&loader);
    MeshBinding binding;
    mStore.acquire(binding, "Meshes/kept.mesh", nullptr);
    ASSERT_NE(binding.mpEntry, nullptr);
    const std::string bytes = fixtureRecord(300);
    MeshDecodeContext context;
    // Decodes and uploads by direct calls, without tasks, to get mesh data that owns real GPU
    // buffers.
    ASSERT_TRUE(decodeMeshData(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                               mStore, context, nullptr));
    ASSERT_TRUE(uploadMeshBuffers(context));
    ASSERT_NE(context.mpData->mIndexBuffer.mpBuffer, nullptr);
    binding.mpEntry->mpData = context.mpData;
    loader.finishAll(mStore);
    mStore.detachLoader();
    // The binding is still unreleased here, so destroy has to free the data of an entry that is in
    // use.
    mStore.destroy();
    // TearDown destroys the manager once more, so it needs a created one.
    mStore.create(nullptr);
}

// With no back end (no device) there is nothing to upload into: the mesh
// still loads, with its sub-meshes and bounds but without GPU buffers.
TEST_F(MeshLoadTest, WithoutABackEndAMeshLoadsWithoutGpuBuffers)
{
    // The table is global, so it is put back as soon as the load returns, before any check and
    // before TearDown needs the back end.
    const BackendTable bound = gBackendTable;
    gBackendTable = {};
    Kiv::Testing::LogCapture log;
    MeshEntry& entry = load(fixtureRecord());
    gBackendTable = bound;
    EXPECT_EQ(entry.mState.load(), kMeshLoaded);
    EXPECT_EQ(entry.mReferences, 0);
    ASSERT_NE(entry.mpData, nullptr);
    EXPECT_NE(entry.mpData->mpFirstSubMesh, nullptr);
    EXPECT_EQ(entry.mpData->mVertexLayout.mBuffers[0].mpBuffer, nullptr);
    EXPECT_EQ(entry.mpData->mIndexBuffer.mpBuffer, nullptr);
    // A missing back end is not an error, unlike a buffer that cannot be made while there is one.
    EXPECT_EQ(log.count(), 0u);
}

// A mesh whose GPU buffers cannot be made (here: no index to put in one)
// is not reported loaded: one Error line naming it, the load's reference
// back, no observer call, and no buffer kept.
TEST_F(MeshLoadTest, AMeshWithoutGpuBuffersStaysNotLoaded)
{
    // Unlike in the empty name list test, the names stay, so the decoder accepts this record and
    // the failure comes later, when the index buffer is made.
    MeshRecordSource source = Kiv::Testing::fixtureMesh(3);
    source.mStreams.clear();
    source.mAttributes.clear();
    source.mIndices.clear();
    source.mVertexCount = 0;
    source.mSubMeshes[0].mIndexCount = 0;
    Kiv::Testing::LogCapture log;
    StateLog observer;
    MeshEntry& entry = *mEntries.emplace_back(new MeshEntry);
    linkObserver(entry, observer);
    entry.mReferences = 2;
    Record record;
    record.mBytes = Kiv::Testing::meshRecord(source);
    runChain(record, entry, mStore, true);
    EXPECT_EQ(entry.mState.load(), kMeshNotLoaded);
    EXPECT_EQ(entry.mReferences, 1);
    EXPECT_TRUE(observer.mStates.empty());
    // The data stays attached although the mesh is not loaded, so a set mpData does not prove that
    // a load succeeded; mState does.
    ASSERT_NE(entry.mpData, nullptr);
    EXPECT_EQ(entry.mpData->mIndexBuffer.mpBuffer, nullptr);
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogError);
    EXPECT_TRUE(log.contains("no GPU buffers for mesh \"Meshes/test.mesh\""));
    unlinkObserver(entry, observer);
}

// ---- Where the steps run --------------------------------------------------------

class StepTrace : public Kiv::Base::TaskRunObserver {
public:
    // Copies the values out of the task, because pooled tasks may be gone or reused by the time
    // the test reads the trace.
    struct Step {
        uint32_t mTag;
        Kiv::Base::DispatchQueue* mpQueue;
        std::thread::id mThread;
    };
    void onTaskRun(const Task& task) override
    {
        // Steps report from the worker threads and from the frame thread, so the list needs the
        // lock while a chain runs.
        std::lock_guard<std::mutex> hold(mLock);
        mSteps.push_back(Step{task.tag(), task.queue(), std::this_thread::get_id()});
    }
    // Takes no lock, so call it after the chain has been waited for. It returns the first step
    // with the tag, and the pointer holds until another step is added.
    const Step* find(uint32_t tag) const
    {
        for (const Step& step : mSteps) {
            if (step.mTag == tag)
                return &step;
        }
        return nullptr;
    }
    // The position in the order of runs. The tag must be in the trace, as the subtraction has no
    // meaning for a null result.
    size_t indexOf(uint32_t tag) const { return static_cast<size_t>(find(tag) - mSteps.data()); }

    std::mutex mLock;
    std::vector<Step> mSteps;
};

// Tags for the two tasks the test makes itself. They have to differ from the chain's own labels,
// or find() would mix the steps up.
constexpr uint32_t kLoadTag = 0x10AD;
constexpr uint32_t kFollowUpTag = 0xF011;

// Where the materials are resolved, and whether the mesh data was already
// attached then.
class ResolveProbe : public MeshLoaderExtras {
public:
    // Notes the thread and the state of the mesh first and then passes the call on, so that the
    // load goes on as it would without the probe.
    void onMeshDecoded(Mesh* mesh, MeshDecodeContext* context, ResourceList* materials) override
    {
        mThread = std::this_thread::get_id();
        mbAttachedBefore = mesh->mpData != nullptr;
        ++mCalls;
        MeshLoaderExtras::onMeshDecoded(mesh, context, materials);
    }
    std::thread::id mThread;
    bool mbAttachedBefore = false;
    int mCalls = 0;
};

TEST_F(MeshLoadTest, StepsRunOnTheirQueuesUnlessTheRequesterWaits)
{
    Kiv::Testing::DispatchScope dispatch(2);
    ASSERT_TRUE(dispatch.mbStarted);
    Kiv::Base::DispatchQueue workers;
    ASSERT_TRUE(workers.create(Kiv::Base::kQueueConcurrent, Kiv::Base::kDefaultQueueName));
    ASSERT_TRUE(workers.attachToPool());
    // Owner-drained queues run their tasks on the thread that drains them, here the test's own.
    // They are not passed to buildMeshLoadChain, so they must exist under these names before a
    // chain is built.
    Kiv::Base::DispatchQueue renderQueue;
    Kiv::Base::DispatchQueue updateQueue;
    ASSERT_TRUE(renderQueue.create(Kiv::Base::kQueueOwnerDrained, Kiv::Base::kRenderQueueName));
    ASSERT_TRUE(updateQueue.create(Kiv::Base::kQueueOwnerDrained, Kiv::Base::kUpdateQueueName));
    const std::thread::id frameThread = std::this_thread::get_id();

    // Both modes run with the same queues in place, so the null queues seen in the waiting mode
    // come from the flag and not from missing queues.
    for (bool wait : {false, true}) {
        SCOPED_TRACE(wait ? "requester waits" : "queued");
        ResolveProbe probe;
        mStore.setLoader(&probe);
        StepTrace trace;
        StateLog observer;
        MeshEntry& entry = *mEntries.emplace_back(new MeshEntry);
        entry.mReferences = 2;
        linkObserver(entry, observer);
        Record record;
        record.mBytes = fixtureRecord();
        record.mpEntry = &entry;
        // Set before any task of this round is submitted and removed after the wait, since the
        // trace lives on this iteration's stack.
        Kiv::Base::setTaskRunObserver(&trace);
        // Built by hand instead of with makeTask, because the tag has to be set before the task is
        // built.
        TaskHandle loadHandle(Task::allocate());
        loadHandle.setCallable(TaskCallable{reinterpret_cast<uintptr_t>(&record), 0, loadStep});
        loadHandle.setQueue(&workers);
        loadHandle.setTag(kLoadTag);
        Task* load = loadHandle.build();
        TaskHandle followUpHandle(Task::allocate());
        followUpHandle.setCallable(TaskCallable{reinterpret_cast<uintptr_t>(&record), 0, followUpStep});
        followUpHandle.setTag(kFollowUpTag);
        followUpHandle.dependOn(load);
        Task* followUp = followUpHandle.build();
        const LoadTasks tasks = buildMeshLoadChain(0x1234, &entry, &mStore, wait, load, followUp, "m");
        // The follow-up may run after the finish step: wait for both.
        TaskHandle waiter(Task::allocate());
        waiter.makeWaitable(true);
        waiter.dependOn(tasks.mpLast);
        waiter.dependOn(followUp);
        Task* waitTask = waiter.build();
        Task::submit(load);
        EXPECT_TRUE(Task::wait(waitTask));
        Kiv::Base::setTaskRunObserver(nullptr);

        const StepTrace::Step* decode = trace.find(kMeshDecodeTaskLabel);
        const StepTrace::Step* upload = trace.find(kMeshUploadTaskLabel);
        const StepTrace::Step* finish = trace.find(kMeshFinishTaskLabel);
        // Presence is checked before the order, since indexOf needs a step to point at.
        ASSERT_TRUE(decode && upload && finish && trace.find(kFollowUpTag));
        EXPECT_NE(decode->mThread, frameThread);
        EXPECT_LT(trace.indexOf(kLoadTag), trace.indexOf(kMeshDecodeTaskLabel));
        EXPECT_LT(trace.indexOf(kMeshDecodeTaskLabel), trace.indexOf(kMeshUploadTaskLabel));
        EXPECT_LT(trace.indexOf(kMeshUploadTaskLabel), trace.indexOf(kMeshFinishTaskLabel));
        EXPECT_EQ(record.mEvents, (std::vector<std::string>{"follow-up after upload"}));
        if (wait) {
            // A waiting requester is blocked and could not be counted on to drain its queues, so
            // these steps carry no queue and run off the frame thread.
            EXPECT_EQ(upload->mpQueue, nullptr);
            EXPECT_EQ(finish->mpQueue, nullptr);
            EXPECT_NE(upload->mThread, frameThread);
            EXPECT_NE(finish->mThread, frameThread);
        } else {
            EXPECT_EQ(upload->mpQueue, &renderQueue);
            EXPECT_EQ(finish->mpQueue, &updateQueue);
            // Owner-drained: they ran on this thread while it waited.
            EXPECT_EQ(upload->mThread, frameThread);
            EXPECT_EQ(finish->mThread, frameThread);
        }
        EXPECT_EQ(observer.mStates, (std::vector<uint32_t>{kMeshLoaded}));
        EXPECT_EQ(entry.mReferences, 1);
        // Materials are resolved by the upload step, before the data is
        // attached.
        EXPECT_EQ(probe.mCalls, 1);
        // The upload step makes the call, so the material lookups follow it: on the frame thread
        // when queued, on a worker when the requester waits.
        EXPECT_EQ(probe.mThread, upload->mThread);
        EXPECT_FALSE(probe.mbAttachedBefore);
        EXPECT_NE(entry.mpData, nullptr);
        // Observer and probe end with this iteration, while the entry and the manager go on, so
        // both links are cut here.
        unlinkObserver(entry, observer);
        mStore.detachLoader();
    }
}

// ---- Through the "meshData" store --------------------------------------------

// Holds requests back until the frame drains them, as the data-loading
// queue does.
class FrameMeshLoader : public Kiv::DataMgr::MeshLoader {
public:
    using MeshLoader::MeshLoader;

    // Answers true for a request that is merely noted. The URL is copied into a string, so the
    // caller's characters need not last until the frame; the mesh is kept as a pointer and must.
    bool load(const char* url, Mesh* mesh) override
    {
        mPending.emplace_back(url, mesh);
        return true;
    }
    void frame()
    {
        // The list is taken out before the loop, so a request made during these loads goes to the
        // next frame instead of growing the vector being walked. The clear gives the moved-from
        // vector a known state.
        auto pending = std::move(mPending);
        mPending.clear();
        // The base class is named in the call because the override would just queue the request
        // again.
        for (const auto& [url, mesh] : pending)
            MeshLoader::load(url.c_str(), mesh);
    }

    std::vector<std::pair<std::string, Mesh*>> mPending;
};

class MeshStoreTest : public Kiv::DataMgr::Tests::DataMgrTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mBackend.ok());
        DataMgrTest::SetUp();
        mScheduler.addStore(new Kiv::DataMgr::MeshStore(MeshManager::getInstance()));
        // The material list comes from a virtual method, which lets a derived fixture supply one
        // without repeating this set-up.
        MeshManager::getInstance()->create(materials());
        MeshManager::getInstance()->setLoader(&mLoader);
    }
    virtual ResourceList* materials() { return nullptr; }
    void TearDown() override
    {
        // The manager is a singleton that outlasts the fixture, so it has to let go of the loader
        // and its meshes while the loader, the scheduler and the back end still exist.
        MeshManager::getInstance()->detachLoader();
        MeshManager::getInstance()->destroy();
        DataMgrTest::TearDown();
    }

    Kiv::Testing::RenderHarness mBackend;
    Kiv::DataMgr::Scheduler mScheduler;
    // Declared after the scheduler whose address it takes, and so destroyed before it.
    FrameMeshLoader mLoader{&mScheduler};
};

TEST_F(MeshStoreTest, PackedMeshesLoadWithinThreeFramesAndADamagedOneStaysNotLoaded)
{
    Kiv::Testing::PackWriter pack;
    ASSERT_TRUE(pack.addFile("build://Meshes/a.mesh", Kiv::Testing::meshResource(Kiv::Testing::fixtureMesh(4))));
    ASSERT_TRUE(pack.addFile("build://Meshes/b.mesh",
                             Kiv::Testing::meshResource(Kiv::Testing::fixtureMesh(300), {true, 3})));
    // Losing one byte damages the mesh record inside a pack entry that is otherwise well formed,
    // so the failure belongs to the decode and not to the file read.
    std::string damaged = fixtureRecord(3);
    damaged.resize(damaged.size() - 1);
    ASSERT_TRUE(pack.addFile("build://Meshes/bad.mesh", Kiv::Testing::resourceRecord(damaged, {})));
    ASSERT_TRUE(pack.writeHashedFolder(mDir.file("build")));

    Kiv::Testing::LogCapture log;
    const char* const urls[] = {"build://Meshes/a.mesh", "build://Meshes/b.mesh", "build://Meshes/bad.mesh"};
    MeshBinding bindings[3];
    StateLog observers[3];
    for (int index = 0; index < 3; ++index)
        acquireMesh(bindings[index], urls[index], &observers[index]);
    // Three frames are the limit being tested: all requests have to be settled after them without
    // further draining.
    for (int frame = 0; frame < 3; ++frame)
        mLoader.frame();
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(urls[index]);
        EXPECT_EQ(bindings[index].mpEntry->mState.load(), kMeshLoaded);
        EXPECT_EQ(observers[index].mStates, (std::vector<uint32_t>{kMeshLoaded}));
        EXPECT_EQ(bindings[index].mpEntry->mReferences, 1);
        ASSERT_NE(bindings[index].getBounds(), nullptr);
    }
    EXPECT_EQ(bindings[1].mpEntry->mpData->mVertexLayout.getVertexCount(), 300u);
    EXPECT_EQ(contentsOf(bindings[1].mpEntry->mpData->mVertexLayout.mBuffers[0].mpBuffer),
              Kiv::Testing::fixtureMesh(300).mStreams[0].mBytes);
    EXPECT_EQ(bindings[2].mpEntry->mState.load(), kMeshNotLoaded);
    EXPECT_TRUE(observers[2].mStates.empty());
    // The remaining reference is the binding's own. The failed load has given its one back, just
    // as the successful loads did above.
    EXPECT_EQ(bindings[2].mpEntry->mReferences, 1);
    EXPECT_EQ(log.count(), 1u);
    EXPECT_TRUE(log.contains("build://Meshes/bad.mesh"));
    for (MeshBinding& binding : bindings)
        releaseMesh(binding);
    EXPECT_EQ(MeshManager::getInstance()->entryCount(), 0u);
}

// The meshes' materials through the real "shaderData" store and shader
// list, as the client's start-up connects them.
class MeshMaterialStoreTest : public MeshStoreTest {
protected:
    void SetUp() override
    {
        // Comes before the base set-up, which already calls materials() and needs the front end's
        // list to exist.
        initFrontEnd(0);
        MeshStoreTest::SetUp();
        mScheduler.addStore(new Kiv::DataMgr::ShaderStore(ResourceList::getInstance()));
        ResourceList::getInstance()->setLoader(&mShaderLoader);
    }
    void TearDown() override
    {
        // Runs first because mesh data holds handles into the shader list. The meshes must give
        // them back before the list loses its loader and the front end shuts down.
        MeshStoreTest::TearDown();
        ResourceList::getInstance()->setLoader(nullptr);
        shutdownFrontEnd();
    }
    ResourceList* materials() override { return getShaderResourceList(); }

    Kiv::DataMgr::ShaderLoader mShaderLoader{&mScheduler};
};

std::string shaderFile()
{
    Kiv::Testing::ShaderDataProgram program;
    program.mCode = {1, 2, 3, 4};
    Kiv::Testing::ShaderDataSection section;
    // Uses the id of the back end in use, so the program ends up in the section meant for it.
    section.mId = uint8_t(shaderSectionId(getBackendKind()));
    section.mPrograms = {program};
    section.mPasses = {Kiv::Testing::ShaderDataPass{kPassForwardHigh, 0}};
    const std::vector<uint8_t> bytes = Kiv::Testing::writeShaderData({section});
    return Kiv::Testing::resourceRecord(std::string(bytes.begin(), bytes.end()), {});
}

// The program table can have empty places, so a record that loaded without programs is recognised
// by all of them being null.
bool hasProgram(const ShaderRecord* record)
{
    for (const ShaderProgram* program : record->mpPrograms) {
        if (program)
            return true;
    }
    return false;
}

// Two meshes name a shipped material and one the data lacks. Each sub-mesh
// gets a handle on its material, the missing one included (it loads to a
// material without programs, and the mesh still loads); the handles go back
// with the mesh data, a material shared by both meshes only with the last. A
// name no sub-mesh uses is never requested, so nothing is left behind.
TEST_F(MeshMaterialStoreTest, SubMeshesGetTheirMaterialsAndGiveThemBackWithTheMesh)
{
    MeshRecordSource first = Kiv::Testing::fixtureMesh(6);
    first.mNames = {"/Materials/Stone", "/Materials/Missing"};
    // The copies keep material 0 and the next line moves the middle one to 1, so the order is
    // Stone, Missing, Stone.
    first.mSubMeshes.resize(3, first.mSubMeshes[0]);
    first.mSubMeshes[1].mMaterial = 1;
    MeshRecordSource second = Kiv::Testing::fixtureMesh(3);
    second.mNames = {"/Materials/Stone", "/Materials/Unused"};
    Kiv::Testing::PackWriter pack;
    ASSERT_TRUE(pack.addFile("build://Meshes/first.mesh", Kiv::Testing::meshResource(first)));
    ASSERT_TRUE(pack.addFile("build://Meshes/second.mesh", Kiv::Testing::meshResource(second)));
    ASSERT_TRUE(pack.addFile("build://Materials/Stone", shaderFile()));
    ASSERT_TRUE(pack.writeHashedFolder(mDir.file("build")));

    Kiv::Testing::LogCapture log;
    MeshBinding bindings[2];
    acquireMesh(bindings[0], "build://Meshes/first.mesh", nullptr);
    acquireMesh(bindings[1], "build://Meshes/second.mesh", nullptr);
    for (int frame = 0; frame < 3; ++frame)
        mLoader.frame();
    ASSERT_EQ(bindings[0].mpEntry->mState.load(), kMeshLoaded);
    ASSERT_EQ(bindings[1].mpEntry->mState.load(), kMeshLoaded);
    // No line from the mesh side is allowed. Other messages, such as one about the missing
    // material, do not fail the test.
    EXPECT_FALSE(log.contains("Meshes:"));

    ResourceList* list = getShaderResourceList();
    const ShaderRecord* stone = list->findRecord("build://Materials/Stone");
    const ShaderRecord* missing = list->findRecord("build://Materials/Missing");
    ASSERT_TRUE(stone && missing);
    EXPECT_TRUE(hasProgram(stone));
    EXPECT_FALSE(hasProgram(missing));
    EXPECT_FALSE(stone->mbLoading || missing->mbLoading);
    EXPECT_EQ(list->findRecord("build://Materials/Unused"), nullptr);
    std::vector<const ShaderRecord*> found;
    for (const SubMesh* subMesh = bindings[0].mpEntry->mpData->mpFirstSubMesh; subMesh; subMesh = subMesh->mpNext) {
        ASSERT_NE(subMesh->mpMaterial, nullptr);
        found.push_back(subMesh->mpMaterial->mpRecord);
    }
    // Comparing record pointers shows that the first and third sub-mesh share one record, though
    // each has a handle of its own.
    EXPECT_EQ(found, (std::vector<const ShaderRecord*>{stone, missing, stone}));
    EXPECT_EQ(bindings[1].mpEntry->mpData->mpFirstSubMesh->mpMaterial->mpRecord, stone);
    // Two sub-meshes of the first mesh and the one of the second refer to Stone. The handle for
    // Missing makes the fourth below.
    EXPECT_EQ(stone->mRefCount, 3);
    EXPECT_EQ(list->handlesInUse(), 4u);

    releaseMesh(bindings[0]);
    // The first mesh gives back three of the four handles. Missing loses its last one and its
    // record goes, while Stone stays at the same address for the second mesh.
    EXPECT_EQ(list->handlesInUse(), 1u);
    EXPECT_EQ(list->findRecord("build://Materials/Missing"), nullptr);
    EXPECT_EQ(list->findRecord("build://Materials/Stone"), stone);
    EXPECT_EQ(stone->mRefCount, 1);
    releaseMesh(bindings[1]);
    EXPECT_EQ(list->handlesInUse(), 0u);
    EXPECT_EQ(list->recordsInUse(), 0u);
    EXPECT_EQ(MeshManager::getInstance()->entryCount(), 0u);
}

} // namespace
