/*
 * Keeps one shared entry per mesh name, counts who uses it and frees it when nobody does. An
 * acquire looks the name's hash up in the map; a new entry goes to the loader, whose chain ends in
 * finishLoad, which tells the observers linked to the entry. References come from bindings and
 * from a running load, and the last release leads through destroyEntry to releaseData. Entries,
 * mesh data and sub-meshes live in pools shared with decode workers, so slots are taken and given
 * under the pool lock, while the map and the counts have no lock of their own.
 */
#include "KivRasterizer/Meshes/MeshManager.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/LoaderExtras.h"
#include "KivRasterizer/Meshes/MeshLoad.h"

#include <cstring>
#include <vector>

namespace Kiv::Rasterizer {

void MeshManager::create(ResourceList* materials)
{
    if (mbCreated)
        return;
    mpMaterials = materials;
    mPools.mpMaterials = materials;
    mPools.mEntries.grow(1);
    mPools.mData.grow(1);
    mPools.mSubMeshes.grow(1);
    mbCreated = true;
}

// Mesh data goes back first, because releaseData still needs the pools and the material list that
// the later lines drop. The loader stays set, so a later create can load again without a new
// registration.
void MeshManager::destroy()
{
    for (const auto& [hash, entry] : mEntries) {
        releaseData(entry->mpData);
        entry->mpData = nullptr;
    }
    mEntries.clear();
    mPools.mEntries.release();
    mPools.mData.release();
    mPools.mSubMeshes.release();
    mPools.mpMaterials = nullptr;
    mpMaterials = nullptr;
    mHolds = 0;
    mbCreated = false;
}

uint32_t MeshManager::hashName(const char* name)
{
    return Kiv::Base::hashLookup2(name, static_cast<uint32_t>(std::strlen(name)), kNameHashSeed);
}

MeshEntry* MeshManager::find(const char* name) const
{
    const auto found = mEntries.find(hashName(name));
    return found == mEntries.end() ? nullptr : found->second;
}

void MeshManager::acquire(MeshBinding& binding, const char* name, MeshObserver* observer)
{
    if (!mpLoader || !name)
        return;
    if (binding.mpEntry)
        release(binding);
    const uint32_t hash = hashName(name);
    const auto found = mEntries.find(hash);
    if (found != mEntries.end()) {
        MeshEntry* entry = found->second;
        binding.mpEntry = entry;
        ++entry->mReferences;
        if (observer && linkObserver(*entry, *observer))
            observer->onMeshState(entry->mState.load(std::memory_order_acquire));
        return;
    }
    MeshEntry* entry = nullptr;
    {
        // The lock covers just the slot. It must be free again before the load below, whose chain
        // takes mesh data and sub-meshes from the same pools.
        SpinLockScope hold(mPools.mLock);
        entry = mPools.mEntries.create();
    }
    entry->mHash = hash;
    mEntries.emplace(hash, entry);
    // The binding, its reference and the observer are in place before the load starts, because a
    // waiting load can run through finishLoad before load returns. The count goes to 1 for the
    // binding, 2 with the load, and back to 1 in finishLoad.
    binding.mpEntry = entry;
    ++entry->mReferences;
    if (observer)
        linkObserver(*entry, *observer);
    // The load holds the entry until finishLoad, so a release while it
    // runs never frees what the chain still writes.
    ++entry->mReferences;
    if (!mpLoader->load(name, entry)) {
        KIV_LOG(Kiv::Base::kLogWarning, "Meshes: \"%s\" could not be queued for loading", name);
        --entry->mReferences;
    }
}

void MeshManager::release(MeshBinding& binding)
{
    MeshEntry* entry = binding.mpEntry;
    if (!entry)
        return;
    binding.mpEntry = nullptr;
    binding.mpPose = nullptr;
    if (entry->mReferences > 0)
        --entry->mReferences;
    // While releases are held, an entry at zero stays in the map, where an acquire can pick it up
    // again without a new load.
    if (entry->mReferences > 0 || mHolds != 0)
        return;
    mEntries.erase(entry->mHash);
    destroyEntry(entry);
}

void MeshManager::resumeReleases()
{
    // Holds nest: after two calls of holdReleases the first resume just lowers the count to 1, and
    // the second one frees. A resume without a hold does nothing.
    if (mHolds == 0 || --mHolds != 0)
        return;
    // Collected first, since erasing inside the loop would invalidate its iterator. destroyEntry
    // also calls observers, so the erase result is checked to avoid destroying an entry that has
    // left the map in the meantime.
    std::vector<std::pair<uint32_t, MeshEntry*>> unreferenced;
    for (const auto& [hash, entry] : mEntries) {
        if (entry->mReferences <= 0)
            unreferenced.emplace_back(hash, entry);
    }
    for (const auto& [hash, entry] : unreferenced) {
        if (mEntries.erase(hash) != 0)
            destroyEntry(entry);
    }
}

void MeshManager::finishLoad(MeshEntry& entry)
{
    // Observers are told on the change of state, so finishing an entry that is already loaded just
    // drops a reference.
    if (entry.mState.load(std::memory_order_acquire) != kMeshLoaded) {
        entry.mState.store(kMeshLoaded, std::memory_order_release);
        for (MeshObserver* observer = entry.mpFirstObserver; observer; observer = observer->mpNextObserver)
            observer->onMeshState(kMeshLoaded);
    }
    if (entry.mReferences > 0)
        --entry.mReferences;
}

void MeshManager::destroyEntry(MeshEntry* entry)
{
    // Observers told the mesh was usable hear that it is gone.
    if (entry->mState.load(std::memory_order_acquire) != kMeshNotLoaded) {
        entry->mState.store(kMeshNotLoaded, std::memory_order_release);
        for (MeshObserver* observer = entry->mpFirstObserver; observer; observer = observer->mpNextObserver)
            observer->onMeshState(kMeshNotLoaded);
    }
    // releaseData takes the pool lock itself, so it has to run before the lock is taken here for
    // the entry's slot.
    releaseData(entry->mpData);
    entry->mpData = nullptr;
    // The list's head dies with the entry, so each observer is unlinked and keeps no pointer to a
    // neighbour.
    for (MeshObserver* observer = entry->mpFirstObserver; observer;) {
        MeshObserver* next = observer->mpNextObserver;
        observer->mpNextObserver = nullptr;
        observer->mpPreviousObserver = nullptr;
        observer = next;
    }
    SpinLockScope hold(mPools.mLock);
    mPools.mEntries.destroy(entry);
}

void MeshManager::releaseData(MeshData* data)
{
    if (!data)
        return;
    releaseMeshBuffers(*data);
    // The materials go back to the list before the pool lock is taken.
    for (SubMesh* subMesh = data->mpFirstSubMesh; subMesh; subMesh = subMesh->mpNext) {
        if (subMesh->mpMaterial && mPools.mpMaterials)
            mPools.mpMaterials->release(subMesh->mpMaterial);
        subMesh->mpMaterial = nullptr;
    }
    SpinLockScope hold(mPools.mLock);
    for (SubMesh* subMesh = data->mpFirstSubMesh; subMesh;) {
        // The link is read before destroy, which gives up the slot that holds it.
        SubMesh* next = subMesh->mpNext;
        mPools.mSubMeshes.destroy(subMesh);
        subMesh = next;
    }
    mPools.mData.destroy(data);
}

void acquireMesh(MeshBinding& binding, const char* name, MeshObserver* observer)
{
    MeshManager::getInstance()->acquire(binding, name, observer);
}

void releaseMesh(MeshBinding& binding) { MeshManager::getInstance()->release(binding); }

} // namespace Kiv::Rasterizer
