/*
 * Holds the camera state that abilities and buffs write: a bounded stack of entries, the last
 * shake with a running count, and an override child made on demand. Callers reach the camera
 * through the local player's actor, keep the id that push answers and hand it to withdraw later.
 */
#include "KivGameplay/Client/Presentation/CGameCamera.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Client/Presentation/CCameraOverride.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

namespace Kiv::Gameplay {

uint32_t CGameCamera::sTypeIndex = kNoTypeIndex;

uint32_t CGameCamera::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CGameCamera>(registry, "CCamera", kDefaultCapacity);
    registry.setHandler(4, &CGameCamera::update, false);
    return index;
}

void CGameCamera::update(Component*) {}

CGameCamera* CGameCamera::ofLocalPlayer(uint32_t slot)
{
    CActor* actor = ActorHelpers::getLocalPlayerActor(slot);
    return actor ? findChild<CGameCamera>(actor) : nullptr;
}

CCameraOverride* CGameCamera::override()
{
    if (CCameraOverride* existing = findChild<CCameraOverride>(this))
        return existing;
    return static_cast<CCameraOverride*>(createComponent(this, CCameraOverride::sTypeIndex));
}

uint32_t CGameCamera::push(const CameraEntry& entry)
{
    // A full stack is left unchanged, and the caller gets 0, which is never given out as an id.
    if (mEntryCount >= kMaxEntries)
        return 0;
    CameraEntry& stored = mEntries[mEntryCount++];
    stored = entry;
    // Replaces whatever id the caller's entry carried. When the counter wraps to 0 it moves on to
    // 1, keeping 0 free to mean failure.
    stored.mId = mNextId++;
    if (mNextId == 0)
        mNextId = 1;
    return stored.mId;
}

bool CGameCamera::withdraw(uint32_t id)
{
    for (uint32_t i = 0; i < mEntryCount; ++i) {
        if (mEntries[i].mId != id)
            continue;
        // Closes the gap without reordering: withdrawing 2 from 1, 2, 3 leaves 1, 3, and 3 is
        // still on top.
        for (uint32_t j = i + 1; j < mEntryCount; ++j)
            mEntries[j - 1] = mEntries[j];
        --mEntryCount;
        return true;
    }
    return false;
}

void CGameCamera::shake(const CameraShake& shake)
{
    mLastShake = shake;
    ++mShakeCount;
}

} // namespace Kiv::Gameplay
