// The abilities every hero shares, linked in their table's order.
#include "Common/Behaviors/HeroSharedAbilities.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/HeroAbilities.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/GameplayBehavior_Debugging.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cstring>
#include <new>
#include <span>
#include <string>

namespace Kiv::Solvane::HeroSharedAbilities {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
using HeroPredicates::Hero;

namespace {

// The marker that releases a room transition: a hero who already bears it when the branch is
// reached skips the run, while any other hero runs and then holds until it appears. The branch and
// the delay in buildRoomTransition must keep testing the same name.
constexpr const char* kReadyToMove = "Buff_Rogue_Portal_Logic_ReadyToMove_Marker";
constexpr uint32_t kRunAnimation = hashFnv1a("run");
constexpr uint32_t kArrivalAnimation = 0xd650a8e2;
constexpr uint32_t kJumpAnimation = 0xe36b6ddf;
constexpr uint32_t kDashAnimation = 0xffde31aa;
constexpr uint32_t kStunAnimation = 0x364024c8;
constexpr uint32_t kEjectionAnimation = 0x0acd5152;
constexpr uint32_t kPortalLocator = hashFnv1a("Portal");
constexpr uint32_t kDialogueCameraLocator = 0x67dbaa92;
constexpr uint8_t kBothFlags = 0x3;
constexpr uint8_t kSecondFlag = 0x2;
constexpr uint8_t kFirstFlag = 0x1;

// ---- the heroes' cries, in the hero table's order

struct Cries {
    // The key of the row: cryList tests for this buff, not for the actor's archetype, so a hero's
    // cry depends on the buff being present.
    const char* mpLifetimeBuff;
    const char* mpDash;
    const char* mpStunned;
    const char* mpDamage;
};
constexpr Cries kCries[6] = {
    {"Buff_Jexamunde_LifetimeBuff", "event:/Combat/VONNELS/JEX/Exertion_Jex_Dash",
     "event:/Combat/VONNELS/JEX/Exertion_Jex_Stunned", "event:/Combat/VONNELS/JEX/Exertion_Jex_DamageTaken"},
    {"Buff_Zevrakin_LifetimeBuff", "event:/Combat/VONNELS/ZEV/Exertion_Zev_Dash",
     "event:/Combat/VONNELS/ZEV/Exertion_Zev_Stunned", "event:/Combat/VONNELS/ZEV/Exertion_Zev_Damage_Taken"},
    {"Buff_Yuskavarin_LifetimeBuff", "event:/Combat/VONNELS/YUSKI/Exertion_Yuski_Dash",
     "event:/Combat/VONNELS/YUSKI/Exertion_Yuski_Stunned", "event:/Combat/VONNELS/YUSKI/Exertion_Yuski_DamageTaken"},
    {"Buff_Praxton_LifetimeBuff", "event:/Combat/VONNELS/PRAX/Exertion_Prax_Dash",
     "event:/Combat/VONNELS/PRAX/Exertion_Prax_Stunned", "event:/Combat/VONNELS/PRAX/Exertion_Prax_DamageTaken"},
    {"Buff_UlveyDorsk_LifetimeBuff", "event:/Combat/Abilities/Abilities_Player/Abi_Player_Ulvey_Dorsk/Exertion_Ulvey_Dash",
     "event:/Combat/Abilities/Abilities_Player/Abi_Player_Ulvey_Dorsk/Exertion_Ulvey_Stunned",
     "event:/Combat/Abilities/Abilities_Player/Abi_Player_Ulvey_Dorsk/Exertion_Ulvey_Damage_Taken"},
    {"Buff_Kettlejaw_LifetimeBuff", "event:/Combat/Abilities/Abilities_Player/Abi_Player_Kettlejaw/Exertion_Kettlejaw_Dash",
     "event:/VO/ALLIES/KETTLEJAW/DLC_B/GRUNTS/Extertion_Kettlejaw_Stunned",
     "event:/Combat/Abilities/Abilities_Player/Abi_Player_Kettlejaw/Exertion_Kettlejaw_Damage_Taken"},
};

G::BlockCondition* carries(const char* buff) { return BuffStackCondition::create(hashFnv1a(buff), 1, 0); }

// Six branches: exactly the carrier's cry plays.
void cryList(G::Timeline& list, const char* Cries::*cry)
{
    // The branches stand side by side rather than in an else chain. Each has an empty other side,
    // so a hero with none of the six buffs stays silent. The member pointer picks the column:
    // &Cries::mpDash on the Zevrakin row gives Exertion_Zev_Dash.
    for (const Cries& hero : kCries) {
        G::Timeline then;
        G::Timeline otherwise;
        Steps::sound3D(then, hero.*cry);
        Steps::branch(list, carries(hero.mpLifetimeBuff), then, otherwise);
    }
}

// Both locks are timeline steps, not immediate calls, so a builder that adds lockPart(list, true)
// needs lockPart(list, false) later on the same list, after the moves and waits it protects.
void lockPart(G::Timeline& list, bool lock)
{
    Steps::lockAbilities(list, lock);
    Steps::lockMovement(list, lock);
}

// ---- positions and locators

const G::CLocatorSet* levelLocators()
{
    const G::CLevel* level = G::CLevel::findLive();
    return level ? level->getLocatorSet() : nullptr;
}

// The "Portal" locator nearest the ability's target point; without one a
// point straight ahead, so the facing stays.
Vector3 portalPosition(G::TimelineContext& context)
{
    // Runs as the callback of the facing step, so it sees the level and target of that moment. The
    // nearest locator is measured from the ability's target, or from the origin if the context has
    // no ability.
    const G::CLocatorSet* locators = levelLocators();
    const Vector3 target = context.mpAbility ? context.mpAbility->getTargetPosition() : Vector3::kZero;
    Vector3 position = Vector3::kZero;
    if (locators && locators->getNearestPositionByAlias(kPortalLocator, target, position, false))
        return position;
    // A hero at (4, 0, 2) with forward (0, 0, 1) gets (4, 0, 3), which lies where the hero already
    // looks.
    if (const G::CActor* owner = context.getOwnerActor()) {
        const Vector3 p = owner->getPosition();
        const Vector3 f = owner->getForward();
        return {p.x + f.x, p.y + f.y, p.z + f.z};
    }
    return position;
}

void facePortal(G::Timeline& list)
{
    G::FacingParams record;
    G::TypedVec3 point;
    point.setCallback(&portalPosition);
    record.initWithPoint(point);
    record.setOptionB();
    Steps::add(list, hashFnv1a("AB_SetFacingDirection"), &record);
}

// The locator the hash names, checked: a missing one gets one Warning (the
// move then makes nothing).
uint32_t checkedLocator(uint32_t hash)
{
    // A level without a locator set counts as missing too. The hash goes back unchanged either
    // way, so the check affects the log and not the move.
    const G::CLocatorSet* locators = levelLocators();
    Vector3 position;
    if (!locators || !locators->getPosition(hash, position, false))
        KIV_LOG(Kiv::Base::kLogWarning, "[HeroAbilities] No locator %08x in the room", static_cast<unsigned>(hash));
    return hash;
}

// The slot is a template argument because the callback signature carries nothing but the context.
// The level variables are read when the value is asked for, so the exit may be named after the
// ability was built.
template <uint32_t Slot>
G::ValueWord exitLocatorWord(G::TimelineContext&)
{
    return G::ValueWord{checkedLocator(exitLocator(Slot)), 0};
}

G::ValueWord arenaExitWord(G::TimelineContext&)
{
    return G::ValueWord{checkedLocator(static_cast<uint32_t>(
                            LevelVariables::getInt(kScriptVar_Arena_Transition_PortalForExit, 0))),
                        0};
}

G::ValueWord dialogueLocatorWord(G::TimelineContext& context)
{
    // Zevrakin's place is "BossRoom_Vonnels_MorthaneDialogue_A". An actor that matches no hero
    // gets the bare name, which is looked up as it stands.
    const std::string name = std::string("BossRoom_Vonnels_MorthaneDialogue") + dialogueSuffix(context.getOwnerActor());
    return G::ValueWord{checkedLocator(hashFnv1a(name.c_str())), 0};
}

G::ValueWord transitionAnimationWord(G::TimelineContext&) { return G::ValueWord{roomTransitionAnimation(), 0}; }

void targetPoint(G::BlockContextRef context, G::CActor* actor, Vector3& out)
{
    // Without an ability in the context the target falls back to the actor's own position, and
    // without an actor to the origin.
    G::TimelineContext* timeline = context.ability();
    out = timeline && timeline->mpAbility ? timeline->mpAbility->getTargetPosition()
                                          : (actor ? actor->getPosition() : Vector3::kZero);
}

// The scripted moves.
void dashToLocator(G::Timeline& list, G::TypedValue32::TimelineContextFn locator, float duration, bool exact)
{
    G::DashParams dash;
    G::TypedValue32 name;
    name.setCallback(locator);
    dash.setDestinationLocator(name, G::makeFloatValue(0.0f), false);
    if (duration < 0.0f) {
        // A path move at the hero's own speed, without a time limit.
        dash.mRateMode = G::DashParams::kRatePassOn;
        dash.mRate = G::makeFloatValue(-1.0f);
    } else {
        dash.setDuration(duration);
    }
    // One argument drives both switches: the two runs to an exit pass true, the run to the
    // dialogue place passes false.
    dash.setSkipWallCheck(exact);
    dash.setIgnoreNavigation(exact);
    dash.setFollowNavMesh(true);
    Steps::add(list, G::AB_Dash::kHash, &dash);
}

// The dash lasts 0.8 s, the same figure as the wait in buildLeap that holds the locks. If one
// changes, the other must follow, or the locks come off in mid-leap or outlast it.
void leap(G::Timeline& list)
{
    G::DashParams dash;
    dash.setDestinationCallback(&targetPoint, 0.0f, false);
    dash.setDuration(0.8f);
    dash.setFollowNavMesh(true);
    Steps::add(list, G::AB_Dash::kHash, &dash);
}

// Takes a typed value, so the animation can be a constant, as for the run, or a callback such as
// transitionAnimationWord that is resolved in play. Steps::playAnimation serves where a plain hash
// will do.
void playAnimation(G::Timeline& list, const G::TypedValue32& animation, uint8_t flags, float speed = 1.0f)
{
    G::PlayAnimationParams record;
    record.init(animation);
    record.setSpeed(G::makeFloatValue(speed));
    record.mFlags = flags;
    Steps::add(list, PresentationKind::kPlayAnimation, &record);
}

bool readyToMove(G::TimelineContext& context)
{
    return G::hasBuffStacks(context.getOwnerActor(), hashFnv1a(kReadyToMove), 1);
}

// Callers use one condition at a time: the room transition passes a predicate and no movement
// wait, the blocker ejection a movement wait and a null predicate.
void delayUntil(G::Timeline& list, bool forcedMove, bool (*predicate)(G::TimelineContext&))
{
    G::DelayUntilParams record;
    record.mbWaitForMovement = forcedMove ? 1 : 0;
    record.mpfnPredicate = predicate;
    Steps::add(list, hashFnv1a("AB_DelayUntil"), &record);
}

// ---- the definitions

template <uint32_t Slot>
void buildRoomTransition(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    lockPart(list, true);
    {
        G::Timeline run;
        playAnimation(run, G::makeIntValue(static_cast<int32_t>(kRunAnimation)), kBothFlags);
        dashToLocator(run, &exitLocatorWord<Slot>, -1.0f, true);
        Steps::wait(run, 0.1f);
        delayUntil(run, false, &readyToMove);
        G::Timeline there;
        // The side for a marked hero is empty, so that hero goes straight on to the facing step.
        // The run on the other side has no time limit, so the marker and not a clock ends it.
        Steps::branch(list, carries(kReadyToMove), there, run);
    }
    facePortal(list);
    G::TypedValue32 animation;
    animation.setCallback(&transitionAnimationWord);
    playAnimation(list, animation, kSecondFlag);
    {
        // Any one of the three buffs selects the portal sound. Both sides hold for 0.5 s, so the
        // unlock comes equally late whichever is played.
        auto* portal = HeroCore::Build::make<G::AnyOfCondition>(std::initializer_list<G::BlockCondition*>{
            carries("Buff_RoguePortal_ExitingBreakRoom"), carries("Buff_RoguePortal_TookGauntletPortal"),
            carries("Buff_RoguePortal_TookShimmeringPortal")});
        G::Timeline enter;
        Steps::sound2D(enter, "event:/PC/Character_Portal_Enter");
        Steps::wait(enter, 0.5f);
        G::Timeline room;
        Steps::sound2D(room, "event:/PC/Character_Room_Transition");
        Steps::wait(room, 0.5f);
        Steps::branch(list, portal, enter, room);
    }
    lockPart(list, false);
}

void buildArrival(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    lockPart(list, true);
    Steps::wait(list, 0.1f);
    Steps::playAnimation(list, kArrivalAnimation);
    lockPart(list, false);
}

void buildLeap(G::CAbility* ability, bool animated)
{
    G::Timeline& list = ability->mTimeline;
    Steps::lockMovement(list, true);
    Steps::lockAbilities(list, true);
    Steps::playAnimation(list, animated ? kJumpAnimation : kDashAnimation);
    leap(list);
    if (animated) {
        cryList(list, &Cries::mpDash);
        Steps::sound3D(list, "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Foley_Leap");
    }
    Steps::wait(list, 0.8f);
    Steps::lockAbilities(list, false);
    Steps::lockMovement(list, false);
}

void buildCinematicLeap(G::CAbility* ability) { buildLeap(ability, true); }
void buildCinematicLeapNoAnim(G::CAbility* ability) { buildLeap(ability, false); }

void buildStun(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    Steps::playAnimation(list, kStunAnimation, kFirstFlag);
    cryList(list, &Cries::mpStunned);
}

void buildBlockerEjection(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    Steps::lockMovement(list, true);
    Steps::lockAbilities(list, true);
    playAnimation(list, G::makeIntValue(static_cast<int32_t>(kEjectionAnimation)), 0, 5.5f);
    HeroAbilities::addBlockerEjectionPush(ability);
    G::ShakeCameraParams shake;
    AttackStep::fillShake(shake, 3, true);
    Steps::add(list, AttackStep::kShakeCamera, &shake);
    Steps::shakeMesh(list, 0.4f, 0.2f, 59.0f);
    // The push has no fixed length here: the null predicate leaves the forced movement as the one
    // thing to wait for, and the unlock steps follow it.
    delayUntil(list, true, nullptr);
    Steps::lockMovement(list, false);
    Steps::lockAbilities(list, false);
}

void buildHitReaction(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    Steps::shakeMesh(list, 0.4f, 0.2f, 59.0f);
    cryList(list, &Cries::mpDamage);
}

void buildRunToDialogue(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    Steps::lockAbilities(list, true);
    // The dash and the wait share 2.0 s, so the movement lock falls at the end of the run. A
    // change to one needs the same change to the other.
    dashToLocator(list, &dialogueLocatorWord, 2.0f, false);
    Steps::wait(list, 2.0f);
    Steps::lockMovement(list, true);
    // Looked up while the ability is built, not when it runs, unlike the dialogue locator above.
    // If the level or the camera locator is not there at that moment, the timeline simply has no
    // camera step.
    const G::CLocatorSet* locators = levelLocators();
    Vector3 camera;
    if (locators && locators->getPosition(kDialogueCameraLocator, camera, false)) {
        G::OverrideCameraParams record;
        record.setOffset(camera.x, camera.y, camera.z);
        record.setValue(9999.0f);
        record.setOption1(1);
        record.mOptions[1] = 1;
        Steps::add(list, PresentationKind::kOverrideCamera, &record);
    }
    Steps::wait(list, 9999.0f);
}

void buildRunToArenaStage(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    G::TraceParams trace("Vonnels_RunToNextArenaStage");
    Steps::add(list, hashFnv1a("AB_Trace"), &trace);
    lockPart(list, true);
    playAnimation(list, G::makeIntValue(static_cast<int32_t>(kRunAnimation)), kBothFlags);
    facePortal(list);
    dashToLocator(list, &arenaExitWord, 2.9f, true);
    // Ends 0.5 s before the 2.9 s dash does, so the transition animation starts over the last
    // stretch of the run.
    Steps::wait(list, 2.4f);
    G::TypedValue32 animation;
    animation.setCallback(&transitionAnimationWord);
    playAnimation(list, animation, kSecondFlag);
    lockPart(list, false);
}

// The builders dereference the ability at once, so this wrapper turns a null one into a no-op
// before any of them is entered.
template <void (*Build)(G::CAbility*)>
void checked(G::CAbility* ability)
{
    if (ability)
        Build(ability);
}

// Praxton, UlveyDorsk and Kettlejaw share exit slot 4. The slots given here must agree with those
// in exitSlotOf, which maps the same names.
G::AbilityDefinitionRecord gAbilities[] = {
    {"Vonnel_RoomTransition_End", &abilityThunk<&checked<&buildArrival>>, nullptr},
    {"Vonnel_RoomTransition_Jexamunde", &abilityThunk<&checked<&buildRoomTransition<1>>>, nullptr},
    {"Vonnel_RoomTransition_Zevrakin", &abilityThunk<&checked<&buildRoomTransition<2>>>, nullptr},
    {"Vonnel_RoomTransition_Yuskavarin", &abilityThunk<&checked<&buildRoomTransition<3>>>, nullptr},
    {"Vonnel_RoomTransition_Praxton", &abilityThunk<&checked<&buildRoomTransition<4>>>, nullptr},
    {"Vonnel_RoomTransition_UlveyDorsk", &abilityThunk<&checked<&buildRoomTransition<4>>>, nullptr},
    {"Vonnel_RoomTransition_Kettlejaw", &abilityThunk<&checked<&buildRoomTransition<4>>>, nullptr},
    {"Vonnel_CinematicLeap", &abilityThunk<&checked<&buildCinematicLeap>>, nullptr},
    {"Vonnel_CinematicLeap_NoAnim", &abilityThunk<&checked<&buildCinematicLeapNoAnim>>, nullptr},
    {"Vonnel_Stun", &abilityThunk<&checked<&buildStun>>, nullptr},
    {"Vonnel_BlockerEjection", &abilityThunk<&checked<&buildBlockerEjection>>, nullptr},
    {"Vonnel_Hit_Reaction", &abilityThunk<&checked<&buildHitReaction>>, nullptr},
    {"Vonnels_RunToCinematicLocation", &abilityThunk<&checked<&buildRunToDialogue>>, nullptr},
    {"Vonnels_RunToNextArenaStage", &abilityThunk<&checked<&buildRunToArenaStage>>, nullptr},
};

bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Declared after gAbilities and gbLinked so that both are initialised, in order of definition,
// before the constructor links the table.
const Linker gLinker;

} // namespace

uint32_t roomTransitionAnimation(const TransitionState& s)
{
    const bool second = s.mbLeavingBreakRoom || s.mAnimType == 1;
    // Type 3 has no say in chapter 0: it gives T1 there, while the later rule gives T2 for it.
    if (s.mChapter == 0)
        return second ? kTransitionT2 : kTransitionT1;
    // Stands ahead of the general rule, so leaving a break room in chapter 7 still gives T1.
    if (s.mChapter == 7)
        return kTransitionT1;
    if (second || s.mAnimType == 3)
        return kTransitionT2;
    if (s.mChapter == 1) {
        if (s.mAnimType == 2)
            return kTransitionT3;
        // In chapter 1, rooms 2, 10 and 14 give T1, rooms -1 and 9 give T3 and the others T4. Room
        // -1 is also what the reading overload supplies for an unset room id, so an unknown room
        // plays T3.
        if (s.mRoom < -1 || s.mRoom > 14)
            return kTransitionT4;
        if (s.mRoom == 2 || s.mRoom == 10 || s.mRoom == 14)
            return kTransitionT1;
        if (s.mRoom == -1 || s.mRoom == 9)
            return kTransitionT3;
        return kTransitionT4;
    }
    if (s.mChapter == 2)
        return s.mAnimType == 2 ? kTransitionT3 : kTransitionT1;
    if (s.mChapter == 3 || s.mChapter == 4)
        return kTransitionT1;
    // Chapters 0 to 4 and 7 have returned by now. The hub flag therefore decides for chapter 6,
    // for the -1 of an unset chapter and for other numbers outside the list.
    if (s.mChapter != 5)
        return s.mbHubMode ? kTransitionT2 : kTransitionT1;
    if (s.mAnimType == 2)
        return kTransitionT2;
    constexpr uint32_t kChapter5Rooms[7] = {kTransitionT1, kTransitionT3, kTransitionT3, kTransitionT1,
                                            kTransitionT3, kTransitionT3, kTransitionT1};
    // The table starts at room 6: room 9 reads index 3 and gives T1, room 8 reads index 2 and
    // gives T3. Rooms outside 6 to 12, the unset -1 among them, never index it.
    if (s.mRoom >= 6 && s.mRoom <= 12)
        return kChapter5Rooms[s.mRoom - 6];
    return kTransitionT3;
}

uint32_t roomTransitionAnimation()
{
    TransitionState state;
    state.mChapter = LevelVariables::getInt(RogueVar_CurrentChapter, -1);
    state.mRoom = LevelVariables::getInt(kRogueVar_RoomId, -1);
    state.mAnimType = LevelVariables::getInt(kScriptVar_Transitions_AnimType, 0);
    // Only the value 1 counts as leaving, whereas exitLocator takes any nonzero value as a hard
    // portal.
    state.mbLeavingBreakRoom = LevelVariables::getInt(kScriptVar_Transitions_LeavingBreakRoom, 0) == 1;
    state.mbHubMode = GameModeHelpers::isArenaKind();
    return roomTransitionAnimation(state);
}

uint32_t exitSlotOf(const char* abilityName)
{
    struct Slot {
        const char* mpName;
        uint32_t mSlot;
    };
    constexpr Slot kSlots[6] = {{"Vonnel_RoomTransition_Jexamunde", 1}, {"Vonnel_RoomTransition_Zevrakin", 2},
                                {"Vonnel_RoomTransition_Yuskavarin", 3}, {"Vonnel_RoomTransition_Praxton", 4},
                                {"Vonnel_RoomTransition_UlveyDorsk", 4}, {"Vonnel_RoomTransition_Kettlejaw", 4}};
    // The match is exact and case-sensitive. A null name fails the test on each row and ends at 0,
    // which exitLocator answers with kNoExitLocator.
    for (const Slot& slot : kSlots)
        if (abilityName && std::strcmp(slot.mpName, abilityName) == 0)
            return slot.mSlot;
    return 0;
}

uint32_t exitLocator(uint32_t slot)
{
    constexpr uint32_t kStart[4] = {
        kScriptVar_Transitions_CurrentRoom_NamedExitStart1, kScriptVar_Transitions_CurrentRoom_NamedExitStart2,
        kScriptVar_Transitions_CurrentRoom_NamedExitStart3, kScriptVar_Transitions_CurrentRoom_NamedExitStart4};
    constexpr uint32_t kHardEnd[4] = {
        kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd1, kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd2,
        kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd3, kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd4};
    if (slot < 1 || slot > 4)
        return kNoExitLocator;
    const bool hard = LevelVariables::getInt(kScriptVar_Transitions_IsHardPortal, 0) != 0;
    // Slots count from 1 and the arrays from 0: slot 2 with a hard portal reads NamedExitHardEnd2
    // at index 1. An unset variable gives the same kNoExitLocator as a bad slot.
    const uint32_t variable = hard ? kHardEnd[slot - 1] : kStart[slot - 1];
    return static_cast<uint32_t>(LevelVariables::getInt(variable, static_cast<int32_t>(kNoExitLocator)));
}

const char* dialogueSuffix(const G::CActor* actor)
{
    struct Suffix {
        Hero mHero;
        const char* mpSuffix;
    };
    // Yuskavarin and UlveyDorsk share "_D", so both are sent to the same locator.
    constexpr Suffix kSuffixes[6] = {{Hero::kZevrakin, "_A"},   {Hero::kPraxton, "_B"},    {Hero::kJexamunde, "_C"},
                                     {Hero::kYuskavarin, "_D"}, {Hero::kUlveyDorsk, "_D"}, {Hero::kKettlejaw, "_E"}};
    for (const Suffix& suffix : kSuffixes)
        if (HeroPredicates::actorIsHero(actor, suffix.mHero))
            return suffix.mpSuffix;
    return "";
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set before the work starts, so a call that comes back in during initialisation returns at
    // once instead of linking the table twice.
    gbLinked = true;
    GameStatics::initialize();
    // The qualification is needed: the bare name would find this function, which takes no
    // arguments, and hide the one in the outer namespace.
    Kiv::Solvane::linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
}

} // namespace Kiv::Solvane::HeroSharedAbilities
