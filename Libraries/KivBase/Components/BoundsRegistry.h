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

class BoundsRegistry {
public:
    static constexpr uint32_t kCapacity = 10240;
    static constexpr uint16_t kNone = 0xffff;

    BoundsRegistry();
    virtual ~BoundsRegistry();
    BoundsRegistry(const BoundsRegistry&) = delete;
    BoundsRegistry& operator=(const BoundsRegistry&) = delete;

    // The entry index, or kNone when the registry is full.
    virtual uint16_t add(const BoundsBox& bounds, uint16_t flags, uint16_t id);
    // Unlisted or unknown indexes are refused with an Error line.
    virtual void remove(uint16_t index);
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

    // Entries taken from the free queue (equal to count while every taken
    // entry is listed).
    uint32_t takenCount() const { return mTaken; }

private:
    struct Entry {
        BoundsBox mBounds;
        uint16_t mFlags;
        uint16_t mId;
        Entry* mpNext;
        Entry* mpPrevious;
        uint16_t mNextFree; // while free
        bool mbListed;
    };

    bool isListed(uint16_t index) const;

    Entry* mpEntries; // kCapacity
    uint16_t mFreeHead;
    uint16_t mFreeTail;
    uint32_t mTaken;
    Entry* mpFirst;
    Entry* mpLast;
    uint32_t mListed;
};

// Whether the box lies entirely on the outer side of one of the planes.
bool isBoxOutside(const BoundsBox& box, const FrustumPlanes& view);

} // namespace Kiv::Gameplay
