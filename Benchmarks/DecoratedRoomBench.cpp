// A room of 384 actors decorated by the client's archetype decorators
// (representation, movement prediction, character plaque, the game's
// representation delegate and client visibility), simulated headless in a
// client world for 60 s of game time at 60 Hz on one core. Reported as a
// multiple of real time ("x_realtime", goal at least 100).
//
// The baseline room spawns the same actors through the archetype's builder
// alone and adds the same components by hand, set up alike. Checked once
// before timing: every actor of both rooms holds the same component types
// in the same order and stands at the same place after a first second.
#include "Client/App/ClientArchetypeDecorators.h"
#include "Client/Components/CFenActorRepDelegate.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CAnimController.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "Testing/DesignImage.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;

constexpr uint32_t kActors = 384;
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr uint32_t kFrames = 60 * 60;
constexpr uint32_t kCheckFrames = 60;
// Reported beside the result as "goal_x" and compared with nothing here, so a run below it still
// completes normally.
constexpr double kGoal = 100.0;
// Names the record in loadDefinition(); Room hashes the same string to find the definition and to
// fill the spawn parameters, so all three uses must agree.
constexpr const char* kDefinition = "RoomActor";

bool loadDefinition()
{
    Kiv::Testing::DesignImage image;
    const uint32_t actor = image.record(S::ActorLayout::kSize);
    image.f32(actor + S::ActorLayout::kBodyScale, 1.0f);
    image.f32(actor + S::ActorLayout::kMoveSpeed, 4.0f);
    image.text(actor + S::ActorLayout::kPlaqueText, "ROOM_ACTOR");
    image.symbol(actor, "Actor", kDefinition);
    return image.load();
}

// What the character decorator gives an actor, by hand.
void decorateByHand(G::CActor* actor, const S::ActorDefinition& definition)
{
    // The order of the adds in this function is part of the check: Room::state() lists children in
    // sibling order, so swapping two of them makes sameWork() fail.
    if (auto* movement = S::ArchetypeParts::add<G::CMovementControllerPredictive>(actor))
        S::initMovement(*movement, definition.navAgent(), nullptr);
    if (auto* rep = S::ArchetypeParts::add<G::CActorRep>(actor))
        rep->init(static_cast<const G::ActorRep*>(definition.representation()), nullptr, nullptr);
    // The animation controller is looked up rather than added, and is attached only if the actor
    // already has one by this point.
    if (G::CAnimController* controller = G::findChild<G::CAnimController>(actor))
        controller->attach();
    if (auto* plaque = S::ArchetypeParts::add<G::CPlaque>(actor)) {
        plaque->setStyleName(S::kDefaultCharacterPlaqueStyle);
        plaque->init(actor, nullptr, Kiv::Composite::findNodeByName(G::ClientWorld::kPlaqueLayer),
                     definition.plaqueTitleKey(), {1.0f, 1.0f});
        plaque->setScreenOffset({0.0f, 0.0f});
        plaque->setVisible(false);
        plaque->setVerticalOffset(0);
    }
    S::ArchetypeParts::add<G::CFenActorRepDelegate>(actor);
    S::ArchetypeParts::add<G::CClientVisibility>(actor);
}

// One world with its actors, built whole in the constructor. Any early return there leaves mbReady
// false, so callers test it before the first frame().
struct Room {
    explicit Room(bool decorated)
    {
        if (!mWorld.ready() || !loadDefinition())
            return;
        G::ArchetypeRegistry* registry = G::getArchetypeRegistry();
        const uint32_t archetype = S::Archetype::kAIActor;
        // A null registry gives a null factory, so the one test below also covers the
        // registry->spawn() call in the loop.
        const G::ArchetypeFactory build = registry ? registry->findFactory(archetype) : nullptr;
        if (!build)
            return;
        const S::ActorDefinition definition = S::ArchetypeParts::findActorDefinition(Kiv::Base::hashFnv1a(kDefinition));
        for (uint32_t i = 0; i < kActors; ++i) {
            // A grid 24 wide with 2 units between neighbours: actor 25 stands at x = 2, z = 2, and
            // the last, 383, at x = 46, z = 30, which makes 16 rows.
            const G::ActorSpawnParams params{{float(i % 24) * 2.0f, 0.0f, float(i / 24) * 2.0f},
                                             {0.0f, 0.0f, 1.0f},
                                             Kiv::Base::hashFnv1a(kDefinition)};
            // Both forms get the same archetype and parameters. Calling the factory directly
            // leaves out the decorators, which decorateByHand() then makes up for.
            G::Component* object = decorated ? registry->spawn(archetype, &params, nullptr) : build(&archetype, &params);
            auto* actor = G::componentAs<G::CActor>(object);
            if (!actor)
                return;
            if (!decorated)
                decorateByHand(actor, definition);
            mActors.push_back(actor);
        }
        mbReady = true;
    }

    void frame()
    {
        // The number continues from the world's current frame, and both time arguments get the
        // same fixed step, so simulated time does not depend on how fast the loop runs.
        G::beginWorldFrame(16, 16, G::getFrameNumber() + 1, kFrameTime, kFrameTime);
        G::updateWorld();
        G::lateUpdateWorld();
    }

    // Each actor's component types and place.
    std::vector<float> state() const
    {
        std::vector<float> out;
        for (const G::CActor* actor : mActors) {
            // The low 16 bits of a type's hash are at most 65535, which a float holds exactly, so
            // types and coordinates can share one vector and be compared with ==.
            for (const G::Component* child = actor->firstChild(); child; child = child->nextSibling())
                out.push_back(float(child->type()->mNameHash & 0xffffu));
            const Kiv::Math::Vector3 at = actor->getPosition();
            out.insert(out.end(), {at.x, at.y, at.z});
        }
        return out;
    }

    // Declared before mActors, so the world is ready when the constructor body runs and is
    // destroyed after the vector. The actor pointers are plain references that Room never frees.
    Kiv::Testing::RoleWorld mWorld{S::GameRole::kClient, {.mDefinitionBytes = 1u << 20}};
    std::vector<G::CActor*> mActors;
    bool mbReady = false;
};

// Runs the decorated room first and keeps its state, then compares the hand-made one against it.
// The comparison is exact, with no tolerance on positions. runRoom() also relies on this call for
// registering the design types, since it creates its own Room without doing so.
bool sameWork()
{
    // The design types the game registers at its start.
    Kiv::Solvane::registerStartupTypes();
    std::vector<float> decorated;
    for (bool form : {true, false}) {
        // Scoped to the loop body, so the first world is gone before the second is created.
        Room room(form);
        if (!room.mbReady)
            return false;
        for (uint32_t frame = 0; frame < kCheckFrames; ++frame)
            room.frame();
        if (form)
            decorated = room.state();
        else if (room.state() != decorated)
            return false;
    }
    // Two empty states would compare equal, so an empty one counts as a failure.
    return !decorated.empty();
}

// Each iteration builds a fresh room. Only the frame loop counts towards wall; the world's start,
// the spawning and the final state() are left out of x_realtime, though the benchmark's own
// reported time includes them.
template <bool kDecorated> void runRoom(benchmark::State& state)
{
    if (!sameWork()) {
        state.SkipWithError("the hand-made room differs from the decorated one");
        return;
    }
    double wall = 0.0;
    for (auto _ : state) {
        Room room(kDecorated);
        if (!room.mbReady) {
            state.SkipWithError("the room did not start");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        for (uint32_t frame = 0; frame < kFrames; ++frame)
            room.frame();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(room.state());
    }
    // Stays zero when the room did not start, which skips the division and both counters.
    // Otherwise simulated seconds are divided by measured ones: 3,600 frames of 1/60 s run in 0.5
    // s give 60 / 0.5 = 120.
    if (wall > 0.0) {
        state.counters["x_realtime"] = double(state.iterations()) * kFrames * kFrameTime / wall;
        state.counters["goal_x"] = kGoal;
    }
}

void BM_DecoratedRoom(benchmark::State& state) { runRoom<true>(state); }
void BM_DecoratedRoomBaseline(benchmark::State& state) { runRoom<false>(state); }
// One iteration already simulates the full 60 s, so the count is fixed at one instead of being
// left to the library to choose.
BENCHMARK(BM_DecoratedRoom)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DecoratedRoomBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
