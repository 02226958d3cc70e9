/*
 * Builds camera buffs, a cinematic lock for one actor, and the standard boss buff. Most are thin:
 * a while-active operation holds a zoom, a camera override or other buffs for as long as the buff
 * lives. The co-op camera control is the one with a flow of its own. Every frame it looks for
 * actors bearing a scripted camera buff, and gives way to them if it finds some; otherwise it
 * moves the camera to the middle of the heroes and sets a zoom from their spread.
 */
#include "Common/Behaviors/SharedBuffs/BossCameraBuffs.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Blocks/BlockParams.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/Session/ActorSelection.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <new>

namespace Kiv::Solvane::BossCameraBuffs {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

namespace {

constexpr uint32_t kPizzaDrop = hashFnv1a("Boss_PizzaDrop_FallFromSky");
constexpr uint32_t kCameraTeleport = hashFnv1a("Camera_QuietTeleport");
// Ties the hashed names to fixed ids, so a misspelt or renamed string stops the build instead of
// silently addressing a different ability or buff.
static_assert(kPizzaDrop == 0x7c35234d && kCameraTeleport == 0x6c14321a);
static_assert(hashFnv1a("Buff_Miniboss") == 0xd4abc9df);
constexpr uint32_t kZoomBuff = hashFnv1a("Buff_CouchCoopCameraControl_Zoom");
constexpr uint32_t kEveryoneLookAtMe = hashFnv1a("Buff_EveryoneLookAtMe");
constexpr uint32_t kOverrideCamera = hashFnv1a("Buff_OverrideCamera");
constexpr float kZoomLow = 29.0f;
// Upper zoom limit, about 34.8. It is given as bits because the literal 34.8f rounds to the float
// one step below this one.
const float kZoomHigh = std::bit_cast<float>(0x420b3334u);

// `position` may be null, as for the pizza drop; the ability is then queued without a position
// callback.
void queue(G::BuildingBlockList& list, uint32_t ability, G::QueueAbilityBlockParams::PositionFn position)
{
    G::QueueAbilityBlockParams record;
    record.mAbility = ability;
    record.mpfnPosition = position;
    record.mFlags[1] = 1;
    record.mDelay = G::makeFloatValue(0.0f);
    Steps::block(list, hashFnv1a("BB_QueueAbility"), &record);
}

void held(G::BuffScript* operation, uint32_t buff, uint32_t tag = 0)
{
    G::ApplyBuffParams record = Steps::bearerApply(buff);
    // A tag of 0 means none and leaves the fourth integer parameter as bearerApply set it up.
    if (tag)
        record.mIntParam4 = G::makeIntValue(static_cast<int32_t>(tag));
    Steps::block(operation, hashFnv1a("BB_ApplyBuff"), &record);
}

G::BuffScript* whileActive(G::CBuff* buff) { return Steps::operation(buff, G::WhileActiveTrigger()); }

// Changes damage in one direction. With `bearerIsVictim` it covers hits on the bearer except from
// team 1 attackers; otherwise it covers hits by the bearer except on team 1 victims. What `amount`
// does depends on `operation`, so the two have to be chosen together.
void damageFilter(G::CBuff* buff, bool bearerIsVictim, int32_t operation, float amount)
{
    G::PreDamageTrigger trigger;
    if (bearerIsVictim) {
        trigger.mFilter.mbVictimIsBearer = 1;
        trigger.mFilter.mbIgnoreTeam1Attackers = 1;
    } else {
        trigger.mFilter.mbAttackerIsBearer = 1;
        trigger.mFilter.mbIgnoreTeam1Victims = 1;
    }
    ModifyValueParams modify;
    // Has to come before the fields are filled in, or it would wipe them.
    modify.clear();
    modify.mOperation = operation;
    modify.mValue = G::makeFloatValue(amount);
    Steps::block(Steps::operation(buff, trigger), hashFnv1a("BB_ModifyDamageInstance"), &modify);
}

} // namespace

void buildPizzaPartyDropper(G::CBuff* buff)
{
    G::BuildingBlockList blocks;
    queue(blocks, kPizzaDrop, nullptr);
    if (G::BuffScript* script = Steps::operation(buff, G::OnApplyTrigger()))
        script->addBlocks(std::move(blocks));
}

namespace {

// The distance takes the record's first value, so the byte called `first` lands in mSecond and the
// rest shift along with it. `expand` decides whether applying the buff again goes through
// expandOnReapply.
void zoom(G::CBuff* buff, float distance, uint8_t first, uint8_t second, uint8_t third, bool expand)
{
    G::ZoomCameraParams record(distance);
    record.mSecond = first;
    record.mThird = second;
    record.mFourth = third;
    Steps::block(whileActive(buff), PresentationKind::kBuffZoomCamera, &record);
    if (expand)
        Steps::expandOnReapply(buff);
}

// A camera entry pointed at the bearer for the local player, whoever bears
// the buff: the four mode bytes, then any player (1) and the focus (2).
void overrideCamera(G::BuffScript* operation, float distance, uint8_t first, uint8_t second, uint8_t fourth)
{
    // mOptions[2] is not written and keeps the record's own default.
    G::OverrideCameraParams record;
    record.setValue(distance);
    record.mOptions[0] = first;
    record.mOptions[1] = second;
    record.mOptions[3] = fourth;
    record.mOptions[4] = 1;
    record.mFlags = 2;
    Steps::block(operation, PresentationKind::kBuffOverrideCamera, &record);
}

} // namespace

void buildBossCameraFar(G::CBuff* buff) { zoom(buff, 40.0f, 1, 3, 1, false); }
void buildBossCameraJunkyard(G::CBuff* buff) { zoom(buff, 65.0f, 1, 3, 1, true); }
void buildBossCameraMid(G::CBuff* buff) { zoom(buff, 35.0f, 2, 3, 1, true); }
void buildBossCameraShip(G::CBuff* buff) { zoom(buff, 350.0f, 2, 1, 1, false); }
void buildOverrideCamera(G::CBuff* buff) { overrideCamera(whileActive(buff), 20.0f, 3, 2, 0); }
void buildEveryoneLookAtMe(G::CBuff* buff) { overrideCamera(whileActive(buff), 29.0f, 3, 2, 0); }
// The distance is the buff's first float, which buildCouchCoopCameraControl supplies through
// coopZoomOfSelection when it applies the zoom buff.
void buildCoopZoom(G::CBuff* buff) { overrideCamera(whileActive(buff), Steps::firstFloatOverride(buff), 0, 2, 0); }

void buildTakeoverCamera(G::CBuff* buff)
{
    Steps::expandOnReapply(buff);
    overrideCamera(whileActive(buff), Steps::firstFloatOverride(buff), 1, 3, 1);
}

void buildCinematicLockActor(G::CBuff* buff)
{
    static const char* const kDisables[] = {"Buff_PlayerFacing_DisableDash", "Buff_PlayerFacing_DisableSpecial",
                                            "Buff_PlayerFacing_DisableTool", "Buff_PlayerFacing_DisablePrimary"};
    G::BuffScript* start = Steps::operation(buff, G::OnApplyTrigger());
    G::LockAbilitiesBlockParams lock;
    // The lock comes before the cancel, so no new ability can start in the gap after the running
    // ones are stopped.
    Steps::block(start, hashFnv1a("BB_LockAbilities"), &lock);
    G::CancelAbilitiesBlockParams cancel;
    Steps::block(start, hashFnv1a("BB_CancelAbilities"), &cancel);
    G::BuffScript* end = Steps::operation(buff, G::OnEndTrigger());
    G::LockAbilitiesBlockParams unlock;
    // The same block serves both ways: the record locks by default, and clearing this field makes
    // it release the lock taken on apply.
    unlock.mbLock = 0;
    Steps::block(end, hashFnv1a("BB_LockAbilities"), &unlock);
    G::BuildingBlockList cancels;
    for (const char* name : kDisables)
        Steps::cancelBlock(cancels, hashFnv1a(name));
    if (end)
        end->addBlocks(std::move(cancels));
    // The movement lock, the protection and the four disables are held for the buff's lifetime.
    // The disables come from the same table the end list cancels, so adding a name there covers
    // both places.
    G::BuffScript* hold = whileActive(buff);
    held(hold, hashFnv1a("Buff_LockMovement"));
    held(hold, hashFnv1a("Buff_Invulnerability"), hashFnv1a("Buff_Cinematic_LockActor"));
    held(hold, hashFnv1a("Buff_Immovable"));
    for (const char* name : kDisables)
        held(hold, hashFnv1a(name));
    Steps::expandOnReapply(buff);
}

namespace {

void bearing(G::ActorQuery& query, uint32_t buff)
{
    query.addRequiredBuff(buff, false);
    query.setOption(G::ActorQuery::kIncludeStateFlag14, true);
    query.setOption(G::ActorQuery::kExcludeStateFlag11, false);
}
void bearingLookAtMe(G::BlockContextRef, G::ActorQuery& query) { bearing(query, kEveryoneLookAtMe); }
void bearingOverride(G::BlockContextRef, G::ActorQuery& query) { bearing(query, kOverrideCamera); }



// Does two jobs in one pass over the selection: returns the centre as the teleport's position and
// stores the half diagonal in the level's memory under kSpreadVariable. The store is skipped when
// there is no live level or no slot. An empty selection gives the origin and a spread of 0.
void selectionCentre(const G::BlockContextRef& context, G::CActor*, Vector3& position)
{
    G::EvalContext* buff = context.buff();
    const Box box = buff ? boxAround(buff->mSelection) : Box{};
    position = box.mCentre;
    if (G::BehaviorMemory* level = G::CLevel::findLiveMemory())
        if (void* slot = level->find(kSpreadVariable, true))
            std::memcpy(slot, &box.mHalfDiagonal, sizeof box.mHalfDiagonal);
}

} // namespace

// Computes the axis-aligned box around the selected actors, skipping entries that no longer
// resolve to an actor. Actors at (0, 0, 0) and (6, 0, 8) give the centre (3, 0, 4) and a half
// diagonal of 5. The centre is the middle of the extremes, not an average, so a cluster at one end
// does not pull it over.
Box boxAround(G::ActorSelection& selection)
{
    Box box{Vector3::kZero, 0.0f};
    bool any = false;
    Vector3 low{};
    Vector3 high{};
    for (uint32_t i = 0; i < selection.count(); ++i) {
        G::CActor* actor = G::targetAt(selection, i);
        if (!actor)
            continue;
        const Vector3 p = actor->getPosition();
        // The first actor found sets both corners. Starting from the zeroed vectors instead would
        // stretch the box to the world origin.
        if (!any) {
            low = high = p;
            any = true;
            continue;
        }
        low = {std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z)};
        high = {std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z)};
    }
    if (!any)
        return box;
    box.mCentre = {(low.x + high.x) / 2.0f, (low.y + high.y) / 2.0f, (low.z + high.z) / 2.0f};
    const float hx = (high.x - low.x) / 2.0f;
    const float hy = (high.y - low.y) / 2.0f;
    const float hz = (high.z - low.z) / 2.0f;
    box.mHalfDiagonal = std::sqrt(hx * hx + hy * hy + hz * hz);
    return box;
}

// Both pieces meet at a distance of 4, since 2.2 * 4 + 20.2 = 29, so the zoom does not jump there.
// A distance of 5 gives 31.2, and from about 6.64 on the upper limit holds.
float coopZoom(float largestDistance)
{
    const float z = largestDistance > 4.0f ? 2.2f * largestDistance + 20.2f : kZoomLow;
    return std::fmin(std::fmax(z, kZoomLow), kZoomHigh);
}

// Measures from the bearer to the farthest selected actor, height included. Without a bearer or
// with an empty selection the distance stays 0, which gives the lowest zoom, 29.
G::ValueWord coopZoomOfSelection(G::EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    float largest = 0.0f;
    if (bearer) {
        const Vector3 b = bearer->getPosition();
        for (uint32_t i = 0; i < context.mSelection.count(); ++i) {
            G::CActor* actor = G::targetAt(context.mSelection, i);
            if (!actor)
                continue;
            const Vector3 p = actor->getPosition();
            const float d = std::sqrt((p.x - b.x) * (p.x - b.x) + (p.y - b.y) * (p.y - b.y) + (p.z - b.z) * (p.z - b.z));
            largest = std::fmax(largest, d);
        }
    }
    return G::ValueWord::ofFloat(coopZoom(largest));
}

void buildBoss(G::CBuff* buff)
{
    G::BuffScript* hold = whileActive(buff);
    for (const char* name : {"Buff_Immovable", "Buff_ActorScaling_BossRadar", "Buff_ActorScaling_PortalsOfPower",
                             "Buff_HandleActorStatsOnDeath", "Buff_EnemyActor"})
        held(hold, hashFnv1a(name));
    // The two filters use different operations, so 0.95 for damage taken and 10 for damage dealt
    // are not on one scale.
    damageFilter(buff, true, 3, 0.95f);
    damageFilter(buff, false, 2, 10.0f);
}

void buildCouchCoopCameraControl(G::CBuff* buff)
{
    G::BuffScript* frame = Steps::operation(buff, G::EveryFrameTrigger());
    if (!frame)
        return;
    G::BuildingBlockList blocks;
    // Both searches add to one selection, so an actor bearing either buff is enough to choose the
    // scripted branch below.
    Steps::selectWith(blocks, &bearingLookAtMe);
    Steps::selectWith(blocks, &bearingOverride);

    G::BuildingBlockList scripted;
    // While a scripted camera is active, the co-op zoom is removed so that it does not compete
    // with it.
    Steps::cancelBlock(scripted, kZoomBuff);

    G::BuildingBlockList follow;
    // The order matters: the teleport to the heroes' centre is queued first, then the old zoom is
    // cancelled, and only at the end is a new one applied. The cancel lets each frame bring a
    // freshly computed distance.
    queue(follow, kCameraTeleport, &selectionCentre);
    Steps::cancelBlock(follow, kZoomBuff);
    for (const char* camera : {"Buff_Boss_Camera_Close", "Buff_Boss_Camera_Mid", "Buff_Boss_Camera_Far",
                               "Buff_Boss_Camera_Ship"})
        Steps::cancelBlock(follow, hashFnv1a(camera), G::kTargetsSelection);
    G::ApplyBuffParams zoomApply = Steps::bearerApply(kZoomBuff);
    zoomApply.mFloatParam1.setCallback(&coopZoomOfSelection);
    Steps::block(follow, hashFnv1a("BB_ApplyBuff"), &zoomApply);
    G::BuildingBlockList noHeroes;
    G::BuildingBlockList coop;
    // Heroes are selected only inside the branch where no scripted camera was found. Selecting
    // them earlier would make the outer test succeed whenever a hero exists. With no heroes the
    // empty list runs and the camera is left as it is.
    Steps::selectWith(coop, &ActorQueryPresets::allHeroes);
    Steps::ifBlock(coop, Steps::selectionCount(0, 0), follow, noHeroes);

    // Inner lists are completed before they are handed to the condition that contains them, which
    // is why the outermost test is added last.
    Steps::ifBlock(blocks, Steps::selectionCount(0, 0), scripted, coop);
    frame->addBlocks(std::move(blocks));
}

} // namespace Kiv::Solvane::BossCameraBuffs
