#pragma once
// The game camera of a local player, as far as content drives it: the
// camera override an ability fills, and a stack of entries (zoom and
// override) that buffs push while they run and withdraw when they stop. The
// entry on top wins.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

struct CameraEntry {
    enum Kind : uint8_t { kZoom, kOverride };
    uint32_t mId = 0; // what withdraws it
    Kind mKind = kZoom;
    float mDistance = 0.0f;
    uint8_t mbDistanceGiven = 0;
    uint8_t mModes[4] = {};
    Kiv::Math::Vector3 mOffset{0.0f, 0.0f, 0.0f};
    WeakHandle mFocus;
};

// The last shake asked of the camera: its kind and the four values as given.
struct CameraShake {
    uint32_t mKind = 0;
    float mValues[4] = {};
};

class CCameraOverride;
class ComponentRegistry;

// Registered as "CCamera".
class CGameCamera : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 4;

    // Registers the type and its handlers; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
    // Phase 4; nothing yet.
    static void update(Component* component);
    static constexpr uint32_t kMaxEntries = 16;

    // The camera of the local player slot's actor: the first CGameCamera
    // under it; null without one.
    static CGameCamera* ofLocalPlayer(uint32_t slot);

    // A new id; 0 (nothing pushed) when the stack is full.
    uint32_t push(const CameraEntry& entry);
    // Withdraws the entry wherever it stands; false when it is not there.
    bool withdraw(uint32_t id);
    const CameraEntry* top() const { return mEntryCount ? &mEntries[mEntryCount - 1] : nullptr; }

    // Takes the shake as given and counts it.
    void shake(const CameraShake& shake);

    // The override under the camera that the camera blocks fill, made when
    // there is none yet; null when the override pool is full.
    CCameraOverride* override();

    CameraShake mLastShake;
    uint32_t mShakeCount = 0;
    uint32_t mOverrideWrites = 0;
    CameraEntry mEntries[kMaxEntries];
    uint32_t mEntryCount = 0;
    uint32_t mNextId = 1;
};

} // namespace Kiv::Gameplay
