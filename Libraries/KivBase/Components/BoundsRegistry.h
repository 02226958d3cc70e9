#pragma once
// The world's registry of axis-aligned boxes for everything that may have to
// be drawn or found by area: up to 10,240 entries, each with a 16-bit flag
// word and the caller's 16-bit id, listed in insertion order. Queries answer
// the ids of the listed boxes that pass a flag test and, for queryFrustum,
// are not outside a view frustum. Frame thread only; no allocation after
// creation.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

struct BoundsBox {
    Kiv::Math::Vector3 mMinimum;
    Kiv::Math::Vector3 mMaximum;
};

// Six planes {normal x, y, z, offset w}. A point p is outside a plane when
// normal . p + offset > 0.
struct FrustumPlanes {
    Kiv::Math::Vector4 mPlanes[6];
};

class BoundsRegistry final {
public:
    static constexpr uint32_t kCapacity = 10240;
    static constexpr uint16_t kNone = 0xffff;

    BoundsRegistry();
    virtual ~BoundsRegistry();
    BoundsRegistry(const BoundsRegistry&) = delete;
    BoundsRegistry& operator=(const BoundsRegistry&) = delete;

    // The entry index, or kNone when the registry is full.
    inline virtual uint16_t add(const BoundsBox& bounds, uint16_t flags, uint16_t id);
    // Unlisted or unknown indexes are refused with an Error line.
    inline virtual void remove(uint16_t index);
    // Overwrites the bounds and/or the flags of a listed entry.
    virtual void update(uint16_t index, const BoundsBox* bounds, const uint16_t* flags);
    // The ids of the listed entries that pass the flag test and are not
    // outside the frustum, in insertion order, at most `maximum`.
    virtual uint32_t queryFrustum(uint16_t* out, uint32_t maximum, uint16_t anyMask, const FrustumPlanes& view,
                                  uint16_t allMask) const;
    // The same with the flag test alone.
    virtual uint32_t queryFlags(uint16_t* out, uint32_t maximum, uint16_t anyMask, uint16_t allMask) const;
    // Listed entries.
    virtual uint32_t count() const;
    virtual bool isFull() const;

    // Entries taken from the free queue: every taken entry is listed.
    uint32_t takenCount() const { return mListed; }

private:
    struct Entry {
        BoundsBox mBounds;
        uint16_t mFlags;
        uint16_t mId;
        Entry* mpNext;     // listed entries: the next newer one
        Entry* mpPrevious; // the next older one
        bool mbListed;
    };

    bool isListed(uint16_t index) const { return index < kCapacity && mpEntries[index].mbListed; }
    // The Error line of a remove or update of an entry that is not listed.
    static void reportUnlisted(const char* operation, uint16_t index);

    Entry* mpEntries; // kCapacity
    uint32_t mFreeHead; // where the free queue starts in mFree
    Entry* mpFirst;     // oldest listed
    Entry* mpLast;      // newest listed
    uint32_t mListed;
    // The free queue: a ring of entry indexes, taken at the head and given
    // back at the tail, so a freed entry waits behind every other free one.
    // It holds kCapacity - mListed indexes.
    uint16_t mFree[kCapacity];
};

// Whether the box lies entirely on the outer side of one of the planes.
bool isBoxOutside(const BoundsBox& box, const FrustumPlanes& view);

// Adding and removing are inline: components register and drop their boxes
// often, and each is a handful of stores.
inline uint16_t BoundsRegistry::add(const BoundsBox& bounds, uint16_t flags, uint16_t id)
{
    if (mListed == kCapacity)
        return kNone;
    const uint16_t index = mFree[mFreeHead];
    mFreeHead = mFreeHead + 1 == kCapacity ? 0 : mFreeHead + 1;
    Entry& entry = mpEntries[index];
    entry.mBounds = bounds;
    entry.mFlags = flags;
    entry.mId = id;
    entry.mbListed = true;
    entry.mpNext = nullptr;
    entry.mpPrevious = mpLast;
    if (mpLast)
        mpLast->mpNext = &entry;
    else
        mpFirst = &entry;
    mpLast = &entry;
    ++mListed;
    return index;
}

inline void BoundsRegistry::remove(uint16_t index)
{
    if (!isListed(index)) {
        reportUnlisted("remove", index);
        return;
    }
    Entry& entry = mpEntries[index];
    Entry* previous = entry.mpPrevious;
    Entry* next = entry.mpNext;
    if (previous)
        previous->mpNext = next;
    else
        mpFirst = next;
    if (next)
        next->mpPrevious = previous;
    else
        mpLast = previous;
    entry.mbListed = false;
    // Back at the tail of the free queue: reused after every other free entry.
    uint32_t tail = mFreeHead + (kCapacity - mListed);
    if (tail >= kCapacity)
        tail -= kCapacity;
    mFree[tail] = index;
    --mListed;
}

} // namespace Kiv::Gameplay
