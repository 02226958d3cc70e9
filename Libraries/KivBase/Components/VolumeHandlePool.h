#pragma once
// The world's 10,240 volume handles: each ties a user pointer (a client-side
// object) to a box in the world's bounds registry. Free handles form a queue,
// so a removed handle is reused only after every other free one.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class BoundsRegistry;
struct FrustumPlanes;

// A box as centre and half extents.
struct VolumeBox {
    Kiv::Math::Vector3 mCentre;
    Kiv::Math::Vector3 mHalfExtents;
};

class VolumeHandlePool {
public:
    static constexpr uint32_t kCapacity = 10240;
    static constexpr uint16_t kNone = 0xffff;

    explicit VolumeHandlePool(BoundsRegistry* volumes);
    ~VolumeHandlePool();
    VolumeHandlePool(const VolumeHandlePool&) = delete;
    VolumeHandlePool& operator=(const VolumeHandlePool&) = delete;

    // Registers the box with the mask and answers its handle; kNone, with
    // nothing changed, when every handle is taken (or the registry is full).
    uint16_t insert(const VolumeBox& box, uint16_t mask, void* user);
    // Takes the volume out of the registry; the handle joins the tail of the
    // free queue. Handles not in use are refused with an Error line.
    void remove(uint16_t handle);
    // Passes the new box and/or mask to the registry.
    void update(uint16_t handle, const VolumeBox* box, const uint16_t* mask);
    // The user pointers of the first min(found, maximum) volumes that pass
    // the masks (and are not outside the planes), in registration order.
    uint32_t queryShape(void** out, uint32_t maximum, uint16_t anyMask, const FrustumPlanes& view, uint16_t allMask);
    uint32_t queryMasks(void** out, uint32_t maximum, uint16_t anyMask, uint16_t allMask);

    // Null for a handle not in use.
    void* userPointer(uint16_t handle) const;
    BoundsRegistry* volumes() const { return mpVolumes; }

private:
    struct Entry {
        uint16_t mLink; // next free handle while free, the volume id while used
        bool mbUsed;
        void* mpUser;
    };

    // As many results as the registry lists (the scratch holds kCapacity).
    uint32_t resultRoom() const;
    uint32_t mapResults(void** out, uint32_t maximum, uint32_t found) const;

    BoundsRegistry* mpVolumes;
    Entry* mpEntries;        // kCapacity
    uint16_t* mpResults;     // kCapacity, scratch for the queries
    uint16_t mHead;
    uint16_t mTail;
};

// Null before world set-up.
VolumeHandlePool* getVolumeHandlePool();
void setVolumeHandlePool(VolumeHandlePool* pool);

} // namespace Kiv::Gameplay
