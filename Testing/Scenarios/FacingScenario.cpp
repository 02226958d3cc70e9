// Actor facing on a host on the fake clock at 60 fps ("facing"): one hero
// facing +X with a priority-40 snapping override toward -Z from the start,
// a priority-60 smoothing override toward +Z added at frame 10 and removed
// at frame 40, and the low override turned toward +X at frame 50. Every
// frame prints the hero's yaw in degrees and the overrides in force.
#include "Client/Components/ActorFacing.h"
#include "Common/Tests/RoleScene.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cmath>
#include <numbers>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;

constexpr uint32_t kFrames = 60;
constexpr float kFrameDelta = 1.0f / 60.0f;

TestActor facingHero()
{
    TestActor actor;
    actor.name = "FacingScenarioHero";
    return actor;
}

G::CFacingOverride* addOverride(G::CActor* actor, int32_t priority, float x, float z, bool snap)
{
    auto* facing = G::componentAs<G::CFacingOverride>(G::createComponent(actor, G::CFacingOverride::sTypeIndex));
    if (!facing)
        return nullptr;
    facing->setDirection(x, z);
    facing->mPriority = priority;
    facing->mbSnap = snap ? 1 : 0;
    return facing;
}

} // namespace

void runFacing(ScenarioTrace& trace)
{
    Kiv::Solvane::Testing::RoleScene scene({facingHero()});
    if (!scene.loaded()) {
        trace.line("the world did not start");
        return;
    }
    G::CActor* hero = scene.spawnStandard("FacingScenarioHero", {0, 0, 0}, {1, 0, 0});
    if (!hero) {
        trace.line("no hero");
        return;
    }
    // The hero stands: its navigation agent would write its own facing.
    G::freeComponentNow(G::findChild<G::CNavAgent>(hero));
    G::CFacingOverride* low = addOverride(hero, 40, 0.0f, -1.0f, true);
    G::WeakHandle high;
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        if (frame == 10) {
            if (G::CFacingOverride* added = addOverride(hero, 60, 0.0f, 1.0f, false)) {
                high.set(added);
                trace.line("frame %u: add priority 60 smoothing toward +Z", frame);
            }
        }
        if (frame == 40) {
            if (G::Component* gone = high.resolve()) {
                gone->destroy(0);
                trace.line("frame %u: remove priority 60", frame);
            }
        }
        if (frame == 50 && low) {
            low->setDirection(1.0f, 0.0f);
            trace.line("frame %u: priority 40 toward +X", frame);
        }
        scene.advance(kFrameDelta);
        G::updateWorld();
        G::lateUpdateWorld();
        const Kiv::Math::Vector3 forward = hero->getForward();
        const float yaw = std::atan2(forward.z, forward.x) * 180.0f / std::numbers::pi_v<float>;
        trace.line("frame %u: yaw %.3f%s", frame, yaw, high.resolve() ? " (60 in force)" : "");
    }
}

} // namespace Kiv::Testing
