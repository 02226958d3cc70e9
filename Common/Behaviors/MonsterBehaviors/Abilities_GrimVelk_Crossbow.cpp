// The GrimVelk crossbow unit: its records in link order and the bolt.
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Crossbow.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/Palette.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"

#include <iterator>

namespace Kiv::Solvane::GrimVelkCrossbow {

namespace G = Kiv::Gameplay;

namespace {

// The ooze pink with alpha 38.
constexpr uint32_t kBoltTint = (Palette::kOozeTint & 0x00ffffffu) | (38u << 24);
// Enlarges only the visuals through mRadiusFactor. The shot's own radius is set from the kBolts
// row without it, so changing this does not change what a bolt hits.
constexpr float kEffectSizeFactor = 1.5f;

// The row is a template argument because shotThunk takes the builder itself as one, so every row
// needs its own function.
template <uint32_t Index>
void bolt(G::CShot* shot, void* presentation)
{
    buildBolt(shot, presentation, kBolts[Index].mDamage, kBolts[Index].mRadius, kBolts[Index].mSpeed);
}

// Each row uses one index twice, for the name and for the bolt<> that reads the damage, radius and
// speed. The two must stay equal.
G::ShotDefinitionRecord gShots[] = {
    {kBolts[0].mpName, &shotThunk<&bolt<0>>, nullptr}, {kBolts[1].mpName, &shotThunk<&bolt<1>>, nullptr},
    {kBolts[2].mpName, &shotThunk<&bolt<2>>, nullptr}, {kBolts[3].mpName, &shotThunk<&bolt<3>>, nullptr},
    {kBolts[4].mpName, &shotThunk<&bolt<4>>, nullptr}, {kBolts[5].mpName, &shotThunk<&bolt<5>>, nullptr},
    {kBolts[6].mpName, &shotThunk<&bolt<6>>, nullptr}, {kBolts[7].mpName, &shotThunk<&bolt<7>>, nullptr},
    {kBolts[8].mpName, &shotThunk<&bolt<8>>, nullptr},
};
G::AbilityDefinitionRecord gAbilities[] = {
    {"Crossbow_AimedShot", &abilityThunk<&buildAimedShot>, nullptr},
    {"Crossbow_RapidFire", &abilityThunk<&buildRapidFire>, nullptr},
    {"Crossbow_SplitShot", &abilityThunk<&buildSplitShot>, nullptr},
    {"Crossbow_Jump", &abilityThunk<&buildJump>, nullptr},
};
// Compares counts only: a row added to kBolts without one in gShots stops the build, but a name
// paired with another row's index still compiles.
static_assert(std::size(gShots) == std::size(kBolts) && std::size(gAbilities) == 4);

// Runs during static initialization. gLinker stands below both arrays, and
// GameStatics::initialize() comes before the first link.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    }
};
const Linker gLinker;


} // namespace

// The two targets are independent: the visuals are filled before the test on shot, so a call with
// only a presentation still works, and one with only a shot skips the visuals.
void buildBolt(G::CShot* shot, void* presentation, float damage, float radius, float speed)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kBoltCore;
        visuals->mpExtraEffects[0] = kBoltTrail;
        visuals->mTint = G::ShotColour::fromPacked(kBoltTint);
        visuals->setFlagBytes(1, 0);
        visuals->mRadiusFactor = kEffectSizeFactor;
    }
    if (!shot)
        return;
    shot->setRadius(radius);
    // Whichever limit comes first ends the flight. At speed 45 the 75 of reach takes about 1.67 s,
    // inside the 2 s; at speed 35 it would take about 2.14 s, so the lifetime ends the bolt after
    // about 70.
    shot->setLifetime(kBoltLifetime);
    if (auto* motion = G::createShotMotion<G::LinearShotMotion>(shot))
        motion->launch(shot, speed, kBoltReach, 0.0f);
    // The one trigger that deals damage. The detonation is passed last, after the sound and the
    // damage.
    if (auto* hit = addShotTrigger<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        hit->mbSameTeam = 0;
        G::SoundParams beep;
        beep.setFMODEventPath(kDebugEvent);
        DealDamageParams deal;
        deal.initClearingTargetChoice().setAmount(G::makeFloatValue(damage)).setDamageFlags(kBoltDamageFlags);
        ShotDetonateParams detonate;
        detonate.mForceFlag = 1;
        ShotList::appendSoundDamageDetonate(hit->mBlocks, beep, deal, detonate);
    }
    // The four other ways a bolt can end only detonate it, with no damage and no beep.
    appendDetonate(addShotTrigger<G::ShotTrigger_WorldContact>(shot), true);
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionFinished>(shot), true);
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionStopped>(shot), true);
    appendDetonate(addShotTrigger<G::ShotTrigger_Expire>(shot), true);
    shot->setMarked(1);
}

G::PfxParams chargeEffect(float seconds)
{
    G::PfxParams pfx;
    pfx.setPath(kCharging).setJoint("hand_r").setColor(Palette::kOozeTint).setKillAtEnd(false);
    pfx.setDuration(seconds).setFollow(true).setRadius(0.5f).setRadiusFactor(ThornKeep::projectionSize());
    pfx.setSpeed(ThornKeep::attackRate());
    return pfx;
}

G::SoundParams heldSound(const char* path)
{
    G::SoundParams sound = ThornKeep::sound(path);
    sound.setStopAtFinish();
    return sound;
}

G::PfxParams muzzleFlash()
{
    G::PfxParams pfx;
    pfx.setPath(kMuzzleFlash).setJointHash("Muzzle").setColor(Palette::kOozeTint).setKillAtEnd(false);
    pfx.setDuration(1.0f).setFollow(false).setRadius(1.0f).setRadiusFactor(ThornKeep::projectionSize());
    pfx.setSpeed(ThornKeep::attackRate());
    return pfx;
}

// The name is passed on as its hash, so a misspelt one still compiles; it has to match a kBolts
// name exactly.
G::ShootProjectileParams boltLaunch(const char* shot, uint32_t locator, float speedOffset, float yaw)
{
    G::ShootProjectileParams shoot(Kiv::Base::hashFnv1a(shot), locator);
    shoot.aimAlongFacing();
    // Both tests compare with exactly 0, the default argument, so a caller that leaves a value out
    // keeps what the launch record was constructed with.
    if (yaw != 0.0f)
        shoot.setAngleOffsets(yaw, 0.0f);
    if (speedOffset != 0.0f)
        shoot.setRadius(speedOffset);
    return shoot;
}

// Pass plain seconds: mbTimeScaled already asks for the attack-time scale, and a scaled value
// would be scaled twice. The length shares kBoltReach with the bolt's motion, so both change
// together.
G::TimelineElementList lineWarning(float halfWidth, float seconds, float opacity, bool onOwner, float angle)
{
    WarningIndicatorDef def;
    def.mLineLength = G::makeFloatValue(kBoltReach);
    def.mLineHalfWidth = G::makeFloatValue(halfWidth);
    def.mColourKind = 3;
    def.mbTimeScaled = 1;
    def.mDuration = G::makeFloatValue(seconds);
    def.mOpacity = G::makeFloatValue(opacity);
    def.mbOnOwner = onOwner ? 1 : 0;
    return WarningIndicators::spawnLine(def, angle);
}

// The element is created from the address of this function's own copy of the list, which is gone
// after the return.
G::TimelineElement* sequenceOf(G::TimelineElementList list)
{
    return G::createTimelineElement(G::AB_BehaviorList::kHash, &list);
}

// The spans view the static arrays above and own nothing, so they stay valid while the program
// runs.
UnitLinks links() { return {gAbilities, gShots}; }

} // namespace Kiv::Solvane::GrimVelkCrossbow
