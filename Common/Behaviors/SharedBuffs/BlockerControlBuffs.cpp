/*
 * Builds the buffs that place blocking bodies in the level, push or teleport actors away from
 * them, kill or destroy their bearer, and run an astral actor's two visual forms. Each build
 * function adds operations to a buff: a trigger paired with a list of blocks, put together by the
 * small helpers in the anonymous namespace. Callbacks run later, when a trigger fires, and find
 * their data through the evaluation context. The buff's own float parameters are the shared state,
 * so the same numbers size a body, its search circle and its ejection distance. The geometry and
 * colour functions at the end of the chain are pure and depend on their arguments alone.
 */
#include "Common/Behaviors/SharedBuffs/BlockerControlBuffs.h"
#include "Common/Behaviors/SharedBuffs/HitReactions.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RunFilters.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/ChapterPlanPortals.h"
#include "Common/Helpers/RogueHelpers.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBlockerZone.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <bit>
#include <cmath>
#include <new>

namespace Kiv::Solvane::BlockerControlBuffs {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kCollisionType = 8;
constexpr uint32_t kCreationMode = 2;
// Stands in for a last hit time when there was none. It lies far enough before zero that
// wallColour shows no flash even at world time 0: -0.6 + 0.5 = -0.1, and 0 is already past that.
constexpr float kNeverHit = -0.6f;
constexpr uint32_t kEjectionEvent = HitReactions::kBlockerEjectionEvent;
constexpr const char* kWarningCircle = "build://Effects/Common/Indicators/Warning_Circle/Warning_Circle.pfx";
constexpr const char* kHighWall =
    "build://Effects/Common/Energy/Energy_Shield_Forward_HighWall/Energy_Shield_Forward_HighWall.pfx";
constexpr const char* kAstralIdle =
    "build://Effects/Characters/Allies/Ostravel/Ostravel_Astral_Idle/Ostravel_Astral_Idle.pfx";

// ---- small pieces

void callback(G::BuildingBlockList& list, void (*function)(G::EvalContext&))
{
    G::CallbackBlockParams record{function};
    Steps::block(list, hashFnv1a("BB_Callback"), &record);
}

// Moves the list into the operation, so a caller must not go on using the list afterwards. A null
// operation drops the blocks silently.
void addAll(G::BuffScript* operation, G::BuildingBlockList& list)
{
    if (operation)
        operation->addBlocks(std::move(list));
}

// Wraps one plain function as a single block list under the given trigger. The function gets no
// data except the evaluation context, so whatever it needs has to be reachable from the buff or
// its bearer.
template <class Trigger>
void callbackOn(G::CBuff* buff, const Trigger& trigger, void (*function)(G::EvalContext&))
{
    G::BuildingBlockList list;
    callback(list, function);
    addAll(Steps::operation(buff, trigger), list);
}

void applyToBearer(G::BuildingBlockList& list, const char* name, float duration = -1.0f)
{
    G::ApplyBuffParams record = Steps::bearerApply(hashFnv1a(name), duration);
    Steps::block(list, hashFnv1a("BB_ApplyBuff"), &record);
}



// The selection blocks add to the operation's selection, which lives as
// long as the buff: each run starts from what it selects itself.
void whenAny(G::BuildingBlockList& list, G::BuildingBlockList& then)
{
    // The else branch stays empty, so an empty selection does nothing. The clear follows the whole
    // condition and therefore runs in both cases, but only after the blocks in `then` have used
    // the selection as their target.
    G::BuildingBlockList otherwise;
    Steps::ifBlock(list, Steps::selectionCount(0, 0), then, otherwise);
    Steps::block(list, hashFnv1a("BB_ClearSelection"), nullptr);
}

// Gives null both when the context has no buff part and when that part has no owner, so filters
// and position callbacks need a single check.
G::CBuff* ownBuff(const G::BlockContextRef& context)
{
    G::EvalContext* buff = context.buff();
    return buff ? buff->getOwnerBuff() : nullptr;
}

// ---- bodies

// The zone made by this buff, kept under the buff itself so that it goes
// with it whatever ends it.
G::CBlockerZone* bodyOf(G::CBuff* buff) { return buff ? G::findChild<G::CBlockerZone>(buff) : nullptr; }

// Shared guard for both body shapes. It refuses when this buff already holds a zone, so a second
// apply cannot leave two bodies under one buff. `bearer` is filled in even when the result is
// null, so callers must test the returned zone and not the bearer.
G::CBlockerZone* newBody(G::EvalContext& context, G::CActor*& bearer)
{
    G::CBuff* buff = context.getOwnerBuff();
    bearer = context.getBearer();
    if (!buff || !bearer || bodyOf(buff))
        return nullptr;
    return G::componentAs<G::CBlockerZone>(G::createComponent(buff, G::CBlockerZone::sTypeIndex));
}

// The radius is the buff's first float parameter at the moment of applying, so it must be set
// before the apply trigger fires. The owner buff needs no check here, because newBody gives a zone
// only when there is one.
void makeCircleBody(G::EvalContext& context)
{
    G::CActor* bearer = nullptr;
    if (G::CBlockerZone* zone = newBody(context, bearer))
        zone->initCircle(bearer, kCollisionType, kCreationMode, context.getOwnerBuff()->getFloatParam1(), 0.0f, 0.0f);
}

void makeRectangleBody(G::EvalContext& context)
{
    G::CActor* bearer = nullptr;
    G::CBlockerZone* zone = newBody(context, bearer);
    if (!zone)
        return;
    const G::CBuff* buff = context.getOwnerBuff();
    // The parameters are read in the order depth, width, forward offset, while initRectangle below
    // takes width before depth. Swapping either order would turn the wall by a quarter.
    const RectangleBody body = rectangleBody(buff->getFloatParam1(), buff->getFloatParam2(), buff->getFloatParam3());
    zone->initRectangle(bearer, kCollisionType, kCreationMode, body.mWidth, body.mDepth, 0.0f, body.mForward);
}

// Does nothing when no zone was made, for instance because the buff had no bearer when it was
// applied.
void removeBody(G::EvalContext& context)
{
    if (G::CBlockerZone* zone = bodyOf(context.getOwnerBuff()))
        zone->destroy(0);
}

// Common base of the arena blockers. The bearer carries the two protective buffs while this one is
// active, and the body exists from apply to end. `body` chooses the shape and reads its size from
// the float parameters, which the caller or whoever applies the buff must have set.
void blocker(G::CBuff* buff, void (*body)(G::EvalContext&))
{
    G::BuildingBlockList held;
    applyToBearer(held, "Buff_Immovable");
    applyToBearer(held, "Buff_Undying");
    addAll(Steps::operation(buff, G::WhileActiveTrigger()), held);
    callbackOn(buff, G::OnApplyTrigger(), body);
    callbackOn(buff, G::OnEndTrigger(), &removeBody);
}

void sized(G::CBuff* buff, Arena arena)
{
    // A sized arena makes no body itself: it keeps a rectangle blocker buff on the bearer and
    // hands over the size. The parameters follow the order rectangleBody expects, so kMedium
    // passes 6 as depth, 12.6 as width and 0 as forward offset.
    const ArenaSize size = arenaSize(arena);
    G::ApplyBuffParams record = Steps::bearerApply(hashFnv1a("Arena_Blocker_Buff_Rect"));
    record.mFloatParam1 = G::makeFloatValue(size.mDepth);
    record.mFloatParam2 = G::makeFloatValue(size.mWidth);
    record.mFloatParam3 = G::makeFloatValue(0.0f);
    G::BuildingBlockList held;
    Steps::block(held, hashFnv1a("BB_ApplyBuff"), &record);
    addAll(Steps::operation(buff, G::WhileActiveTrigger()), held);
}

// ---- zone and wall

Kiv::Math::Vector2 facingOf(const G::CActor* actor)
{
    // Flattens the facing to the ground plane. The y of the returned vector holds the world z,
    // which callers have to keep in mind.
    const Kiv::Math::Vector3 f = actor->getForward();
    const float length = std::sqrt(f.x * f.x + f.z * f.z);
    // Written as a negated comparison so that a NaN length also takes the fallback. An actor
    // facing straight up or down gets the +z direction instead of a division by nearly zero.
    if (!(length > 1e-4f))
        return {0.0f, 1.0f};
    return {f.x / length, f.z / length};
}

// Sets up the circle both filters search. Its radius is the first float parameter less 0.3, and
// its centre is moved back from the bearer by that same radius, so the edge of the circle passes
// through the bearer. A parameter of 2.6 gives a radius of 2.3 and an offset of -2.3.
void behindBearer(const G::BlockContextRef& context, G::ActorQuery& query, float& radius)
{
    G::CBuff* buff = ownBuff(context);
    G::CActor* bearer = buff ? buff->getBearer() : nullptr;
    radius = (buff ? buff->getFloatParam1() : 0.0f) - 0.3f;
    query.setRadius(radius);
    if (bearer) {
        query.setTeamRelations(true, true, false, bearer);
        query.setCenterInFront(bearer, -radius);
    }
}

void zoneFilter(G::BlockContextRef context, G::ActorQuery& query)
{
    float radius = 0.0f;
    behindBearer(context, query, radius);
}

// Uses the same circle as zoneFilter and then narrows it to team 1 and to certain actor states.
// For the shield wall the first parameter is 1, so the radius is 0.7.
void wallFilter(G::BlockContextRef context, G::ActorQuery& query)
{
    float radius = 0.0f;
    behindBearer(context, query, radius);
    query.setTeam(1);
    query.setOption(G::ActorQuery::kRequireStateFlag0, true);
    query.setOption(G::ActorQuery::kRequireStateFlag5, false);
    query.setOption(G::ActorQuery::kIncludeStateFlag14, true);
}

// Keeps no state: the three value callbacks below each work out the whole ejection again for the
// target they are given and pick one part of it. Height is ignored. If the buff, bearer or target
// is missing, the answer is the +z direction with distance 0, which means no push.
Ejection ejectionFor(G::EvalContext& context, G::CActor* target)
{
    G::CBuff* zone = context.getOwnerBuff();
    G::CActor* bearer = context.getBearer();
    if (!zone || !bearer || !target)
        return {0.0f, 1.0f, 0.0f};
    const Kiv::Math::Vector3 b = bearer->getPosition();
    const Kiv::Math::Vector3 t = target->getPosition();
    return ejection(b.x, b.z, t.x, t.z, zone->getFloatParam1());
}

G::ValueWord ejectX(G::EvalContext& context, G::CActor* target)
{
    return G::ValueWord::ofFloat(ejectionFor(context, target).mX);
}
G::ValueWord ejectZ(G::EvalContext& context, G::CActor* target)
{
    return G::ValueWord::ofFloat(ejectionFor(context, target).mZ);
}
G::ValueWord ejectDistance(G::EvalContext& context, G::CActor* target)
{
    return G::ValueWord::ofFloat(ejectionFor(context, target).mDistance);
}

// "shieldDamagedTime": kept in the buff's user value as float bits with a
// set flag in the high word.
constexpr uint64_t kDamagedSet = 1ull << 32;

// The flag is what tells a hit at world time 0 from no hit at all, because the float 0.0 has all
// bits clear. Only the low 32 bits are turned back into the time.
float damagedTime(const G::CBuff* buff)
{
    const uint64_t word = buff ? buff->getUserValue() : 0;
    return (word & kDamagedSet) ? std::bit_cast<float>(static_cast<uint32_t>(word)) : kNeverHit;
}

void markDamaged(G::EvalContext& context)
{
    // Each hit overwrites the last, so a new hit restarts the flash. The time fills just the low
    // word and cannot disturb the flag in bit 32.
    if (G::CBuff* buff = context.getOwnerBuff())
        buff->setUserValue(kDamagedSet | std::bit_cast<uint32_t>(G::getWorldTime()));
}

// Joins the hit record and the bearer's health into a colour for the effect. A missing context or
// bearer counts as health 0, and a missing buff as never hit.
void wallColourCallback(void* context, uint8_t* rgba)
{
    auto* eval = static_cast<G::EvalContext*>(context);
    G::CActor* bearer = eval ? eval->getBearer() : nullptr;
    const float health = bearer ? ActorHelpers::healthFraction(bearer) : 0.0f;
    const uint32_t packed =
        wallColour(health, damagedTime(eval ? eval->getOwnerBuff() : nullptr), G::getWorldTime());
    for (int i = 0; i < 4; ++i)
        rgba[i] = static_cast<uint8_t>(packed >> (8 * i));
}

// Connects both halves of the hit flash on the same buff: a damage trigger, limited to hits on the
// bearer, stores the time, and the effect's colour callback reads it back. Any other use of this
// buff's user value would break the flash.
void hitAndShow(G::CBuff* buff, const char* effect, float size, bool killAtEnd)
{
    G::PreDamageTrigger hit;
    hit.mFilter.mbVictimIsBearer = 1;
    callbackOn(buff, hit, &markDamaged);
    G::BuffScript* frame =
        BehaviorList::appendTrigger(buff->appendOperation(), G::WhileActiveTrigger(), G::EveryFrameTrigger());
    G::PfxParams pfx;
    // Made once and refreshed every frame: restarting it each frame would
    // leave a stopped effect behind per frame while its particles play out.
    pfx.setPath(effect).setAttachOrigin().setFollow(true).setKillAtEnd(killAtEnd).setRadius(size).setExtraFlag(true);
    pfx.mpColorCallback = &wallColourCallback;
    Steps::block(frame, PresentationKind::kBuffPlayPfx, &pfx);
}

// Reads the landing point from the first and third float parameters as world x and z, with height
// 0. buildShieldWall fills the same two when it applies the teleport buff.
void smokeBombTarget(const G::BlockContextRef& context, G::CActor*, Kiv::Math::Vector3& position)
{
    const G::CBuff* buff = ownBuff(context);
    position = {buff ? buff->getFloatParam1() : 0.0f, 0.0f, buff ? buff->getFloatParam3() : 0.0f};
}

// ---- kill, destroy, weather

void kill(G::CBuff* buff, bool onApply)
{
    G::BuildingBlockList list;
    // The bearer is selected first because the damage block that follows works on the selection.
    Steps::block(list, hashFnv1a("BB_SelectBearer"), nullptr);
    DealDamageParams damage;
    damage.init().setAmount(G::makeFloatValue(1000000.0f));
    damage.mPerSelection = 1;
    Steps::block(list, hashFnv1a("BB_DealDamage"), &damage);
    // The two triggers have different types, so the choice needs two separate calls. The block
    // list is the same for both.
    if (onApply)
        addAll(Steps::operation(buff, G::OnApplyTrigger()), list);
    else
        addAll(Steps::operation(buff, G::OnEndTrigger()), list);
}

void severeWeather(G::EvalContext&)
{
    // Runs on clients only, and does nothing elsewhere. The timer in buildForceSevereWeather
    // repeats it each second, so a weather change made in between is soon overwritten.
    if (G::isClient())
        RogueWeather::setWeatherIntensity(3, 1.0);
}

// ---- astral form

void scale(G::BuildingBlockList& list, float factor)
{
    G::ScaleParams record{factor};
    Steps::block(list, hashFnv1a("BB_ScaleActor"), &record);
}

void sound(G::BuildingBlockList& list, const char* event)
{
    G::SoundParams record;
    record.setFMODEventPath(event);
    Steps::block(list, PresentationKind::kBuffSound3D, &record);
}

// Places the idle effect at the bearer without following or being parented to it. buildAstralIdle
// passes -1 for the lasting effect and 0.4 for the short one played at the end.
void astralEffect(G::BuildingBlockList& list, float lifetime)
{
    G::PfxParams pfx;
    pfx.setPath(kAstralIdle).setAttachOrigin().setFollow(false).setParentToActor(false).setDuration(lifetime);
    pfx.setSortValue(11);
    Steps::block(list, PresentationKind::kBuffPlayPfx, &pfx);
}

bool gameModeFlag(G::EvalContext&)
{
    // The lair's proximity check runs while the current game mode allows it.
    return true;
}

void heroesNear(G::BlockContextRef context, G::ActorQuery& query)
{
    // The preset chooses the heroes and the circle limits them to 9 units around the bearer.
    // Without a buff or bearer the circle is not set and only the preset applies.
    ActorQueryPresets::allHeroes(context, query);
    if (G::CBuff* buff = ownBuff(context))
        if (G::CActor* bearer = buff->getBearer())
            query.setCircle(bearer->getPosition(), 9.0f);
}

} // namespace

// The sewer sizes build depth from unit B and width from unit A, the reverse of the others.
// kMedium is 6 deep and 12.6 wide, kSewersMedium is 12.6 deep and 6 wide: the same rectangle
// turned. kSewersLarge has no such twin, at 19.6 by 6.
ArenaSize arenaSize(Arena arena)
{
    static const float kUnitA = 1.5f;
    static const float kUnitB = 1.4f;
    switch (arena) {
    case Arena::kMedium:
        return {4 * kUnitA, 9 * kUnitB};
    case Arena::kSmall:
        return {2 * kUnitA, 6 * kUnitB};
    case Arena::kSewersLarge:
        return {14 * kUnitB, 4 * kUnitA};
    case Arena::kSewersMedium:
        return {9 * kUnitB, 4 * kUnitA};
    case Arena::kSewersSmall:
        return {6 * kUnitB, 2 * kUnitA};
    }
    // Reached only with a value outside the enum. Zeros passed on to rectangleBody turn into its
    // defaults, 3 deep and 30 wide.
    return {0.0f, 0.0f};
}

// A NaN argument ends up as the default too: it fails the comparison for depth and width, and fmax
// returns 0 for the offset.
RectangleBody rectangleBody(float argFloat1, float argFloat2, float argFloat3)
{
    return {argFloat1 > 0.0f ? argFloat1 : 3.0f, argFloat2 > 0.0f ? argFloat2 : 30.0f, std::fmax(argFloat3, 0.0f)};
}

// Blends between two colours by health and lays a red flash over the result for half a second
// after a hit. Full health gives 0xffe6ff00 and no health gives 0xffff3fe6.
uint32_t wallColour(float healthFraction, float damagedTime, float now)
{
    constexpr uint32_t kFlash = 0xff0000ffu;
    // A health value that is not finite counts as 0, even positive infinity. Clamping keeps each
    // channel within 0 to 255, so the shifts below cannot spill into a neighbouring channel.
    const float h = std::isfinite(healthFraction) ? std::fmin(std::fmax(healthFraction, 0.0f), 1.0f) : 0.0f;
    const auto channel = [h](float full, float none) { return static_cast<uint32_t>(h * full + (1.0f - h) * none); };
    const uint32_t base = 0xffu << 24 | channel(230.0f, 255.0f) << 16 | channel(255.0f, 63.0f) << 8 |
                          channel(0.0f, 230.0f);
    if (now > damagedTime + 0.5f)
        return base;
    if (now < damagedTime + 0.1f)
        return kFlash;
    // Between 0.1 and 0.5 seconds after the hit the colour blinks with a period of 0.1, base first
    // and then flash. At 0.13 the remainder is 0.03, which gives the base; at 0.17 it is 0.07,
    // which gives the flash.
    return std::fmod(now - 0.1f - damagedTime, 0.1f) > 0.05f ? kFlash : base;
}

// The distance aims one unit past the zone's edge. With radius 2.6 and a target at (0.6, 0.8) from
// the centre, the target is 1 away, the direction is (0.6, 0.8) and the push is 2.6. The result is
// not clamped, so a target farther out than the radius plus 1 gets a negative distance.
Ejection ejection(float bx, float bz, float tx, float tz, float zoneRadius)
{
    const float dx = tx - bx;
    const float dz = tz - bz;
    const float distance = std::sqrt(dx * dx + dz * dz);
    Ejection out{0.0f, 1.0f, zoneRadius + 1.0f - distance};
    // Near the centre there is no usable direction and the division would blow up, so +z stays.
    // The distance is still computed, about 3.6 for radius 2.6.
    if (distance >= 0.01f) {
        out.mX = dx / distance;
        out.mZ = dz / distance;
    }
    return out;
}

void buildHeroTeleportEffect(G::CBuff* buff)
{
    G::BuildingBlockList list;
    applyToBearer(list, "Buff_VonnelPortal_Out_FX", 1.5f);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), list);
}

void buildForceSevereWeather(G::CBuff* buff)
{
    callbackOn(buff, G::RepeatingTimerTrigger(G::makeFloatValue(1.0f), G::kTimerFireAtStart), &severeWeather);
}

// The destroy block is one of the authority's: a world that only follows
// its host builds the buff without it and loses the bearer when the host's
// destroy arrives, never ahead of it on its own copy of the buff's end.
void buildDestroyBearerOnEnd(G::CBuff* buff)
{
    const int32_t bearer = 0;
    Steps::block(Steps::operation(buff, G::OnEndTrigger()), hashFnv1a("BB_DestroyActor"), &bearer);
}
void buildKillBearerOnApply(G::CBuff* buff) { kill(buff, true); }
void buildKillBearerOnEnd(G::CBuff* buff) { kill(buff, false); }

void buildBlockingZone(G::CBuff* buff)
{
    // One number with three readers: the body's radius, the search circle through behindBearer,
    // and the ejection distance. The effect size at the end of this function repeats 2.6 and has
    // to be changed along with it.
    buff->setFloatParam1(2.6f);
    buff->setFloatParam3(0.2f);
    callbackOn(buff, G::OnApplyTrigger(), &makeCircleBody);
    callbackOn(buff, G::OnEndTrigger(), &removeBody);

    G::BuildingBlockList eject;
    // The marker carries direction and distance to each selected target. The callbacks are
    // evaluated per target, which is why they are set here in place of fixed values.
    G::ApplyBuffParams marker = Steps::bearerApply(hashFnv1a("Buff_BlockerEjection_Marker"), 1.0f);
    marker.mTarget = G::kTargetsSelection;
    marker.mIntParam1 = G::makeIntValue(5);
    marker.mFloatParam1.setCallback(&ejectX);
    marker.mFloatParam2.setCallback(&ejectZ);
    marker.mFloatParam3.setCallback(&ejectDistance);
    Steps::block(eject, hashFnv1a("BB_ApplyBuff"), &marker);
    // Placed after the marker in the list, so the marker is applied to the targets before the
    // event goes out to them.
    G::CustomBuffEventParams event;
    event.mEvent = kEjectionEvent;
    event.mTarget = G::kTargetsSelection;
    Steps::block(eject, hashFnv1a("BB_CustomBuffEvent"), &event);
    G::BuildingBlockList tick;
    // Five times a second, starting at once: select the actors in the circle, eject them if there
    // are some, then clear the selection for the next tick.
    Steps::selectWith(tick, &zoneFilter);
    whenAny(tick, eject);
    addAll(Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.2f), G::kTimerFireAtStart)), tick);

    hitAndShow(buff, kWarningCircle, 2.6f, true);
}

void buildSmokeBombTeleport(G::CBuff* buff)
{
    // The bearer of this buff is the one who teleports. The ability is queued as the buff is
    // applied, and its position comes from this buff's own parameters through smokeBombTarget.
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a("Hero_SmokeBombTeleport");
    queue.mpfnPosition = &smokeBombTarget;
    queue.mFlags[0] = 1;
    queue.mFlags[1] = 1;
    queue.mDelay = G::makeFloatValue(0.0f);
    G::BuildingBlockList list;
    Steps::block(list, hashFnv1a("BB_QueueAbility"), &queue);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), list);
}

void buildShieldWall(G::CBuff* buff)
{
    // Read once while the buff is built. Style 0 adds the teleport; other styles get the body and
    // the effect alone.
    const int32_t style = buff->getIntParam1();
    // Depth 1, width 40 and forward offset 6 for makeRectangleBody. The depth is also what
    // wallFilter derives its search radius from, so changing it changes who gets teleported.
    buff->setFloatParam1(1.0f);
    buff->setFloatParam2(40.0f);
    buff->setFloatParam3(6.0f);
    G::CActor* bearer = buff->getBearer();
    // Position and facing are taken once, at build time, so the landing point stays put even if
    // the bearer later moves or turns. Without a bearer the origin and +z are used.
    const Kiv::Math::Vector3 p = bearer ? bearer->getPosition() : Kiv::Math::Vector3{};
    const Kiv::Math::Vector2 f = bearer ? facingOf(bearer) : Kiv::Math::Vector2{0.0f, 1.0f};
    callbackOn(buff, G::OnApplyTrigger(), &makeRectangleBody);
    callbackOn(buff, G::OnEndTrigger(), &removeBody);
    if (style == 0) {
        G::BuildingBlockList send;
        G::ApplyBuffParams teleport = Steps::bearerApply(hashFnv1a("Buff_SmokeBombTeleport"), 0.4f);
        teleport.mTarget = G::kTargetsSelection;
        // The landing point is 12 units ahead of the bearer, twice the wall's forward offset. A
        // bearer at x 10, z 5 facing +z sends targets to x 10, z 17.
        teleport.mFloatParam1 = G::makeFloatValue(p.x + 12.0f * f.x);
        teleport.mFloatParam3 = G::makeFloatValue(p.z + 12.0f * f.y);
        Steps::block(send, hashFnv1a("BB_ApplyBuff"), &teleport);
        G::BuildingBlockList tick;
        Steps::selectWith(tick, &wallFilter);
        whenAny(tick, send);
        addAll(Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.1f), G::kTimerFireAtStart)),
               tick);
    }
    // The effect size equals the wall's width parameter. Unlike the blocking zone's circle, this
    // effect is not set to be killed when the buff ends.
    hitAndShow(buff, kHighWall, 40.0f, false);
}

namespace {
// Both generator buffs are the same except for `kind`, which goes to the health scaling buff as
// its first integer parameter.
void generator(G::CBuff* buff, int32_t kind)
{
    G::BuildingBlockList held;
    G::ApplyBuffParams scaling = Steps::bearerApply(hashFnv1a("Buff_ActorScaling_HealthCalculator"));
    scaling.mIntParam1 = G::makeIntValue(kind);
    scaling.mIntParam2 = G::makeIntValue(0);
    Steps::block(held, hashFnv1a("BB_ApplyBuff"), &scaling);
    applyToBearer(held, "Buff_Immovable");
    applyToBearer(held, "Buff_StunImmunity");
    addAll(Steps::operation(buff, G::WhileActiveTrigger()), held);
}
} // namespace

void buildGeneratorIndestructible(G::CBuff* buff) { generator(buff, 60); }
void buildGeneratorDestructible(G::CBuff* buff) { generator(buff, 59); }

void buildAstralHideMesh(G::CBuff* buff)
{
    G::BuildingBlockList hidden;
    sound(hidden, "event:/PC/Character_Spawn_Astral_Lair");
    applyToBearer(hidden, "Buff_HideMesh_Internal");
    // The hide waits 0.3 seconds. buildAstralMeshCheck applies this buff for 0.5 seconds, so even
    // a single application lasts long enough to reach it.
    addAll(Steps::operation(buff, G::DelayedApplyTrigger(0.3f)), hidden);
    Steps::expandOnReapply(buff);
    G::BuildingBlockList start;
    // The idle form is cancelled on apply, and the end list below applies it again, so the two
    // forms take turns on the actor.
    Steps::cancelBlock(start, hashFnv1a("Buff_AstralOstravel_Idle"));
    addAll(Steps::operation(buff, G::OnApplyTrigger()), start);

    G::BuildingBlockList end;
    sound(end, "event:/PC/Character_Depart_Ostravel_Lair");
    applyToBearer(end, "Buff_AstralOstravel_Idle");
    scale(end, 0.1f);
    // The mentor leaves through the authority's destroy block: a world that
    // follows its host keeps the mentor until the host's destroy arrives.
    G::BuildingBlockList gone;
    const int32_t bearer = 0;
    Steps::block(gone, hashFnv1a("BB_DestroyActor"), &bearer);
    G::BuildingBlockList stays;
    // One branch holds the destroy block and the other is empty, so the dialog buff condition
    // decides whether the actor is destroyed or remains in its idle form.
    Steps::ifBlock(end, BuffStackCondition::create(hashFnv1a("Buff_HasDialog"), 0, 0), gone, stays);
    addAll(Steps::operation(buff, G::OnEndTrigger()), end);
}

void buildAstralIdle(G::CBuff* buff)
{
    G::BuildingBlockList idle;
    astralEffect(idle, -1.0f);
    addAll(Steps::operation(buff, G::WhileActiveTrigger()), idle);
    G::BuildingBlockList grow;
    // Counterpart of the 0.1 scale in the end list of buildAstralHideMesh, which also applies this
    // buff: 0.1 times 10 is 1. Change the two factors together.
    scale(grow, 10.0f);
    addAll(Steps::operation(buff, G::DelayedFireTrigger(0.3f)), grow);
    Steps::expandOnReapply(buff);
    G::BuildingBlockList end;
    astralEffect(end, 0.4f);
    addAll(Steps::operation(buff, G::OnEndTrigger()), end);
}

void buildAstralMeshCheck(G::CBuff* buff)
{
    G::BuildingBlockList hide;
    // The 0.5 second duration outlasts the 0.2 second check, so while a hero stays near, each
    // check renews the hide buff before it runs out. It ends about half a second after the last
    // check that found someone.
    applyToBearer(hide, "Buff_AstralOstravel_HideMesh", 0.5f);
    G::BuildingBlockList near;
    Steps::selectWith(near, &heroesNear);
    whenAny(near, hide);
    G::BuildingBlockList tick;
    G::BuildingBlockList otherwise;
    Steps::ifBlock(tick, FunctionCondition::create(&gameModeFlag), near, otherwise);
    // No start flag is passed here, unlike the other repeating timers of these buffs, so the first
    // check comes after one interval and not at once.
    addAll(Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.2f), 0)), tick);
}

void buildArenaBlocker(G::CBuff* buff)
{
    // Fixes the radius at 3. The circle and rectangle variants below set no size and depend on the
    // parameters given by whoever applies them.
    buff->setFloatParam1(3.0f);
    blocker(buff, &makeCircleBody);
}
void buildArenaBlockerRect(G::CBuff* buff) { blocker(buff, &makeRectangleBody); }
void buildArenaBlockerCircle(G::CBuff* buff) { blocker(buff, &makeCircleBody); }
void buildArenaMedium(G::CBuff* buff) { sized(buff, Arena::kMedium); }
void buildArenaSmall(G::CBuff* buff) { sized(buff, Arena::kSmall); }
void buildSewersLarge(G::CBuff* buff) { sized(buff, Arena::kSewersLarge); }
void buildSewersMedium(G::CBuff* buff) { sized(buff, Arena::kSewersMedium); }
void buildSewersSmall(G::CBuff* buff) { sized(buff, Arena::kSewersSmall); }

} // namespace Kiv::Solvane::BlockerControlBuffs
