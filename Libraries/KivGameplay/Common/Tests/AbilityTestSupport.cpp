/*
 * Builds a world around one actor and records the ability and charge messages sent in it. The
 * AbilityWorld constructor first runs actorWith, which prepares the pool cap, ability definitions
 * and timeline factories, and only then creates the scene, which registers components and message
 * handlers through registerAbilityWorld. The recorded messages and the cap live in file-level
 * variables because the callbacks take no context, so only one AbilityWorld may exist at a time.
 * The destructor clears this shared state for the next world.
 */
#include "AbilityTestSupport.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Abilities/AbilityControlElements.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilityCharge.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/TypedValue.h"
#include "KivGameplay/Common/World/ValueSource.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstdarg>

namespace Kiv::Testing {

using namespace Kiv::Gameplay;

uint32_t CAbilityProbe::sTypeIndex = kNoTypeIndex;

namespace {

std::vector<RecordedMessage> gMessages;
// Carries the cap from actorWith to registerAbilityWorld, which receives nothing but the registry;
// 0 keeps the default capacity.
uint32_t gChargeCapacity = 0;

// Only messages listed here are recorded, so a test that waits for another one needs its hash
// added.
const uint32_t kRecorded[] = {
    CAbility::kMsgAbilityPreActivate,      CAbility::kMsgAbilityActivate,
    CAbility::kMsgAbilityCancel,           CAbility::kMsgAbilityFinished,
    CAbility::kMsgAbilityChargeUnavailable, CAbility::kMsgAbilityChargeAvailable,
    CAbility::kMsgAbilityChargeChanged,    CAbility::kMsgAbilityMaxCharge,
    CAbility::kMsgAbilityZeroCharge,       CAbilityCharge::kMsgChargeUnavailable,
    CAbilityCharge::kMsgChargeDepleted,    CAbilityCharge::kMsgChargeAvailable,
    CAbilityCharge::kMsgChargeFull,        CAbilityCharge::kMsgChargeChanged,
    CAbilityCharge::kMsgChargeGained,      CAbility::kMsgAbilityChargeGained,
};

// Keeps the first message argument as a bare pointer. What it points to may be gone by the time a
// test looks at the record.
void record(Component* component, uint32_t hash, ...)
{
    va_list arguments;
    va_start(arguments, hash);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    gMessages.push_back({hash, component, argument});
}

void registerAbilityWorld(ComponentRegistry& registry)
{
    // Set before the gameplay components are registered, so the cap is in place when the
    // CAbilityCharge pool is set up.
    if (gChargeCapacity)
        registry.setCapacityOverride(Kiv::Base::hashFnv1a("CAbilityCharge"), gChargeCapacity);
    registerGameplayComponents(registry);
    registerComponentClass<CAbilityProbe>(registry, "CAbilityProbe", 8);
    for (uint32_t hash : kRecorded)
        registry.addMessageHandler(hash, &record);
}

void buildWait(CAbility* ability)
{
    ValueSource duration;
    duration.setValue(makeFloatValue(0.5f));
    ability->mTimeline.append(createTimelineElement(Kiv::Base::hashFnv1a("AB_Time"), &duration));
}

void buildInstant(CAbility* ability)
{
    ability->mTimeline.append(createTimelineElement(Kiv::Base::hashFnv1a("AB_MarkFinished"), nullptr));
}

// These links are constructed once at program start. Each world folds them in again through
// actorWith, since the destructor of the previous one cleared the definitions.
AbilityDefinitionLink gWait(kWaitAbility, &buildWait);
AbilityDefinitionLink gInstant(kInstantAbility, &buildInstant);

std::vector<TestActor> actorWith(const std::vector<TestAbility>& abilities, uint32_t chargeCapacity)
{
    gChargeCapacity = chargeCapacity;
    foldAbilityDefinitions();
    registerTimelineElement(Kiv::Base::hashFnv1a("AB_Time"), &createTimeElement);
    registerTimelineElement(Kiv::Base::hashFnv1a("AB_MarkFinished"), &createMarkFinishedElement);
    TestActor actor;
    actor.name = "AbilityTestsActor";
    actor.abilities = abilities;
    return {actor};
}

} // namespace

TestAbility abilityWithCharge(const std::string& name, float maxCharges, const std::string& chargeName)
{
    TestAbility ability(name, name + "Key");
    ability.maxCharges = maxCharges;
    ability.charge = chargeName;
    return ability;
}

AbilityWorld::AbilityWorld(const std::vector<TestAbility>& abilities, uint32_t chargeCapacity)
    : mScene(actorWith(abilities, chargeCapacity), &registerAbilityWorld)
{
    gMessages.clear();
    mpActor = mScene.spawnStandard("AbilityTestsActor");
    mpSet = mpActor ? findChild<CAbilitySet>(mpActor) : nullptr;
    if (mpActor)
        createComponent(mpActor, CAbilityProbe::sTypeIndex);
    // Drops whatever spawning the actor and adding the probe raised, so a test starts with an
    // empty record.
    gMessages.clear();
}

// The scene is a member and is torn down after this body, so messages raised by that can still be
// recorded; the clear at the start of the next constructor removes them.
AbilityWorld::~AbilityWorld()
{
    clearAbilityDefinitions();
    clearTimelineElementFactories();
    gMessages.clear();
    gChargeCapacity = 0;
}

// Looks the ability up by the hash of its name; null when the actor has no set.
CAbility* AbilityWorld::ability(const std::string& name) const
{
    return mpSet ? mpSet->findChildAbility(Kiv::Base::hashFnv1a(name.c_str())) : nullptr;
}

void AbilityWorld::frame(float delta)
{
    mScene.advance(delta);
    updateWorld();
    lateUpdateWorld();
}

std::vector<uint32_t> AbilityWorld::hashes() const
{
    std::vector<uint32_t> result;
    for (const RecordedMessage& message : gMessages)
        result.push_back(message.hash);
    return result;
}

const std::vector<RecordedMessage>& AbilityWorld::messages() const { return gMessages; }

void AbilityWorld::clearMessages() { gMessages.clear(); }

void AbilityWorld::becomeHost()
{
    setServer(true);
    setClient(true);
}

} // namespace Kiv::Testing
