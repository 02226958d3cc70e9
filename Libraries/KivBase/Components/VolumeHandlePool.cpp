/*
 * Ties each handle to a box in a bounds registry and to a caller's pointer. The registry gets the
 * handle along with the box, so a query fills the scratch array with handles, and the entry table
 * turns those into user pointers. An entry's mLink is a queue link while the handle is free and a
 * volume id while it is used, with mbUsed telling which. The pool owns its two arrays but not the
 * registry.
 */
#include "KivBase/Components/VolumeHandlePool.h"

#include "KivBase/Components/BoundsRegistry.h"
#include "KivBase/Log/Log.h"

namespace Kiv::Gameplay {

namespace {

VolumeHandlePool* gPool = nullptr;

// Expects half extents of zero or more: centre 5 with half extent 2 spans 3 to 7, while a negative
// one would swap the two corners.
BoundsBox toBounds(const VolumeBox& box)
{
    const Kiv::Math::Vector3& c = box.mCentre;
    const Kiv::Math::Vector3& h = box.mHalfExtents;
    return {{c.x - h.x, c.y - h.y, c.z - h.z}, {c.x + h.x, c.y + h.y, c.z + h.z}};
}

} // namespace

VolumeHandlePool* getVolumeHandlePool() { return gPool; }

void setVolumeHandlePool(VolumeHandlePool* pool) { gPool = pool; }

VolumeHandlePool::VolumeHandlePool(BoundsRegistry* volumes)
    : mpVolumes(volumes), mpEntries(new Entry[kCapacity]), mpResults(new uint16_t[kCapacity]), mHead(0),
      mTail(uint16_t(kCapacity - 1))
{
    // Chains every handle to the next; the last one, 10239, ends the queue with kNone and matches
    // the initial mTail.
    for (uint32_t k = 0; k < kCapacity; ++k)
        mpEntries[k] = {k + 1 < kCapacity ? uint16_t(k + 1) : kNone, false, nullptr};
}

VolumeHandlePool::~VolumeHandlePool()
{
    delete[] mpEntries;
    delete[] mpResults;
}

uint16_t VolumeHandlePool::insert(const VolumeBox& box, uint16_t mask, void* user)
{
    if (mHead == kNone || !mpVolumes)
        return kNone;
    const uint16_t handle = mHead;
    // Asked before the queue changes, so a refusal leaves this handle at the head for the next
    // insert.
    const uint16_t volume = mpVolumes->add(toBounds(box), mask, handle);
    if (volume == BoundsRegistry::kNone)
        return kNone;
    Entry& entry = mpEntries[handle];
    // Taking the last free handle sets both ends to kNone, the empty state that remove tests.
    // Otherwise the link has to be read now, because the entry's mLink is about to be overwritten
    // with the volume id.
    if (handle == mTail) {
        mHead = kNone;
        mTail = kNone;
    } else {
        mHead = entry.mLink;
    }
    entry = {volume, true, user};
    return handle;
}

void VolumeHandlePool::remove(uint16_t handle)
{
    if (handle >= kCapacity || !mpEntries[handle].mbUsed) {
        KIV_LOG(Kiv::Base::kLogError, "Volumes: remove of handle %u, which is not in use", handle);
        return;
    }
    Entry& entry = mpEntries[handle];
    // Must come before the entry is reset, since mLink still holds the volume id here.
    if (mpVolumes)
        mpVolumes->remove(entry.mLink);
    entry = {kNone, false, nullptr};
    if (mHead == kNone) {
        mHead = handle;
        mTail = handle;
    } else {
        mpEntries[mTail].mLink = handle;
        mTail = handle;
    }
}

void VolumeHandlePool::update(uint16_t handle, const VolumeBox* box, const uint16_t* mask)
{
    if (handle >= kCapacity || !mpEntries[handle].mbUsed) {
        KIV_LOG(Kiv::Base::kLogError, "Volumes: update of handle %u, which is not in use", handle);
        return;
    }
    if (!mpVolumes)
        return;
    if (box) {
        const BoundsBox bounds = toBounds(*box);
        mpVolumes->update(mpEntries[handle].mLink, &bounds, mask);
    } else {
        mpVolumes->update(mpEntries[handle].mLink, nullptr, mask);
    }
}

uint32_t VolumeHandlePool::resultRoom() const
{
    // Reads the registry unchecked; both queries return early when there is none.
    const uint32_t listed = mpVolumes->count();
    return listed < kCapacity ? listed : kCapacity;
}

uint32_t VolumeHandlePool::mapResults(void** out, uint32_t maximum, uint32_t found) const
{
    const uint32_t count = found < maximum ? found : maximum;
    // A result that is no valid handle index still takes its place in the output, as null.
    for (uint32_t i = 0; i < count; ++i)
        out[i] = mpResults[i] < kCapacity ? mpEntries[mpResults[i]].mpUser : nullptr;
    return count;
}

uint32_t VolumeHandlePool::queryShape(void** out, uint32_t maximum, uint16_t anyMask, const FrustumPlanes& view,
                                      uint16_t allMask)
{
    if (!mpVolumes || !out)
        return 0;
    const uint32_t found = mpVolumes->queryFrustum(mpResults, resultRoom(), anyMask, view, allMask);
    return mapResults(out, maximum, found);
}

uint32_t VolumeHandlePool::queryMasks(void** out, uint32_t maximum, uint16_t anyMask, uint16_t allMask)
{
    if (!mpVolumes || !out)
        return 0;
    const uint32_t found = mpVolumes->queryFlags(mpResults, resultRoom(), anyMask, allMask);
    return mapResults(out, maximum, found);
}

void* VolumeHandlePool::userPointer(uint16_t handle) const
{
    return handle < kCapacity && mpEntries[handle].mbUsed ? mpEntries[handle].mpUser : nullptr;
}

} // namespace Kiv::Gameplay
