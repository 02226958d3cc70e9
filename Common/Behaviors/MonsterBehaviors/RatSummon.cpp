// The rat's call for reinforcements: it squeals with its call effect on
// its head and, in two waves of three beats, raises the summon triggers
// the room's spawn rules answer (the elite trigger too, first, for a rat
// carrying the second elite tier). The call spawns nobody itself.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/LevelLogic/RogueSpawns.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Rats.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Helpers/ContentPredicates.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"

namespace Kiv::Solvane::RatAbilities {

namespace G = Kiv::Gameplay;
using AttackStep::ElementRecord;
using ThornKeep::fixedWait;
using ThornKeep::scaledWait;

namespace {
namespace K = AttackStep;
constexpr uint32_t kRaiseLevelEvent = G::AB_TriggerCustomLevelEvent::kHash;
constexpr uint32_t kCallAnimation = 0xa77aefd5;
constexpr uint32_t kHowlAnimation = 0x0ef69c95;
constexpr uint32_t kCloseAnimation = 0xa3e7970c;
constexpr uint8_t kHowlAnimationFlag = 0x01;
constexpr const char* kSummonSound = "event:/Combat/ENEMIES/RATS/Combat_Rat_Summon_01";
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";
// A wave's beats last the same whatever the rat's attack speed.
constexpr float kBeat = 0.4f;
constexpr int kBeatsPerWave = 3;
constexpr int kWaves = 2;

G::CustomLevelEventParams levelEvent(uint32_t event)
{
    G::CustomLevelEventParams record;
    record.mEvent.setConstant(event);
    return record;
}

// One wave: the beep, the elite trigger for an Elite2 rat, the plain
// trigger, and three beats of shake and wait.
void appendWave(G::Timeline& list)
{
    const G::SoundParams beep = ThornKeep::sound(kDebugEvent);
    G::AbilityIfParams elite;
    elite.mpCondition = FunctionCondition::create(&ActorPredicates::ownerIsElite2);
    const G::CustomLevelEventParams eliteCall = levelEvent(RogueSpawns::RogueSpawns_SummonRabidRat);
    AttackStep::appendTimelineElements(elite.mThen, ElementRecord{kRaiseLevelEvent, &eliteCall});
    const G::CustomLevelEventParams call = levelEvent(RogueSpawns::RogueSpawns_SummonFeralRats);
    AttackStep::appendTimelineElements(list, ElementRecord{K::kSound3D, &beep}, ElementRecord{K::kIf, &elite},
                                       ElementRecord{kRaiseLevelEvent, &call});
    const G::ShakeCameraParams shake = ThornKeep::shakeRow(3);
    const G::ValueSource beat = fixedWait(kBeat);
    for (int i = 0; i < kBeatsPerWave; ++i)
        AttackStep::appendTimelineElements(list, ElementRecord{K::kShakeCamera, &shake}, ElementRecord{K::kTime, &beat});
}

} // namespace

void buildSummon(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams turn = ThornKeep::facing(false, true);
    const G::SoundParams squeal = ThornKeep::sound(kSummonSound);
    const G::PlayAnimationParams call = ThornKeep::animation(kCallAnimation);
    const G::ValueSource windup = scaledWait(0.4f);
    const G::PlayAnimationParams howl = ThornKeep::animation(kHowlAnimation, kHowlAnimationFlag);
    G::PfxParams cry;
    cry.setPath(kSummonEffect).setJointHash("head").setDuration(3.6f);
    AttackStep::appendTimelineElements(
        ability->mTimeline, ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities},
        ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement}, ElementRecord{K::kSetFacingDirection, &turn},
        ElementRecord{K::kSound3D, &squeal}, ElementRecord{K::kPlayAnimation, &call}, ElementRecord{K::kTime, &windup},
        ElementRecord{K::kPlayAnimation, &howl}, ElementRecord{K::kPlayPfx, &cry});
    for (int wave = 0; wave < kWaves; ++wave)
        appendWave(ability->mTimeline);
    const G::ValueSource settle = scaledWait(0.5f);
    const G::PlayAnimationParams close = ThornKeep::animation(kCloseAnimation);
    AttackStep::appendTimelineElements(
        ability->mTimeline, ElementRecord{K::kTime, &settle}, ElementRecord{K::kPlayAnimation, &close},
        ElementRecord{K::kTime, &settle}, ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
        ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement});
}

} // namespace Kiv::Solvane::RatAbilities
