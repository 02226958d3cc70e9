/*
 * Turns a mesh record into a usable mesh entry through three dependent tasks. Decode checks the
 * record and builds the mesh data, keeping pointers into the record for names, streams and
 * indices. Upload resolves the materials, publishes the data in the entry and copies the bytes
 * into GPU buffers, so the record must outlive it. Finish hands the entry to the store or gives
 * its reference back. The steps share one load context, and failures reach the last step through
 * the entry's missing flag and the context's not-uploaded flag.
 */
#include "KivRasterizer/Meshes/MeshLoad.h"

#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivRTTI/Data/MeshRecord.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/LoaderExtras.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "KivRasterizer/ResourceBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Kiv::Rasterizer {

namespace {

using Kiv::Base::Task;
using Kiv::Base::TaskHandle;
using Kiv::DataMgr::kMeshRecordRejected;

// An attribute in either of these two slots marks the mesh as skinned.
constexpr uint8_t kBoneWeightSlot = 9;
constexpr uint8_t kBoneIndexSlot = 10;
constexpr uint32_t kMaxStride = 255;
// The layout keeps an attribute's offset in one byte.
constexpr uint32_t kMaxAttributeOffset = 255;
// Bytes per index for the size codes 0, 1 and 2. format() refuses higher codes, which keeps the
// lookup in finish() within the table.
constexpr uint32_t kIndexSizes[] = {1, 2, 4};

// Copies instead of casting, because fields sit at unaligned offsets, such as the 32-bit first
// index at byte 2 of a sub-mesh record.
template <typename T>
T readAt(const uint8_t* bytes, uint32_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// The five parts of the record into the decode context and the new mesh
// data, each part checked before it is used.
class MeshDecoder : public Kiv::DataMgr::MeshRecordHandler {
public:
    MeshDecoder(MeshManager& store, MeshDecodeContext& context) : mStore(store), mContext(context) {}

    // The part is a 16-bit count followed by zero-terminated names, and the result is the number
    // of bytes used: "ab" and "c" take 2 + 3 + 2 = 7. The names are not copied; the context points
    // into the record.
    uint32_t names(const uint8_t* part, uint32_t left) override
    {
        if (left < 2)
            return reject("no name count");
        const uint32_t count = readAt<uint16_t>(part, 0);
        if (count > MeshDecodeContext::kMaxNames)
            return reject("more than 32 material names");
        uint32_t used = 2;
        for (uint32_t index = 0; index < count; ++index) {
            // The search is limited to the bytes left, so a name without its terminator is refused
            // instead of being read past the record.
            const void* end = used < left ? std::memchr(part + used, 0, left - used) : nullptr;
            if (!end)
                return reject("material name outside the record");
            mContext.mpNames[index] = reinterpret_cast<const char*>(part + used);
            used = static_cast<uint32_t>(static_cast<const uint8_t*>(end) - part) + 1;
        }
        mContext.mNameCount = count;
        return used;
    }

    // Needs the name count that names() stores, because each material index is checked against it.
    uint32_t subMeshes(const uint8_t* part, uint32_t left) override
    {
        if (left < 2)
            return reject("no sub-mesh count");
        const uint32_t count = readAt<uint16_t>(part, 0);
        if (count < 1 || count > MeshDecodeContext::kMaxSubMeshes)
            return reject("sub-mesh count outside 1 to 32");
        // At least two bytes are left here, so the subtraction cannot wrap. This one check covers
        // every record the loop reads.
        if (left - 2 < count * Kiv::DataMgr::kSubMeshRecordSize)
            return reject("sub-meshes outside the record");
        SubMesh* last = nullptr;
        uint32_t used = 2;
        for (uint32_t index = 0; index < count; ++index) {
            uint8_t record[Kiv::DataMgr::kSubMeshRecordSize];
            used += Kiv::DataMgr::readSubMeshRecord(part + used, record);
            // Offsets within the copied record: material index at 0, first index at 2, index count
            // at 6, six bounds floats at 10 to 33, bone count at 34, bones from 35.
            const uint16_t material = readAt<uint16_t>(record, 0);
            if (material >= mContext.mNameCount)
                return reject("material index beyond the names");
            if (record[34] > SubMesh::kMaxBones)
                return reject("more than 36 bones");
            SubMesh* subMesh = nullptr;
            {
                // The pool belongs to the store and not to this load, so creation is done under
                // its lock, which is held no longer than that.
                SpinLockScope hold(mStore.pools().mLock);
                subMesh = mStore.pools().mSubMeshes.create();
            }
            subMesh->mFirstIndex = readAt<uint32_t>(record, 2);
            subMesh->mIndexCount = readAt<uint32_t>(record, 6);
            std::memcpy(subMesh->mBounds, record + 10, sizeof subMesh->mBounds);
            subMesh->mBoneCount = record[34];
            std::memcpy(subMesh->mBones, record + 35, SubMesh::kMaxBones);
            // Appended at the tail, so the list keeps the record's order. resolveMeshMaterials
            // depends on it: entry n of mMaterialIndices belongs to the n-th sub-mesh of the list.
            if (last)
                last->mpNext = subMesh;
            else
                mContext.mpData->mpFirstSubMesh = subMesh;
            last = subMesh;
            mContext.mMaterialIndices[index] = material;
            mContext.mSubMeshCount = index + 1;
        }
        return used;
    }

    // Reads only counts, sizes and strides; the stream and index bytes themselves are located
    // later by finish().
    uint32_t format(const uint8_t* part, uint32_t left) override
    {
        if (left < Kiv::DataMgr::kMeshFormatHeaderSize)
            return reject("format header outside the record");
        uint8_t sizeCode = 0;
        uint8_t streams = 0;
        uint32_t used = Kiv::DataMgr::readFormatHeader(part, nullptr, &sizeCode, mContext.mBounds,
                                                       &mContext.mIndexCount, &mContext.mVertexCount, &streams);
        if (sizeCode > 2)
            return reject("index size code above 2");
        if (streams > MeshDecodeContext::kMaxStreams)
            return reject("more than 3 streams");
        mContext.mIndexSizeCode = sizeCode;
        if (left - used < streams * Kiv::DataMgr::kMeshStreamRecordSize)
            return reject("stream records outside the record");
        for (uint32_t index = 0; index < streams; ++index) {
            MeshStreamSource& stream = mContext.mStreams[index];
            used += Kiv::DataMgr::readStreamRecord(part + used, &stream.mUsage, &stream.mByteSize, &stream.mStride);
            if (stream.mStride > kMaxStride)
                return reject("stride above 255");
            // Multiplied in 64 bits, since the product may not fit in 32. For example, 100
            // vertices with a stride of 32 need 3200 bytes, and a stream of 3199 is refused.
            if (uint64_t(stream.mByteSize) < uint64_t(mContext.mVertexCount) * stream.mStride)
                return reject("stream shorter than its vertices");
        }
        mContext.mStreamCount = streams;
        return used;
    }

    // Needs the streams and the vertex count from format(), because each attribute is checked
    // against the stream it reads.
    uint32_t attributes(const uint8_t* part, uint32_t left) override
    {
        if (left < 1)
            return reject("no attribute count");
        const uint32_t count = part[0];
        if (left - 1 < count * Kiv::DataMgr::kMeshAttributeRecordSize)
            return reject("attributes outside the record");
        uint32_t used = 1;
        bool skinned = false;
        for (uint32_t index = 0; index < count; ++index) {
            MeshAttributeSource& attribute = mContext.mAttributes[index];
            used += Kiv::DataMgr::readAttributeRecord(part + used, &attribute.mSlot, &attribute.mStream,
                                                      &attribute.mFormat, &attribute.mComponents,
                                                      &attribute.mOffset);
            if (attribute.mStream >= mContext.mStreamCount)
                return reject("attribute stream beyond the streams");
            if (attribute.mComponents < 1 || attribute.mComponents > 4)
                return reject("attribute components outside 1 to 4");
            // Code 7, and one byte, short or half alone, have no vertex
            // format: the GPU could not read them.
            const uint32_t size = attributeSize(attribute.mFormat, attribute.mComponents);
            if (size == 0)
                return reject("attribute format without a vertex format");
            if (attribute.mSlot >= kMaxVertexAttributes)
                return reject("attribute slot above 11");
            if (attribute.mOffset > kMaxAttributeOffset)
                return reject("attribute offset above 255");
            // The last vertex's value must lie inside the stream.
            const MeshStreamSource& stream = mContext.mStreams[attribute.mStream];
            // With no vertices there is no last one, and the subtraction would wrap. Otherwise,
            // for 10 vertices, stride 16, offset 12 and size 4, the last value ends at 9 * 16 + 12
            // + 4 = 160, so a stream of 160 bytes just fits.
            if (mContext.mVertexCount != 0
                && uint64_t(mContext.mVertexCount - 1) * stream.mStride + attribute.mOffset + size
                       > stream.mByteSize)
                return reject("attribute outside its stream");
            skinned = skinned || attribute.mSlot == kBoneWeightSlot || attribute.mSlot == kBoneIndexSlot;
        }
        mContext.mAttributeCount = count;
        // Without a bone slot the mesh is rigid. A skinned mesh goes to the GPU when it has a
        // single stream and to the CPU when it has more.
        mContext.mpData->mSkinning = !skinned ? 0 : (mContext.mStreamCount <= 1 ? 2 : 1);
        return used;
    }

    // The streams lie one after another with the indices behind them: streams of 320 and 160 bytes
    // start at 0 and 320, and the indices at 480.
    uint32_t finish(const uint8_t* part, uint32_t left) override
    {
        uint64_t used = 0;
        for (uint32_t index = 0; index < mContext.mStreamCount; ++index) {
            MeshStreamSource& stream = mContext.mStreams[index];
            // Every accepted size keeps the used count at or below what is left, so this
            // subtraction cannot wrap.
            if (stream.mByteSize > left - used)
                return reject("stream data outside the record");
            stream.mpData = part + used;
            used += stream.mByteSize;
        }
        const uint64_t indexBytes = uint64_t(mContext.mIndexCount) * kIndexSizes[mContext.mIndexSizeCode];
        if (indexBytes > left - used)
            return reject("index data outside the record");
        mContext.mpIndexData = part + used;
        // Comparing the largest index once covers them all. A mesh with indices but no vertices is
        // refused here, as even index 0 is beyond them.
        if (mContext.mIndexCount && largestIndex() >= mContext.mVertexCount)
            return reject("index beyond the vertices");
        for (SubMesh* subMesh = mContext.mpData->mpFirstSubMesh; subMesh; subMesh = subMesh->mpNext) {
            // The sum is made in 64 bits, so a first index near the 32-bit limit cannot wrap round
            // to a small value and pass.
            if (uint64_t(subMesh->mFirstIndex) + subMesh->mIndexCount > mContext.mIndexCount)
                return reject("sub-mesh indices beyond the index count");
        }
        std::memcpy(mContext.mpData->mBounds, mContext.mBounds, sizeof mContext.mBounds);
        return static_cast<uint32_t>(used + indexBytes);
    }

    // Stays null when the record is refused without any part having called reject();
    // decodeMeshData then supplies a text of its own.
    const char* mpReason = nullptr;

private:
    uint32_t reject(const char* reason)
    {
        mpReason = reason;
        return kMeshRecordRejected;
    }
    // The indices may sit at any offset of the record: they are copied out
    // a block at a time, and each block's largest found in one pass the
    // compiler can run on vectors.
    template <typename Index>
    uint32_t largestOf() const
    {
        constexpr uint32_t kBlock = 1024;
        Index block[kBlock];
        Index largest = 0;
        for (uint32_t first = 0; first < mContext.mIndexCount; first += kBlock) {
            // The last block may be short: 2500 indices are read as 1024, 1024 and 452.
            const uint32_t count = std::min(kBlock, mContext.mIndexCount - first);
            std::memcpy(block, mContext.mpIndexData + uint64_t(first) * sizeof(Index), count * sizeof(Index));
            for (uint32_t index = 0; index < count; ++index)
                largest = std::max(largest, block[index]);
        }
        return largest;
    }
    uint32_t largestIndex() const
    {
        switch (mContext.mIndexSizeCode) {
        case 0:
            return largestOf<uint8_t>();
        case 1:
            return largestOf<uint16_t>();
        // Only code 2 gets here, because format() has refused anything higher.
        default:
            return largestOf<uint32_t>();
        }
    }

    MeshManager& mStore;
    MeshDecodeContext& mContext;
};

MeshLoadContext* loadContextOf(Task* task) { return static_cast<MeshLoadContext*>(task->payload(0)); }

// A store without a loader gets a shared base object, so the upload step can make its calls
// without testing for null.
MeshLoaderExtras& extrasOf(MeshManager& store)
{
    static MeshLoaderExtras sRendererSide;
    MeshLoaderExtras* loader = store.getLoader();
    return loader ? *loader : sRendererSide;
}

void decodeStep(Task* task)
{
    MeshLoadContext& load = *loadContextOf(task);
    MeshEntry& entry = *load.mpEntry;
    Kiv::Base::TaskContext* running = Kiv::Base::getTaskContext();
    auto* buffer = running ? static_cast<ResourceBuffer*>(running->getInput(kResourceBufferId)) : nullptr;
    // Failure is assumed first and the flag cleared only at the end, so each early return leaves
    // the entry marked for the later steps.
    entry.mbRecordMissing = true;
    entry.mSourceBytes = 0;
    // The decoder takes a 32-bit size, so a larger buffer is refused instead of having its size
    // cut.
    if (!buffer || !buffer->mpAddress || buffer->mSize > UINT32_MAX) {
        KIV_LOG(Kiv::Base::kLogError, "Meshes: no input record for mesh \"%s\" (%08x)", load.mName.c_str(),
                load.mNameHash);
        return;
    }
    auto* context = new MeshDecodeContext;
    // The upload step fetches the context by this same id. It is set before decoding, so after a
    // rejection a context without mesh data can still arrive there.
    running->setOutput(context, kMeshDecodeContextId);
    const char* reason = nullptr;
    if (!decodeMeshData(static_cast<const uint8_t*>(buffer->mpAddress), static_cast<uint32_t>(buffer->mSize),
                        *load.mpStore, *context, &reason)) {
        KIV_LOG(Kiv::Base::kLogError, "Meshes: record of \"%s\" (%08x) rejected: %s", load.mName.c_str(),
                load.mNameHash, reason);
        return;
    }
    entry.mSourceBytes = buffer->mSize;
    entry.mbRecordMissing = false;
}

void uploadStep(Task* task)
{
    MeshLoadContext& load = *loadContextOf(task);
    Kiv::Base::TaskContext* running = Kiv::Base::getTaskContext();
    auto* context =
        running ? static_cast<MeshDecodeContext*>(running->getInput(kMeshDecodeContextId)) : nullptr;
    // The flag is tested as well as the context, because a rejected record leaves a context whose
    // mesh data is null.
    if (!context || load.mpEntry->mbRecordMissing)
        return;
    // The material list is the frame thread's: its materials are resolved
    // here, on the render queue the frame thread drains (or on the thread of
    // a requester that waits for the load), not on the decode worker.
    MeshLoaderExtras& extras = extrasOf(*load.mpStore);
    extras.onMeshDecoded(load.mpEntry, context, load.mpStore->pools().mpMaterials);
    // Published only now, so nothing sees a sub-mesh without its material.
    std::atomic_ref<MeshData*>(load.mpEntry->mpData).store(context->mpData, std::memory_order_release);
    if (!extras.uploadMesh(load.mpEntry, context)) {
        // The mesh data is already attached to the entry at this point. The flag makes the finish
        // step drop the reference instead of calling finishLoad.
        load.mbNotUploaded = true;
        KIV_LOG(Kiv::Base::kLogError, "Meshes: no GPU buffers for mesh \"%s\" (%08x)", load.mName.c_str(),
                load.mNameHash);
    }
}

void finishStep(Task* task)
{
    MeshLoadContext& load = *loadContextOf(task);
    if (load.mpEntry->mbRecordMissing || load.mbNotUploaded) {
        load.dropReference();
        return;
    }
    // Set without counting down, so that the context's destructor leaves the reference count alone
    // once the entry has gone to finishLoad.
    load.mbReferenceDropped = true;
    load.mpStore->finishLoad(*load.mpEntry);
}

// The load context becomes the payload that loadContextOf reads back, and the step waits for the
// task given as the last argument.
Task* makeStep(Task* record, MeshLoadContext* load, Kiv::Base::TaskFunction function, uint32_t label,
               Kiv::Base::DispatchQueue* queue, Task* after)
{
    TaskHandle handle(record);
    handle.setCallable(Kiv::Base::TaskCallable{0, 0, function});
    handle.setTag(label);
    handle.setQueue(queue);
    handle.setPayload(load);
    handle.dependOn(after);
    return handle.build();
}

} // namespace

MeshLoadContext::MeshLoadContext(MeshEntry* entry, MeshManager* store, uint32_t nameHash, const char* name)
    : mpEntry(entry), mpStore(store), mNameHash(nameHash), mName(name ? name : "")
{
}

// Gives the entry's reference back when the finish step has not settled it, for instance because
// it never ran.
MeshLoadContext::~MeshLoadContext() { dropReference(); }

void MeshLoadContext::dropReference()
{
    if (mbReferenceDropped)
        return;
    // Set before counting, so one load gives back at most one reference however often this is
    // called. The count is not taken below zero.
    mbReferenceDropped = true;
    if (mpEntry->mReferences > 0)
        --mpEntry->mReferences;
}

// Makes the chain load task, decode, upload, finish, and returns its decode and finish tasks. Both
// are null when the entry, the load task or a task record is lacking. With wait set, upload and
// finish are given no queue instead of the render and update queues.
LoadTasks buildMeshLoadChain(uint32_t nameHash, MeshEntry* entry, MeshManager* store, bool wait, Task* loadTask,
                             Task* followUp, const char* name)
{
    if (!entry || !loadTask) {
        KIV_LOG(Kiv::Base::kLogError, "Meshes: mesh %08x has no %s", nameHash, entry ? "load task" : "entry");
        return LoadTasks{nullptr, nullptr};
    }
    if (!store)
        store = MeshManager::getInstance();
    // Each allocation is tried only after the one before it succeeded, so testing the third record
    // tells whether all three exist.
    Task* records[3] = {Task::allocate(), nullptr, nullptr};
    records[1] = records[0] ? Task::allocate() : nullptr;
    records[2] = records[1] ? Task::allocate() : nullptr;
    if (!records[2]) {
        // A task that never got a function runs empty and goes back.
        for (Task* record : records)
            Task::submit(record);
        KIV_LOG(Kiv::Base::kLogError, "Meshes: no task for mesh %08x", nameHash);
        return LoadTasks{nullptr, nullptr};
    }
    // Resets what an earlier load of the same entry may have left, before the steps are made.
    entry->mSourceBytes = 0;
    entry->mbRecordMissing = false;
    // Each step holds a reference; the last step to go frees the context.
    auto* load = new MeshLoadContext(entry, store, nameHash, name);
    Task* decode = makeStep(records[0], load, decodeStep, kMeshDecodeTaskLabel, nullptr, loadTask);
    Task* upload = makeStep(records[1], load, uploadStep, kMeshUploadTaskLabel,
                            wait ? nullptr : Kiv::Base::getRenderQueue(), decode);
    Task* finish = makeStep(records[2], load, finishStep, kMeshFinishTaskLabel,
                            wait ? nullptr : Kiv::Base::getUpdateQueue(), upload);
    // The record stays alive until the upload has copied it.
    if (followUp)
        TaskHandle(followUp).dependOn(upload);
    return LoadTasks{decode, finish};
}

// On success the context holds new mesh data that no entry points to yet. On failure the data goes
// back to the store, the context's pointer is null, and the reason is written if the caller asked
// for it.
bool decodeMeshData(const uint8_t* record, uint32_t size, MeshManager& store, MeshDecodeContext& context,
                    const char** reason)
{
    {
        // The scope ends before decoding starts, because the decoder takes the same lock for each
        // sub-mesh it creates.
        SpinLockScope hold(store.pools().mLock);
        context.mpData = store.pools().mData.create();
    }
    MeshDecoder decoder(store, context);
    if (Kiv::DataMgr::decodeMeshRecord(record, size, decoder) != kMeshRecordRejected)
        return true;
    if (reason)
        *reason = decoder.mpReason ? decoder.mpReason : "record shorter than its header";
    store.releaseData(context.mpData);
    context.mpData = nullptr;
    return false;
}

std::string meshMaterialPath(const char* name) { return std::string(kMeshMaterialPrefix) + (name ? name : ""); }

// With names a, b and c and sub-meshes using 0, 2 and 0, it requests a and c once each, then looks
// up a, c and a. Without a material list nothing is requested and every sub-mesh's material
// becomes null.
void resolveMeshMaterials(MeshDecodeContext& context, ResourceList* materials)
{
    if (!context.mpData)
        return;
    // Every name a sub-mesh uses is requested before any sub-mesh looks its
    // material up, so each lookup finds the material, loaded or still
    // loading. A name no sub-mesh uses is not requested: nothing would hold
    // its record, which would then stay in the list for good.
    std::string paths[MeshDecodeContext::kMaxNames];
    bool used[MeshDecodeContext::kMaxNames] = {};
    const uint32_t names = std::min(context.mNameCount, MeshDecodeContext::kMaxNames);
    uint32_t subMeshes = 0;
    for (const SubMesh* subMesh = context.mpData->mpFirstSubMesh; subMesh; subMesh = subMesh->mpNext, ++subMeshes)
        if (subMeshes < MeshDecodeContext::kMaxSubMeshes && context.mMaterialIndices[subMeshes] < names)
            used[context.mMaterialIndices[subMeshes]] = true;
    for (uint32_t index = 0; index < names; ++index) {
        paths[index] = meshMaterialPath(context.mpNames[index]);
        if (materials && used[index])
            materials->request(paths[index].c_str());
    }
    uint32_t index = 0;
    for (SubMesh* subMesh = context.mpData->mpFirstSubMesh; subMesh; subMesh = subMesh->mpNext, ++index) {
        // A sub-mesh past the index table gets the name count as its material, which fails the
        // range test below and yields null.
        const uint32_t material = index < MeshDecodeContext::kMaxSubMeshes ? context.mMaterialIndices[index] : names;
        subMesh->mpMaterial = materials && material < names ? materials->find(paths[material].c_str()) : nullptr;
    }
}

bool haveMeshBufferBackend()
{
    return gBackendTable.mpLayoutAddBuffer && gBackendTable.mpIndexBufferCreate;
}

bool uploadMeshBuffers(MeshDecodeContext& context)
{
    // Having no back end counts as success: the load can still finish, with the mesh's buffer
    // records left empty.
    if (!haveMeshBufferBackend())
        return true;
    MeshData& data = *context.mpData;
    VertexLayout& layout = data.mVertexLayout;
    layout.construct();
    layout.reset(context.mVertexCount);
    bool made = true;
    for (uint32_t index = 0; index < context.mStreamCount && made; ++index) {
        const MeshStreamSource& stream = context.mStreams[index];
        // Attributes and the copy below name a buffer by its stream index, so a buffer that gets
        // any other number counts as a failure. No data is passed yet; it is copied in while the
        // layout is locked.
        made = layout.addBuffer(nullptr, stream.mByteSize, stream.mUsage, stream.mStride) == int32_t(index);
    }
    for (uint32_t index = 0; index < context.mAttributeCount && made; ++index) {
        const MeshAttributeSource& attribute = context.mAttributes[index];
        layout.addAttribute(attribute.mSlot, attribute.mStream, attribute.mFormat, attribute.mComponents,
                            attribute.mOffset, false);
    }
    // Lock and unlock run even after a failure, which keeps them paired; the loops do nothing once
    // a step has failed.
    layout.lock();
    for (uint32_t index = 0; index < context.mStreamCount && made; ++index) {
        const MeshStreamSource& stream = context.mStreams[index];
        void* target = layout.bufferContents(index);
        made = target != nullptr;
        if (made)
            std::memcpy(target, stream.mpData, stream.mByteSize);
    }
    layout.unlock();
    // Constructed even when a stream has failed, because releaseMeshBuffers destroys the index
    // buffer on that path too.
    data.mIndexBuffer.construct();
    data.mIndexBuffer.reset();
    made = made && data.mIndexBuffer.create(context.mpIndexData, context.mIndexCount, context.mIndexSizeCode);
    if (!made)
        releaseMeshBuffers(data);
    return made;
}

void releaseMeshBuffers(MeshData& data)
{
    // The same test as in uploadMeshBuffers: without a back end nothing was constructed there, so
    // there is nothing to release.
    if (!haveMeshBufferBackend())
        return;
    data.mVertexLayout.release();
    data.mIndexBuffer.destroy();
}

} // namespace Kiv::Rasterizer
