/*
 * Keeps boxes in a fixed array whose listed entries form a linked list, and answers queries by
 * walking that list from the oldest entry. Adding and removing move indexes between the free ring
 * and the list, while updating changes an entry in place and keeps its position. Both queries
 * share one flag test and stop once the output is full.
 */
#include "KivBase/Components/BoundsRegistry.h"

#include "KivBase/Log/Log.h"

namespace Kiv::Gameplay {

namespace {

// A zero mask sets no condition. Flags 0x5 pass allMask 0x4, but fail anyMask 0x2.
bool passesFlags(uint16_t flags, uint16_t anyMask, uint16_t allMask)
{
    return (allMask == 0 || (flags & allMask) == allMask) && (anyMask == 0 || (flags & anyMask) != 0);
}

} // namespace

bool isBoxOutside(const BoundsBox& box, const FrustumPlanes& view)
{
    for (const Kiv::Math::Vector4& plane : view.mPlanes) {
        // The corner furthest on the inner side of the plane.
        const float x = plane.x > 0.0f ? box.mMinimum.x : box.mMaximum.x;
        // If even this corner is outside, the whole box is. For the plane x - 10, a box from 8 to
        // 12 tests -2 and stays; one from 11 to 12 tests 1 and is outside. A box beyond no single
        // plane counts as not outside, even if it misses the frustum near a corner.
        const float y = plane.y > 0.0f ? box.mMinimum.y : box.mMaximum.y;
        const float z = plane.z > 0.0f ? box.mMinimum.z : box.mMaximum.z;
        if (plane.x * x + plane.y * y + plane.z * z + plane.w > 0.0f)
            return true;
    }
    return false;
}

BoundsRegistry::BoundsRegistry()
    : mpEntries(new Entry[kCapacity]), mFreeHead(0), mpFirst(nullptr), mpLast(nullptr), mListed(0)
{
    // The ring starts full and in order, so the first add returns index 0.
    for (uint32_t i = 0; i < kCapacity; ++i) {
        mpEntries[i] = {};
        mFree[i] = uint16_t(i);
    }
}

BoundsRegistry::~BoundsRegistry()
{
    mpFirst = nullptr;
    mpLast = nullptr;
    mListed = 0;
    delete[] mpEntries;
}

void BoundsRegistry::reportUnlisted(const char* operation, uint16_t index)
{
    KIV_LOG(Kiv::Base::kLogError, "Bounds: %s of entry %u, which is not listed", operation, index);
}

void BoundsRegistry::update(uint16_t index, const BoundsBox* bounds, const uint16_t* flags)
{
    if (!isListed(index)) {
        reportUnlisted("update", index);
        return;
    }
    if (bounds)
        mpEntries[index].mBounds = *bounds;
    if (flags)
        mpEntries[index].mFlags = *flags;
}

uint32_t BoundsRegistry::queryFrustum(uint16_t* out, uint32_t maximum, uint16_t anyMask, const FrustumPlanes& view,
                                      uint16_t allMask) const
{
    if (mListed == 0 || maximum == 0 || !out)
        return 0;
    uint32_t written = 0;
    for (const Entry* entry = mpFirst; entry && written < maximum; entry = entry->mpNext) {
        // The cheap flag test runs first and spares rejected entries the plane tests.
        if (passesFlags(entry->mFlags, anyMask, allMask) && !isBoxOutside(entry->mBounds, view))
            out[written++] = entry->mId;
    }
    return written;
}

uint32_t BoundsRegistry::queryFlags(uint16_t* out, uint32_t maximum, uint16_t anyMask, uint16_t allMask) const
{
    if (mListed == 0 || maximum == 0 || !out)
        return 0;
    uint32_t written = 0;
    for (const Entry* entry = mpFirst; entry && written < maximum; entry = entry->mpNext) {
        if (passesFlags(entry->mFlags, anyMask, allMask))
            out[written++] = entry->mId;
    }
    return written;
}

uint32_t BoundsRegistry::count() const { return mListed; }

bool BoundsRegistry::isFull() const { return mListed == kCapacity; }

} // namespace Kiv::Gameplay
