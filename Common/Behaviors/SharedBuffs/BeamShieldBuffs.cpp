/*
 * Assembles beam, shield and glow buffs by adding effects, triggers and building blocks to a
 * CBuff. Style and damage are fixed when a builder runs, while angle, length, alpha and shield
 * colour are handed over as callbacks that work from the buff's current state. The beam's end
 * point, length and damage filter all go through beamOf, which joins the sweep angle, the bearer's
 * facing and a wall raycast, so the drawn beam and its damage tick follow one shape. The shield's
 * two halves meet in a variable stored on the buff: a frontal hit writes the time there, and the
 * colour callback reads it back.
 */
#include "Common/Behaviors/SharedBuffs/BeamShieldBuffs.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv::Solvane::BeamShieldBuffs {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

namespace {

constexpr float kPi = 3.14159265358979f;
// Shared by beamFrom and beamLength as the least usable range. Both must use the same limit, so
// that the raycast is skipped exactly when the length comes out as 0.
constexpr float kSmallest = 1.1920929e-7f;
constexpr uint32_t kWallMask = 4;
constexpr uint32_t kBodyType = 0;
constexpr float kEndHeight = 1.1f;
constexpr uint64_t kBeamDamageFlags = 0x2004000;
constexpr uint32_t kDamagedTime = hashFnv1a("shieldDamagedTime");
// Must lie more than 0.5 below the earliest world time, or an unhit shield would flash at the
// start: at time 0, 0 > -0.6 + 0.5 holds, so shieldFlashing returns false.
constexpr float kNeverDamaged = -0.6f;
const Vector3 kDefaultDirection{1.0f, 0.0f, 0.0f};

constexpr const char* kLiveOrigin = "build://Effects/Common/Energy/Energy_Beam_Origin/Energy_Beam_Origin.pfx";
constexpr const char* kWarningOrigin =
    "build://Effects/Common/Energy/Energy_BeamWarning_Origin/Energy_BeamWarning_Origin.pfx";
constexpr const char* kThin = "build://Effects/Common/Energy/Energy_Beam_Length_Thin/Energy_Beam_Length_Thin.pfx";
constexpr const char* kThick = "build://Effects/Common/Energy/Energy_Beam_Length_Thick/Energy_Beam_Length_Thick.pfx";
constexpr const char* kWarningThin =
    "build://Effects/Common/Energy/Energy_BeamWarning_Length_Thin/Energy_BeamWarning_Length_Thin.pfx";
constexpr const char* kLiveDestination =
    "build://Effects/Common/Energy/Energy_Beam_Destination/Energy_Beam_Destination.pfx";
constexpr const char* kWarningDestination =
    "build://Effects/Common/Energy/Energy_BeamWarning_Destination/Energy_BeamWarning_Destination.pfx";

// Red sits in the lowest byte, which is the order shieldColour unpacks. For example rgb(0, 255,
// 230) gives 0xE6FF00.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }
constexpr uint32_t kLiveColour = rgb(153, 255, 217);
constexpr uint32_t kWarningColour = rgb(255, 89, 89);
constexpr uint32_t kShieldColour = rgb(0, 255, 230);
constexpr uint32_t kShieldHitColour = rgb(255, 0, 0);
constexpr uint32_t kGlowColour = rgb(0, 255, 204);

// Kept apart from the table because beamStyle also returns it for style numbers outside 2 to 13.
constexpr BeamStyle kWarningHead{"HeadBeamOrigin", 0.25f, false, kWarningThin, 0.25f, 0, 0.25f, 0.5f};
// Two neighbouring styles share one row and differ only in how sweepAngle treats them: one sweeps
// to an end angle, the other turns at a rate. The last two rows are alike except for the damage
// offset, 0.5 against 2.6. Rows are found by position, so inserting one shifts the look of the
// styles after it.
constexpr BeamStyle kStyles[] = {
    {"FlowerOrigin", 0.25f, false, kWarningThin, 0.25f, 0, 0.25f, 0.0f},  // 2, 3
    kWarningHead,                                                           // 4, 5
    {"HeadBeamOrigin", 0.5f, true, kThin, 0.5f, 2, 0.55f, 0.5f},           // 6, 7
    {"FlowerOrigin", 0.5f, true, kThin, 0.5f, 2, 0.55f, 0.0f},             // 8, 9
    {"HeadBeamOrigin", 1.2f, true, kThick, 1.0f, 2, 1.25f, 0.5f},          // 10, 11
    {"HeadBeamOrigin", 1.2f, true, kThick, 1.0f, 2, 1.25f, 2.6f},          // 12, 13
};

G::CBuff* buffOf(G::EvalContext& context) { return context.getOwnerBuff(); }

// The default value has length 0, which beamDamageFilter takes as a beam that hits nobody.
struct Beam {
    Vector3 mStart{};
    Vector3 mDirection{};
    float mLength = 0.0f;
    int32_t mStyle = 0;
};

// Casts on the ground plane only, with z as the second 2D coordinate, so height plays no part.
// Both a missing collision world and a ray that meets nothing give -1, which beamLength reads as
// an unobstructed beam.
float wallDistance(const Vector3& start, const Vector3& direction, float range)
{
    G::CollisionWorld2D* world = G::currentCollisionWorld();
    if (!world)
        return -1.0f;
    float distance = 0.0f;
    uint32_t handle = G::CollisionWorld2D::kNoBody;
    if (!world->raycastClosest(kBodyType, {start.x, start.z}, {direction.x, direction.z}, &distance, &handle,
                               kWallMask, nullptr, nullptr, range))
        return -1.0f;
    return distance;
}

// Everything a beam's shape is computed from: the buff, its bearer's place
// and facing, the walls (a collision world at one revision) and the time.
struct BeamInputs {
    const G::CBuff* mpBuff = nullptr;
    const G::CollisionWorld2D* mpWorld = nullptr;
    uint32_t mRevision = 0;
    float mWorldTime = 0.0f;
    Vector3 mStart{};
    Vector3 mFacing{};
    float mElapsed = 0.0f;
    float mDuration = 0.0f;
    float mRange = 0.0f;
    float mEndOrRate = 0.0f;
    int32_t mStyle = 0;
    int32_t mStartAngle = 0;
};

bool same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Floats are compared exactly on purpose, since any change must force a new computation. A field
// added to BeamInputs and used by beamFrom has to be compared here as well, or beamOf will return
// an outdated shape.
bool same(const BeamInputs& a, const BeamInputs& b)
{
    return a.mpBuff == b.mpBuff && a.mpWorld == b.mpWorld && a.mRevision == b.mRevision &&
           a.mWorldTime == b.mWorldTime && same(a.mStart, b.mStart) && same(a.mFacing, b.mFacing) &&
           a.mElapsed == b.mElapsed && a.mDuration == b.mDuration && a.mRange == b.mRange &&
           a.mEndOrRate == b.mEndOrRate && a.mStyle == b.mStyle && a.mStartAngle == b.mStartAngle;
}

// Returns false without a buff or a bearer, leaving `in` at its defaults. A missing collision
// world is not a failure: the revision is then 0 and the beam runs its full range.
bool inputsOf(G::EvalContext& context, BeamInputs& in)
{
    const G::CBuff* buff = buffOf(context);
    G::CActor* bearer = context.getBearer();
    if (!buff || !bearer)
        return false;
    in.mpBuff = buff;
    in.mpWorld = G::currentCollisionWorld();
    in.mRevision = in.mpWorld ? in.mpWorld->revision() : 0;
    in.mWorldTime = G::getWorldTime();
    in.mStart = bearer->getPosition();
    in.mFacing = G::ownerFacing(context);
    in.mElapsed = buff->getElapsed();
    in.mDuration = buff->getDuration();
    in.mRange = buff->getFloatParam2();
    in.mEndOrRate = buff->getFloatParam3();
    in.mStyle = buff->getIntParam1();
    in.mStartAngle = buff->getIntParam2();
    return true;
}

Beam beamFrom(const BeamInputs& in)
{
    Beam beam;
    beam.mStyle = in.mStyle;
    beam.mStart = in.mStart;
    const float angle =
        sweepAngle(in.mStyle, static_cast<float>(in.mStartAngle), in.mEndOrRate, in.mElapsed, in.mDuration);
    beam.mDirection = beamDirection(in.mFacing, angle);
    // A range below kSmallest skips the raycast, and beamLength turns it into 0.
    beam.mLength = in.mRange >= kSmallest
                       ? beamLength(in.mRange, wallDistance(beam.mStart, beam.mDirection, in.mRange))
                       : beamLength(in.mRange, -1.0f);
    return beam;
}

// A beam is asked for its shape several times a frame (its length and
// destination effects, then its damage tick's length and filter): a repeat
// with the same inputs is answered from the last computation.
Beam beamOf(G::EvalContext& context)
{
    // One entry per thread, so evaluation on several threads shares nothing and needs no lock. Two
    // beams evaluated in turn replace each other's entry, which costs a new raycast but never
    // gives a wrong answer.
    thread_local BeamInputs tLastInputs;
    thread_local Beam tLastBeam;
    BeamInputs in;
    if (!inputsOf(context, in))
        return Beam{};
    // The first call on a thread cannot match by accident: the stored inputs start with a null
    // buff, while inputsOf succeeds only with a real one.
    if (!same(in, tLastInputs)) {
        tLastBeam = beamFrom(in);
        tLastInputs = in;
    }
    return tLastBeam;
}

// Serves both as the length effect's point callback and as the destination effect's attach point,
// so the two meet at one place. The height is the bearer's position plus 1.1, whatever joint the
// beam starts from. With a null argument the point is left untouched.
void endPoint(void* context, Vector3* point)
{
    if (!context || !point)
        return;
    const Beam beam = beamOf(*static_cast<G::EvalContext*>(context));
    *point = {beam.mStart.x + beam.mDirection.x * beam.mLength, beam.mStart.y + kEndHeight,
              beam.mStart.z + beam.mDirection.z * beam.mLength};
}

G::ValueWord beamAlphaValue(G::EvalContext& context)
{
    const G::CBuff* buff = buffOf(context);
    if (!buff)
        return G::ValueWord::ofFloat(0.0f);
    return G::ValueWord::ofFloat(beamAlpha(buff->getIntParam1(), buff->getElapsed(), G::getWorldTime()));
}

G::ValueWord beamLengthValue(G::EvalContext& context) { return G::ValueWord::ofFloat(beamOf(context).mLength); }

// The damage segment runs from the style's start offset to the beam's end.
// A beam cut shorter than its offset (by a wall) would make that segment
// run backwards, past the wall: its hits are then held within the beam's
// length of the bearer. A beam of no length (range 0, or a wall at the
// bearer) places no segment at all and hits nobody.
void beamDamageFilter(G::BlockContextRef reference, G::ActorCapsuleQuery& query)
{
    // The general line filter comes first so that the settings below have the last word on the
    // query.
    TargetQuery::lineFilterOtherTeams(reference, query);
    G::EvalContext* context = reference.buff();
    const G::CBuff* buff = context ? buffOf(*context) : nullptr;
    if (!buff)
        return;
    const float length = beamOf(*context).mLength;
    // Written as a negated comparison so that a NaN length also hits nobody. As an example of the
    // other branch, style 12 has an offset of 2.6: with a wall at 1.5 the radius becomes 1.5,
    // while with a wall at 4 the query is left as the line filter set it.
    if (!(length > 0.0f))
        query.setTeamRelations(false, false, false, context->getBearer());
    else if (length < beamStyle(buff->getIntParam1()).mDamageOffset)
        query.setRadius(length);
}

// Passes sweepAngle the same arguments as beamFrom does, which keeps the damage segment turning
// with the drawn beam. A change to the sweep belongs in sweepAngle, not here.
G::ValueWord sweepValue(G::EvalContext& context)
{
    const G::CBuff* buff = buffOf(context);
    if (!buff)
        return G::ValueWord::ofFloat(0.0f);
    return G::ValueWord::ofFloat(sweepAngle(buff->getIntParam1(), static_cast<float>(buff->getIntParam2()),
                                            buff->getFloatParam3(), buff->getElapsed(), buff->getDuration()));
}

// Supplied as a callback, so the power is looked up when the multiplier is evaluated and not when
// the beam is built.
G::ValueWord powerMultiplier(G::EvalContext&)
{
    return G::ValueWord::ofFloat(LevelVariables::hasActivatedShimmeringPower1() ? 1.15f : 1.0f);
}

G::TypedValue32 callbackValue(G::TypedValue32::ScriptContextFn function)
{
    G::TypedValue32 value;
    value.setCallback(function);
    return value;
}



// The beam, shield and glow effects all start from these settings, so a change here reaches every
// one of them.
G::PfxParams heldEffect(const char* path)
{
    G::PfxParams effect;
    effect.setPath(path);
    effect.setKillAtEnd(false).setExtraFlag(true);
    return effect;
}

// `live` comes from the calling builder and is not derived from the style, which supplies only the
// joint and size. buildBeam makes the matching choice when it picks which origin buff to apply.
void buildOrigin(G::CBuff* buff, bool live)
{
    if (!buff)
        return;
    const BeamStyle& style = beamStyle(buff->getIntParam1());
    G::PfxParams glow = heldEffect(live ? kLiveOrigin : kWarningOrigin);
    glow.setJoint(style.mpOriginJoint);
    glow.setAlpha(live ? 1.0f : 0.2f);
    glow.setColor(live ? kLiveColour : kWarningColour);
    glow.setRadius(style.mOriginSize);
    glow.setSortValue(live ? 7 : 1);
    G::BuildingBlockList list;
    Steps::pfx(list, glow);
    Steps::perFrame(buff, list);
    Steps::expandOnReapply(buff);
}

// ---- shield

float damagedTimeOf(const G::CBuff* buff)
{
    float value = kNeverDamaged;
    if (const void* slot = buff ? buff->mVariables.find(kDamagedTime, false) : nullptr)
        std::memcpy(&value, slot, sizeof(value));
    return value;
}

void noteDamaged(G::EvalContext& context)
{
    G::CBuff* buff = buffOf(context);
    void* slot = buff ? buff->mVariables.find(kDamagedTime, true) : nullptr;
    if (!slot)
        return;
    const float now = G::getWorldTime();
    std::memcpy(slot, &now, sizeof(now));
}

// Runs as the effect's colour callback and needs `rgba` to point at four writable bytes. With no
// context or buff it still writes a colour, treating the shield as never hit.
void shieldColour(void* context, uint8_t* rgba)
{
    const G::CBuff* buff = context ? buffOf(*static_cast<G::EvalContext*>(context)) : nullptr;
    const uint32_t colour = shieldFlashing(G::getWorldTime(), damagedTimeOf(buff)) ? kShieldHitColour : kShieldColour;
    rgba[0] = static_cast<uint8_t>(colour);
    rgba[1] = static_cast<uint8_t>(colour >> 8);
    rgba[2] = static_cast<uint8_t>(colour >> 16);
    rgba[3] = 255;
}

// The hit travels from its source towards the bearer.
bool damageFromFront(G::EvalContext& context)
{
    const auto* damage = static_cast<const G::DamageRecord*>(context.mpDamageRecord);
    G::CActor* bearer = context.getBearer();
    if (!damage || !bearer)
        return false;
    G::WeakHandle handle = damage->mSource;
    const G::CActor* source = G::findActor(handle.resolve());
    if (!source || source == bearer)
        return false;
    const Vector3 from = source->getPosition();
    const Vector3 to = bearer->getPosition();
    return hitFromFront(G::ownerFacing(context), {to.x - from.x, to.y - from.y, to.z - from.z});
}

void buildGlow(G::CBuff* buff, const char* path, const char* joint, float size)
{
    if (!buff)
        return;
    G::PfxParams glow = heldEffect(path);
    glow.setJoint(joint);
    glow.setRadius(size);
    glow.setColor(kGlowColour);
    G::BuildingBlockList list;
    Steps::pfx(list, glow);
    Steps::perFrame(buff, list);
}

} // namespace

// Integer division pairs the styles: 6 and 7 both give row 2, and 13 gives row 5. The result
// refers to static storage, so callers may hold on to it.
const BeamStyle& beamStyle(int32_t style)
{
    if (style >= 2 && style <= 13)
        return kStyles[(style - 2) / 2];
    return kWarningHead;
}

float sweepAngle(int32_t style, float start, float endOrRate, float elapsed, float duration)
{
    switch (style) {
    // These styles read `endOrRate` as an end angle and hold it once the duration has passed; the
    // others read it as degrees per second and keep turning. With start 10, value 90 and 1 second
    // elapsed of 4, style 6 is at 30 degrees and style 7 at 100.
    case 1: case 3: case 5: case 6: case 8: case 10: case 12: {
        const float fraction = duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 0.0f;
        return start + (endOrRate - start) * fraction;
    }
    default:
        return start + elapsed * endOrRate;
    }
}

Vector3 beamDirection(const Vector3& facing, float degrees)
{
    float x = facing.x;
    float z = facing.z;
    const float squared = x * x + z * z;
    // The negated test also sends a NaN facing to the default direction; the second test below
    // does the same for a NaN angle.
    if (!(squared >= 1.1920929e-6f))
        return kDefaultDirection;
    const float length = std::sqrt(squared);
    x /= length;
    z /= length;
    const float a = degrees * kPi / 180.0f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    // Positive degrees turn from +x towards +z: a facing of (1, 0) turned by 90 gives (0, 1).
    const float tx = x * c - z * s;
    const float tz = z * c + x * s;
    const float turned = tx * tx + tz * tz;
    if (!(turned >= 1e-4f))
        return kDefaultDirection;
    const float turnedLength = std::sqrt(turned);
    return {tx / turnedLength, 0.0f, tz / turnedLength};
}

float beamLength(float range, float hitDistance)
{
    if (!(range >= kSmallest))
        return 0.0f;
    // With range 10, a hit at 4 gives 4, while a hit at 12 or a value of -1 gives 10. A hit at
    // exactly 0 is a real hit and gives a beam of no length.
    return hitDistance >= 0.0f && hitDistance < range ? hitDistance : range;
}

float beamAlpha(int32_t style, float elapsed, float worldTime)
{
    if (style >= 6 && style <= 13)
        return 1.0f;
    // Warning styles fade in over 0.15 seconds, squared for a soft start, and then pulse every 0.3
    // seconds. The triangle wave `w` peaks at 0.15, so the full alpha moves between 0.3 and 0.405.
    // At elapsed 0.075 and world time 0.45, c is 0.5 and the alpha is about 0.25 x 0.405 = 0.10.
    const float c = elapsed > 0.15f ? 1.0f : (elapsed > 0.0f ? elapsed * 6.6666665f : 0.0f);
    const float m = std::fmod(worldTime, 0.3f);
    const float w = m <= 0.15f ? m : 0.3f - m;
    return c * c * (0.3f + 0.7f * w);
}

bool hitFromFront(const Vector3& facing, const Vector3& hitDirection)
{
    Vector3 f = facing;
    const float length = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
    if (!(length >= 1e-2f))
        f = kDefaultDirection;
    else
        f = {f.x / length, f.y / length, f.z / length};
    // Only the hit direction's length is divided out below, as the facing is already of unit
    // length by then. A source standing exactly on the bearer has no direction and counts as not
    // frontal.
    const float hitLength =
        std::sqrt(hitDirection.x * hitDirection.x + hitDirection.y * hitDirection.y + hitDirection.z * hitDirection.z);
    if (!(hitLength > 0.0f))
        return false;
    const float dot = (f.x * hitDirection.x + f.y * hitDirection.y + f.z * hitDirection.z) / hitLength;
    // Facing +x, a hit from a source ahead travels along -x and gives -1, which is frontal; one
    // from the side gives 0 and is not. The limit itself, exactly 60 degrees, is excluded, and
    // height differences count because the test is in three dimensions.
    return dot < -0.5f;
}

bool shieldFlashing(float now, float damagedTime)
{
    if (now > damagedTime + 0.5f)
        return false;
    if (now < damagedTime + 0.1f)
        return true;
    // After a solid 0.1 seconds the colour blinks, off for 0.05 and on for 0.05. For a hit at time
    // 10, it shows at 10.05, is off at 10.12, shows at 10.17 and is over by 10.6. A new hit
    // restarts the pattern, as the stored time is overwritten.
    return std::fmod(now - 0.1f - damagedTime, 0.1f) > 0.05f;
}

void buildOriginWarning(G::CBuff* buff) { buildOrigin(buff, false); }
void buildOriginLive(G::CBuff* buff) { buildOrigin(buff, true); }

void buildBeam(G::CBuff* buff)
{
    if (!buff)
        return;
    const int32_t styleIndex = buff->getIntParam1();
    const BeamStyle& style = beamStyle(styleIndex);
    // The same 6 to 13 range is tested in beamAlpha, and the live flags in kStyles agree with it.
    // A new live style needs all three changed together.
    const bool live = styleIndex >= 6 && styleIndex <= 13;

    G::ApplyBuffParams glow = Steps::bearerApply(
        hashFnv1a(live ? "Buff_BeamStandard_OriginFX" : "Buff_BeamStandard_OriginFX_Warning"));
    // Passes the style on, because buildOrigin reads its joint and size from this argument of its
    // own instance.
    glow.mIntParam1 = G::makeIntValue(styleIndex);
    Steps::block(Steps::operation(buff, G::WhileActiveTrigger()), G::BB_ApplyBuff::kHash, &glow);

    G::BuildingBlockList shown;
    G::PfxParams length = heldEffect(style.mpLengthPath);
    length.setJoint(style.mpOriginJoint);
    length.setFirstPointCallback(&endPoint);
    length.setColor(live ? kLiveColour : kWarningColour);
    length.setAlpha(callbackValue(&beamAlphaValue));
    length.setSortValue(style.mLayer);
    Steps::pfx(shown, length);
    G::PfxParams destination = heldEffect(live ? kLiveDestination : kWarningDestination);
    destination.setAttachPoint(&endPoint);
    destination.setColor(live ? kLiveColour : kWarningColour);
    destination.setRadius(style.mDestinationSize);
    Steps::pfx(shown, destination);
    Steps::perFrame(buff, shown);

    // A beam without positive damage is drawn in full but gets no tick, so this exit must stay
    // after the effects have been added.
    const float perSecond = buff->getFloatParam1();
    if (!(perSecond > 0.0f))
        return;
    G::BuffScript* tick =
        BehaviorList::appendHeapParam(buff->appendOperation(), G::RepeatingTimerTrigger(G::makeFloatValue(0.1f), 0));
    G::SelectActorsParams select;
    select.setCapsuleFilter(&beamDamageFilter, TargetQuery::kRequiredFlags);
    select.setRadius(style.mThickness);
    // Starts the segment ahead of the bearer by the style's offset. beamDamageFilter compares the
    // beam's length with this same value, so the two must not drift apart.
    select.setForwardOffset(style.mDamageOffset);
    select.setRotation(callbackValue(&sweepValue));
    select.setLength(callbackValue(&beamLengthValue), true);
    select.setUseFacing();
    Steps::block(tick, G::BB_SelectActorsFromFilter::kHash, &select);
    DealDamageParams deal;
    deal.init();
    // The factor matches the timer's 0.1 second period, so 50 per second becomes 5 per tick.
    // Changing one without the other changes the damage rate.
    deal.setAmount(G::makeFloatValue(perSecond * 0.1f));
    deal.setMultiplier(callbackValue(&powerMultiplier));
    deal.setDamageFlags(kBeamDamageFlags);
    deal.mPerSelection = 1;
    Steps::block(tick, hashFnv1a("BB_DealDamage"), &deal);
    // The blocks run in the order select, deal, clear, so that targets of one tick are not carried
    // over to the next.
    Steps::block(tick, hashFnv1a("BB_ClearSelection"), nullptr);
}

void buildShieldForward(G::CBuff* buff)
{
    if (!buff)
        return;
    G::PfxParams shield = heldEffect("build://Effects/Common/Energy/Energy_Shield_Forward/Energy_Shield_Forward.pfx");
    shield.setJointHash("Shield_Forward");
    shield.setRadius(2.5f);
    shield.mpColorCallback = &shieldColour;
    G::BuildingBlockList shown;
    Steps::pfx(shown, shield);
    Steps::perFrame(buff, shown);

    G::PreDamageTrigger onHit;
    // Limits the trigger to damage the bearer receives, leaving what it deals to others alone.
    onHit.mFilter.mbVictimIsBearer = 1;
    G::BuildingBlockList then;
    ModifyValueParams halve;
    halve.setOp3(G::makeFloatValue(0.5f));
    Steps::block(then, hashFnv1a("BB_ModifyDamageInstance"), &halve);
    // Sits in the same branch as the halving, so only hits that the shield reduces make it flash.
    G::CallbackBlockParams note{&noteDamaged};
    Steps::block(then, hashFnv1a("BB_Callback"), &note);
    // Left empty on purpose: hits that are not frontal pass at full strength and leave no mark.
    G::BuildingBlockList otherwise;
    G::BuildingBlockList list;
    Steps::ifBlock(list, FunctionCondition::create(&damageFromFront), then, otherwise);
    G::BuffScript* operation = Steps::operation(buff, onHit);
    if (operation)
        operation->addBlocks(std::move(list));
}

// Checks for null itself because the argument is read before buildGlow can make its own check;
// buildArtilleryGlow reads nothing and relies on that inner check.
void buildMineGlow(G::CBuff* buff)
{
    if (buff)
        buildGlow(buff, "build://Effects/Common/Energy/Energy_Status_Mine/Energy_Status_Mine.pfx", "Head_bnd",
                  buff->getIntParam1() == 1 ? 0.65f : 1.0f);
}

void buildArtilleryGlow(G::CBuff* buff)
{
    buildGlow(buff, "build://Effects/Common/Energy/Energy_Shot_Orb/Energy_Shot_Orb.pfx", "FlowerOrigin", 0.65f);
}

} // namespace Kiv::Solvane::BeamShieldBuffs
