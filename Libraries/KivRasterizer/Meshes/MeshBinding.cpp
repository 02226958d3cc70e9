/*
 * Keeps the observer list of a mesh entry and builds, looks up and frees a binding's material
 * overrides. The overrides are two parallel vectors, filled by walking the sub-meshes of the entry
 * and of its two chained entries. Only sub-meshes that already exist get an instance, so overrides
 * set before the mesh data arrives stay empty until remakeOverrides runs. A lightmap takes the
 * same path, with a parameter block compiled here and then owned by the overrides.
 */
#include "KivRasterizer/Meshes/MeshBinding.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Strings/String.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivVFS/UrlText.h"

namespace Kiv::Rasterizer {

namespace {

bool inList(const MeshEntry& entry, const MeshObserver& observer)
{
    for (const MeshObserver* linked = entry.mpFirstObserver; linked; linked = linked->mpNextObserver) {
        if (linked == &observer)
            return true;
    }
    return false;
}

// An entry that is null or has no mesh data yet adds nothing, so overrides set during loading end
// up without instances.
void addInstances(MaterialOverrides& overrides, const MeshEntry* entry, ShaderParamBlock* parameterBlock)
{
    if (!entry || !entry->mpData)
        return;
    for (const SubMesh* subMesh = entry->mpData->mpFirstSubMesh; subMesh; subMesh = subMesh->mpNext) {
        auto* instance = new MaterialInstance;
        // A sub-mesh without a material still gets an instance, with a null record, so that both
        // vectors keep the same length and index.
        instance->mHandle.mpRecord = subMesh->mpMaterial ? subMesh->mpMaterial->mpRecord : nullptr;
        instance->mHandle.mpOverrides = parameterBlock;
        overrides.mInstances.push_back(instance);
        overrides.mSubMeshes.push_back(subMesh);
    }
}

} // namespace

bool linkObserver(MeshEntry& entry, MeshObserver& observer)
{
    if (inList(entry, observer))
        return false;
    observer.mpPreviousObserver = nullptr;
    observer.mpNextObserver = entry.mpFirstObserver;
    // In an empty list the new head is the tail as well.
    if (entry.mpFirstObserver)
        entry.mpFirstObserver->mpPreviousObserver = &observer;
    else
        entry.mpLastObserver = &observer;
    entry.mpFirstObserver = &observer;
    ++entry.mObserverCount;
    return true;
}

bool unlinkObserver(MeshEntry& entry, MeshObserver& observer)
{
    if (!inList(entry, observer))
        return false;
    if (observer.mpPreviousObserver)
        observer.mpPreviousObserver->mpNextObserver = observer.mpNextObserver;
    else
        entry.mpFirstObserver = observer.mpNextObserver;
    if (observer.mpNextObserver)
        observer.mpNextObserver->mpPreviousObserver = observer.mpPreviousObserver;
    else
        entry.mpLastObserver = observer.mpPreviousObserver;
    // Cleared only after both neighbours, or the entry's ends, have taken the links over.
    observer.mpNextObserver = nullptr;
    observer.mpPreviousObserver = nullptr;
    --entry.mObserverCount;
    return true;
}

const float* MeshBinding::getBounds() const
{
    const MeshData* data = loadedData();
    return data ? data->mBounds : nullptr;
}

MeshData* MeshBinding::loadedData() const
{
    // The loading chain publishes the mesh data before its last step, so a non-null pointer alone
    // does not mean the mesh is usable; the state decides.
    if (!mpEntry || mpEntry->mState.load(std::memory_order_acquire) != kMeshLoaded)
        return nullptr;
    return mpEntry->mpData;
}

ShaderHandle* MeshBinding::materialFor(const SubMesh& subMesh) const
{
    if (!mpOverrides)
        return subMesh.mpMaterial;
    // The match is by address, and its position picks the instance: a sub-mesh found at index 2
    // draws with instance 2.
    for (size_t i = 0; i < mpOverrides->mSubMeshes.size(); ++i) {
        if (mpOverrides->mSubMeshes[i] == &subMesh)
            return &mpOverrides->mInstances[i]->mHandle;
    }
    return nullptr;
}

void MeshBinding::removeObserver(MeshObserver* observer)
{
    if (mpEntry && observer)
        unlinkObserver(*mpEntry, *observer);
}

void MeshBinding::freeOverrides()
{
    if (!mpOverrides)
        return;
    for (MaterialInstance* instance : mpOverrides->mInstances) {
        // The instances share one block that is not theirs, so each handle lets go of it before it
        // is deleted.
        instance->mHandle.mpOverrides = nullptr;
        delete instance;
    }
    if (ShaderParamBlock* block = mpOverrides->mpOwnedBlock) {
        block->release();
        delete block;
    }
    delete mpOverrides;
    mpOverrides = nullptr;
}

void MeshBinding::setParameterOverrides(ShaderParamBlock* parameterBlock)
{
    if (mpOverrides) {
        KIV_LOG(Kiv::Base::kLogWarning, "Meshes: overrides set over overrides not freed; the old ones are freed");
        freeOverrides();
    }
    // The new record starts with no owned block; a caller that hands its block over sets
    // mpOwnedBlock afterwards.
    auto* overrides = new MaterialOverrides;
    overrides->mpBlock = parameterBlock;
    addInstances(*overrides, mpEntry, parameterBlock);
    if (mpEntry) {
        addInstances(*overrides, mpEntry->mpChained[0], parameterBlock);
        addInstances(*overrides, mpEntry->mpChained[1], parameterBlock);
    }
    mpOverrides = overrides;
}

void MeshBinding::remakeOverrides()
{
    if (!mpOverrides || !mpOverrides->mInstances.empty())
        return;
    ShaderParamBlock* block = mpOverrides->mpBlock;
    ShaderParamBlock* owned = mpOverrides->mpOwnedBlock;
    // Taken out first, because freeOverrides would release and delete the block that the new
    // overrides are about to draw with. It is put back once they exist.
    mpOverrides->mpOwnedBlock = nullptr;
    freeOverrides();
    setParameterOverrides(block);
    mpOverrides->mpOwnedBlock = owned;
}

void MeshBinding::setLightmap(const char* textureName)
{
    if (!textureName || !*textureName)
        return;
    Kiv::Base::String path;
    if (!Kiv::VFS::hashedPath(textureName, path)) {
        KIV_LOG(Kiv::Base::kLogWarning, "Meshes: lightmap name '%s' has no scheme; not applied", textureName);
        return;
    }
    ResourceManager* textures = ResourceManager::getInstance();
    textures->requestTexture(path.c_str(), 0);
    applyLightmapTexture(textures->getTexture(path.c_str(), 0, 0, 0));
}

void MeshBinding::applyLightmapTexture(TextureHandle* texture)
{
    // Checked before the block is compiled, since without an entry there would be no overrides to
    // own it.
    if (!mpEntry)
        return;
    ShaderParamTable* table = ShaderParamTable::create();
    table->bindTexture(0, texture, "Lightmapping.mMap");
    ShaderParamBlock* block = table->compile();
    ShaderParamTable::destroy(&table);
    // Freed here so that setParameterOverrides finds no old overrides and does not log its
    // warning.
    freeOverrides();
    setParameterOverrides(block);
    mpOverrides->mpOwnedBlock = block;
}

// Goes from sub-mesh to material record to program to parameter entry, skipping whatever is null
// on the way. Chained entries are not searched.
bool MeshEntry::usesDepthBuffer() const
{
    if (!mpData)
        return false;
    static const uint32_t kDepthBufferHash = paramNameHash("DepthBuffer.mMap");
    for (const SubMesh* subMesh = mpData->mpFirstSubMesh; subMesh; subMesh = subMesh->mpNext) {
        const ShaderRecord* record = subMesh->mpMaterial ? subMesh->mpMaterial->mpRecord : nullptr;
        if (!record)
            continue;
        for (const ShaderProgram* program : record->mpPrograms) {
            const ShaderParamBlock* block = program ? program->mpBlock : nullptr;
            if (!block)
                continue;
            for (uint32_t i = 0; i < block->entryCount(); ++i) {
                const ParamEntry& entry = block->entries()[i];
                // The type is a bit field inside the entry's word. Both name and type must match,
                // so a parameter of that name that is not a resource does not count.
                const uint32_t type = (entry.mWord >> kParamTypeShift) & kParamTypeMask;
                if (entry.mNameHash == kDepthBufferHash && type == kParamResource)
                    return true;
            }
        }
    }
    return false;
}

} // namespace Kiv::Rasterizer
