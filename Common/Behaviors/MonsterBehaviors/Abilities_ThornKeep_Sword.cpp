// The sword soldier's unit: its sweep and the static linker.
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Sword.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Statics/GameStatics.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <iterator>

namespace Kiv::Solvane::Sword {

namespace G = Kiv::Gameplay;
using namespace ThornKeep;

namespace {

constexpr const char* kSweepPfx =
    "build://Effects/Characters/Enemies/ThornKeep/Sword/ThornKeep_Sword_Attack/ThornKeep_Sword_Attack.pfx";
constexpr const char* kSwingLight = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Sword_Swing_Light";
constexpr uint32_t kAttackAnimation = 0x92aa3b95; // "attack_1"

void add(G::Timeline& list, uint32_t kind, const void* record)
{
    // The record goes in as an untyped pointer, so the compiler cannot check that it fits the
    // kind. Each call has to pair the element hash with its own parameter type.
    list.append(G::createTimelineElement(kind, record));
}

G::AbilityDefinitionRecord gAbilities[] = {
    {kAttack, &abilityThunk<&buildSwordAttackDefault>, nullptr},
};
static_assert(std::size(gAbilities) == 1);

void initSwordUnit()
{
    GameStatics::initialize();
    linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
}

struct Linker {
    // Runs at static initialization; the shared statics are set up before the table is linked.
    Linker() { initSwordUnit(); }
};
const Linker gLinker;

} // namespace

WarningIndicatorDef attackRecord()
{
    // Only the hit query reads this record; no warning is drawn from it. The reach here and the
    // scale of the sweep effect are both 3.5, so change them together or the picture and the hit
    // area part ways.
    WarningIndicatorDef def;
    def.mConeRadius = G::makeFloatValue(3.5f);
    def.mConeAngle = 150.0f;
    def.mConeAngleIndex = 3;
    def.mDamage = G::makeFloatValue(5.0f);
    return def;
}

void buildSwordAttackDefault(G::CAbility* ability)
{
    // Nothing is struck while this runs: it only fills the timeline, whose elements play later in
    // the order they are appended. Before scaling, the waits are 1.3, 0.1 and 0.5, so the hit
    // comes at 1.4 and the locks open at 1.9.
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    const G::FacingParams aim = facing(true, false);
    G::FacingParams tracking;
    tracking.initWithMode(0);
    // Keeps the soldier turning after its target during the wind-up, at a limited rate of 50.
    tracking.setRate(G::makeFloatValue(50.0f));
    G::ApplyBuffParams engaged("Buff_Engaged");
    engaged.mTarget = G::kTargetsOwner;
    engaged.mbTrackApplied = 1;
    const G::ShaderFlashParams glow = flash();
    const G::PlayAnimationParams play = animation(kAttackAnimation);
    const G::ValueSource windup = scaledWait(1.3f);
    G::FacingParams still;
    still.initWithMode(0);
    // A rate of zero replaces the tracking rate when the wind-up ends. The cone then stays where
    // it points for the last 0.1 before the hit, which lets a target step out of it.
    still.setRate(G::makeFloatValue(0.0f));
    still.clearOptionD();
    G::PfxParams sweep;
    sweep.setPath(kSweepPfx);
    sweep.setColor(kColour);
    sweep.setColorParameter("Color2", kSecondColour);
    sweep.setFollow(false).setParentToActor(false);
    sweep.setScale(3.5f);
    // The effect grows with the projection size just as the hit query below does through
    // projectionScale, so both keep the same reach.
    sweep.setRadiusFactor(projectionSize());
    sweep.setSpeed(attackRate());
    const G::ValueSource strikeWait = scaledWait(0.1f);
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    const G::SoundParams swing = sound(kSwingLight);
    const G::ValueSource recover = scaledWait(0.5f);

    add(list, AttackStep::kLockMovement, &kLockMovement);
    add(list, AttackStep::kLockAbilities, &kLockAbilities);
    add(list, AttackStep::kSetFacingDirection, &aim);
    add(list, AttackStep::kSetFacingDirection, &tracking);
    add(list, AttackStep::kApplyBuff, &engaged);
    add(list, PresentationKind::kShaderFlash, &glow);
    add(list, AttackStep::kPlayAnimation, &play);
    add(list, AttackStep::kTime, &windup);
    add(list, AttackStep::kSetFacingDirection, &still);
    add(list, AttackStep::kPlayPfx, &sweep);
    add(list, AttackStep::kTime, &strikeWait);
    add(list, AttackStep::kCallback, &marker);
    add(list, AttackStep::kSound3D, &swing);
    // The query yields a whole list of elements, which is wrapped in one AB_BehaviorList so that
    // it takes a single place in the timeline.
    G::TimelineElementList hit = TargetQuery::fromDefinition(attackRecord(), true, &EnemyScaling::projectionScale);
    add(list, G::AB_BehaviorList::kHash, &hit);
    add(list, AttackStep::kTime, &recover);
    // Releasing uses the same element kinds as locking, with different records. Both locks taken
    // at the top must be released here, abilities first and movement last.
    add(list, AttackStep::kLockAbilities, &kReleaseAbilities);
    add(list, AttackStep::kLockMovement, &kUnlockMovement);
}

UnitLinks links() { return {gAbilities}; }

} // namespace Kiv::Solvane::Sword
