/*
 * Registers the storm's build function at static start-up and, once a logic is built from it, sets
 * up everything that logic does. buildLightningStorm first appends the nodes that can destroy the
 * logic, then reads three level flags a single time and turns them into one StormValues. Both
 * scheduled strikes share those values, so a flag that changes later has no effect on a storm
 * already built.
 */
#include "Common/Behaviors/LevelLogic/LightningStorm.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueWeather.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>

namespace Kiv::Solvane::LightningStorm {

namespace G = Kiv::Gameplay;

namespace {

constexpr float kActiveTime = 4.0f; // value B
constexpr float kRadius = -1.0f;    // value E: the record's own
constexpr float kSpawnBuffTime = 1.0f;

// Not const, because linkDefinitions takes a span of mutable nodes. It has to stay above gLinker:
// objects in one unit are initialised in order of declaration.
std::array<G::DefinitionListNode, 1> gLogics{{
    {"RogueWeather_LightningStorm_Default", &levelLogicThunk<&buildLightningStorm>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLogics));
    }
};

UnitLinker gLinker;

} // namespace

StormValues stormValues(bool storms, bool pacing, bool projection)
{
    StormValues values = storms ? StormValues{1.5f, 1.05f, 2.75f, 0.99f, 10.0f} : StormValues{2.5f, 1.5f, 2.5f, 1.1f, 8.0f};
    // Pacing scales whichever base set was chosen: with storms on, the far interval goes from 1.5
    // to 1.05 and the near one from 1.05 to 0.84.
    if (pacing) {
        values.mFarInterval *= 0.7f;
        values.mNearInterval *= 0.8f;
        values.mValueC *= 0.9f;
    }
    if (projection)
        values.mValueA *= 1.25f;
    return values;
}

AreaEffectSpec strikeSpec(const StormValues& values, bool far)
{
    AreaEffectSpec spec{};
    spec.mpAoe = kStrikeRecord;
    spec.mSize = values.mValueA;
    spec.mActiveTime = kActiveTime;
    spec.mLeadTime = values.mValueC;
    spec.mDamage = values.mValueD;
    spec.mRadius = kRadius;
    spec.mPreSpawnDelay = kSpawnBuffTime;
    spec.mpBuffName = far ? kFarStrikeBuff : kNearStrikeBuff;
    spec.mbJitter = 0;
    return spec;
}

// The cast truncates instead of rounding: 2.75 gives 27, and with projection 3.4375 gives 34.
int32_t firstOverride(const StormValues& values) { return static_cast<int32_t>(values.mValueA * 10.0f); }
int32_t secondOverride(const StormValues& values)
{
    const float lifetime = values.mValueC + kActiveTime;
    return static_cast<int32_t>(lifetime * 10.0f);
}

void buildLightningStorm(G::CLevelLogic* logic)
{
    RogueSteps::append(G::createCallback<G::LevelLogicCallback_Custom>(logic, kNarrativePaused),
                       RogueSteps::destroyThis());
    RogueSteps::append(G::createCallback<G::LevelLogicCallback_Custom>(logic, kRoomCleared), RogueSteps::destroyThis());
    // The event alone does not end the storm. The level int is compared when the event arrives,
    // and only 0 destroys the logic.
    RogueSteps::append(
        G::createCallback<G::LevelLogicCallback_Custom>(logic, RogueWeather::kDebugStorms),
        RogueSteps::ifThen(RogueSteps::compareLevelInt(RogueWeather::kDebugForceStorms, RogueSteps::kCompareEqual, 0),
                           [] {
                               G::BuildingBlockList list;
                               if (G::LevelLogicBlock* block = RogueSteps::destroyThis())
                                   list.append(block);
                               return list;
                           }()));

    const StormValues values =
        stormValues(LevelVariables::hasActivatedShimmeringStorms(), LevelVariables::hasActivatedShimmeringPacing(),
                    LevelVariables::hasActivatedShimmeringProjection());
    AreaEffectSpec far = strikeSpec(values, true);
    AreaEffects::scheduleSpawnBeneathTracked(logic, &far, kTargets, false, true, values.mFarInterval);
    AreaEffectSpec near = strikeSpec(values, false);
    AreaEffects::scheduleSpawnBeneathTracked(logic, &near, kTargets, false, true, values.mNearInterval);
}

} // namespace Kiv::Solvane::LightningStorm
