// The tutorial's artifact check and the home lair's two hero-swap graphs:
// their blocks in order with their records (built by the game's own block
// factories), their callbacks, and the swap's first steps run on an empty
// party.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Helpers/Tutorial.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/DelayBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/GameplayBehavior_Debugging.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/RespawnDestroy.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/ProgressionSetup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::BuildingBlock;
using Kiv::Gameplay::BuildingBlockList;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::LevelLogicRunContext;
using Kiv::Gameplay::TypedValue32;
using Kiv::Solvane::Testing::ContentWorld;

namespace {

// ------------------------------------------------------------ the artifact check

TEST(TutorialArtifactCheck, AskedOnlyOfAnAuthorityWithALiveHost)
{
    // The ways a host can be missing: never set, set but with a serial that no longer matches, or
    // set on an actor without CPlayerInfo. kHost is the complete case.
    enum Host { kNoHost, kStaleHost, kHostWithoutInfo, kHost };
    struct Case {
        const char* name;
        bool session;
        bool authority;
        Host host;
        uint32_t artifacts;
        float finished;
        bool expected;
        bool logged;
    };
    // The count is logged once an authority finds a live host with player information, whatever
    // the answer: the rows with no artifact and with the tutorial finished expect false and still
    // expect the line. The two-artifact row runs without a session and expects true, so a session
    // is not a condition.
    const Case cases[] = {
        {"client without authority", true, false, kHost, 1, 0.0f, false, false},
        {"no host", false, true, kNoHost, 0, 0.0f, false, false},
        {"stale host", false, true, kStaleHost, 1, 0.0f, false, false},
        {"host without player information", false, true, kHostWithoutInfo, 0, 0.0f, false, false},
        {"host without an artifact", true, true, kHost, 0, 0.0f, false, true},
        {"host with an artifact", true, true, kHost, 1, 0.0f, true, true},
        {"host with two artifacts", false, true, kHost, 2, 0.0f, true, true},
        {"tutorial finished", true, true, kHost, 1, 1.0f, false, true},
    };
    for (const Case& c : cases) {
        ContentWorld world;
        ASSERT_TRUE(world.ready());
        if (c.session)
            world.addSession();
        world.mbAuthority = c.authority;
        CPlayerInfo* info = nullptr;
        // addPlayer fills info and addActor leaves it null, which is why the artifact setup below
        // is guarded. In the no-host row the player exists but is not made host.
        CActor* host = c.host == kHostWithoutInfo ? world.addActor() : world.addPlayer(&info);
        if (info) {
            for (uint32_t i = 0; i < c.artifacts; ++i)
                info->mArtifactIds.add(hashFnv1a("Artifact") + i);
            info->mLifetimeStats.setValue(Tutorial::kFinishedArtifactTutorial, 0, c.finished);
        }
        if (c.host != kNoHost)
            world.makeHost(host, "host");
        // The reset has to follow makeHost: the stored handle then carries the old serial and no
        // longer resolves, though the actor itself is still there.
        if (c.host == kStaleHost)
            host->resetSerial();
        // The capture starts after the setup so that messages from building the world are not
        // counted, and it takes all levels so that a stray line of any kind fails the size check.
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        EXPECT_EQ(Tutorial::needsArtifactTutorial(), c.expected) << c.name;
        const auto messages = log.messages();
        ASSERT_EQ(messages.size(), c.logged ? 1u : 0u) << c.name;
        if (c.logged) {
            char line[96];
            std::snprintf(line, sizeof line, "[EXTRA TUTORIAL] Checking for Artifact. Count == %u \n", c.artifacts);
            EXPECT_EQ(messages[0].level, Kiv::Base::kLogInfo) << c.name;
            EXPECT_EQ(messages[0].file, "Common/Helpers/DesignHelpers") << c.name;
            EXPECT_EQ(messages[0].text, line) << c.name;
        }
        // A stale handle is not just skipped: after the check the session's host handle has no
        // target left.
        if (c.host == kStaleHost) {
            EXPECT_EQ(SessionGlobals::instance().hostPlayerHandle().target(), nullptr);
        }
    }
}

// ------------------------------------------------------------ the graphs

// Names of the hashes the graphs use, for readable descriptions.
const std::map<uint32_t, std::string>& knownNames()
{
    // Built once, on the first call. A hash cannot be turned back into its name, so the names the
    // expected lines use have to be listed here; one that is missing shows up in the text as hex
    // digits.
    static const std::map<uint32_t, std::string> names = [] {
        std::map<uint32_t, std::string> out;
        for (const char* name :
             {"BuffMarker_Ability_Common_001_Shuriken", "BuffMarker_Ability_Common_002_Hook",
              "BuffMarker_Ability_Common_003_Invulnerability", "BuffMarker_Ability_Common_004_Taunt",
              "BuffMarker_Ability_Common_005_Heckle", "BuffMarker_Ability_Common_006_Landmines",
              "Buff_Transition_Fade", "Buff_Hero_NoEffectSpawn", "Buff_HidePlaque", "Buff_Rogue_GuideToBestower",
              "TutorialHomeLairPortal", "Buff_BroPower_Zevrakin_001", "Buff_BroPower_Zevrakin_002",
              "Buff_BroPower_Praxton_001", "Buff_BroPower_Praxton_002", "Buff_BroPower_Yuskavarin_001",
              "Buff_BroPower_Yuskavarin_002", "Buff_BroPower_Jexamunde_001", "Buff_BroPower_Jexamunde_002",
              "Buff_BroPower_UlveyDorsk_001", "Buff_BroPower_UlveyDorsk_002", "Buff_BroPower_Kettlejaw_001",
              "Buff_BroPower_Kettlejaw_002"})
            out[hashFnv1a(name)] = name;
        out[Tutorial::kSwapBuffEvent] = "swap event";
        out[Tutorial::kSwapSpawnValue] = "swap spawn";
        out[RogueVar_CurrentPlayerCount] = "player count";
        out[hashFnv1a("*Praxton*")] = "*Praxton*";
        out[hashFnv1a("SpawnLocator")] = "SpawnLocator";
        return out;
    }();
    return names;
}

std::string nameOf(uint32_t hash)
{
    const auto found = knownNames().find(hash);
    if (found != knownNames().end())
        return found->second;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

// The block stores its callback as a bare void(*)(), so the known functions are cast to that type
// for comparison; they are not called through it. A callback outside the table gives "unknown" and
// fails against the expected lines.
std::string callbackName(void (*function)())
{
    using Fn = void (*)();
    const std::pair<Fn, const char*> known[] = {
        {reinterpret_cast<Fn>(&Tutorial::selectLocalPlayers), "selectLocalPlayers"},
        {reinterpret_cast<Fn>(&Tutorial::storeSwapPosition), "storeSwapPosition"},
        {reinterpret_cast<Fn>(&Tutorial::captureProgression), "captureProgression"},
    };
    for (const auto& entry : known) {
        if (entry.first == function)
            return entry.second;
    }
    return "unknown";
}

std::string numberText(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A constant is printed as its number, read as a float or as a signed integer as the caller asks.
// Another kind is printed as its kind number, since it has no fixed value to compare before the
// graph runs.
std::string constantText(const TypedValue32& value, bool asFloat)
{
    if (value.kind() != Kiv::Gameplay::kValueConstant)
        return "kind " + std::to_string(value.kind());
    if (asFloat)
        return numberText(Kiv::Solvane::Testing::floatOf(value));
    return std::to_string(static_cast<int32_t>(value.constant()));
}

void describe(const BuildingBlockList& list, const std::string& indent, std::vector<std::string>& out);

// Returns the block's own line and puts the lines of its inner lists into nested, which the caller
// places after it. A block type without a branch here gives "unknown block", so a new type in a
// graph fails the comparison instead of passing unseen.
std::string describeOne(BuildingBlock* block, const std::string& indent, std::vector<std::string>& nested)
{
    using namespace Kiv::Gameplay;
    if (auto* b = dynamic_cast<LB_Callback*>(block))
        return "callback " + callbackName(b->mParams.mpCallback) + " mode " + std::to_string(b->mParams.mMode);
    if (auto* b = dynamic_cast<LB_BehaviorList*>(block)) {
        describe(b->mParams, indent + "  ", nested);
        return "list";
    }
    if (auto* b = dynamic_cast<LB_CancelBuff*>(block))
        return "cancel " + nameOf(b->mParams.mBuff) + " mode " + std::to_string(b->mParams.mMode) + " target " +
               std::to_string(b->mParams.mTarget);
    if (auto* b = dynamic_cast<LB_DestroyActor*>(block))
        return "destroy " + std::to_string(b->mParams);
    if (dynamic_cast<LB_ClearSelection*>(block))
        return "clear selection";
    // The kinds of the two bounds are printed side by side, so "bounds 00" means that minimum and
    // maximum are both of kind 0. The value is read as signed, which lets the countdown show as
    // -1.
    if (auto* b = dynamic_cast<LB_ModifyInt*>(block)) {
        const auto& p = b->mParams;
        return "modify " + nameOf(p.mNameHash) + " scope " + std::to_string(p.mScope) + " op " +
               std::to_string(p.mOperation) + " value " + std::to_string(static_cast<int32_t>(p.mValue.constant())) +
               " bounds " + std::to_string(p.mMinimum.kind()) + std::to_string(p.mMaximum.kind());
    }
    if (auto* b = dynamic_cast<LB_SpawnActor*>(block)) {
        const auto& p = b->mParams;
        char flags[16];
        // Flags are printed in hex. The swap graph has 8200 and no position text, the local one
        // a200 and a position, so the differing bit 2000 is the one that brings in the position
        // value.
        std::snprintf(flags, sizeof flags, "%x", p.mFlags);
        std::string text = "spawn " + nameOf(p.mArchetype) + " actor " + nameOf(p.mActor.constant()) + " team " +
                           constantText(p.mTeam, false) + " flags " + flags + " mode " + std::to_string(p.mMode);
        if (p.mMode == kSpawnAtLocators)
            text += " locator " + nameOf(p.mSingleLocator.constant());
        if (p.hasFlag(kSpawnUsePositionValue))
            text += " position kind " + std::to_string(p.mPosition.kind());
        return text;
    }
    if (auto* b = dynamic_cast<LB_ApplyBuff*>(block)) {
        const auto& p = b->mParams;
        return "apply " + nameOf(p.mBuff.constant()) + " duration " + constantText(p.mDuration, true) + " scale " +
               constantText(p.mDurationScale, true) + " stacks " + constantText(p.mStacks, false) + " target " +
               std::to_string(p.mTarget);
    }
    if (auto* b = dynamic_cast<LB_CustomBuffEvent*>(block))
        return "event " + nameOf(b->mParams.mEvent) + " target " + std::to_string(b->mParams.mTarget);
    if (auto* b = dynamic_cast<LB_Delay*>(block))
        return "delay " + numberText(b->mParams.mMinimum) + " " + numberText(b->mParams.mMaximum);
    if (auto* b = dynamic_cast<LB_SelectTrackedActors*>(block))
        return "select tracked " + nameOf(b->mParams.mNameHash);
    if (auto* b = dynamic_cast<LB_Trace*>(block))
        return "trace '" + std::string(b->mParams.mpMessage ? b->mParams.mpMessage : "") + "' level " +
               std::to_string(b->mParams.mLogLevel);
    // Both headings are written even when a branch is empty, so the expected lines can show an
    // empty then. The condition itself is not described; other tests evaluate it.
    if (auto* b = dynamic_cast<LB_If*>(block)) {
        nested.push_back(indent + "  then");
        describe(b->mParams.mThen, indent + "    ", nested);
        nested.push_back(indent + "  else");
        describe(b->mParams.mElse, indent + "    ", nested);
        return "if";
    }
    return "unknown block";
}

void describe(const BuildingBlockList& list, const std::string& indent, std::vector<std::string>& out)
{
    for (BuildingBlock* block = list.mpFirst; block; block = block->mpNext) {
        // The block's own line has to precede its children, but it is known only when describeOne
        // returns, after the children have been walked. They are therefore collected aside and
        // added afterwards.
        std::vector<std::string> nested;
        out.push_back(indent + describeOne(block, indent, nested));
        out.insert(out.end(), nested.begin(), nested.end());
    }
}

std::vector<std::string> describe(const BuildingBlockList& list)
{
    std::vector<std::string> out;
    describe(list, "", out);
    return out;
}

// A scratch scope over the test's arena for the session's block factories.
class GraphBuild {
public:
    // The blocks a graph builder makes live in this arena, so the object must be created before
    // the graph and outlive each use of it. The tests declare it as a local ahead of the list.
    GraphBuild()
    {
        Kiv::Gameplay::ScratchArena::open(&mScope, &mArena);
    }
    ~GraphBuild()
    {
        Kiv::Gameplay::ScratchArena::close(&mScope);
        mArena.reset(false);
    }
    GraphBuild(const GraphBuild&) = delete;
    GraphBuild& operator=(const GraphBuild&) = delete;

private:
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 16000};
    Kiv::Gameplay::ScratchArena mScope{};
};

TypedValue32 constant(uint32_t value)
{
    TypedValue32 typed;
    typed.setConstant(value);
    return typed;
}

// Six heroes with five lines each, thirty in all. The then branch is empty and the else branch
// cancels two buffs, so the hero whose condition holds keeps his and the others lose theirs.
std::vector<std::string> broPowerLines(const std::string& indent)
{
    std::vector<std::string> out;
    for (const char* hero : {"Zevrakin", "Praxton", "Yuskavarin", "Jexamunde", "UlveyDorsk", "Kettlejaw"}) {
        out.push_back(indent + "if");
        out.push_back(indent + "  then");
        out.push_back(indent + "  else");
        for (const char* suffix : {"_001", "_002"})
            out.push_back(indent + "    cancel Buff_BroPower_" + hero + suffix + " mode 1 target 1");
    }
    return out;
}

std::vector<std::string> markerLines()
{
    std::vector<std::string> out;
    for (const char* marker : {"001_Shuriken", "002_Hook", "003_Invulnerability", "004_Taunt", "005_Heckle",
                               "006_Landmines"})
        out.push_back(std::string("  cancel BuffMarker_Ability_Common_") + marker + " mode 1 target 1");
    out.push_back("  callback captureProgression mode 0");
    return out;
}

void append(std::vector<std::string>& out, const std::vector<std::string>& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

TEST(TutorialSwapGraphs, SwapHoldsItsFifteenStepsInOrder)
{
    ContentWorld world;
    ASSERT_TRUE(world.ready());
    GraphBuild build;
    const BuildingBlockList graph = Tutorial::buildSwapGraph(constant(hashFnv1a("*Praxton*")),
                                                             constant(hashFnv1a("SpawnLocator")));
    std::vector<std::string> expected = {"callback selectLocalPlayers mode 0", "list"};
    append(expected, markerLines());
    append(expected, {"callback storeSwapPosition mode 0", "destroy 1", "clear selection",
                      "modify player count scope 3 op 2 value -1 bounds 00",
                      "spawn swap spawn actor *Praxton* team 1 flags 8200 mode 3 locator SpawnLocator", "list"});
    append(expected, broPowerLines("  "));
    append(expected,
           {"apply Buff_Transition_Fade duration -1 scale 1 stacks 1 target 1", "event swap event target 1",
            "apply Buff_Hero_NoEffectSpawn duration -1 scale 1 stacks 1 target 1",
            "apply Buff_HidePlaque duration -1 scale 1 stacks 1 target 1", "callback captureProgression mode 0",
            "clear selection", "if", "  then", "    delay 1 1", "    select tracked TutorialHomeLairPortal",
            "    cancel Buff_Rogue_GuideToBestower mode 1 target 1",
            "    trace '[EXTRA TUTORIAL] applying Point via SWAP ' level 4",
            "    apply Buff_Rogue_GuideToBestower duration -1 scale 1 stacks 1 target 1", "    clear selection",
            "  else"});
    EXPECT_EQ(describe(graph), expected);
    // mCount covers the top level only: of the 60 expected lines, the 15 without indent are the
    // steps, and the rest belong to inner lists and branches.
    EXPECT_EQ(graph.mCount, 15u);
}

// Compared with the other swap, the count is lowered before the selection is cleared, the hero
// spawns at a position value instead of a locator, the three buffs come in another order, and the
// swap event follows the capture. A delay of 0.1 after the cleanup replaces the delay of 1 inside
// the last branch; being at the top level, it makes 16 steps instead of 15.
TEST(TutorialSwapGraphs, LocalSwapDiffersOnlyWhereItShould)
{
    ContentWorld world;
    ASSERT_TRUE(world.ready());
    GraphBuild build;
    const BuildingBlockList graph = Tutorial::buildLocalSwapGraph(constant(hashFnv1a("*Praxton*")));
    std::vector<std::string> expected = {"callback selectLocalPlayers mode 0", "list"};
    append(expected, markerLines());
    append(expected, {"callback storeSwapPosition mode 0", "destroy 1",
                      "modify player count scope 3 op 2 value -1 bounds 00", "clear selection",
                      "spawn swap spawn actor *Praxton* team 1 flags a200 mode 0 position kind 4", "list"});
    append(expected, broPowerLines("  "));
    append(expected,
           {"delay 0.1 0.1", "apply Buff_Hero_NoEffectSpawn duration -1 scale 1 stacks 1 target 1",
            "apply Buff_HidePlaque duration -1 scale 1 stacks 1 target 1",
            "apply Buff_Transition_Fade duration -1 scale 1 stacks 1 target 1", "callback captureProgression mode 0",
            "event swap event target 1", "clear selection", "if", "  then",
            "    select tracked TutorialHomeLairPortal", "    cancel Buff_Rogue_GuideToBestower mode 1 target 1",
            "    trace '[EXTRA TUTORIAL] applying Point via SWAP LOCAL ' level 4",
            "    apply Buff_Rogue_GuideToBestower duration -1 scale 1 stacks 1 target 1", "    clear selection",
            "  else"});
    EXPECT_EQ(describe(graph), expected);
    EXPECT_EQ(graph.mCount, 16u);
}

TEST(TutorialSwapGraphs, BroPowerCleanupSparesOnlyTheGivenHero)
{
    ContentWorld world;
    ASSERT_TRUE(world.ready());
    GraphBuild build;
    const char* heroes[] = {"*Zevrakin*", "*Praxton*", "*Yuskavarin*", "*Jexamunde*", "*UlveyDorsk_Hero*",
                            "*Kettlejaw_Hero*"};
    // spared is the index of the one hero whose condition should hold. With -1 no index matches,
    // so all six conditions must be false.
    struct Case {
        const char* name;
        uint32_t hero;
        int spared; // index into heroes, -1 for none
    };
    const Case cases[] = {
        {"Praxton", hashFnv1a("*Praxton*"), 1},
        {"Kettlejaw", hashFnv1a("*Kettlejaw_Hero*"), 5},
        {"an unknown hero", hashFnv1a("*Grunt*"), -1},
        // The alternative symbols are not the swap's.
        {"a tutorial symbol", hashFnv1a("*Zevrakin_Tutorial*"), -1},
    };
    for (const Case& c : cases) {
        const BuildingBlockList cleanup = Tutorial::buildBroPowerCleanup(constant(c.hero));
        ASSERT_EQ(cleanup.mCount, 6u) << c.name;
        LevelLogicRunContext run;
        int index = 0;
        for (BuildingBlock* block = cleanup.mpFirst; block; block = block->mpNext, ++index) {
            auto* branch = dynamic_cast<Kiv::Gameplay::LB_If*>(block);
            ASSERT_NE(branch, nullptr) << c.name;
            ASSERT_NE(branch->mParams.mpCondition, nullptr) << c.name;
            // The index runs in step with heroes, so the order of the blocks is checked as well.
            // For Praxton the block at index 1 is true and leads to the empty then; the other five
            // lead to else with two cancels each, ten in all.
            const bool matches = branch->mParams.mpCondition->evaluate(run);
            EXPECT_EQ(matches, index == c.spared) << c.name << " " << heroes[index];
            EXPECT_EQ(branch->mParams.mThen.mCount, 0u);
            EXPECT_EQ(branch->mParams.mElse.mCount, 2u);
        }
    }
}

TEST(TutorialSwapGraphs, TheNextGoalWaitsForTheModeVariant)
{
    ContentWorld world;
    ASSERT_TRUE(world.ready());
    GraphBuild build;
    const BuildingBlockList graph = Tutorial::buildLocalSwapGraph(constant(hashFnv1a("*Praxton*")));
    auto* branch = dynamic_cast<Kiv::Gameplay::LB_If*>(graph.mpLast);
    ASSERT_NE(branch, nullptr);
    LevelLogicRunContext run;
    EXPECT_FALSE(branch->mParams.mpCondition->evaluate(run));
    EXPECT_FALSE(Tutorial::isModeVariant(run));
    world.setModeI32(GameModeLayout::kModeVariant, 2);
    world.addMode();
    // The graph and the run context date from before the mode was added, and the same branch now
    // gives true. So the condition looks the mode up when it is evaluated, not when the graph is
    // built.
    EXPECT_TRUE(branch->mParams.mpCondition->evaluate(run));
    EXPECT_TRUE(Tutorial::isModeVariant(run));
}

// ------------------------------------------------------------ callbacks

TEST(TutorialSwapCallbacks, LocalPlayersAndTheStoredPosition)
{
    ContentWorld world;
    ASSERT_TRUE(world.ready());
    world.addLevel();
    auto* logic = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevelLogic>(
        Kiv::Gameplay::createComponent(world.mpLevel, Kiv::Gameplay::CLevelLogic::sTypeIndex));
    ASSERT_NE(logic, nullptr);
    LevelLogicRunContext run;
    // The stored position is kept among the variables of the level logic that owns the run, so the
    // run needs an owner before the callbacks are called.
    run.mpOwner = logic;

    // Before anything is stored: the zero vector, in either argument.
    const Kiv::Math::Vector3 none = Tutorial::storedSwapPosition(&run, &run);
    EXPECT_EQ((std::vector<float>{none.x, none.y, none.z}), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    // Without a local player nothing is stored and the selection empties.
    CActor* outsider = world.addActor();
    run.mSelection.add(outsider);
    // The outsider is selected here, yet nothing is stored: the position comes from the local
    // player, not from the selection. The select call then replaces the selection instead of
    // adding to it, which is why the outsider is gone.
    Tutorial::storeSwapPosition(run);
    Tutorial::selectLocalPlayers(run);
    EXPECT_EQ(run.mSelection.count(), 0u);
    EXPECT_EQ(logic->mVariables.find(Tutorial::kSwapPositionVariable, false), nullptr);

    CActor* first = world.addActor(0, {2.0f, 0.5f, -3.0f});
    CActor* third = world.addActor(0, {9.0f, 0.0f, 9.0f});
    // Registered in the reverse of their slots, 3 before 0, so the order checked below shows that
    // the selection goes by slot number. The empty slots between them leave no entries.
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(third, 3, 255);
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(first, 0, 255);
    Tutorial::selectLocalPlayers(run);
    ASSERT_EQ(run.mSelection.count(), 2u);
    EXPECT_EQ(run.mSelection.actorAt(0), first);
    EXPECT_EQ(run.mSelection.actorAt(1), third);
    Tutorial::storeSwapPosition(run);
    // The position stored is that of the player in the lowest slot, (2, 0.5, -3) and not (9, 0,
    // 9). The first argument may be null when the second holds the run.
    const Kiv::Math::Vector3 stored = Tutorial::storedSwapPosition(nullptr, &run);
    EXPECT_EQ((std::vector<float>{stored.x, stored.y, stored.z}), (std::vector<float>{2.0f, 0.5f, -3.0f}));
}

TEST(TutorialSwapCallbacks, ASwapWithoutLocalPlayersStillSpawns)
{
    ContentWorld world;
    ASSERT_TRUE(world.ready());
    world.addLevel();
    auto* logic = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevelLogic>(
        Kiv::Gameplay::createComponent(world.mpLevel, Kiv::Gameplay::CLevelLogic::sTypeIndex));
    ASSERT_NE(logic, nullptr);
    GraphBuild build;
    const BuildingBlockList graph = Tutorial::buildLocalSwapGraph(constant(hashFnv1a("*Praxton*")));
    Kiv::Solvane::Testing::AppliedActions applied;
    LevelLogicRunContext run;
    run.mpOwner = logic;
    run.prepareFresh();
    // Up to the spawn: select, tidy up, store, destroy, count down, clear,
    // spawn.
    BuildingBlock* block = graph.mpFirst;
    // Seven steps end just after the spawn, before the second list and the delay. The test drives
    // the blocks itself, so it also has to rewind the run before each one.
    for (int step = 0; step < 7 && block; ++step, block = block->mpNext) {
        run.rewind();
        static_cast<Kiv::Gameplay::LevelLogicBlock*>(block)->execute(run);
    }
    EXPECT_EQ(run.mSelection.count(), 0u);
    ASSERT_EQ(applied.mCreated.size(), 1u);
    EXPECT_EQ(applied.mCreated[0].mArchetypeHash, Tutorial::kSwapSpawnValue);
    EXPECT_EQ(applied.mCreated[0].mDesignKey, hashFnv1a("*Praxton*"));
    // Without a stored position the spawn gets the zero vector that storedSwapPosition returns, so
    // the swap still brings in a hero, at the origin.
    EXPECT_EQ(applied.mCreated[0].mPosition.x, 0.0f);
    EXPECT_EQ(applied.mCreated[0].mPosition.z, 0.0f);
}

TEST(TutorialSwapCallbacks, CaptureProgressionTakesTheHeroesIntoTheStore)
{
    *GameStateRecord::instance() = GameStateRecord();
    {
        // The inner braces end the setup's life before the record is reset again. The record is
        // one shared instance, so it is reset on both sides of the test to keep other tests from
        // seeing this hero.
        Kiv::Testing::ProgressionSetup setup;
        ASSERT_TRUE(setup.ready());
        auto* attributes = Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(setup.mpHero);
        ASSERT_NE(attributes, nullptr);
        attributes->setBase(44, 1.0f);
        LevelLogicRunContext run;
        EXPECT_EQ(GameStateRecord::instance()->mCoop.count(Kiv::Testing::ProgressionSetup::kHeroSymbol), 0u);
        // The test puts nothing into the run's selection, so the hero is not taken from there. The
        // zero count just before shows that the entry found afterwards is the work of this call.
        Tutorial::captureProgression(run);
        EXPECT_EQ(GameStateRecord::instance()->mCoop.count(Kiv::Testing::ProgressionSetup::kHeroSymbol), 1u);
        EXPECT_EQ(GameStateRecord::instance()->mRun.mHero, Kiv::Testing::ProgressionSetup::kHeroSymbol);
    }
    *GameStateRecord::instance() = GameStateRecord();
}

} // namespace
