// The astral wraith: every couple of seconds one teleport or cast chosen
// by the nearest enemy's distance band; between them it turns to an enemy
// in reach or, unless it has just teleported, keeps its distance.
#include "Common/Behaviors/AI/BossPatterns.h"
#include "Common/Behaviors/AI/BossTrees.h"
#include "Common/Behaviors/AI/TreeBuilding.h"

#include <iterator>

namespace Kiv::Solvane {

using namespace TreeBuilding;
using namespace Kiv::Gameplay;

namespace {

// Close band: teleport or close combat in random order, else the light cast.
void addCloseChoice(BehaviorTreeBuilder& builder, const void*)
{
    open<SelectorNode>(builder);
    open<RandomSelectorNode>(builder);
    addPlayOnTarget(builder, "Astral_Teleport");
    addPlayOnTarget(builder, "Astral_CloseCombat");
    close(builder);
    addPlayOnTarget(builder, "Astral_LightCast");
    close(builder);
}

void addAttacks(BehaviorTreeBuilder& builder)
{
    static const char* const kNear[] = {"Astral_LightCast", "Astral_Teleport_Aggressive", "Astral_Teleport_Evasive"};
    static const char* const kMiddle[] = {"Astral_HeavyCast", "Astral_HeavyCast", "Astral_LightCast",
                                          "Astral_Teleport_Aggressive", "Astral_Teleport_Evasive"};
    static const char* const kFar[] = {"Astral_Teleport_Aggressive", "Astral_Teleport_Evasive"};
    open<SucceederNode>(builder);
    openCooldown(builder, false, 1.6f, 2.4f);
    open<SelectorNode>(builder);
    addAttackBand(builder, std::nullopt, 4.0f, &addCloseChoice, nullptr);
    addAttackBand(builder, 4.0f, 8.0f, AttackBandAbilities{kNear, std::size(kNear)});
    addAttackBand(builder, 8.0f, 12.0f, AttackBandAbilities{kMiddle, std::size(kMiddle)});
    addAttackBand(builder, 12.0f, 60.0f, AttackBandAbilities{kFar, std::size(kFar)});
    close(builder);
    close(builder);
    close(builder);
}

// Unless locked in place: face an enemy within 2 (marked or not), else,
// unless just teleported, walk to a point 14.5-17.5 from the nearest enemy
// within 100, in any direction.
void addMovement(BehaviorTreeBuilder& builder)
{
    open<SucceederNode>(builder);
    openCooldown(builder, false, 0.3f, 0.5f);
    open<SequenceNode>(builder);
    addNotHolds(builder, "Buff_LockMovement");
    open<SelectorNode>(builder);

    open<SequenceNode>(builder);
    addEnemies(builder, 2.0f);
    add<FaceTargetNode>(builder);
    close(builder);

    open<SequenceNode>(builder);
    addNotHolds(builder, "Buff_Marker_AstralWraithJustTeleported");
    addEnemies(builder, 100.0f)->setIncludeNeutral(false);
    PositionAroundTargetNode* point = add<PositionAroundTargetOwnerSideNode>(builder);
    point->setMaxDistance(constant(18.0f));
    point->setMinDistance(constant(14.0f));
    point->setArc(constant(360.0f));
    add<MoveToInterestNode>(builder)->setRepathInterval(2.0f);
    close(builder);

    close(builder); // selector
    close(builder); // sequence
    close(builder); // cooldown
    close(builder); // succeeder
}

} // namespace

void buildAstralWraithTree(BehaviorTreeBuilder& builder, const char*)
{
    root<SequenceNode>(builder);
    addAttacks(builder);
    addMovement(builder);
}

} // namespace Kiv::Solvane
