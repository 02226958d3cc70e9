/*
 * Keeps shaders by path hash in fixed pools of records and handles, from first request to last
 * release. A request maps an empty record and starts its load; the build step fills the pass slots
 * in place and the last step marks the load finished. Handles count references to a record, and
 * giving back the last one frees it, or leaves that to the load's last step while the load still
 * runs. The pool mutex covers slots, counts and building, but the name map is also read and
 * changed outside it, so the functions that use the map rely on one calling thread.
 */
#include "KivRasterizer/FrontEnd/ShaderResources.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"

#include <cstring>

namespace Kiv::Rasterizer {

namespace {

constexpr uint32_t kNameHashSeed = 0x12345678;
// Programs tagged with this need the device feature below.
constexpr uint8_t kFeatureTag = 0;
constexpr uint32_t kTaggedFeature = 6;

uint32_t mapSlot(const void* context, uint32_t slot)
{
    // The context is the Program that buildShader passes to mapConstantSlots. With no mapping
    // entry in the back-end table, slots pass through unchanged.
    const auto* program = static_cast<const Program*>(context);
    return gBackendTable.mpProgramMapConstantSlot ? program->mapConstantSlot(slot) : slot;
}

void freeBlock(ShaderParamBlock*& block)
{
    if (!block)
        return;
    // release empties the block but does not free the block itself, hence the delete. Nulling the
    // caller's pointer makes a second call do nothing.
    block->release();
    delete block;
    block = nullptr;
}

} // namespace

ShaderProgram::~ShaderProgram()
{
    // The flag is set only once construct and load have run, so a program built without a back end
    // is never handed to destroy.
    if (mbHasBackendProgram && gBackendTable.mpProgramDestroy)
        mProgram.destroy();
    freeBlock(mpBlock);
}

bool ShaderProgram::hasTag(uint8_t tag) const
{
    for (uint32_t i = 0; i < mTagCount; ++i) {
        if (mTags[i] == tag)
            return true;
    }
    return false;
}

void ShaderHandle::reset()
{
    // Only the link is cleared. The record's count is lowered by ResourceList::release, which
    // reads mpRecord before it calls this.
    mpRecord = nullptr;
    freeBlock(mpOverrides);
}

ResourceList::~ResourceList() { destroy(); }

ResourceList* ResourceList::getInstance()
{
    static ResourceList sList;
    return &sList;
}

ResourceList* getShaderResourceList()
{
    ResourceList* list = ResourceList::getInstance();
    return list->isCreated() ? list : nullptr;
}

uint32_t ResourceList::pathHash(const char* path)
{
    return path ? Kiv::Base::hashLookup2(path, uint32_t(std::strlen(path)), kNameHashSeed) : 0;
}

void ResourceList::create(ResourceManager* textures)
{
    std::lock_guard<std::mutex> hold(mPoolMutex);
    // Set ahead of the early return, so a second call still changes the texture manager while the
    // pools stay.
    mpTextures = textures;
    if (mpRecords)
        return;
    mpHandles = std::make_unique<ShaderHandle[]>(kShaderHandleCount);
    mpRecords = std::make_unique<ShaderRecord[]>(kShaderRecordCount);
    mHandleSlots.init(kShaderHandleCount);
    mRecordSlots.init(kShaderRecordCount);
}

void ResourceList::destroy()
{
    std::lock_guard<std::mutex> hold(mPoolMutex);
    if (!mpRecords)
        return;
    for (auto& [hash, record] : mByName)
        freeRecord(record);
    mByName.clear();
    // Orphans still loading are not in the map.
    for (uint32_t i = 0; i < kShaderRecordCount; ++i) {
        if (mpRecords[i].mbOrphaned)
            freeRecord(&mpRecords[i]);
    }
    // Handles not yet released may still own override blocks, which resetting the array would not
    // free.
    for (uint32_t i = 0; i < kShaderHandleCount; ++i)
        freeBlock(mpHandles[i].mpOverrides);
    mpHandles.reset();
    mpRecords.reset();
    mHandleSlots = SlotQueue();
    mRecordSlots = SlotQueue();
    // Records still loading were freed above too. The new generation makes their pending build and
    // finish steps return before they touch a record pointer into the old pool.
    ++mGeneration;
}

uint32_t ResourceList::recordsInUse() const
{
    std::lock_guard<std::mutex> hold(mPoolMutex);
    return mRecordSlots.mCount;
}

uint32_t ResourceList::handlesInUse() const
{
    std::lock_guard<std::mutex> hold(mPoolMutex);
    return mHandleSlots.mCount;
}

ShaderRecord* ResourceList::findRecord(const char* path) const
{
    const auto found = mByName.find(pathHash(path));
    return found == mByName.end() ? nullptr : found->second;
}

void ResourceList::request(const char* path)
{
    if (!mpLoader || !mpRecords || !path)
        return;
    const uint32_t hash = pathHash(path);
    if (mByName.count(hash))
        return;
    ShaderRecord* record = nullptr;
    {
        std::lock_guard<std::mutex> hold(mPoolMutex);
        const int32_t slot = mRecordSlots.take();
        if (slot < 0) {
            KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: no shader record left for %s", path);
            return;
        }
        record = &mpRecords[slot];
        *record = ShaderRecord();
        record->mNameHash = hash;
        // Set before the loader gets the record, so a release during the load orphans it instead
        // of freeing it.
        record->mbLoading = true;
    }
    mByName.emplace(hash, record);
    if (!mpLoader->request(path, record)) {
        // Nothing will finish the load.
        std::lock_guard<std::mutex> hold(mPoolMutex);
        // The record stays in the map: find still gives handles on it, and request does not try
        // again until the last handle is released.
        record->mbLoading = false;
    }
}

ShaderHandle* ResourceList::find(const char* path)
{
    // A record that is still loading gets handles as well. Its pass slots are filled in place
    // later, so the handle needs no update.
    ShaderRecord* record = mpRecords ? findRecord(path) : nullptr;
    if (!record)
        return nullptr;
    std::lock_guard<std::mutex> hold(mPoolMutex);
    const int32_t slot = mHandleSlots.take();
    if (slot < 0) {
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: no shader handle left for %s", path);
        return nullptr;
    }
    ++record->mRefCount;
    ShaderHandle* handle = &mpHandles[slot];
    handle->mpRecord = record;
    handle->mpOverrides = nullptr;
    return handle;
}

void ResourceList::release(ShaderHandle* handle)
{
    if (!handle || !mpHandles || handle < &mpHandles[0] || handle >= &mpHandles[0] + kShaderHandleCount)
        return;
    ShaderRecord* record = handle->mpRecord;
    // The hash must be read before freeRecord resets the record. With the name gone, a new request
    // for the path during an orphan's load takes a fresh record.
    if (record && record->mRefCount == 1)
        mByName.erase(record->mNameHash);
    std::lock_guard<std::mutex> hold(mPoolMutex);
    handle->reset();
    mHandleSlots.giveBack(uint32_t(handle - &mpHandles[0]));
    if (!record || --record->mRefCount > 0)
        return;
    // The load chain still holds this record's pointer, so its slot must not be reused until
    // finishLoad has run.
    if (record->mbLoading)
        record->mbOrphaned = true;
    else
        freeRecord(record);
}

// The caller holds mPoolMutex.
void ResourceList::freeRecord(ShaderRecord* record)
{
    for (uint32_t i = 0; i < kShaderPassSlots; ++i) {
        ShaderProgram* program = record->mpPrograms[i];
        if (!program)
            continue;
        // Clears each slot that shares the program before deleting it. With slots 0 and 3 on one
        // program, i = 0 nulls both and i = 3 finds nothing to free.
        for (uint32_t later = i; later < kShaderPassSlots; ++later) {
            if (record->mpPrograms[later] == program)
                record->mpPrograms[later] = nullptr;
        }
        delete program;
    }
    *record = ShaderRecord();
    mRecordSlots.giveBack(uint32_t(record - &mpRecords[0]));
}

void ResourceList::finishLoad(ShaderRecord* record, uint32_t generation)
{
    std::lock_guard<std::mutex> hold(mPoolMutex);
    // Both checks come before any use of record, which points into a freed pool once the list has
    // been destroyed.
    if (generation != mGeneration || !mpRecords)
        return;
    record->mbLoading = false;
    if (record->mbOrphaned)
        freeRecord(record);
}

bool ResourceList::buildIfCurrent(ParsedShader& parsed, ShaderRecord* record, uint32_t generation)
{
    std::lock_guard<std::mutex> hold(mPoolMutex);
    // An orphan is not built, since no handle is left to use it. The mutex stays held through the
    // build, so the record cannot be freed under it, and find and release wait meanwhile.
    if (generation != mGeneration || !mpRecords || record->mbOrphaned)
        return false;
    buildShader(parsed, record);
    return true;
}

void buildShader(ParsedShader& parsed, ShaderRecord* record)
{
    ResourceManager* textures = ResourceManager::getInstance();
    const bool haveFeature = Backend::supportsFeature(kTaggedFeature);
    // Indexed like parsed.mPrograms. A dropped program leaves null at its index, so the program
    // indexes in the passes still match.
    std::vector<ShaderProgram*> made(parsed.mPrograms.size(), nullptr);
    for (size_t index = 0; index < parsed.mPrograms.size(); ++index) {
        ParsedShaderProgram& source = parsed.mPrograms[index];
        bool tagged = false;
        for (uint32_t t = 0; t < source.mTagCount; ++t)
            tagged = tagged || source.mTags[t] == kFeatureTag;
        if (tagged && !haveFeature) {
            freeBlock(source.mpBlock);
            continue;
        }
        for (const ShaderTextureRef& texture : source.mTextures) {
            TextureHandle* handle =
                textures->getTexture(texture.mPath, texture.mAddressS, texture.mAddressT, texture.mFilter);
            // A stored handle belongs to the block, whose release gives it back. With no block, or
            // no inline resource entry for the slot, it is given back here.
            if (handle && !(source.mpBlock && source.mpBlock->storeResourceAtSlot(texture.mSlot, handle)))
                textures->release(handle);
        }
        for (const ShaderRampRef& ramp : source.mRamps) {
            TextureHandle* handle = textures->createRampTexture(ramp.mColours);
            if (handle && !(source.mpBlock && source.mpBlock->storeResourceAtSlot(ramp.mSlot, handle)))
                textures->release(handle);
        }
        auto* program = new ShaderProgram();
        if (gBackendTable.mpProgramConstruct && gBackendTable.mpProgramLoad) {
            program->mProgram.construct();
            program->mProgram.load(source.mCode.data(), uint32_t(source.mCode.size()));
            program->mbHasBackendProgram = true;
        }
        if (source.mpBlock)
            source.mpBlock->mapConstantSlots(&mapSlot, &program->mProgram);
        program->mpBlock = source.mpBlock;
        // The program's destructor now frees the block, so the parsed source must not keep it.
        source.mpBlock = nullptr;
        program->mStateWords[0] = source.mStateWords[0];
        program->mStateWords[1] = source.mStateWords[1];
        program->mTagCount = source.mTagCount;
        std::memcpy(program->mTags, source.mTags, sizeof program->mTags);
        made[index] = program;
    }
    // When two passes name the same index, the later one wins. The loop below looks at the slots,
    // not the passes, so a program displaced from its only slot is freed.
    for (const ShaderPassProgram& pass : parsed.mPasses) {
        if (pass.mPassIndex < kShaderPassSlots && made[pass.mProgram])
            record->mpPrograms[pass.mPassIndex] = made[pass.mProgram];
    }
    // A program no pass took is freed here.
    for (ShaderProgram* program : made) {
        bool used = false;
        for (ShaderProgram* held : record->mpPrograms)
            used = used || held == program;
        if (program && !used)
            delete program;
    }
}

} // namespace Kiv::Rasterizer
