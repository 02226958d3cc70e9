/*
 * Turns untyped parameter records into timeline elements. A factory with parameters copies the
 * caller's record, or a default one for null, and passes on what its element needs; the others
 * ignore the argument. makeElement then constructs the element in the arena's memory, which is why
 * Timeline::clear calls the destructor and does not delete.
 */
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"

#include "KivGameplay/Common/Abilities/AbilityControlElements.h"
#include "KivGameplay/Common/Abilities/FacingElement.h"
#include "KivGameplay/Common/Abilities/TeleportElement.h"
#include "KivGameplay/Common/Abilities/WaitElements.h"
#include "KivGameplay/Common/Session/ScratchArena.h"

#include <new>
#include <utility>

namespace Kiv::Gameplay {

namespace {

// Answers null before any construction when the arena gives no memory. Timeline::append ignores
// null, so the result can be passed to it untested.
template <class Element, class... Args>
TimelineElement* makeElement(Args&&... args)
{
    void* memory = ScratchArena::allocate(ScratchArena::current(), sizeof(Element), alignof(Element));
    if (!memory)
        return nullptr;
    return new (memory) Element(std::forward<Args>(args)...);
}

// The record the caller passed, or the defaults.
template <class Record>
Record recordOf(const void* params)
{
    // The cast is unchecked: params must point to the very Record type the calling factory names.
    // The result is a copy.
    return params ? *static_cast<const Record*>(params) : Record();
}

} // namespace

TimelineElement* createTimeElement(const void* params) { return makeElement<AB_Time>(recordOf<ValueSource>(params)); }

TimelineElement* createCallbackElement(const void* params)
{
    // Null params give a null function, which AB_Callback::update skips.
    return makeElement<AB_Callback>(recordOf<TimelineCallbackParams>(params).mpfnCallback);
}

TimelineElement* createEstimateStopElement(const void*) { return makeElement<AB_EstimateStop>(); }

TimelineElement* createDelayUntilElement(const void* params)
{
    // With null params there is neither a predicate nor a wait for movement, so the element is
    // finished at its first check.
    const DelayUntilParams record = recordOf<DelayUntilParams>(params);
    return makeElement<AB_DelayUntil>(record.mbWaitForMovement != 0, record.mpfnPredicate, record.mTimeLimit);
}

TimelineElement* createTrackOwnerElement(const void*) { return makeElement<AB_TrackOwner>(); }

TimelineElement* createTrackTargetElement(const void*) { return makeElement<AB_TrackTarget>(); }

TimelineElement* createLockMovementElement(const void* params)
{
    // Null params pass true for both flags; a nonzero byte counts as set.
    const LockMovementElementParams record = recordOf<LockMovementElementParams>(params);
    return makeElement<AB_LockMovement>(record.mbLock != 0, record.mbMovementOnly != 0);
}

TimelineElement* createLockAbilitiesElement(const void* params)
{
    return makeElement<AB_LockAbilities>(recordOf<LockAbilitiesElementParams>(params).mbLock != 0);
}

TimelineElement* createCancelAbilitiesElement(const void*) { return makeElement<AB_CancelAbilities>(); }

TimelineElement* createSetFacingDirectionElement(const void* params)
{
    return makeElement<AB_SetFacingDirection>(recordOf<FacingParams>(params));
}

TimelineElement* createMarkFinishedElement(const void*) { return makeElement<AB_MarkFinished>(); }

TimelineElement* createNotifyFinishedElement(const void*) { return makeElement<AB_NotifyFinished>(); }

TimelineElement* createTeleportElement(const void* params)
{
    return makeElement<AB_Teleport>(recordOf<TeleportParams>(params));
}

} // namespace Kiv::Gameplay
