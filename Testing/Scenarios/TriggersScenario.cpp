// A walker crosses a host's level from west to east: first through a
// polygon level trigger whose level logic prints its enter, overlap and exit
// events, then past a sentry whose generic trigger plays the sentry's
// "onTriggerEnter" ability with the walker selected (and "onTriggerExit" on
// the way out). The same walk in a client world fires nothing: only the
// server updates trigger volumes.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGenericTrigger.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <string>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

// Time step of each frame; the 14 frames of a walk add up to 3.5.
constexpr float kDelta = 0.25f;
// Used twice, hashed to register the builder and as text in the trigger's record, so both must
// come from this one constant.
const char* const kZoneLogic = "TriggerZoneLogic";

// Lets the logic block and the event handler, which are not handed a trace, reach the current one.
// runTriggers() sets it around both walks; PrintBlock and onAbilityActivate use it without a null
// test, so neither may run outside that span.
ScenarioTrace* gpTrace = nullptr;

std::string nameOf(WeakHandle handle)
{
    // The handle is weak: an actor that no longer resolves prints as "-".
    Component* component = handle.resolve();
    return component && gpTrace ? gpTrace->nameOf(component) : std::string("-");
}

// Prints the level event it runs for, with the run's actors A and B.
class PrintBlock : public LevelLogicBlock {
public:
    // Keeps the pointer, not a copy of the text, so the string must outlive the block. The string
    // literals passed by buildZoneLogic do.
    explicit PrintBlock(const char* event) : mpEvent(event) {}
    uint32_t execute(LevelLogicRunContext& context) override
    {
        gpTrace->line("  %s logic %s A=%s B=%s", ScenarioWatch::phase(), mpEvent,
                      nameOf(context.mArgs.mActorA).c_str(), nameOf(context.mArgs.mActorB).c_str());
        return 1;
    }

private:
    const char* mpEvent;
};

// Builder registered for kZoneLogic. It gives the logic one callback for each of the three trigger
// events, each holding a PrintBlock that prints the event's name.
void buildZoneLogic(CLevelLogic* logic)
{
    struct Printed {
        uint32_t mHash;
        const char* mpName;
    };
    const Printed printed[] = {
        {CLevelLogicTriggerVolume::kOnTriggerVolumeEnter, "onTriggerVolumeEnter"},
        {CLevelLogicTriggerVolume::kOnTriggerVolumeOverlap, "onTriggerVolumeOverlap"},
        {CLevelLogicTriggerVolume::kOnTriggerVolumeExit, "onTriggerVolumeExit"},
    };
    ScratchArena scope;
    // Makes the logic's own arena the current one, from which the blocks below are allocated. The
    // close() at the end must pair with this call.
    ScratchArena::open(&scope, logic->getArena());
    for (const Printed& event : printed) {
        auto* node = createCallback<LevelLogicCallback_Custom>(logic, event.mHash);
        void* memory = ScratchArena::allocate(ScratchArena::current(), sizeof(PrintBlock), 8);
        if (node && memory)
            node->mBlocks.append(new (memory) PrintBlock(event.mpName));
    }
    ScratchArena::close(&scope);
}

// The first parameter is the subscriber, not needed here. The actor may be null and prints as "-",
// but the ability is dereferenced at once and must exist.
void onAbilityActivate(void*, CActor* actor, CAbility* ability)
{
    std::string selected;
    // Each name brings its own leading space, so with no selection the line ends at "selected:".
    for (uint32_t i = 0; i < ability->getSelectedActorCount(); ++i)
        selected += " " + gpTrace->nameOf(ability->getSelectedActor(i));
    gpTrace->line("  %s gameEvent_onAbilityActivate %s %s, selected:%s", ScenarioWatch::phase(),
                  actor ? gpTrace->nameOf(actor).c_str() : "-", gpTrace->nameOf(ability).c_str(), selected.c_str());
}

TestActor walkerDefinition()
{
    TestActor actor;
    actor.name = "Walker";
    return actor;
}

TestActor sentryDefinition()
{
    TestActor actor;
    actor.name = "Sentry";
    // Each ability is paired with the event that plays it. walk() looks the abilities up by the
    // same names, so a rename has to be made in both places.
    actor.abilities = {TestAbility("Alarm", "onTriggerEnter"), TestAbility("AllClear", "onTriggerExit")};
    return actor;
}

// The level with its trigger, the sentry with its generic trigger, and the
// walker at the west end.
void walk(ScenarioTrace& trace, bool server)
{
    ActorScene scene({walkerDefinition(), sentryDefinition()}, Kiv::Testing::SceneRole{&registerScenarioProbe});
    // Only the server flag differs between the two walks; the client flag is set in both, so the
    // first one runs as server and client at once.
    setServer(server);
    setClient(true);
    ScenarioWatch watch(trace);
    // Only its address matters, as the key under which the handler is subscribed and later
    // removed. The bus is global and this variable is local, so it must be unsubscribed before
    // walk() returns.
    int subscriber = 0;
    Kiv::Base::gGameEventBus.subscribe(&subscriber, CAbility::kEventOnAbilityActivate, &onAbilityActivate);
    LevelLogicDefinitionRegistry::registerDefinition(Kiv::Base::hashFnv1a(kZoneLogic), &buildZoneLogic);

    const uint32_t levelId = 1;
    Component* level = getArchetypeRegistry() ? getArchetypeRegistry()->spawn(LevelArchetype, &levelId, nullptr)
                                              : nullptr;
    auto* zone = level ? static_cast<CLevelLogicTriggerVolume*>(
                             createComponent(level, CLevelLogicTriggerVolume::sTypeIndex))
                       : nullptr;
    CActor* walker = scene.spawnStandard("Walker", {-2, 0, 0}, {1, 0, 0});
    CActor* sentry = scene.spawnStandard("Sentry", {8, 0, 1}, {0, 0, -1});
    // One test covers the whole setup: without a registry or level, zone is null as well.
    if (!scene.loaded() || !zone || !walker || !sentry) {
        trace.line("setup failed");
        Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
        return;
    }
    trace.setName(walker, "walker");
    trace.setName(sentry, "sentry");
    // Names the abilities before the first frame, so that the handler can print them.
    if (auto* set = findChild<CAbilitySet>(sentry)) {
        trace.setName(set->findChildAbility(Kiv::Base::hashFnv1a("Alarm")), "Alarm");
        trace.setName(set->findChildAbility(Kiv::Base::hashFnv1a("AllClear")), "AllClear");
    }
    if (Component* agent = findChild<CNavAgent>(walker))
        detachAndFree(agent); // the scenario moves it
    static_cast<CPhysicsSimActor*>(createComponent(walker, CPhysicsSimActor::sTypeIndex))->init(0.5f, 1.0f);

    // A square from x 1 to 3 in two triangles; the record's circle is unused.
    const Vector2 points[6] = {{1, -1}, {3, -1}, {1, 1}, {3, -1}, {3, 1}, {1, 1}};
    // Six pointers, three to a triangle, ended by a null. The triangles share the diagonal from
    // (3, -1) to (1, 1) and together fill the square.
    const Vector2* list[7] = {&points[0], &points[1], &points[2], &points[3], &points[4], &points[5], nullptr};
    const TriggerVolumeRecord record{kZoneLogic, list, {50.0f, 50.0f}, 100.0f};
    zone->initFromLevelData(record);
    auto* generic = static_cast<CGenericTrigger*>(createComponent(sentry, CGenericTrigger::sTypeIndex));
    // The walker passes one unit to the side of the sentry. Measured between centres, it is about
    // 1.41 away at x 7 and 9 and 2.24 at x 6 and 10, so 1.5 takes in x 7, 8 and 9.
    generic->init(1.5f);
    trace.line("level trigger from x 1 to 3, sentry at (8, 1) with a 1.5 trigger; walker from x -2 east");

    // The walker goes from x -1 in frame 1 to x 12 in frame 14, and is at x 1 to 3 in frames 3 to
    // 5. It is moved before the frame runs, so that frame already sees the new position.
    for (uint32_t frame = 1; frame <= 14; ++frame) {
        const Vector3 at{-2.0f + float(frame), 0.0f, 0.0f};
        walker->setTransformFromFacing(at, {1, 0, 0});
        trace.line("walker at x %g", double(at.x));
        watch.runFrame(scene, frame, kDelta);
    }
    Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
    // Empties the registry, so a walk that follows registers the builder afresh.
    LevelLogicDefinitionRegistry::clear();
}

} // namespace

void runTriggers(ScenarioTrace& trace)
{
    // Lives until the function returns, so both walks run under the same timebase.
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    trace.line("server world");
    walk(trace, true);
    trace.line("client world");
    walk(trace, false);
    trace.line("end");
    // Reset only after the second walk has returned and its scene has been destroyed, so handlers
    // running during teardown still have a trace.
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
