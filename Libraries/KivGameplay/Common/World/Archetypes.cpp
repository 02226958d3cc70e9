/*
 * Turns spawn records into components. Four factories, registered with the current archetype
 * registry, each spawn a root component, fill it from the record and return it, or null on
 * failure. The standard actor goes back through the registry for its bare actor and then adds
 * children to the result. A shot collects its binding, charge value and launch inputs before its
 * launch call. The registry must exist before registration.
 */
#include "KivGameplay/Common/World/Archetypes.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/AttributeSet.h"
#include "KivRTTI/Schema/Engine/EngineTypes.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Kiv::Gameplay {

namespace {

// Actor definitions live in definition pool 0.
constexpr int32_t kActorDefinitionPool = 0;

} // namespace

// The pool hands back an untyped record and reports its type separately, so the cast at the end
// rests on the type check. Types are compared by descriptor address. Missing pools end in the same
// warning and null as an unknown id.
const ActorDefinition* findActorDefinition(uint32_t definitionId)
{
    const DefinitionPools* pools = getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* record = pools ? pools->find(kActorDefinitionPool, definitionId, &type) : nullptr;
    if (!record) {
        KIV_LOG(Kiv::Base::kLogWarning, "Archetypes: no actor definition 0x%08x", definitionId);
        return nullptr;
    }
    if (type != &Kiv::RTTI::Engine::gSimpleActor.value) {
        KIV_LOG(Kiv::Base::kLogWarning, "Archetypes: definition 0x%08x is not an actor definition", definitionId);
        return nullptr;
    }
    return static_cast<const ActorDefinition*>(record);
}

namespace {

// The cast is unchecked and relies on T::sTypeIndex being T's own index. Callers that use the
// child test it for null first.
template <class T>
T* addChild(Component* parent)
{
    return static_cast<T*>(createComponent(parent, T::sTypeIndex));
}

} // namespace

ShotSpawnParams::ShotSpawnParams()
{
    // Clearing must come first, since it would wipe the defaults written below. It also covers the
    // union, so the target starts as zero under either reading.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    mPresentationWords[0] = 0xff000000u;
    mPresentationWords[1] = 0xffffffffu;
    mPresentationWords[2] = 0xff000000u;
    const float values[8] = {1.0f, 0.0f, 0.0f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f};
    std::memcpy(mPresentationValues, values, sizeof(values));
}

void registerBuiltinArchetypes()
{
    ArchetypeRegistry* registry = getArchetypeRegistry();
    if (!registry) {
        KIV_LOG(Kiv::Base::kLogError, "Archetypes: no archetype registry; start the world first");
        return;
    }
    registry->registerFactory(BareActorArchetype, &createBareActor);
    registry->registerFactory(StandardActorArchetype, &createStandardActor);
    registry->registerFactory(LevelArchetype, &createLevel);
    registry->registerFactory(ShotArchetype, &createShot);
}

Component* createBareActor(const uint32_t* /*archetypeId*/, const void* record)
{
    const auto* params = static_cast<const ActorSpawnParams*>(record);
    if (!params)
        return nullptr;
    // The actor is made before its definition is looked up, so a full pool returns null without a
    // definition warning.
    auto* actor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
    if (!actor)
        return nullptr;
    const ActorDefinition* definition = findActorDefinition(params->mDefinitionId);
    if (!definition) {
        // The actor already exists here; returning null without freeing it would leave an
        // uninitialised actor that no caller knows of.
        freeComponentNow(actor);
        return nullptr;
    }
    actor->init(params->mDefinitionId, params->mPosition, params->mFacing, definition->mRadius, 1.0f);
    return actor;
}

// One standard spawn runs the registry twice: the inner spawn finishes the bare actor with its own
// decorators and notifications, then the outer one continues with the standard id. Listeners to
// the inner notifications therefore see an actor without the children added below.
Component* createStandardActor(const uint32_t* /*archetypeId*/, const void* record)
{
    ArchetypeRegistry* registry = getArchetypeRegistry();
    const auto* params = static_cast<const ActorSpawnParams*>(record);
    if (!registry || !params)
        return nullptr;
    // The parent is null because the outer spawn does the attaching. A decorator may have answered
    // a replacement object, so the result is converted with componentAs and tested.
    auto* actor = componentAs<CActor>(registry->spawn(BareActorArchetype, record, nullptr));
    if (!actor)
        return nullptr;
    const ActorDefinition* definition = findActorDefinition(params->mDefinitionId);
    if (!definition)
        return actor;

    // Each child stands alone: one that cannot be created is skipped, and the actor is still
    // returned with the others.
    if (auto* abilities = addChild<CAbilitySet>(actor))
        abilities->initFromDefinition(&definition->mAbilitySet);
    addChild<CAttributeSet>(actor);
    addChild<CBuffSet>(actor);
    if (auto* locators = addChild<CLocatorSet>(actor)) {
        if (definition->mppLocators) {
            // The locator array has no count; a null pointer ends it.
            for (const LocatorDefinition* const* locator = definition->mppLocators; *locator; ++locator)
                locators->addLocator(*locator, true);
        }
    }
    if (auto* agent = addChild<CNavAgent>(actor))
        agent->init(&definition->mNavAgent, nullptr);
    return actor;
}

// A null record is accepted and gives level id 0. The id is copied bytewise, so the record needs
// no particular alignment.
Component* createLevel(const uint32_t* /*archetypeId*/, const void* record)
{
    auto* level = static_cast<CLevel*>(spawnComponent(CLevel::sTypeIndex, nullptr));
    if (!level)
        return nullptr;
    uint32_t levelId = 0;
    if (record)
        std::memcpy(&levelId, record, sizeof(levelId));
    level->setLevelId(levelId);
    return level;
}

// Example: fixed value -1, base 10, added 2 and factor 1.5 give 18; with no attribute, no rounding
// and offset 0.5 that leaves 17.5, and the result is 17.
int32_t computeAbilityValue(const AbilityValueRecord& record)
{
    float x;
    // Zero is a genuine fixed value; a negative one selects the computed value.
    if (record.mFixedValue >= 0.0f) {
        x = record.mFixedValue;
    } else {
        const float base = record.mpDefinition ? record.mpDefinition->mBaseValue : 0.0f;
        x = (base + record.mAddedValue) * record.mFactor;
    }
    // The attribute replaces whatever was worked out above, the fixed value included. An attribute
    // the set lacks reads as 0, not as the earlier value.
    if (record.mpAttributeSet && record.mAttributeIndex != 255)
        x = record.mpAttributeSet->getValue(record.mAttributeIndex);
    // Without a definition the mode is 0 and x keeps its fraction.
    switch (record.mpDefinition ? record.mpDefinition->mRoundingMode : 0) {
    case 1:
        x = std::ceil(x);
        break;
    case 2:
        x = std::floor(x);
        break;
    case 3:
        x = std::round(x);
        break;
    default:
        break;
    }
    // The offset comes off after rounding, so it can bring a fraction back: 2.3 rounded up is 3,
    // less 0.5 is 2.5, truncated to 2.
    const float value = std::trunc(x - record.mOffset);
    // Converting NaN or an out-of-range float to int32_t is undefined, so both are caught before
    // the cast. The negated comparison is also true for NaN, which a plain <= would let through.
    if (!(value > -2147483648.0f))
        return value < 0.0f ? std::numeric_limits<int32_t>::min() : 0; // NaN gives 0
    // The bound is 2^31 because a float cannot hold 2147483647; the next float below is
    // 2147483520, which still fits.
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

Component* createShot(const uint32_t* /*archetypeId*/, const void* record)
{
    const auto* params = static_cast<const ShotSpawnParams*>(record);
    if (!params)
        return nullptr;
    auto* shot = static_cast<CShot*>(spawnComponent(CShot::sTypeIndex, nullptr));
    if (!shot)
        return nullptr;
    // A negative slot must not reach the cast, which would turn it into a huge index.
    if (params->mWorldId != 0 && shot->worldSlot() >= 0)
        setWorldId(getGameplayWorld(), static_cast<uint32_t>(shot->worldSlot()), params->mWorldId);
    shot->bindDefinition(params->mDesignKey != 0 ? params->mDesignKey : params->mShotDefinitionId);
    shot->setSourceAbilityId(params->mAbilityId);
    shot->mSpawnTag = params->mSpawnTag;

    // The charge value is written only when the owner has an ability set, the ability is in it and
    // that ability has a value record; otherwise the shot keeps the value it was spawned with.
    if (CAbilitySet* abilities = findChild<CAbilitySet>(params->mpOwner)) {
        const CAbility* ability = abilities->findChildAbility(params->mAbilityId);
        if (ability && ability->mpValueRecord)
            shot->mSourceCharges = computeAbilityValue(*ability->mpValueRecord);
    }

    const uint32_t definitionId = params->mShotDefinitionId;
    const uint32_t kind = params->mMotionKind;
    // Such a shot is still returned, already bound and tagged, but without the speed and flight
    // time set below.
    if (kind != CShot::kToLocation && kind != CShot::kInDirection && kind != CShot::kAtActor)
        return shot; // an unknown motion is left unlaunched
    // The launch runs the shot's definition builder, which reads these.
    shot->mLaunchSpeed = params->mLaunchSpeed;
    shot->mFlightTime = params->mFlightTime;
    if (params->mMotionKind == CShot::kAtActor)
        shot->mLaunchAngle = params->mLaunchAngle;
    // mTarget and mpTargetActor share storage, so the motion kind decides which may be read; the
    // wrong one would take a pointer's bytes for coordinates.
    switch (params->mMotionKind) {
    case CShot::kToLocation:
        shot->launchToLocation(definitionId, params->mpOwner, params->mpLauncher, params->mStart, params->mTarget,
                               params->mpPayload);
        break;
    case CShot::kInDirection:
        shot->launchInDirection(definitionId, params->mpOwner, params->mpLauncher, params->mStart, params->mTarget,
                                params->mpPayload);
        break;
    case CShot::kAtActor:
        shot->launchAtActor(definitionId, params->mpOwner, params->mpLauncher, params->mStart, params->mpTargetActor,
                            params->mpPayload);
        break;
    }
    return shot;
}

} // namespace Kiv::Gameplay
