/*
 * Turns component messages and actor events into trace lines, each prefixed with the label of the
 * world phase it happened in. A watch points the file-wide state at its trace and hooks the event
 * bus and the phase callbacks; runFrame then drives one world frame while hooks and callbacks move
 * the label on. The message handlers stay registered with the component registry and write nothing
 * while no watch lives. Since that state is shared, only one watch should exist at a time.
 */
#include "Testing/Scenarios/ScenarioProbe.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilityCharge.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdarg>
#include <iterator>

namespace Kiv::Testing {

using namespace Kiv::Gameplay;

uint32_t CScenarioProbe::sTypeIndex = kNoTypeIndex;

namespace {

ScenarioTrace* gpTrace = nullptr;
const char* gpPhase = "--";
ScenarioWatch::FramePoint gFramePoint = ScenarioWatch::kBetweenFrames;
// Only its address matters: it is the key under which both bus subscriptions are made and later
// removed together.
int gSubscriber = 0;
ScenarioWatch::Checkpoint gpfnCheckpoint = nullptr;

struct NamedMessage {
    uint32_t hash;
    const char* name;
};

// Messages that carry an ability.
const NamedMessage kAbilityMessages[] = {
    {CAbility::kMsgAbilityPreActivate, "MsgAbilityPreActivate"},
    {CAbility::kMsgAbilityActivate, "MsgAbilityActivate"},
    {CAbility::kMsgAbilityCancel, "MsgAbilityCancel"},
    {CAbility::kMsgAbilityFinished, "MsgAbilityFinished"},
    {CAbility::kMsgAbilityChargeUnavailable, "MsgAbilityChargeUnavailable"},
    {CAbility::kMsgAbilityChargeAvailable, "MsgAbilityChargeAvailable"},
    {CAbility::kMsgAbilityChargeChanged, "MsgAbilityChargeChanged"},
    {CAbility::kMsgAbilityMaxCharge, "MsgAbilityMaxCharge"},
    {CAbility::kMsgAbilityZeroCharge, "MsgAbilityZeroCharge"},
};

// Messages that carry a charge.
const NamedMessage kChargeMessages[] = {
    {CAbilityCharge::kMsgChargeUnavailable, "MsgChargeUnavailable"},
    {CAbilityCharge::kMsgChargeDepleted, "MsgChargeDepleted"},
    {CAbilityCharge::kMsgChargeAvailable, "MsgChargeAvailable"},
    {CAbilityCharge::kMsgChargeFull, "MsgChargeFull"},
    {CAbilityCharge::kMsgChargeChanged, "MsgChargeChanged"},
};

// Returns null for a hash outside the table, which lets the else-if chain in onProbeMessage try
// the next one.
const char* nameOfMessage(const NamedMessage* table, size_t count, uint32_t hash)
{
    for (size_t i = 0; i < count; ++i) {
        if (table[i].hash == hash)
            return table[i].name;
    }
    return nullptr;
}

// Indexed by the callback that just fired, giving the label of what runs next: callback 0 ends
// "p2" and yields "p3", while callbacks 2 to 4 all leave "p5".
const char* kPhaseAfterCallback[kPhaseCallbackCount] = {"p3", "p4", "p5", "p5", "p5"};

// Uses gpTrace unchecked, so callers must have tested it first. A component with no actor gives
// "-".
std::string ownerName(Component* component)
{
    CActor* actor = findActor(component);
    return actor ? gpTrace->nameOf(actor) : std::string("-");
}

// The hash alone decides which arguments are read, so types and order must match what the sender
// passes. Floats arrive as double through variadic promotion. A hash that matches no branch writes
// nothing.
void onProbeMessage(Component* component, uint32_t hash, ...)
{
    if (!gpTrace)
        return;
    va_list arguments;
    va_start(arguments, hash);
    if (hash == CAttributeSet::kMsgAttributeChanged) {
        const uint32_t index = va_arg(arguments, uint32_t);
        const double old = va_arg(arguments, double);
        const double value = va_arg(arguments, double);
        gpTrace->line("  %s MsgAttributeChanged %s index %u old %g new %g", gpPhase,
                      ownerName(component).c_str(), index, old, value);
    } else if (hash == CActor::kMsgActorScaleChanged) {
        const double scale = va_arg(arguments, double);
        gpTrace->line("  %s MsgActorScaleChanged %s scale %g", gpPhase, ownerName(component).c_str(), scale);
    } else if (const char* name = nameOfMessage(kAbilityMessages, std::size(kAbilityMessages), hash)) {
        auto* ability = va_arg(arguments, CAbility*);
        gpTrace->line("  %s %s %s %s", gpPhase, name, ownerName(component).c_str(), gpTrace->nameOf(ability).c_str());
    } else if (const char* name = nameOfMessage(kChargeMessages, std::size(kChargeMessages), hash)) {
        auto* charge = va_arg(arguments, CAbilityCharge*);
        gpTrace->line("  %s %s %s %s count %g", gpPhase, name, ownerName(component).c_str(),
                      gpTrace->nameOf(charge).c_str(), charge->getCharges());
    }
    va_end(arguments);
}

void onActorCreated(void*, CActor* actor)
{
    if (gpTrace)
        gpTrace->line("  %s gameEvent_onPostCreateActor %s", gpPhase, gpTrace->nameOf(actor).c_str());
}

void onActorDestroyed(void*, CActor* actor)
{
    if (!gpTrace)
        return;
    gpTrace->line("  %s gameEvent_onPreDestroyActor %s", gpPhase, gpTrace->nameOf(actor).c_str());
    // Must follow the line above, which still needs the actor's name.
    gpTrace->forget(actor);
}

void onPhaseCallback(uint32_t index, float)
{
    // Runs before the label changes, so the checkpoint still sees the phase that has just ended.
    if (gpfnCheckpoint)
        gpfnCheckpoint();
    if (index < kPhaseCallbackCount)
        gpPhase = kPhaseAfterCallback[index];
}

} // namespace

void registerScenarioComponents(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerScenarioProbe(registry);
}

void registerScenarioProbe(ComponentRegistry& registry)
{
    registerComponentClass<CScenarioProbe>(registry, "CScenarioProbe", 64);
    registry.addMessageHandler(CAttributeSet::kMsgAttributeChanged, &onProbeMessage);
    registry.addMessageHandler(CActor::kMsgActorScaleChanged, &onProbeMessage);
    // The tables drive both registration and lookup, so a message added to one is handled and
    // named without further code, provided its argument is of that table's type.
    for (const NamedMessage& message : kAbilityMessages)
        registry.addMessageHandler(message.hash, &onProbeMessage);
    for (const NamedMessage& message : kChargeMessages)
        registry.addMessageHandler(message.hash, &onProbeMessage);
}

ScenarioWatch::ScenarioWatch(ScenarioTrace& trace)
{
    gpTrace = &trace;
    gpPhase = "--";
    Kiv::Base::gGameEventBus.subscribe(&gSubscriber, CActor::kEventOnPostCreateActor, &onActorCreated);
    Kiv::Base::gGameEventBus.subscribe(&gSubscriber, CActor::kEventOnPreDestroyActor, &onActorDestroyed);
    for (uint32_t index = 0; index < kPhaseCallbackCount; ++index)
        setPhaseCallback(index, &onPhaseCallback);
}

ScenarioWatch::~ScenarioWatch()
{
    // Callbacks and subscriptions go before the trace pointer is cleared, so no event is left
    // pointing at a finished watch.
    gpfnCheckpoint = nullptr;
    clearPhaseCallbacks();
    Kiv::Base::gGameEventBus.unsubscribeAll(&gSubscriber);
    gpTrace = nullptr;
    gpPhase = "--";
}

// The empty function tests false in the overload, which leaves the hook context null and skips the
// pump.
void ScenarioWatch::runFrame(ActorScene& scene, uint32_t frame, float delta) { runFrame(scene, frame, delta, {}); }

void ScenarioWatch::runFrame(ActorScene& scene, uint32_t frame, float delta, const std::function<void()>& atPump)
{
    if (gpTrace)
        gpTrace->line("frame %u dt %.3f", frame, delta);
    // Seconds to nanoseconds: a delta of 0.5 advances the clock by 500000000.
    if (mpClock)
        mpClock->advance(static_cast<uint64_t>(double(delta) * 1e9));
    scene.advance(delta);
    // The game's own frame step; "cs" labels its collision step.
    gpPhase = "cs";
    gFramePoint = kBeforePump;
    WorldFrameHooks hooks;
    // The hooks capture nothing and reach the file-wide label directly; only the pump callback has
    // to travel through the context pointer.
    hooks.afterSessionStep = [](void*) { gpPhase = "p2"; };
    hooks.beforeLate = [](void*) { gpPhase = "p6"; };
    hooks.afterPhases = [](void* context) {
        if (context) {
            // The label is kept and put back, so "np" covers only what the callback does.
            const char* phase = gpPhase;
            gpPhase = "np";
            (*static_cast<const std::function<void()>*>(context))();
            gpPhase = phase;
        }
        // Set outside the test, so the frame point moves on even when there is no callback.
        gFramePoint = kAfterPump;
    };
    // Holds the address of the caller's function, which must outlive runWorldFrame; the hook casts
    // it back to const before calling.
    if (atPump)
        hooks.context = const_cast<void*>(static_cast<const void*>(&atPump));
    runWorldFrame(hooks);
    // The closing checkpoint comes before the resets, so it still sees the last phase's label and
    // kAfterPump.
    if (gpfnCheckpoint)
        gpfnCheckpoint();
    gpPhase = "--";
    gFramePoint = kBetweenFrames;
}

void ScenarioWatch::setCheckpoint(Checkpoint checkpoint) { gpfnCheckpoint = checkpoint; }

const char* ScenarioWatch::phase() { return gpPhase; }

ScenarioWatch::FramePoint ScenarioWatch::framePoint() { return gFramePoint; }

} // namespace Kiv::Testing
