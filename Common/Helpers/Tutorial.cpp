/*
 * Decides whether the host still needs the artifact tutorial, and builds the level-logic graphs
 * that replace the local players' actors with another hero. Both graph builders fill a
 * SwapRecords, complete its spawn place, trace text and goal branch, and pass pointers to its
 * records to a list helper by position. When a graph runs, its callbacks work on the shared run
 * context: selectLocalPlayers fills the selection that the buff steps target, and
 * storeSwapPosition saves a position in the owner's variables, which storedSwapPosition reads back
 * in the local graph.
 */
#include "Common/Helpers/Tutorial.h"

#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/SessionGlobals.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/DelayBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/GameplayBehavior_Debugging.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"

#include <cstring>
#include <new>

namespace Kiv::Solvane::Tutorial {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::ApplyBuffParams;
using Kiv::Gameplay::BuildingBlockList;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::LevelLogicRunContext;
using Kiv::Gameplay::TypedValue32;

namespace {

// One hero's archetype and the two buffs that belong to it. The archetype is hashed as written,
// stars included, so the hero value compared with it must be the hash of the same full text.
struct HeroBroPowers {
    const char* mpArchetype;
    const char* mpFirst;
    const char* mpSecond;
};
constexpr HeroBroPowers kHeroes[6] = {
    {"*Zevrakin*", "Buff_BroPower_Zevrakin_001", "Buff_BroPower_Zevrakin_002"},
    {"*Praxton*", "Buff_BroPower_Praxton_001", "Buff_BroPower_Praxton_002"},
    {"*Yuskavarin*", "Buff_BroPower_Yuskavarin_001", "Buff_BroPower_Yuskavarin_002"},
    {"*Jexamunde*", "Buff_BroPower_Jexamunde_001", "Buff_BroPower_Jexamunde_002"},
    {"*UlveyDorsk_Hero*", "Buff_BroPower_UlveyDorsk_001", "Buff_BroPower_UlveyDorsk_002"},
    {"*Kettlejaw_Hero*", "Buff_BroPower_Kettlejaw_001", "Buff_BroPower_Kettlejaw_002"},
};

// The count is tied to the loop in SwapRecords and to a list helper that takes six cancels; a
// seventh marker would need both changed.
constexpr const char* kCommonAbilityMarkers[6] = {
    "BuffMarker_Ability_Common_001_Shuriken",     "BuffMarker_Ability_Common_002_Hook",
    "BuffMarker_Ability_Common_003_Invulnerability", "BuffMarker_Ability_Common_004_Taunt",
    "BuffMarker_Ability_Common_005_Heckle",       "BuffMarker_Ability_Common_006_Landmines",
};

constexpr const char* kPortalName = "TutorialHomeLairPortal";
constexpr const char* kGuideBuff = "Buff_Rogue_GuideToBestower";
constexpr const char* kSwapTrace = "[EXTRA TUTORIAL] applying Point via SWAP ";
constexpr const char* kLocalSwapTrace = "[EXTRA TUTORIAL] applying Point via SWAP LOCAL ";
constexpr uint32_t kTraceLevel = 4;
constexpr uint8_t kCancelMode = 1;
constexpr uint8_t kOnSelection = Kiv::Gameplay::kLevelTargetSelection;
constexpr int32_t kDestroySelection = 1;
constexpr int32_t kHeroTeam = 1;
constexpr float kPortalDelay = 1.0f;
constexpr float kLocalSpawnDelay = 0.1f;

template <class T, class... Args>
T* inScratch(Args&&... args)
{
    using Kiv::Gameplay::ScratchArena;
    // Alignment is raised to at least 8: a type aligned to 4 is placed at 8, one aligned to 16
    // keeps 16.
    void* memory = ScratchArena::allocate(ScratchArena::current(), sizeof(T), alignof(T) < 8 ? 8 : alignof(T));
    return memory ? new (memory) T(static_cast<Args&&>(args)...) : nullptr;
}

// The hero value equals the symbol (negated: differs).
class HeroValueCondition : public Kiv::Gameplay::BlockCondition {
public:
    // Keeps its own copy of the hero value, so the caller's object may go away once the graph is
    // built.
    HeroValueCondition(const TypedValue32& hero, uint32_t symbol) : mHero(hero), mSymbol(symbol) {}
    bool evaluate(LevelLogicRunContext& context) override
    {
        // The hero is evaluated when the block runs, not when the graph is built. The cast matters
        // for hashes with the top bit set: 0x80000001 arrives as -2147483647 and compares equal
        // only as unsigned.
        return static_cast<uint32_t>(Kiv::Gameplay::evaluateInt(mHero, context)) == mSymbol;
    }
    using BlockCondition::evaluate;

    TypedValue32 mHero;
    uint32_t mSymbol;
};

// Asks for the mode variant at run time, so one built graph serves both cases.
class ModeVariantCondition : public Kiv::Gameplay::BlockCondition {
public:
    bool evaluate(LevelLogicRunContext& context) override { return isModeVariant(context); }
    using BlockCondition::evaluate;
};

// Aims at the run context's selection, so the cancel reaches whoever an earlier step has selected.
Kiv::Gameplay::CancelBuffParams cancelOnSelection(const char* buff)
{
    Kiv::Gameplay::CancelBuffParams params;
    params.mBuff = hashFnv1a(buff);
    params.mMode = kCancelMode;
    params.mTarget = kOnSelection;
    return params;
}

ApplyBuffParams applyOnSelection(const char* buff)
{
    ApplyBuffParams params(buff);
    params.mTarget = kOnSelection;
    return params;
}

Kiv::Gameplay::CallbackParams callback(uint32_t (*function)(LevelLogicRunContext&))
{
    Kiv::Gameplay::CallbackParams params;
    params.setCallback(function);
    return params;
}

Kiv::Gameplay::LevelLogicBlock* createLevelBlock(const char* name, const void* params)
{
    return Kiv::Gameplay::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

// The swap's records that both graphs share, and the three that differ.
struct SwapRecords {
    // Fills what both graphs have in common. The caller still has to set where mSpawn places the
    // actor, the message of mTrace and the contents of mIf.mThen before the records go into a
    // list.
    explicit SwapRecords(const TypedValue32& hero)
    {
        const void* cancels[7] = {};
        for (uint32_t i = 0; i < 6; ++i) {
            // Each record is kept as a member because the pointer array refers to it until the
            // cleanup list is appended below.
            mMarkers[i] = cancelOnSelection(kCommonAbilityMarkers[i]);
            cancels[i] = &mMarkers[i];
        }
        // The seventh slot is the callback: progression is captured as part of the cleanup list,
        // and once more by a later step of either graph.
        cancels[6] = &mCapture;
        LevelLogicList::appendSixCancelsCallback(mCleanup, cancels);
        mModify.targetLevel().add(Kiv::Gameplay::makeIntValue(-1));
        mSpawn.setActorValue(kSwapSpawnValue, hero);
        mSpawn.setTeam(Kiv::Gameplay::makeIntValue(kHeroTeam));
        mSpawn.setPlayerActor();
        mSpawn.addToActorSet();
        // Takes the same hero value as the spawn, so the powers that are spared are those of the
        // hero being spawned.
        mBroPowers = buildBroPowerCleanup(hero);
        mEvent.mEvent = kSwapBuffEvent;
        mEvent.mTarget = kOnSelection;
        Kiv::Gameplay::setFloatPair(mDelay, kPortalDelay);
        mTrace.mLogLevel = kTraceLevel;
        // Made in the scratch arena and not as a member, so the condition does not die with this
        // object when the builder returns.
        mIf.mpCondition = inScratch<ModeVariantCondition>();
    }

    // The default initialisers run before the constructor body, so the callbacks and selection
    // buffs are ready when the body takes their addresses.
    Kiv::Gameplay::CallbackParams mSelect = callback(&selectLocalPlayers);
    Kiv::Gameplay::CallbackParams mStore = callback(&storeSwapPosition);
    Kiv::Gameplay::CallbackParams mCapture = callback(&captureProgression);
    Kiv::Gameplay::CancelBuffParams mMarkers[6];
    BuildingBlockList mCleanup;
    int32_t mDestroy = kDestroySelection;
    Kiv::Gameplay::ModifyVariableParams mModify{RogueVar_CurrentPlayerCount};
    Kiv::Gameplay::LevelSpawnActorParams mSpawn;
    BuildingBlockList mBroPowers;
    ApplyBuffParams mFade = applyOnSelection("Buff_Transition_Fade");
    Kiv::Gameplay::CustomBuffEventParams mEvent;
    ApplyBuffParams mNoEffectSpawn = applyOnSelection("Buff_Hero_NoEffectSpawn");
    ApplyBuffParams mHidePlaque = applyOnSelection("Buff_HidePlaque");
    // The branch to the next goal.
    Kiv::Gameplay::DelayParams mDelay;
    Kiv::Gameplay::ActorNameFilter mPortal{kPortalName, 0};
    Kiv::Gameplay::CancelBuffParams mCancelGuide = cancelOnSelection(kGuideBuff);
    Kiv::Gameplay::TraceParams mTrace;
    ApplyBuffParams mApplyGuide = applyOnSelection(kGuideBuff);
    Kiv::Gameplay::IfParams mIf;
};

} // namespace

std::vector<const char*> heroActors()
{
    std::vector<const char*> out;
    for (const HeroBroPowers& hero : kHeroes)
        out.push_back(hero.mpArchetype);
    return out;
}

// Each early exit answers false: not being the authority, having no host actor, or the host
// lacking a player info. After those, a finished value of 0 with 2 artifacts answers true, while a
// finished value of 1 or a count of 0 answers false.
bool needsArtifactTutorial()
{
    if (!SessionHelpers::isAuthority())
        return false;
    // Resolving resets a stale handle.
    auto* host = Kiv::Gameplay::componentAs<CActor>(SessionGlobals::instance().hostPlayerHandle().resolve());
    const CPlayerInfo* info = host ? Kiv::Gameplay::findChild<CPlayerInfo>(host) : nullptr;
    if (!info)
        return false;
    const float finished = info->mLifetimeStats.getValue(kFinishedArtifactTutorial, 0);
    const uint32_t count = PlayerInfo::artifactCount(host);
    // Logged before the decision, so the line also appears for a host who has already finished the
    // tutorial.
    Kiv::Base::logMessage(Kiv::Base::kLogInfo, "Common/Helpers/DesignHelpers", __LINE__,
                          "[EXTRA TUTORIAL] Checking for Artifact. Count == %i \n", static_cast<int>(count));
    // Written as a negated comparison, so a NaN value counts as not finished.
    return !(finished > 0.0f) && count >= 1;
}

bool needsArtifactTutorialCondition(Kiv::Gameplay::EvalContext&) { return needsArtifactTutorial(); }

// Builds six Ifs, one per hero, whose work sits in the else branch. For the third hero in the
// table, the third condition holds and its empty then branch leaves that hero's buffs alone; the
// other five cancel both of theirs, ten cancels in all.
BuildingBlockList buildBroPowerCleanup(const TypedValue32& hero)
{
    Kiv::Gameplay::IfParams branches[6];
    const void* params[6] = {};
    for (uint32_t i = 0; i < 6; ++i) {
        // These two records last only for this pass, so both blocks are made from them before it
        // ends.
        const Kiv::Gameplay::CancelBuffParams first = cancelOnSelection(kHeroes[i].mpFirst);
        const Kiv::Gameplay::CancelBuffParams second = cancelOnSelection(kHeroes[i].mpSecond);
        branches[i].mpCondition = inScratch<HeroValueCondition>(hero, hashFnv1a(kHeroes[i].mpArchetype));
        branches[i].mElse.append(createLevelBlock("LB_CancelBuff", &first));
        branches[i].mElse.append(createLevelBlock("LB_CancelBuff", &second));
        // The branches array outlives the loop, which keeps these pointers valid for the append
        // below.
        params[i] = &branches[i];
    }
    BuildingBlockList list;
    LevelLogicList::appendSixIfs(list, params);
    return list;
}

// The variant that spawns at a locator given by the caller. Its goal branch starts with a delay of
// 1.0, which the local variant leaves out.
BuildingBlockList buildSwapGraph(const TypedValue32& hero, const TypedValue32& spawnLocation)
{
    SwapRecords r(hero);
    r.mSpawn.spawnAtLocator(spawnLocation);
    r.mTrace.mpMessage = kSwapTrace;
    // The helper matches records to steps by position alone, so the order must follow its name:
    // delay, select, cancel, trace, apply, clear. The null stands for the clear, which has no
    // record.
    const void* branch[6] = {&r.mDelay, &r.mPortal, &r.mCancelGuide, &r.mTrace, &r.mApplyGuide, nullptr};
    // The branch is filled before mIf is handed over with the other steps, so the If is made from
    // a complete record.
    LevelLogicList::appendDelaySelectCancelTraceApplyClear(r.mIf.mThen, branch);
    // The position is stored ahead of the destroy step because it is read from the living actor. A
    // null marks a step without a record and still has to keep its place, or every later record
    // would move to the wrong step.
    const void* steps[15] = {&r.mSelect,     &r.mCleanup, &r.mStore,      &r.mDestroy,       nullptr,
                             &r.mModify,     &r.mSpawn,   &r.mBroPowers,  &r.mFade,          &r.mEvent,
                             &r.mNoEffectSpawn, &r.mHidePlaque, &r.mCapture, nullptr, &r.mIf};
    BuildingBlockList list;
    LevelLogicList::appendPortalStepsA(list, steps);
    return list;
}

// The variant that puts the new hero where the first local player stood, using the position saved
// earlier in the same graph.
BuildingBlockList buildLocalSwapGraph(const TypedValue32& hero)
{
    SwapRecords r(hero);
    Kiv::Gameplay::TypedVec3 position;
    // A callback and not a fixed vector: the position does not exist yet while the graph is built,
    // only once the store step has run.
    Kiv::Gameplay::setLevelLogicCallback(position, Kiv::Gameplay::kValueCallbackContext,
                                         Kiv::Gameplay::LevelLogicValueFn<Kiv::Math::Vector3>(&storedSwapPosition));
    r.mSpawn.setPosition(position);
    // A step of this graph alone, so it is kept as a local; it must live until the steps are
    // appended.
    Kiv::Gameplay::DelayParams spawnDelay;
    Kiv::Gameplay::setFloatPair(spawnDelay, kLocalSpawnDelay);
    r.mTrace.mpMessage = kLocalSwapTrace;
    const void* branch[5] = {&r.mPortal, &r.mCancelGuide, &r.mTrace, &r.mApplyGuide, nullptr};
    LevelLogicList::appendSelectCancelTraceApplyClear(r.mIf.mThen, branch);
    // Not the order of the other graph: here a delay of 0.1 follows the power cleanup, and the
    // fade, capture and buff event come after the plaque is hidden. The two arrays cannot be
    // exchanged between the helpers.
    const void* steps[16] = {&r.mSelect,  &r.mCleanup,    &r.mStore,         &r.mDestroy,  &r.mModify,  nullptr,
                             &r.mSpawn,   &r.mBroPowers,  &spawnDelay,       &r.mNoEffectSpawn, &r.mHidePlaque,
                             &r.mFade,    &r.mCapture,    &r.mEvent,         nullptr,      &r.mIf};
    BuildingBlockList list;
    LevelLogicList::appendPortalStepsB(list, steps);
    return list;
}

uint32_t selectLocalPlayers(LevelLogicRunContext& context)
{
    // Cleared first so that actors selected by earlier blocks are not hit by the cancels and the
    // destroy step.
    context.mSelection.clear();
    for (uint32_t slot = 0; slot < Kiv::Gameplay::ActorHelpers::kLocalPlayerSlots; ++slot) {
        if (CActor* actor = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(slot))
            context.mSelection.add(actor);
    }
    return 1;
}

// Saves the position of local slot 0 only, even when more local players are selected. Without that
// actor or an owner nothing is written, and a value stored earlier stays.
uint32_t storeSwapPosition(LevelLogicRunContext& context)
{
    CActor* actor = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0);
    void* slot = actor && context.mpOwner ? context.mpOwner->mVariables.find(kSwapPositionVariable, true) : nullptr;
    if (slot) {
        const Kiv::Math::Vector3 position = actor->getPosition();
        // Stored as three packed floats, the layout storedSwapPosition copies back; change both
        // together.
        const float xyz[3] = {position.x, position.y, position.z};
        std::memcpy(slot, xyz, sizeof xyz);
    }
    return 1;
}

Kiv::Math::Vector3 storedSwapPosition(LevelLogicRunContext* first, LevelLogicRunContext* second)
{
    // Either context may be null; the first is preferred, and with neither the answer is the zero
    // vector.
    LevelLogicRunContext* context = first ? first : second;
    // Looked up with false where the writer passes true; a variable that is not there also gives
    // the zero vector, so a swap without a stored position spawns at the origin.
    const void* slot =
        context && context->mpOwner ? context->mpOwner->mVariables.find(kSwapPositionVariable, false) : nullptr;
    if (!slot)
        return Kiv::Math::Vector3::kZero;
    float xyz[3];
    std::memcpy(xyz, slot, sizeof xyz);
    return {xyz[0], xyz[1], xyz[2]};
}

// Adapts the capture to the callback signature; the run context plays no part in it.
uint32_t captureProgression(LevelLogicRunContext&)
{
    ProgressionStore::captureWorld();
    return 1;
}

bool isModeVariant(LevelLogicRunContext&) { return GameModeHelpers::hasModeVariant(); }

} // namespace Kiv::Solvane::Tutorial
