// The landmines: the hero lobs a salvo of mines onto a ring around it (or
// onto a line ahead of it right after a dash). Each mine lands, arms
// itself, looks for enemies twice a second, warns for a second when one
// comes near and explodes; a mine nobody comes near expires and explodes on
// its own.
#include "Common/Behaviors/Tools/Tools.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <span>
#include <cmath>
#include <cstring>
#include <new>

namespace Kiv::Solvane::Tools {

// The actor definitions the unit spawns.
constexpr const char* kTriggerActor = "*GenericActor*";
// The mine left on the ground by placeMine; the generic actor above is only the locator that each
// shot is aimed at.
constexpr const char* kLandmineActor = "*Tool_Landmine*";

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

namespace {

constexpr uint32_t kMarkerEntry = 0x3a53e996;
// Each of these is the first of three consecutive words, one per level; mineWord adds the offset.
// Distance, for example, takes words 5, 6 and 7.
constexpr uint32_t kDistanceWord = 5;
constexpr uint32_t kDamageWord = 9;
constexpr uint32_t kLaunchTimeWord = 13;
constexpr uint32_t kCountWord = 17;

// The first four are ability variables, set by timeline steps and read back by the callbacks. The
// landing variable is looked up in the locator's script memory instead.
constexpr uint32_t kMineIndex = 0xa6426e96;
constexpr uint32_t kLineMode = 0xd50a26ca;
constexpr uint32_t kFacingVariable = 0x0a822f25;
constexpr uint32_t kPositionVariable = 0x73cf4d87;
constexpr uint32_t kLandingVariable = 0x0b7ca449;
// The event that joins two buffs on the same mine: the countdown raises it as it ends, and the
// check buff answers with the explosion.
constexpr uint32_t kDetonate = 0xb86868ff;

constexpr uint32_t kThrowAnimation = 0xcfbf3905;
constexpr uint32_t kPlacedAnimation = 0xc613e4c1;
constexpr uint32_t kArmedAnimation = 0x8a25a60f;
constexpr uint32_t kWarnAnimation = 0x97490113;
constexpr uint64_t kTargetable = 32;
constexpr uint64_t kMineHitFlags = 0x40000008;
// Has to exceed LandmineConstants::placeInterval, because the placing buff arms the mine through a
// delayed trigger of its own.
constexpr float kPlacementSeconds = 10.0f;
constexpr float kFallbackFlight = 0.5f;

constexpr const char* kCountdownSound =
    "event:/Combat/Abilities/Abilities_Player/Abi_Player_KettleJaw/LANDMINE/Abi_Player_KettleJaw_Landmine_Countdown_Oneshot";
constexpr const char* kExpireSound =
    "event:/Combat/Abilities/Abilities_Player/Abi_Player_KettleJaw/LANDMINE/Abi_Player_KettleJaw_Landmine_Expire";
constexpr const char* kExplosionSound =
    "event:/Combat/Abilities/Abilities_Player/Abi_Player_KettleJaw/LANDMINE/Abi_Player_KettleJaw_Landmine_Explotion";
constexpr const char* kExpiryExplosionSound =
    "event:/Combat/Abilities/Abilities_Player/Abi_Player_KettleJaw/LANDMINE/"
    "Abi_Player_KettleJaw_Landmine_Explotion_Expire";

// These strings repeat the names in the tools' link table and must be changed together with them.
constexpr uint32_t kPlaceBuff = hashFnv1a("Buff_Ability_Common_006_Landmines_PlaceLandmine");
constexpr uint32_t kCheckBuff = hashFnv1a("Buff_Ability_Common_006_Landmines_LandmineCheckForTrigger");
constexpr uint32_t kCountdownBuff =
    hashFnv1a("Buff_Ability_Common_006_Landmines_LandmineCheckForTrigger_DetonateAfterX");
constexpr uint32_t kExpiryBuff = hashFnv1a("Buff_Ability_Common_006_Landmines_DisableAndDestroyAfterXSeconds");

// ---- tuning

int32_t mineLevel(G::CActor* actor) { return markerStacks(actor, markerOfEntry(kMarkerEntry)); }

// Levels 1 to 3 pick their word; any other level the first.
float mineWord(uint32_t firstWord, int32_t level)
{
    // With first word 5, level 3 reads word 7, while levels 0 and 4 both read word 5, so a hero
    // without the marker still throws first-level mines.
    const uint32_t offset = level >= 1 && level <= 3 ? static_cast<uint32_t>(level - 1) : 0;
    return tuningWord(TuningKey::kLandmines, firstWord + offset);
}

// The figures of one throw, looked up again by each callback that needs them and not stored with
// the ability.
struct Salvo {
    int32_t mCount = 0;
    float mDistance = 0.0f;
    float mLaunchTime = 0.0f;
};

// Reads the level at the moment of the call. A level gained during a salvo therefore shifts
// spacing and timing, while the number of throw steps was fixed when the ability was built.
Salvo salvoOf(G::CActor* hero)
{
    const int32_t level = mineLevel(hero);
    Salvo salvo;
    salvo.mCount = landmineCount(mineWord(kCountWord, level));
    salvo.mDistance = mineWord(kDistanceWord, level);
    salvo.mLaunchTime = mineWord(kLaunchTimeWord, level);
    return salvo;
}

// ---- the ability's variables

const uint8_t* abilityVariable(G::TimelineContext& context, uint32_t hash)
{
    // A missing variable store and a missing variable both come back as null, which the readers
    // below turn into their defaults.
    G::BehaviorMemory* memory = context.resolveVariables(G::kScopeAbility);
    return memory ? static_cast<const uint8_t*>(memory->find(hash, false)) : nullptr;
}

// A missing variable reads as 0, which means the first mine and ring mode. The bytes are copied
// out because the store hands back untyped memory.
int32_t intVariable(G::TimelineContext& context, uint32_t hash)
{
    int32_t value = 0;
    if (const uint8_t* bytes = abilityVariable(context, hash))
        std::memcpy(&value, bytes, sizeof(value));
    return value;
}

// Leaves the output alone when it returns false, so the caller can fill in a fallback. The
// variable must hold three consecutive floats.
bool vectorVariable(const uint8_t* bytes, Vector3& out)
{
    if (!bytes)
        return false;
    float xyz[3];
    std::memcpy(xyz, bytes, sizeof(xyz));
    out = {xyz[0], xyz[1], xyz[2]};
    return true;
}

Vector3 ownerFacingNow(G::TimelineContext& context) { return G::ownerFacing(context); }

Vector3 ownerPositionNow(G::TimelineContext& context)
{
    const G::CActor* owner = context.getOwnerActor();
    return owner ? owner->getPosition() : Vector3{0.0f, 0.0f, 0.0f};
}

// The hero's stored facing and position (its current ones when missing).
void stored(G::TimelineContext& context, Vector3& facing, Vector3& position)
{
    // Facing and position fall back separately, so losing one still keeps the other as it was at
    // the throw.
    if (!vectorVariable(abilityVariable(context, kFacingVariable), facing))
        facing = ownerFacingNow(context);
    if (!vectorVariable(abilityVariable(context, kPositionVariable), position))
        position = ownerPositionNow(context);
}

Vector3 ringSpawnPoint(G::TimelineContext& context)
{
    Vector3 facing;
    Vector3 position;
    stored(context, facing, position);
    const Salvo salvo = salvoOf(context.getOwnerActor());
    return landmineRingPoint(position, facing, intVariable(context, kMineIndex), salvo.mCount, salvo.mDistance);
}

Vector3 lineSpawnPoint(G::TimelineContext& context)
{
    Vector3 facing;
    Vector3 position;
    stored(context, facing, position);
    const Salvo salvo = salvoOf(context.getOwnerActor());
    return landmineLinePoint(position, facing, intVariable(context, kMineIndex), salvo.mDistance);
}

// Only the exact value 1 selects the line; an unset variable means the ring.
bool inLineMode(G::TimelineContext& context) { return intVariable(context, kLineMode) == 1; }

// Spreads the launch time evenly: 1.5 seconds over 3 mines waits 0.5 after each throw. The test on
// the count prevents a division by zero.
G::ValueWord salvoGap(G::TimelineContext& context)
{
    const Salvo salvo = salvoOf(context.getOwnerActor());
    return G::ValueWord::ofFloat(salvo.mCount > 0 ? salvo.mLaunchTime / static_cast<float>(salvo.mCount) : 0.0f);
}

// The two values that travel with a mine: 0 and 2W / (N + 1), the time of
// its flight.
void mineValues(G::BlockContextRef context, uint8_t* data)
{
    // For a launch time of 1.5 and 3 mines the flight is 2 x 1.5 / 4 = 0.75 seconds. The count is
    // not negative, so the divisor stays at 1 or more. buildLandmineShot reads the floats back in
    // this order.
    G::TimelineContext* timeline = context.ability();
    const Salvo salvo = salvoOf(timeline ? timeline->getOwnerActor() : nullptr);
    const float values[2] = {0.0f, 2.0f * salvo.mLaunchTime / static_cast<float>(salvo.mCount + 1)};
    std::memcpy(data, values, sizeof(values));
}

// Appends a step and changes nothing now; the variable takes the value when the timeline reaches
// it.
void setInt(G::Timeline& list, uint32_t hash, int32_t value)
{
    G::AbilityModifyVariableParams record(hash);
    record.targetOwn().set(G::makeIntValue(value));
    Steps::add(list, G::AB_ModifyInt::kHash, &record);
}

// The source is called when the step runs, which freezes the hero's facing or position at that
// point of the timeline.
void storeVector(G::Timeline& list, uint32_t hash, Vector3 (*source)(G::TimelineContext&))
{
    G::AbilityModifyVectorVariableParams record(hash);
    G::TypedVector value;
    value.setCallback(source);
    record.targetOwn().set(value);
    Steps::add(list, G::AB_ModifyVector3::kHash, &record);
}

// Spawns the aim point for one mine and adds it to the actor set, where the fade buff and the shot
// of the same salvo block pick it up. The search extent bounds how far the point may move to reach
// the navigation mesh.
void spawnLocator(G::Timeline& list, Vector3 (*point)(G::TimelineContext&), float searchExtent)
{
    G::AbilitySpawnActorParams spawn;
    spawn.setActor(Archetype::kStrictActor, kTriggerActor);
    spawn.inheritTeam();
    spawn.addToActorSet();
    G::TypedVec3 at;
    at.setCallback(point);
    spawn.setPosition(at);
    spawn.projectOnNavMesh(searchExtent);
    Steps::add(list, hashFnv1a("AB_SpawnActor"), &spawn);
}

// Appends everything one mine needs: index, mode, locator, shot and gap. The order matters, since
// each step uses what the ones before it left in the variables or the selection.
void salvoBlock(G::Timeline& list, int32_t index)
{
    // Must precede the locator, whose spawn callbacks read the index to work out this mine's
    // place.
    setInt(list, kMineIndex, index);
    {
        // Tested anew for each mine but only ever raised here, so once the dash marker has been
        // seen the rest of the salvo stays on the line.
        G::Timeline line;
        G::Timeline none;
        setInt(line, kLineMode, 1);
        Steps::branch(list, BuffStackCondition::create(hashFnv1a("Buff_DashMarker_AttackSwap"), 0, 0), line, none);
    }
    {
        G::Timeline line;
        G::Timeline ring;
        spawnLocator(line, &lineSpawnPoint, 15.0f);
        spawnLocator(ring, &ringSpawnPoint, 5.0f);
        Steps::branch(list, FunctionCondition::create(&inLineMode), line, ring);
    }
    // The locator is wanted for aiming only; landingPoint copes when it is gone before the mine
    // comes down.
    G::ApplyBuffParams fade(hashFnv1a("Buff_Kettlejaw_Special_RandomLocator_DestroyAfterDelay"));
    fade.mDuration = G::makeFloatValue(0.5f);
    fade.mDurationScale = G::makeFloatValue(1.0f);
    fade.mStacks = G::makeIntValue(1);
    fade.mTarget = G::kTargetsSelection;
    Steps::add(list, hashFnv1a("AB_ApplyBuff"), &fade);
    G::ShootProjectileParams shot(hashFnv1a("Shot_Tool_Landmine"), hashFnv1a("Shot_Default"));
    shot.mAimMode = G::ShootProjectileParams::kAimAtSelectedActors;
    shot.mpfnExtraData = &mineValues;
    Steps::add(list, G::AB_ShootProjectile::kHash, &shot);
    // Without this the next mine would still have the old locator selected and be aimed at it as
    // well.
    Steps::add(list, hashFnv1a("AB_ClearSelection"), nullptr);
    G::TypedValue32 gap;
    gap.setCallback(&salvoGap);
    Steps::waitFor(list, gap);
}

// ---- the mine shot

// Fires when the shot's volume takes in an actor.
class ShotTrigger_VolumeEnter : public G::ShotTrigger {
public:
    void onVolumeEnter(G::CShot* shot, G::CActor* actor) override { fireFor(shot, actor); }
};

// If the registry hands back no block, the trigger simply goes without that step and the others
// still run.
void appendShot(G::ShotTrigger* trigger, const char* name, const void* record)
{
    if (G::ShotBlock* block = G::ShotBlockRegistry::create(hashFnv1a(name), name, record))
        trigger->mBlocks.append(block);
}

void shotSound(G::ShotTrigger* trigger, const char* event)
{
    G::SoundParams record;
    record.setFMODEventPath(event);
    appendShot(trigger, "SB_Sound3D", &record);
}

void detonate(G::ShotTrigger* trigger)
{
    ShotDetonateParams record;
    record.mForceFlag = 1;
    appendShot(trigger, "SB_Detonate", &record);
}

// Where the mine goes down: the locator's landing variable when it has
// one, else the locator while it lasts, else where the shot is.
Vector3 landingPoint(G::ShotContext& context)
{
    G::CShot* shot = context.mpShot;
    if (!shot)
        return Vector3{0.0f, 0.0f, 0.0f};
    if (G::CActor* locator = shot->getTarget()) {
        Vector3 point;
        if (G::BehaviorMemory* memory = G::findScriptMemory(locator))
            if (vectorVariable(static_cast<const uint8_t*>(memory->find(kLandingVariable, false)), point))
                return point;
        return locator->getPosition();
    }
    return shot->getPosition();
}

Vector3 shotPoint(G::ShotContext& context)
{
    return context.mpShot ? context.mpShot->getPosition() : Vector3{0.0f, 0.0f, 0.0f};
}

// The mine joins the team of the hero who threw it.
G::ValueWord shotTeam(G::ShotContext& context)
{
    G::CShot* shot = context.mpShot;
    G::CActor* hero = shot ? shot->getOwner() : nullptr;
    // Three steps of fallback: the hero's present team, then the team stored in the shot when the
    // hero is gone, then -1 without a shot.
    return G::ValueWord::ofInt(hero ? static_cast<int32_t>(hero->getTeam()) : shot ? shot->getTeam() : -1);
}

// Adds two blocks that depend on each other: the spawn puts the mine in the actor set, and the
// placing buff goes to that selection. The point callback runs when the trigger fires, not while
// the shot is being built.
void placeMine(G::ShotTrigger* trigger, Vector3 (*point)(G::ShotContext&), bool atContact)
{
    G::ShotSpawnActorParams spawn;
    spawn.setActor(Archetype::kStrictActor, kLandmineActor);
    spawn.inheritTeam();
    spawn.mTeam.setCallback(&shotTeam);
    spawn.addToActorSet();
    G::TypedVec3 at;
    at.setCallback(point);
    spawn.setPosition(at);
    // Set for a mine that hit the world, which takes the ground's height; one that finished its
    // arc keeps the height of its landing point.
    spawn.mbAtGroundHeight = atContact ? 1 : 0;
    appendShot(trigger, "SB_SpawnActor", &spawn);
    G::ApplyBuffParams place = G::ApplyBuffParams::forShot(kPlaceBuff);
    place.mDuration = G::makeFloatValue(kPlacementSeconds);
    place.mTarget = G::kShotTargetSelection;
    appendShot(trigger, "SB_ApplyBuff", &place);
}

// ---- the mine's buffs

G::CActor* bearerOf(G::BlockContextRef context)
{
    G::EvalContext* eval = context.buff();
    return eval ? eval->getBearer() : nullptr;
}

// Serves both the search for enemies and the explosion, so an enemy that sets the mine off stands
// in the circle the blast hits, unless it leaves during the countdown. Relations are judged from
// the mine, which was given the hero's team.
void explosionQuery(G::BlockContextRef context, G::ActorQuery& query)
{
    G::CActor* mine = bearerOf(context);
    query.setTeamRelations(false, true, false, mine);
    query.setCircle(mine ? mine->getPosition() : Vector3{0.0f, 0.0f, 0.0f}, LandmineConstants::triggerRadius());
}

// The damage by the level of the hero whose mine it is.
G::ValueWord mineDamage(G::EvalContext& context)
{
    // The hero is looked up by the instigator's id when the damage is dealt, so the level at the
    // explosion counts and not the one at the throw.
    const G::CBuff* buff = context.getOwnerBuff();
    G::CActor* hero = buff ? G::findActorByGuid(buff->getInstigatorId()) : nullptr;
    return G::ValueWord::ofFloat(mineWord(kDamageWord, mineLevel(hero)));
}

void animation(G::BuildingBlockList& list, uint32_t hash, uint8_t flags)
{
    G::PlayAnimationParams record;
    record.init(hash);
    record.setSpeed(G::makeFloatValue(1.0f));
    record.mFlags = flags;
    Steps::block(list, hashFnv1a("BB_PlayAnimation"), &record);
}

// Moves the blocks out of the caller's list, which should not be used again afterwards.
void onApply(G::CBuff* buff, G::BuildingBlockList& list)
{
    if (G::BuffScript* operation = Steps::operation(buff, G::OnApplyTrigger()))
        operation->addBlocks(std::move(list));
}

void onEnd(G::CBuff* buff, G::BuildingBlockList& list)
{
    if (G::BuffScript* operation = Steps::operation(buff, G::OnEndTrigger()))
        operation->addBlocks(std::move(list));
}

void applyToBearer(G::BuildingBlockList& list, uint32_t buff, float duration)
{
    G::ApplyBuffParams apply = Steps::bearerApply(buff, duration);
    Steps::block(list, G::BB_ApplyBuff::kHash, &apply);
}

// Fills the buff's selection for the block that follows, whether that is the count test or the
// damage.
void selectEnemies(G::BuildingBlockList& list)
{
    G::SelectActorsParams select;
    select.setCircleFilter(&explosionQuery, kTargetable);
    Steps::block(list, G::BB_SelectActorsFromFilter::kHash, &select);
}

// Shared by the triggered and the expiring mine. Selecting has to come before the damage, and
// destroying the actor comes last because the circle, the effect and the damage depend on the
// mine. effectSize changes only what is drawn: the damage circle is triggerRadius() in both cases.
void detonation(G::BuildingBlockList& list, float effectSize)
{
    selectEnemies(list);
    G::PfxParams blast;
    blast.setPath("build://Effects/Characters/Vonnels/Tools/Mine/Explosion/Tool_Mine_Explosion.pfx");
    blast.setAttachOrigin().setParentToActor(false).setKillAtEnd(true).setFollow(true);
    blast.setDuration(3.1f).setRadius(effectSize).setSortValue(3);
    Steps::pfx(list, blast);
    DealDamageParams deal;
    deal.init();
    G::TypedValue32 amount;
    amount.setCallback(&mineDamage);
    deal.setAmount(amount);
    deal.setDamageFlags(kMineHitFlags);
    deal.mPerSelection = 1;
    Steps::block(list, hashFnv1a("BB_DealDamage"), &deal);
    Steps::block(list, hashFnv1a("BB_CancelThisBuff"), nullptr);
    // Only the authority takes the mine away (its destroy block); its peers
    // hear of it.
    const int32_t bearer = 0;
    Steps::block(list, hashFnv1a("BB_DestroyActor"), &bearer);
}

G::SoundParams soundOf(const char* event)
{
    G::SoundParams record;
    record.setFMODEventPath(event);
    return record;
}

} // namespace

namespace LandmineConstants {
float triggerRadius()
{
    // Worked out on the first call and kept. It reaches 0.2 beyond the plain radius.
    static const float value = radius + 0.2f;
    return value;
}
} // namespace LandmineConstants

// Turns a tuning float into a loop count: 2.9 gives 2, while negative values, NaN and infinity
// give 0. The upper limit is applied before the cast, because converting a float too large for an
// int32_t is undefined behaviour.
int32_t landmineCount(float value)
{
    if (!std::isfinite(value) || value < 0.0f)
        return 0;
    if (value > static_cast<float>(kMaxLandmines)) {
        KIV_LOG(Kiv::Base::kLogWarning, "Landmines: %g mines asked, %d thrown", double(value), kMaxLandmines);
        return kMaxLandmines;
    }
    return static_cast<int32_t>(value);
}

// Turns the facing by index/count of a full circle about the vertical axis and steps out by
// distance. With facing (1, 0, 0), 4 mines and distance 3 from the origin, index 0 lands at (3, 0,
// 0), index 1 at (0, 0, -3) and index 2 at (-3, 0, 0).
Vector3 landmineRingPoint(const Vector3& position, const Vector3& facing, int32_t index, int32_t count,
                          float distance)
{
    Vector3 f = facing;
    const float squared = f.x * f.x + f.y * f.y + f.z * f.z;
    const float length = std::sqrt(squared);
    if (squared < 1e-4f || length < 1.19e-7f)
        f = {1.0f, 0.0f, 0.0f};
    else
        f = {f.x / length, f.y / length, f.z / length};
    // A count of 0 gives angle 0 rather than a division by zero.
    const float phi =
        count > 0 ? -static_cast<float>(index) * 2.0f * 3.14159265358979f / static_cast<float>(count) : 0.0f;
    const float c = std::cos(phi);
    const float s = std::sin(phi);
    float x = f.x * c - f.z * s;
    float z = f.x * s + f.z * c;
    const float ground = std::sqrt(x * x + z * z);
    // Scales again after the vertical part is dropped, so a hero looking up or down a slope still
    // gets the full distance. With a straight vertical facing both parts stay 0 and the mine lands
    // at the centre.
    if (ground > 1.19e-7f) {
        x /= ground;
        z /= ground;
    }
    return {position.x + distance * x, position.y, position.z + distance * z};
}

Vector3 landmineLinePoint(const Vector3& position, const Vector3& facing, int32_t index, float distance)
{
    Vector3 f = facing;
    const float squared = f.x * f.x + f.y * f.y + f.z * f.z;
    const float length = std::sqrt(squared);
    if (squared < 1e-4f || length < 1.19e-7f)
        f = {1.0f, 0.0f, 0.0f};
    else
        f = {f.x / length, f.y / length, f.z / length};
    // Each further mine lies half the distance word beyond the one before: with a distance of 4
    // they are 2 apart.
    const float d = (LandmineConstants::radius + 0.5f * static_cast<float>(index)) * distance;
    return {position.x + f.x * d, position.y + f.y * d, position.z + f.z * d};
}

// The mines are laid out as one salvo block each, so the timeline's length depends on the hero's
// level at the time of building.
void buildLandmines(G::CAbility* ability)
{
    if (!ability)
        return;
    // Read here from the ability's own actor, since no timeline context exists while building.
    // Only the count is used; the callbacks read distance and launch time again.
    const Salvo salvo = salvoOf(G::findActor(ability));
    G::Timeline& list = ability->mTimeline;
    Steps::lockAbilities(list, true);
    {
        G::Timeline exclusive;
        G::Timeline free;
        Steps::playAnimation(free, kThrowAnimation, 0x2);
        Steps::branch(list, BuffStackCondition::create(hashFnv1a("Buff_PlayingExclusiveAbility"), 0, 0), exclusive,
                      free);
    }
    Steps::sound3D(list, "event:/Combat/Abilities/Abilities_Player/Abi_Player_KettleJaw/LANDMINE/"
                         "Abi_Player_KettleJaw_Landmine_Launch");
    appendNotifyAbilityUsed(list);
    // Lowered before the first throw, so the hero may already use other abilities while the mines
    // are still going out.
    Steps::lockAbilities(list, false);
    // Stored once ahead of the salvo, so a hero who moves or turns between throws does not bend
    // the ring or the line.
    storeVector(list, kFacingVariable, &ownerFacingNow);
    storeVector(list, kPositionVariable, &ownerPositionNow);
    for (int32_t i = 0; i < salvo.mCount; ++i)
        salvoBlock(list, i);
    // The blocks only raise the mode, so it is reset after the last mine; otherwise the 1 would be
    // left standing once the salvo is over.
    setInt(list, kLineMode, 0);
}

void buildLandmineShot(G::CShot* shot, void* presentation)
{
    // Looks and behaviour are filled independently: either pointer may be null and the other half
    // is still set up.
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = "build://Effects/Characters/Vonnels/Tools/Mine/Core/Tool_Mine_Core.pfx";
        visuals->mpExtraEffects[G::ShotVisuals::kTrail] =
            "build://Effects/Characters/Vonnels/Tools/Mine/Trail/Tool_Mine_Trail.pfx";
        visuals->mReleaseModes[0] = 1;
        visuals->mRadiusOverride = 0.5f;
    }
    if (!shot)
        return;
    shot->mLaunchSpeed = 0.5f;
    shot->setLifetime(5.0f);
    shot->setMarked(1);
    float values[2];
    // The second float is the flight time written by mineValues. A payload that holds no positive
    // finite number there falls back to 0.5 seconds, so the arc gets a usable duration.
    std::memcpy(values, shot->mPayload, sizeof(values));
    const float flight = std::isfinite(values[1]) && values[1] > 0.0f ? values[1] : kFallbackFlight;
    if (auto* motion = G::createShotMotion<G::ArcShotMotion>(shot)) {
        motion->setStart(shot, flight);
        motion->addControlPoint(shot, 0.5f, 0.0f, 0.8975979f);
    }
    if (auto* start = inShotArena<G::ShotTrigger_Start>(shot)) {
        shotSound(start, kCountdownSound);
        shot->addTrigger(start);
    }
    // The normal landing. The mine is spawned before the detonate step because its point and team
    // are read from the shot.
    if (auto* landed = inShotArena<G::ShotTrigger_MotionFinished>(shot)) {
        placeMine(landed, &landingPoint, false);
        shotSound(landed, kExpireSound);
        detonate(landed);
        shot->addTrigger(landed);
    }
    // A shot stopped in mid-course detonates without leaving a mine, and so does one whose volume
    // takes in an actor, just below.
    if (auto* stopped = inShotArena<G::ShotTrigger_MotionStopped>(shot)) {
        detonate(stopped);
        shot->addTrigger(stopped);
    }
    if (auto* touched = inShotArena<ShotTrigger_VolumeEnter>(shot)) {
        detonate(touched);
        shot->addTrigger(touched);
    }
    // Hitting the world early still leaves a mine, but where the shot is rather than at the
    // locator it was flying to.
    if (auto* ground = inShotArena<G::ShotTrigger_WorldContact>(shot)) {
        placeMine(ground, &shotPoint, true);
        detonate(ground);
        shot->addTrigger(G::ShotTrigger::bindComponent(ground, shot));
    }
}

void buildLandminePayload(G::CBuff* buff)
{
    if (!buff)
        return;
    G::BuildingBlockList start;
    G::SoundParams loop =
        soundOf("event:/Combat/Abilities/Abilities_Player/Abi_Player_Ulvey_Dorsk/Abi_Plr_UD_Tool_Taunt_Lp");
    Steps::block(start, PresentationKind::kBuffSound3D, &loop);
    G::PfxParams effect;
    effect.setPath("build://Effects/Characters/Vonnels/Tools/Heckle/Heckle_Start.pfx");
    effect.setJoint("Chest").setFollow(true);
    Steps::pfx(start, effect);
    onApply(buff, start);
    Steps::operation(buff, G::WhileActiveTrigger());
}

// First stage of a mine on the ground: it shows its radius, plays the placing animation and, after
// placeInterval, hands over to the check buff.
void buildPlaceLandmine(G::CBuff* buff)
{
    if (!buff)
        return;
    G::BuildingBlockList held;
    G::PfxParams ring;
    ring.setPath("build://Effects/Characters/Vonnels/Tools/Mine/Radius/Mine_Radius.pfx");
    ring.setAttachOrigin().setParentToActor(false).setKillAtEnd(true).setFollow(true);
    // Drawn with the same triggerRadius() that the enemy search uses, so the ring marks the real
    // trigger area.
    ring.setRadius(LandmineConstants::triggerRadius()).setAlpha(0.4f).setColor(0x191919).setSortValue(0);
    Steps::pfx(held, ring);
    if (G::BuffScript* operation = Steps::operation(buff, G::WhileActiveTrigger()))
        operation->addBlocks(std::move(held));
    G::BuildingBlockList placed;
    animation(placed, kPlacedAnimation, 0);
    onApply(buff, placed);
    G::BuildingBlockList arm;
    // Subtracts the time already spent placing, so checkLifetime counts from the landing. Were the
    // two 8 and 1, for instance, the check would last 7 seconds.
    applyToBearer(arm, kCheckBuff, LandmineConstants::checkLifetime - LandmineConstants::placeInterval);
    if (G::BuffScript* operation = Steps::operation(buff, G::DelayedFireTrigger(LandmineConstants::placeInterval)))
        operation->addBlocks(std::move(arm));
}

// The armed stage. A timer looks for enemies, a find starts the countdown, the countdown's event
// sets off the blast, and the end of this buff starts the expiry.
void buildLandmineCheck(G::CBuff* buff)
{
    if (!buff)
        return;
    Steps::expandOnReapply(buff);
    G::BuildingBlockList armed;
    animation(armed, kArmedAnimation, 0x1);
    onApply(buff, armed);
    G::BuildingBlockList look;
    selectEnemies(look);
    G::BuildingBlockList found;
    G::SoundParams warn = soundOf(kExplosionSound);
    Steps::block(found, PresentationKind::kBuffSound3D, &warn);
    applyToBearer(found, kCountdownBuff, 1.0f);
    G::BuildingBlockList nobody;
    Steps::ifBlock(look, Steps::selectionCount(0, 0), found, nobody);
    // The timer also fires at its start, so an enemy already standing there when the mine arms is
    // noticed at once and not one interval later.
    if (G::BuffScript* operation = Steps::operation(
            buff, G::RepeatingTimerTrigger(G::makeFloatValue(LandmineConstants::checkInterval), G::kTimerFireAtStart)))
        operation->addBlocks(std::move(look));
    G::BuildingBlockList blast;
    detonation(blast, LandmineConstants::radius);
    // The blast hangs on this buff and not on the countdown, so the event has an effect only while
    // this buff is still on the mine.
    if (G::BuffScript* operation = Steps::operation(buff, G::CustomEventTrigger::fromHash(kDetonate)))
        operation->addBlocks(std::move(blast));
    G::BuildingBlockList expire;
    applyToBearer(expire, kExpiryBuff, 1.0f);
    onEnd(buff, expire);
}

// Holds the one-second warning. Raising the event from the end trigger makes the buff's duration
// the fuse, so a longer or shorter warning is set where the buff is applied.
void buildLandmineCountdown(G::CBuff* buff)
{
    if (!buff)
        return;
    G::BuildingBlockList warn;
    animation(warn, kWarnAnimation, 0);
    onApply(buff, warn);
    G::BuildingBlockList go;
    G::CustomBuffEventParams raise;
    raise.mEvent = kDetonate;
    raise.mTarget = G::kTargetsOwner;
    Steps::block(go, G::BB_CustomBuffEvent::kHash, &raise);
    onEnd(buff, go);
}

// The last second of a mine nobody set off. It runs the detonation directly from its own end,
// because the check buff that answers the event has ended by then.
void buildLandmineExpiry(G::CBuff* buff)
{
    if (!buff)
        return;
    G::BuildingBlockList start;
    G::SoundParams expire = soundOf(kExpiryExplosionSound);
    expire.mFlags = static_cast<uint8_t>(expire.mFlags & ~0x20);
    Steps::block(start, PresentationKind::kBuffSound3D, &expire);
    animation(start, kWarnAnimation, 0);
    onApply(buff, start);
    G::BuildingBlockList blast;
    detonation(blast, LandmineConstants::triggerRadius());
    onEnd(buff, blast);
}

std::span<const char* const> landmineActors()
{
    static constexpr const char* kNames[] = {kTriggerActor, kLandmineActor};
    return kNames;
}

} // namespace Kiv::Solvane::Tools
