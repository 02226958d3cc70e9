// Content definitions linked by name: the thunks build in a scratch scope on
// the instance's arena, a build never nests, and the link helper keeps a
// unit's table order.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Gameplay::CBuff;
using Kiv::Gameplay::ScratchArena;

namespace {

// What a builder saw while it ran: its buff, the arena of the current scratch scope (null without
// a scope) and whether a build was marked as running.
struct BuildSeen {
    CBuff* buff = nullptr;
    const Kiv::Base::LinearArena* arena = nullptr;
    bool building = false;
};
// Builders are passed as template arguments and get nothing but the instance, so they report to
// the tests, and take orders from them, through globals.
BuildSeen gOuter;
BuildSeen gInner;
bool gApplyInnerWhileBuilding = false;
Kiv::Gameplay::Component* gBearer = nullptr;
Kiv::Gameplay::CLevelLogic* gLogicToBuild = nullptr;
bool gLogicBuilt = false;

void buildLogic(Kiv::Gameplay::CLevelLogic* built)
{
    // Stays false both when no scope is open and when the scope belongs to another arena, such as
    // that of an enclosing buff build.
    gLogicBuilt = ScratchArena::current() && ScratchArena::current()->mpArena == built->getArena();
}

void buildInner(CBuff* buff)
{
    gInner = {buff, ScratchArena::current() ? ScratchArena::current()->mpArena : nullptr,
              DefinitionBuild::isBuilding()};
    // Each run appends exactly one operation, so a buff's operation count tells how often its
    // builder ran.
    buff->appendOperation();
}

void buildOuter(CBuff* buff)
{
    gOuter = {buff, ScratchArena::current() ? ScratchArena::current()->mpArena : nullptr,
              DefinitionBuild::isBuilding()};
    // Both nested attempts come after the snapshot and before the outer append, so that append
    // also shows that the outer build still works after a refused inner one.
    if (gApplyInnerWhileBuilding) {
        Kiv::Gameplay::BuffApplication application;
        Kiv::Gameplay::applyBuffByName(gBearer, "Test_Thunk_Inner", application);
    }
    if (gLogicToBuild)
        levelLogicThunk<&buildLogic>(gLogicToBuild);
    buff->appendOperation();
}

// Static storage, because the linked list is still walked in tests that run after the one that
// linked it.
Kiv::Gameplay::BuffDefinitionRecord gRecords[] = {
    {"Test_Thunk_Outer", &buffThunk<&buildOuter>, nullptr},
    {"Test_Thunk_Inner", &buffThunk<&buildInner>, nullptr},
    {"Test_Thunk_Marker", &markerBuffThunk, nullptr},
};
// This entry has no build function; it only gives the level logic a name that can be found from
// its hash.
Kiv::Gameplay::DefinitionListNode gLogicRecords[] = {
    {"Test_Thunk_Logic", nullptr, nullptr},
};

// SetUp runs before each test, but the lists live as long as the process, so the same records must
// be linked a single time.
void linkOnce()
{
    static bool linked = false;
    if (linked)
        return;
    linked = true;
    linkDefinitions(gRecords);
    linkDefinitions(gLogicRecords);
}

class DefinitionThunksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        linkOnce();
        // Comes after linking, so that the records are already in the list when it is folded and
        // the tests can then apply them by name.
        Kiv::Gameplay::foldBuffDefinitions();
        mpActor = mWorld.addActor();
        ASSERT_NE(mpActor, nullptr);
        gBearer = mpActor;
        // These globals outlive the fixture; without the reset, a test could pass on what an
        // earlier one had recorded.
        gOuter = {};
        gInner = {};
        gApplyInnerWhileBuilding = false;
        gLogicToBuild = nullptr;
        gLogicBuilt = false;
    }

    CBuff* apply(const char* name)
    {
        Kiv::Gameplay::BuffApplication application;
        return Kiv::Gameplay::applyBuffByName(mpActor, name, application);
    }

    Kiv::Solvane::Testing::ContentWorld mWorld;
    Kiv::Gameplay::CActor* mpActor = nullptr;
};

} // namespace

TEST_F(DefinitionThunksTest, BuildsInTheInstanceArenaWhetherOrNotTheEngineOpenedTheScope)
{
    // Applied by name: the engine's scope on the buff's arena is the build's.
    CBuff* buff = apply("Test_Thunk_Outer");
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(gOuter.buff, buff);
    EXPECT_EQ(gOuter.arena, &buff->mArena);
    EXPECT_TRUE(gOuter.building);
    EXPECT_EQ(buff->mOperationCount, 1u);
    // Neither the scope nor the building mark may survive the call, or the next build would look
    // nested.
    EXPECT_EQ(ScratchArena::current(), nullptr);
    EXPECT_FALSE(DefinitionBuild::isBuilding());

    // Called directly: the thunk opens its own scope and closes it.
    gOuter = {};
    // The thunk does not clear earlier operations: the buff already holds one from being applied,
    // so this second build brings the count to two.
    buffThunk<&buildOuter>(buff);
    EXPECT_EQ(gOuter.arena, &buff->mArena);
    EXPECT_EQ(buff->mOperationCount, 2u);
    EXPECT_EQ(ScratchArena::current(), nullptr);
    EXPECT_FALSE(DefinitionBuild::isBuilding());
}

TEST_F(DefinitionThunksTest, ABuildStartedInsideAnotherIsRefusedWithOneErrorLine)
{
    Kiv::Testing::LogCapture log;
    gApplyInnerWhileBuilding = true;
    CBuff* outer = apply("Test_Thunk_Outer");
    ASSERT_NE(outer, nullptr);
    // The inner builder would have stored its buff here as its first step, so null means the
    // refusal came before the builder was entered.
    EXPECT_EQ(gInner.buff, nullptr) << "the inner builder never ran";
    size_t errors = 0;
    for (const auto& message : log.messages())
        if (message.level == Kiv::Base::kLogError) {
            ++errors;
            EXPECT_NE(message.text.find("Test_Thunk_Inner"), std::string::npos) << message.text;
        }
    EXPECT_EQ(errors, 1u);
    // The outer build goes on in its own scope and ends cleanly.
    EXPECT_EQ(outer->mOperationCount, 1u);
    // The refused inner build must not clear or leak the outer build's state; both marks are gone
    // only after the outer build has ended.
    EXPECT_FALSE(DefinitionBuild::isBuilding());
    EXPECT_EQ(ScratchArena::current(), nullptr);

    // The next build is not refused.
    log.clear();
    gApplyInnerWhileBuilding = false;
    // Applied on its own this time. The same buff that was just refused builds normally and logs
    // nothing, so a refusal leaves no lasting mark.
    CBuff* inner = apply("Test_Thunk_Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->mOperationCount, 1u);
    EXPECT_EQ(log.count(), 0u);
}

TEST_F(DefinitionThunksTest, ANestedLevelLogicBuildIsNamedFromItsList)
{
    auto* logic = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevelLogic>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevelLogic::sTypeIndex, nullptr));
    ASSERT_NE(logic, nullptr);
    // The tag is the hash of the name in gLogicRecords. It is the link from this instance to the
    // name that the refusal message prints.
    Kiv::Gameplay::setSlotTag(logic, Kiv::Base::hashFnv1a("Test_Thunk_Logic"));
    Kiv::Testing::LogCapture log;
    gLogicToBuild = logic;
    // The outer buff still applies; only the level logic build started inside its builder is
    // refused.
    ASSERT_NE(apply("Test_Thunk_Outer"), nullptr);
    EXPECT_FALSE(gLogicBuilt);
    EXPECT_TRUE(log.contains("\"Test_Thunk_Logic\""));

    // Outside a build it builds, in its own scope.
    gLogicToBuild = nullptr;
    levelLogicThunk<&buildLogic>(logic);
    EXPECT_TRUE(gLogicBuilt);
    // A hash that no linked entry carries has no name, and the lookup answers with null.
    EXPECT_EQ(levelLogicDefinitionName(0x12345u), nullptr);
}

TEST_F(DefinitionThunksTest, MarkersApplyWithoutOperationsAndUnknownNamesApplyNothing)
{
    CBuff* marker = apply("Test_Thunk_Marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->mpFirstOperation, nullptr);
    EXPECT_TRUE(Kiv::Gameplay::hasBuffDefinition(Kiv::Base::hashFnv1a("Test_Thunk_Marker")));
    EXPECT_EQ(apply("Test_Thunk_NoSuchBuff"), nullptr);
    // Null instances are ignored.
    buffThunk<&buildOuter>(nullptr);
    markerBuffThunk(nullptr);
    // SetUp cleared gOuter and this test never applies the outer buff, so a builder called with a
    // null instance would be the only one to write here.
    EXPECT_EQ(gOuter.buff, nullptr);
}

TEST_F(DefinitionThunksTest, TheLinkHelperKeepsTheTableOrder)
{
    // Linked in table order: walking from the head gives them backwards,
    // next to each other.
    std::vector<std::string> names;
    for (const auto* record = Kiv::Gameplay::getBuffDefinitionList(); record; record = record->mpNext)
        names.push_back(record->mpName);
    auto marker = std::find(names.begin(), names.end(), "Test_Thunk_Marker");
    ASSERT_NE(marker, names.end());
    // Makes sure two more entries follow the marker before the iterator is moved by one and two.
    ASSERT_GE(std::distance(marker, names.end()), 3);
    // The table runs Outer, Inner, Marker and each link goes to the head, so the walk meets
    // Marker, Inner, Outer.
    EXPECT_EQ(*(marker + 1), "Test_Thunk_Inner");
    EXPECT_EQ(*(marker + 2), "Test_Thunk_Outer");
}

// An ability linked before it has a script finishes in the step that starts
// it, so its actor can play it again.
TEST_F(DefinitionThunksTest, AnUnscriptedAbilityEndsAtOnceAndCanBePlayedAgain)
{
    Kiv::Gameplay::CAbility* ability = mWorld.addAbility(mpActor, Kiv::Base::hashFnv1a("Test_Thunk_Unscripted"));
    ASSERT_NE(ability, nullptr);
    unscriptedAbilityThunk(ability);
    EXPECT_EQ(ScratchArena::current(), nullptr);
    // The thunk leaves a single timeline entry, which is enough for the ability to start and
    // finish.
    EXPECT_EQ(ability->mTimeline.count(), 1u);
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        // Each play happens in a world frame of its own, with the frame number moved on by one.
        Kiv::Gameplay::beginWorldFrame(50, 50, Kiv::Gameplay::getFrameNumber() + 1, 0.05f, 0.05f);
        ASSERT_TRUE(ability->canActivate(0));
        ability->activate(0);
        // No further frame is run between these calls, so the ability has to end within activate
        // itself. The second pass then shows that it can start again.
        EXPECT_FALSE(ability->isRunning());
    }
}
