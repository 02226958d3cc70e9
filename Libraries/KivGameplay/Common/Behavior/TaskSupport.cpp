/*
 * Supplies the leaf tasks with shared lookups on behavior memory and on an actor's child
 * components. Memory entries are untyped bytes, so handles and points go in and out by memcpy, and
 * a key written as a point must not be recalled as an actor. The point and health lookups return
 * false and leave their output untouched when they find nothing.
 */
#include "KivGameplay/Common/Behavior/TaskSupport.h"

#include "KivBase/Components/WeakHandle.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstring>
#include <type_traits>

namespace Kiv::Gameplay::TaskSupport {

// Entries are copied as raw bytes, so a handle must fit a value slot and be trivially copyable.
static_assert(sizeof(WeakHandle) <= BehaviorMemory::kValueSize && std::is_trivially_copyable_v<WeakHandle>);
static_assert(sizeof(Kiv::Math::Vector3) <= BehaviorMemory::kValueSize);

CActor* recallActor(BehaviorMemory& memory, uint32_t key, bool* outFound)
{
    void* value = memory.find(key, false);
    if (outFound)
        *outFound = value != nullptr;
    if (!value)
        return nullptr;
    WeakHandle handle;
    std::memcpy(static_cast<void*>(&handle), value, sizeof(handle));
    const bool wasSet = handle.target() != nullptr;
    CActor* actor = componentAs<CActor>(handle.resolve());
    // Clears the entry only if the handle had a target, so an entry that never held one is not
    // rewritten. outFound stays true either way, because the entry itself remains.
    if (!actor && wasSet) {
        handle.reset();
        std::memcpy(value, static_cast<const void*>(&handle), sizeof(handle));
    }
    return actor;
}

bool rememberHandle(BehaviorMemory& memory, uint32_t key, const WeakHandle& handle)
{
    void* value = memory.find(key, true);
    if (!value)
        return false;
    // Zeroes the whole slot first, so no bytes of a longer earlier value remain behind the handle.
    std::memset(value, 0, BehaviorMemory::kValueSize);
    std::memcpy(value, static_cast<const void*>(&handle), sizeof(handle));
    return true;
}

bool recallPoint(BehaviorMemory& memory, uint32_t key, Kiv::Math::Vector3* out)
{
    const void* value = memory.find(key, false);
    if (!value)
        return false;
    std::memcpy(out, value, sizeof(*out));
    return true;
}

bool rememberPoint(BehaviorMemory& memory, uint32_t key, const Kiv::Math::Vector3& point)
{
    void* value = memory.find(key, true);
    if (!value)
        return false;
    std::memcpy(value, &point, sizeof(point));
    return true;
}

Sight sightOf(CActor* candidate, CActor* observer)
{
    // The candidate is checked first, so one without CVisibility is Unverified even if the
    // observer lacks it too.
    const CVisibility* visibility = findChild<CVisibility>(candidate);
    if (!visibility)
        return Sight::Unverified;
    const CVisibility* own = findChild<CVisibility>(observer);
    if (!own)
        return Sight::Visible;
    return visibility->isVisibleToGroup(own->mGroupIndex) ? Sight::Visible : Sight::NotVisible;
}

bool healthFraction(CActor* actor, float* out)
{
    const CAttributeSet* attributes = findChild<CAttributeSet>(actor);
    if (!attributes)
        return false;
    // A maximum of 0 or less (an actor not yet set up) reads as no health
    // at all, never as NaN.
    const float maximum = attributes->mAttributes.getValue(1);
    *out = maximum > 0.0f ? attributes->mAttributes.getValue(0) / maximum : 0.0f;
    return true;
}

bool hasBuff(CActor* actor, uint32_t buffId)
{
    const CBuffSet* buffs = findChild<CBuffSet>(actor);
    return buffs && buffs->hasBuff(buffId);
}

} // namespace Kiv::Gameplay::TaskSupport
