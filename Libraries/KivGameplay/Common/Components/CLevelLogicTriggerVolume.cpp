/*
 * Joins a trigger volume to a level logic, so that bodies entering, staying in or leaving an area
 * fire events in a script. Both init paths create the two children, shape the volume, wire the
 * callbacks and start the logic last; one takes its shape from a level record, the other is a
 * circle around an actor. Each crossing goes through a static callback to fireFor, which fills the
 * event's actors and fires into the logic.
 */
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/CTriggerVolume.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cfloat>

namespace Kiv::Gameplay {

using Kiv::Math::Vector2;

uint32_t CLevelLogicTriggerVolume::sTypeIndex = kNoTypeIndex;

// The keys must match the hashes of these names; changing only one side stops the build.
static_assert(Kiv::Base::hashFnv1a("onTriggerVolumeEnter") == CLevelLogicTriggerVolume::kOnTriggerVolumeEnter);
static_assert(Kiv::Base::hashFnv1a("onTriggerVolumeOverlap") == CLevelLogicTriggerVolume::kOnTriggerVolumeOverlap);
static_assert(Kiv::Base::hashFnv1a("onTriggerVolumeExit") == CLevelLogicTriggerVolume::kOnTriggerVolumeExit);

namespace {

// The default filter: an object passes when none of the refused bits is set in its world flags.
bool acceptUnflagged(Component* object) { return (getWorldFlags(object) & CLevelLogicTriggerVolume::kRefusedFlag) == 0; }

} // namespace

// Walks an array of pointers that ends with a null entry; a null array gives 0. The result counts
// the whole list, while at most maximum points are written: five points with a maximum of 4 write
// four and return 5.
uint32_t copyRecordPoints(const TriggerVolumeRecord& record, Vector2* out, uint32_t maximum)
{
    uint32_t count = 0;
    for (const Vector2* const* entry = record.mppPoints; entry && *entry; ++entry, ++count) {
        if (count < maximum)
            out[count] = **entry;
    }
    return count;
}

CLevelLogicTriggerVolume::CLevelLogicTriggerVolume() : mpfnAccept(&acceptUnflagged) {}

bool CLevelLogicTriggerVolume::createChildren()
{
    mpLevelLogic = static_cast<CLevelLogic*>(createComponent(this, CLevelLogic::sTypeIndex));
    mpVolume = static_cast<CTriggerVolume*>(createComponent(this, CTriggerVolume::sTypeIndex));
    return mpLevelLogic && mpVolume;
}

// Needs mpVolume, so both init paths return early when createChildren fails.
void CLevelLogicTriggerVolume::wireCallbacks()
{
    TriggerVolumeShape& shape = mpVolume->mShape;
    shape.setOnEnter(&onEnter, this);
    shape.setOnExit(&onExit, this);
    shape.setOnInside(&onInside, this);
    shape.setFilter(&filter, this);
}

void CLevelLogicTriggerVolume::initFromLevelData(const TriggerVolumeRecord& record)
{
    if (!createChildren())
        return;
    Vector2 points[TriggerVolumeShape::kMaxPoints];
    const uint32_t count = copyRecordPoints(record, points, TriggerVolumeShape::kMaxPoints);
    if (count > 0)
        mpVolume->setPolygon(CTriggerVolume::kFlagTracked, points, count, -FLT_MAX, FLT_MAX);
    else
        mpVolume->setCircle(CTriggerVolume::kFlagTracked, record.mCentre, record.mRadius, -FLT_MAX, FLT_MAX);
    wireCallbacks();
    // A level record brings no actor, so a child actor is created to serve as the logic's
    // delegate.
    auto* delegate = static_cast<CActor*>(createComponent(this, CActor::sTypeIndex));
    // start fires onApply before it returns, so the volume is shaped and wired by then.
    mpLevelLogic->start(delegate, Kiv::Base::hashFnv1a(record.mpName ? record.mpName : ""));
}

void CLevelLogicTriggerVolume::initForActor(const char* logicName, CActor* actor, float radius)
{
    if (!createChildren())
        return;
    mpVolume->mOwner.set(actor);
    const Kiv::Math::Vector3 position = actor ? actor->getPosition() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f};
    mpVolume->setCircle(CTriggerVolume::kFlagTracked, {position.x, position.z}, radius, -FLT_MAX, FLT_MAX);
    wireCallbacks();
    mpLevelLogic->start(actor, Kiv::Base::hashFnv1a(logicName ? logicName : ""));
}

void CLevelLogicTriggerVolume::fireFor(uint32_t event, WeakHandle* body)
{
    if (!mpLevelLogic)
        return;
    // A body that is not an actor leaves actors A and C empty; the event fires all the same.
    CActor* actor = body ? componentAs<CActor>(body->resolve()) : nullptr;
    LevelEventArgs args;
    args.mActorA.set(actor);
    // The search begins at the parent, so actor B is not taken from the logic's delegate.
    args.mActorB.set(findActor(parent()));
    args.mActorC.set(actor ? CTeam::findByTeam(actor->getTeam()) : nullptr);
    mpLevelLogic->fire(event, &args);
}

void CLevelLogicTriggerVolume::onEnter(TriggerVolumeShape*, WeakHandle* body, void* user)
{
    static_cast<CLevelLogicTriggerVolume*>(user)->fireFor(kOnTriggerVolumeEnter, body);
}

void CLevelLogicTriggerVolume::onInside(TriggerVolumeShape*, WeakHandle* body, void* user)
{
    static_cast<CLevelLogicTriggerVolume*>(user)->fireFor(kOnTriggerVolumeOverlap, body);
}

void CLevelLogicTriggerVolume::onExit(TriggerVolumeShape*, WeakHandle* body, void* user)
{
    // A body that is already gone causes no exit event, so a script cannot count on one exit for
    // each enter.
    if (!body || !body->resolve())
        return;
    static_cast<CLevelLogicTriggerVolume*>(user)->fireFor(kOnTriggerVolumeExit, body);
}

bool CLevelLogicTriggerVolume::filter(TriggerVolumeShape*, WeakHandle* body, void* user)
{
    auto* self = static_cast<CLevelLogicTriggerVolume*>(user);
    // A null predicate lets everything in. With one set, the body must still resolve to an object
    // and that object must pass.
    if (!self->mpfnAccept)
        return true;
    Component* object = body ? body->resolve() : nullptr;
    return object && self->mpfnAccept(object);
}

} // namespace Kiv::Gameplay
