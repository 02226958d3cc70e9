// Ulvey Dorsk's entrance, his lair idle and the super soldier he strikes
// down: three timelines of the actor they are queued on. Their animations,
// effects, sounds, sinks and shakes play only where the game is shown.
#include "Common/Behaviors/LevelLogic/UlveyDorskScenes.h"

#include "Common/Behaviors/Abilities_Common/AnimationAbility.h"
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Models/ProgressionFlags.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Statics/Palette.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/World/TypedValue.h"

namespace Kiv::Solvane::UlveyScenes {

namespace G = Kiv::Gameplay;
namespace K = AttackStep;

namespace {

constexpr const char* kHitSound = "event:/SCENES/Scene_SS_Hit";
constexpr const char* kSpawnSound = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Spawn_Sequence";
constexpr const char* kWarning = "Buff_Spawn_Quellsyn_Warning";
constexpr const char* kStreamer = "build://Effects/Common/Energy/Energy_Streamer/Energy_Streamer.pfx";
constexpr const char* kDust = "build://Effects/Common/Dust/Dust_Landing_Fast/Dust_Landing_Fast.pfx";
constexpr const char* kDeath = "build://Effects/CombatCommon/Deaths/Death_Generic/Death_Generic.pfx";
// In this chapter idleAnimationFor skips the story stage altogether.
constexpr int32_t kLairChapter = 3;

void scale(G::Timeline& list, float value)
{
    const G::ScaleParams record{value};
    Steps::add(list, G::AB_ScaleActor::kHash, &record);
}

// The animation at speed 1 with no flags.
void animation(G::Timeline& list, uint32_t key) { Steps::playAnimation(list, key); }

// Called through the timeline and not at build time, so the idle follows the chapter and story
// stage of the moment. Without a stored chapter the value is 0, which is not the lair chapter, and
// the stage decides.
G::ValueWord lairIdle(G::TimelineContext&)
{
    return G::ValueWord::ofInt(static_cast<int32_t>(idleAnimationFor(
        LevelVariables::getInt(RogueVar_CurrentChapter, 0), NarrativeFlags::storyStage())));
}

// A streamer from one hand while the soldier grows.
G::PfxParams streamer(const char* joint)
{
    G::PfxParams pfx;
    pfx.setPath(kStreamer).setJointHash(joint).setDuration(1.4f).setColor(Palette::kEnergyTint); // (0, 255, 204)
    // The effect is given 1.4 s, the same as the wait after the soldier's spawn animation, so
    // change the two together. Kill-at-end is off, so the end of the ability does not cut it
    // short.
    pfx.setRadius(1.0f).setAlpha(0.5f).setKillAtEnd(false);
    return pfx;
}

// What remains on one hand of the struck soldier, left to the world.
G::PfxParams remains(const char* joint)
{
    G::PfxParams pfx;
    pfx.setPath(kDeath).setJointHash(joint).setColorFloat(0.1f, 0.5f, 0.3f).setSortValue(3).setAbsoluteScale();
    // Not parented to the actor and not killed at the end, so the effect can play out its 5 s
    // although the soldier's timeline ends 3 s after it starts.
    pfx.setFollow(true).setDuration(5.0f).setKillAtEnd(false).setParentToActor(false);
    return pfx;
}

} // namespace

// The chapter outranks the stage: chapter 3 at stage 6 gives kIdleAnimation, while chapter 1 gives
// kIdleStage2Animation at stage 4 and kIdleStage3Animation at stage 6. Stages below 3 or above 6
// fall back to kIdleAnimation.
uint32_t idleAnimationFor(int32_t chapter, int32_t stage)
{
    if (chapter == kLairChapter)
        return kIdleAnimation;
    switch (stage) {
    case 3:
    case 4:
    case 5:
        return kIdleStage2Animation;
    case 6:
        return kIdleStage3Animation;
    default:
        return kIdleAnimation;
    }
}

void buildIntro(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockMovement(list, true);
    Steps::lockAbilities(list, true);
    // At scale 0 he is out of sight while the scene waits. The animation starts at 1.4 s, still
    // unseen, and he appears 0.4 s into it, at 1.8 s, together with the hit sound. Putting the
    // scale back earlier would show the first moments of the animation.
    scale(list, 0.0f);
    Steps::wait(list, 1.4f);
    animation(list, kIntroAnimation);
    Steps::wait(list, 0.4f);
    scale(list, 1.0f);
    Steps::sound3D(list, kHitSound);
    Steps::hideMesh(list, true, false);
    // Both locks taken at the top are released here, at 1.8 s; a step added after this runs with
    // him free to act.
    Steps::lockMovement(list, false);
    Steps::lockAbilities(list, false);
}

void buildIdle(G::CAbility* ability)
{
    AnimationAbility::Records records = AnimationAbility::posing(kIdleAnimation);
    // Replaces the fixed key given to posing(), which serves just to fill in the rest of the
    // records. It must be set before buildTimeline receives them.
    records.mPlay.mAnimation.setCallback(&lairIdle);
    AnimationAbility::buildTimeline(ability, records);
}

void buildSoldierStruck(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // Hidden and shrunk behind the warning marker for 1 s, untouchable and
    // without its plaque for 2.4 s.
    ThornKeep::appendSpawnHead(list, 1.0f, 1.4f, kSpawnSound);
    ThornKeep::appendSpawnWarning(list, kWarning, 2, 3.0f);
    Steps::add(list, K::kClearSelection, nullptr);
    Steps::wait(list, 1.0f);
    scale(list, 1.0f);
    // One streamer for each hand, started in the same moment as the growth and the spawn animation
    // because no wait stands between them.
    Steps::playPfx(list, streamer("hand_r_jnt"));
    Steps::playPfx(list, streamer("hand_l_jnt"));
    animation(list, kSpawnAnimation);
    Steps::wait(list, 1.4f);
    const G::ShakeCameraParams shake = ThornKeep::shakeRow(3);
    Steps::add(list, K::kShakeCamera, &shake);
    G::PfxParams dust;
    // The dust stays where it was set off and does not follow the soldier.
    dust.setPath(kDust).setAttachOrigin().setFollow(false).setKillAtEnd(true).setDuration(2.0f).setScale(1.5f);
    dust.setColorFloat(0.8f, 0.7f, 0.55f);
    Steps::playPfx(list, dust);
    Steps::wait(list, 2.0f);
    animation(list, kStruckAnimation);
    Steps::wait(list, 3.0f);
    Steps::playPfx(list, remains("hand_l_jnt"));
    Steps::playPfx(list, remains("hand_r_jnt"));
    const G::DeathSinkParams sink{5.0f, 3.0f};
    Steps::add(list, PresentationKind::kDeathSink, &sink);
    // Keeps the timeline, and with it the locks, going for 3 s after the sink begins, so the
    // soldier cannot move or act during that time.
    Steps::wait(list, 3.0f);
    Steps::lockMovement(list, false);
    Steps::lockAbilities(list, false);
}

namespace {

// Stands after the build functions it points to and before gLinker, whose constructor reads it.
G::AbilityDefinitionRecord gAbilities[] = {
    {kIntro, &abilityThunk<&buildIntro>, nullptr},
    {kIdle, &abilityThunk<&buildIdle>, nullptr},
    {kSoldierStruck, &abilityThunk<&buildSoldierStruck>, nullptr},
};

// Links the three timelines before main() by way of the static object below.
// GameStatics::initialize() comes first since other source files may not have been initialized
// yet.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    }
};
const Linker gLinker;

} // namespace

// Exposes the same records the linker registered, without copying them.
std::span<const G::AbilityDefinitionRecord> links() { return gAbilities; }

} // namespace Kiv::Solvane::UlveyScenes
