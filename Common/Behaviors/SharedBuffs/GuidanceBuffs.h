#pragma once
// The guidance arrows: a guide actor keeps pointing the heroes at itself,
// each hero shows on its own machine an arrow in its colour that turns to
// the bestower and fades in with the distance; the stations' twin arrow for
// the extra tutorial; the shop's radar marker. With them the three tutorial
// level variables and the tests on them that the station buffs share.
#include <cstdint>

namespace Kiv::Gameplay {
class CBuff;
class EvalContext;
}

namespace Kiv::Solvane::GuidanceBuffs {

// The extra tutorial's level variables: a step is pending while its
// variable holds 1.
constexpr uint32_t kDragonStep = 0x62021127;
constexpr uint32_t kDreamerStep = 0x2e549377;
constexpr uint32_t kArtifactStep = 0x2c2d4fb3;

// Whether any of the three steps is pending (the portals wait for it too).
bool anyStepPending();
bool anyStepPending(Kiv::Gameplay::EvalContext& context);
bool dragonStepPending(Kiv::Gameplay::EvalContext& context);
bool dreamerStepPending(Kiv::Gameplay::EvalContext& context);
bool artifactStepPending(Kiv::Gameplay::EvalContext& context);

// The arrow's alpha once the gates passed: the distance d to the bestower,
// the time t since the buff was applied and the world time.
float arrowAlpha(float distance, float sinceApply, float worldTime);
// The angle in degrees [0, 360) from the world's reference direction to the
// ground vector (dx, dz); the default direction when shorter than 0.01.
float arrowDegrees(float dx, float dz);

void buildPointToBestower(Kiv::Gameplay::CBuff* buff);
void buildPointToBestowerExtraTutorial(Kiv::Gameplay::CBuff* buff);
void buildGuideToBestower(Kiv::Gameplay::CBuff* buff);
void buildRadarShop(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::GuidanceBuffs
