/*
 * Builds the buffs that draw per-hero arrows towards a bestower and put a shop on the radar. The
 * build functions run once per definition: they fill block lists and hand them to operations with
 * triggers, while the callbacks in the unnamed namespace run later, when the engine evaluates a
 * value. The guide buff applies Buff_PointToBestower to the heroes with its own bearer as source,
 * and the arrow callbacks find their target again through that source. Three level variables
 * decide which of the two arrow buffs may show, and arrowAlpha and arrowDegrees hold the
 * arithmetic without touching the world.
 */
#include "Common/Behaviors/SharedBuffs/GuidanceBuffs.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RunFilters.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/GameplayHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "KivBase/Components/Component.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivBase/Math/Intersect2D.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <new>

namespace Kiv::Solvane::GuidanceBuffs {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr const char* kArrow = "build://Effects/UI/v_Hero_Indicator_Arrow/v_Hero_Indicator_Arrow.pfx";
constexpr float kPi = 3.14159265358979f;
// The world's reference and default ground directions (x, z).
constexpr float kReference[2] = {0.0f, 1.0f};
// Equal to kReference, so a bestower standing on top of the bearer gives an angle of 0.
constexpr float kDefault[2] = {0.0f, 1.0f};

int32_t variable(uint32_t hash) { return LevelVariables::getIntOrZero(&hash); }

// The target of an arrow is whoever the owning buff names as its source; null when there is no
// owner buff or its source actor is not found. Callers must test for null before reading a
// position.
G::CActor* bestowerOf(G::EvalContext& context)
{
    G::CBuff* buff = context.getOwnerBuff();
    return buff ? G::findBuffSourceActor(buff) : nullptr;
}

// The gates every arrow shares: the bearer is controlled here, the bestower
// is still there and the bearer does not hide its indicators.
bool arrowShown(G::EvalContext& context, G::CActor*& bearer, G::CActor*& bestower)
{
    // Both out-parameters are written before the tests, so after a false result either may be
    // null. Callers use them only when the result is true.
    bearer = context.getBearer();
    bestower = bestowerOf(context);
    if (!bearer || !bestower || !G::ActorHelpers::isLocallyControlled(bearer))
        return false;
    return !G::hasBuffStacks(bearer, hashFnv1a("Buff_Rogue_Portal_PreventPortalUsage"), 0) &&
           !G::hasBuffStacks(bearer, hashFnv1a("Buff_HideHeroIndicator"), 0);
}

// Runs the gates, measures the full 3D distance, height included, and leaves the fade and pulse to
// arrowAlpha. A closed gate gives 0, so the effect stays alive but has no opacity.
float alphaOf(G::EvalContext& context)
{
    G::CActor* bearer = nullptr;
    G::CActor* bestower = nullptr;
    if (!arrowShown(context, bearer, bestower))
        return 0.0f;
    const Kiv::Math::Vector3 a = bearer->getPosition();
    const Kiv::Math::Vector3 b = bestower->getPosition();
    const float d = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    const G::CBuff* buff = context.getOwnerBuff();
    // Without an owner buff the elapsed time counts as 0, which arrowAlpha turns into alpha 0.
    return arrowAlpha(d, buff ? buff->getElapsed() : 0.0f, G::getWorldTime());
}

// In rooms of type 0 or 1 a pending tutorial step mutes the ordinary arrow, which leaves the field
// to the tutorial's arrow. In other room types the steps are not looked at.
G::ValueWord guidanceAlpha(G::EvalContext& context)
{
    const int32_t kind = RoomQueries::currentEntry().mRoomType;
    if ((kind == 0 || kind == 1) && anyStepPending(context))
        return G::ValueWord::ofFloat(0.0f);
    return G::ValueWord::ofFloat(alphaOf(context));
}

G::ValueWord tutorialAlpha(G::EvalContext& context)
{
    // The sum has to reach 1, so with all three variables at 0 the tutorial arrow stays at alpha
    // 0. Values above 1 count here too, unlike in anyStepPending, which wants exactly 1.
    if (variable(kDragonStep) + variable(kDreamerStep) + variable(kArtifactStep) < 1)
        return G::ValueWord::ofFloat(0.0f);
    return G::ValueWord::ofFloat(alphaOf(context));
}

G::ValueWord degrees(G::EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    G::CActor* bestower = bestowerOf(context);
    if (!bearer || !bestower || !G::ActorHelpers::isLocallyControlled(bearer))
        return G::ValueWord::ofFloat(0.0f);
    // The vector runs from bearer to bestower and drops y, so the arrow turns on the ground plane
    // however far apart the two are in height.
    const Kiv::Math::Vector3 a = bearer->getPosition();
    const Kiv::Math::Vector3 b = bestower->getPosition();
    return G::ValueWord::ofFloat(arrowDegrees(b.x - a.x, b.z - a.z));
}

// The effect's colour callback receives only a context and an output buffer, so the hero is baked
// in as a template argument and each hero gets its own function address for the table in pointTo.
template <uint32_t Hero>
void heroColour(void* context, uint8_t* rgba)
{
    auto* eval = static_cast<G::EvalContext*>(context);
    const uint32_t packed = HeroColours::pointerColourFor(Hero, eval ? eval->getBearer() : nullptr);
    // The lowest byte goes first: 0x80402010 would give rgba 0x10, 0x20, 0x40, 0x80.
    for (int i = 0; i < 4; ++i)
        rgba[i] = static_cast<uint8_t>(packed >> (8 * i));
}

struct HeroArrow {
    const char* mpLifetimeBuff;
    G::PfxColorCallback mpfnColour;
};


// Fills one buff with four parts: the arrow itself, a regular check that the bestower still
// exists, a cancel when a room transition starts, and the duration rule for reapplication. The two
// arrow buffs differ only in the alpha callback passed in.
void pointTo(G::CBuff* buff, G::ValueWord (*alpha)(G::EvalContext&))
{
    using namespace HeroColours;
    static const HeroArrow kArrows[6] = {
        {"Buff_Praxton_LifetimeBuff", &heroColour<kPraxton>},
        {"Buff_Jexamunde_LifetimeBuff", &heroColour<kJexamunde>},
        {"Buff_Yuskavarin_LifetimeBuff", &heroColour<kYuskavarin>},
        {"Buff_Zevrakin_LifetimeBuff", &heroColour<kZevrakin>},
        {"Buff_UlveyDorsk_LifetimeBuff", &heroColour<kUlveyDorsk>},
        {"Buff_Kettlejaw_LifetimeBuff", &heroColour<kKettlejaw>},
    };
    // One branch per hero, joined below into a single if/else-if chain, so at most one arrow is
    // played even if a bearer had several lifetime buffs. The array size, the loop bound and the
    // appendIfChain6 call must change together with kArrows.
    G::IfParams chain[6];
    for (int i = 0; i < 6; ++i) {
        G::PfxParams arrow;
        // Made once and refreshed every frame (its angle and fade follow
        // the hero); a respawn each frame would restart the effect.
        arrow.setPath(kArrow).setAttachOrigin().setRadius(1.0f).setKillAtEnd(true).setExtraFlag(true);
        arrow.mpColorCallback = kArrows[i].mpfnColour;
        G::TypedValue32 alphaValue;
        alphaValue.setCallback(alpha);
        arrow.setAlpha(alphaValue);
        G::TypedValue32 angle;
        angle.setCallback(&degrees);
        arrow.setFloatParameter("Degrees", angle);
        chain[i].mpCondition = BuffStackCondition::create(hashFnv1a(kArrows[i].mpLifetimeBuff), 0, 0);
        Steps::block(chain[i].mThen, PresentationKind::kBuffPlayPfx, &arrow);
    }
    G::BuildingBlockList arrows;
    BehaviorList::appendIfChain6(arrows, chain[0], chain[1], chain[2], chain[3], chain[4], chain[5]);
    if (G::BuffScript* frame =
            BehaviorList::appendTrigger(buff->appendOperation(), G::WhileActiveTrigger(), G::EveryFrameTrigger()))
        frame->addBlocks(std::move(arrows));

    // Ten times a second the bestower is selected and the selection counted. A count of 0 runs the
    // leave list and cancels the buff; otherwise the empty stay list does nothing. The selection
    // is cleared afterwards so that it does not leak into later blocks.
    G::BuildingBlockList check;
    Steps::block(check, hashFnv1a("BB_SelectBestower"), nullptr);
    G::BuildingBlockList stay;
    G::BuildingBlockList leave;
    Steps::block(leave, hashFnv1a("BB_CancelThisBuff"), nullptr);
    Steps::ifBlock(check, Steps::selectionCount(0, 0), stay, leave);
    Steps::block(check, hashFnv1a("BB_ClearSelection"), nullptr);
    if (G::BuffScript* timer = Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.1f), 0)))
        timer->addBlocks(std::move(check));

    Steps::block(Steps::operation(buff, G::CustomEventTrigger::fromHash(
                                            hashFnv1a("RogueBuffEvent_OnRoomTransitionOutStart"))),
                 hashFnv1a("BB_CancelThisBuff"), nullptr);
    BehaviorList::appendExpandDuration(buff);
}

// Replaces the source of the applied buff with the guide's own bearer. This is what makes
// bestowerOf return the guide actor on the hero's side; if the context has no buff or bearer, the
// source is left as it came.
void guideBestowerSource(const G::BlockContextRef& context, G::CActor*, uint64_t& source)
{
    if (G::EvalContext* buff = context.buff())
        if (G::CActor* bearer = buff->getBearer())
            source = G::getWorldId(bearer);
}

// Sets both flags together; clearShopBits must drop the same pair, so a flag added to one belongs
// in the other.
void setShopBits(G::EvalContext& context)
{
    if (G::CActor* bearer = context.getBearer()) {
        Kiv::Gameplay::Component::setFlags(bearer, G::ActorStateFlags::RadarShop, true);
        Kiv::Gameplay::Component::setFlags(bearer, G::ActorStateFlags::OnRadar, true);
    }
}

void clearShopBits(G::EvalContext& context)
{
    if (G::CActor* bearer = context.getBearer()) {
        Kiv::Gameplay::Component::setFlags(bearer, G::ActorStateFlags::RadarShop, false);
        Kiv::Gameplay::Component::setFlags(bearer, G::ActorStateFlags::OnRadar, false);
    }
}

} // namespace

bool anyStepPending()
{
    return variable(kDragonStep) == 1 || variable(kDreamerStep) == 1 || variable(kArtifactStep) == 1;
}
// The same test in the shape of a condition callback. The context is unused because the steps live
// in level variables, not on an actor.
bool anyStepPending(G::EvalContext&) { return anyStepPending(); }
bool dragonStepPending(G::EvalContext&) { return variable(kDragonStep) == 1; }
bool dreamerStepPending(G::EvalContext&) { return variable(kDreamerStep) == 1; }
bool artifactStepPending(G::EvalContext&) { return variable(kArtifactStep) == 1; }

float arrowAlpha(float distance, float sinceApply, float worldTime)
{
    // A linear ramp held to 0..1: it is 0 up to a distance of 4.8 and 1 from 11.4 on. At 8.1 it
    // gives 0.5.
    float v = std::fmin(std::fmax(0.15151516f * distance - 0.72727275f, 0.0f), 1.0f);
    if (!(v == v))
        v = 0.0f;
    // Written as a negated comparison so that a NaN time also ends at 0. During the first 0.15 s
    // the value is scaled up from 0: at 0.075 s a ramp of 0.5 becomes 0.25.
    if (!(sinceApply > 0.0f))
        v = 0.0f;
    else if (sinceApply <= 0.15f)
        v = 6.6666665f * sinceApply * v;
    // A triangle wave with a period of 0.8 s: q climbs from 0 to 0.4 and falls back, so the factor
    // moves between 0.7 and 0.82. At world time 1.4, p is 0.6, q is 0.2 and the factor 0.76. It
    // uses world time, so arrows pulse in step whenever they were applied.
    const float p = std::fmod(worldTime, 0.8f);
    const float q = p > 0.4f ? 0.8f - p : p;
    return v * v * (0.7f + 0.3f * q);
}

float arrowDegrees(float dx, float dz)
{
    Kiv::Math::Vector2 to{kDefault[0], kDefault[1]};
    const float squared = dx * dx + dz * dz;
    // Compares squares, so 0.0001 stands for a length of 0.01. Below it the default direction is
    // kept, which also avoids dividing by zero.
    if (squared >= 0.0001f) {
        const float length = std::sqrt(squared);
        to = {dx / length, dz / length};
    }
    // The direction to the bestower first, the reference second: the angle
    // turns from the reference towards the bestower.
    const float radians = Kiv::Math::signedAngle2D(to, {kReference[0], kReference[1]});
    // Drops whole turns before converting; fmod keeps the sign of its first operand.
    const float reduced = std::fmod(radians, 2.0f * kPi);
    return reduced * (180.0f / kPi);
}

void buildPointToBestower(G::CBuff* buff) { pointTo(buff, &guidanceAlpha); }
void buildPointToBestowerExtraTutorial(G::CBuff* buff) { pointTo(buff, &tutorialAlpha); }

// Once a second all heroes are selected and, unless a tutorial step is pending, given the arrow
// buff. The pending list is deliberately empty. Repeating the apply picks up heroes who appear
// later and refreshes arrows already running.
void buildGuideToBestower(G::CBuff* buff)
{
    G::BuildingBlockList tick;
    G::SelectActorsParams heroes;
    heroes.setCircleFilter(&ActorQueryPresets::allHeroes, 0);
    Steps::block(tick, hashFnv1a("BB_SelectActorsFromFilter"), &heroes);
    G::BuildingBlockList pending;
    G::BuildingBlockList point;
    G::ApplyBuffParams pointer = Steps::bearerApply(hashFnv1a("Buff_PointToBestower"));
    // Moves the target from the guide's bearer to the heroes selected just before; the selection
    // must therefore be cleared only after the if block.
    pointer.mTarget = G::kTargetsSelection;
    pointer.mpfnAdjustSource = &guideBestowerSource;
    Steps::block(point, hashFnv1a("BB_ApplyBuff"), &pointer);
    Steps::ifBlock(tick, FunctionCondition::create(&anyStepPending), pending, point);
    Steps::block(tick, hashFnv1a("BB_ClearSelection"), nullptr);
    if (G::BuffScript* timer = Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(1.0f), 0)))
        timer->addBlocks(std::move(tick));
}

// The flags are set on apply and taken back on end, so the actor is marked exactly as long as the
// buff runs.
void buildRadarShop(G::CBuff* buff)
{
    G::CallbackBlockParams set{&setShopBits};
    Steps::block(Steps::operation(buff, G::OnApplyTrigger()), hashFnv1a("BB_Callback"), &set);
    G::CallbackBlockParams clear{&clearShopBits};
    Steps::block(Steps::operation(buff, G::OnEndTrigger()), hashFnv1a("BB_Callback"), &clear);
}

} // namespace Kiv::Solvane::GuidanceBuffs
