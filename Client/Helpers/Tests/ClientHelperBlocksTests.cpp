// The client's HUD highlight, music and tutorial analytics blocks on a local
// and a remote player's actor: what each tells this machine, and that none of
// them sends a packet.
#include "Client/Helpers/ClientHelperBlocks.h"
#include "Client/Helpers/DeathSink.h"

#include "Common/Actions/HudActions.h"
#include "Common/Actions/PingPetActions.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Common/Tests/RoleScene.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

namespace {

// The event's id is the hash of its name; it must equal the id the music blocks raise, or the
// recorder hears nothing.
constexpr uint32_t kOnControlMusic = Kiv::Base::hashFnv1a("gameEvent_onControlMusic");

// Every highlight and music event this machine raised, as text.
class BusRecorder {
public:
    // The bus gets this object's address and hands it back to the static handlers as self.
    BusRecorder()
    {
        Kiv::Base::gGameEventBus.subscribe(this, kOnHighlightHUDElement, &onHighlight);
        Kiv::Base::gGameEventBus.subscribe(this, kOnControlMusic, &onMusic);
    }
    // Both subscriptions hold this object's address, so they have to go before the object does.
    ~BusRecorder()
    {
        Kiv::Base::gGameEventBus.unsubscribe(this, kOnHighlightHUDElement);
        Kiv::Base::gGameEventBus.unsubscribe(this, kOnControlMusic);
    }
    // A copy would have an address that was not subscribed, so copying is ruled out.
    BusRecorder(const BusRecorder&) = delete;
    BusRecorder& operator=(const BusRecorder&) = delete;

    // Hands over the events and leaves the list empty, so each expectation sees what was raised
    // since the previous take(). A test that skips a take() finds the older events in its next
    // one.
    std::vector<std::string> take()
    {
        std::vector<std::string> events;
        events.swap(mEvents);
        return events;
    }

private:
    // The text holds the on flag, the element and the third argument in this order: switching
    // element 42 on gives "highlight 1 42 0".
    static void onHighlight(void* self, uint8_t on, uint32_t element, uint32_t third)
    {
        static_cast<BusRecorder*>(self)->mEvents.push_back("highlight " + std::to_string(on) + " " +
                                                           std::to_string(element) + " " + std::to_string(third));
    }
    // The two floats are left out of the text, so these tests do not check the values passed
    // there. A null name is recorded as an empty one.
    static void onMusic(void* self, uint8_t command, float, float, const char* name, int8_t intensity)
    {
        static_cast<BusRecorder*>(self)->mEvents.push_back("music " + std::to_string(command) + " \"" +
                                                           (name ? name : "") + "\" " + std::to_string(intensity));
    }

    std::vector<std::string> mEvents;
};

using Events = std::vector<std::string>;

// The name must be the one SetUp() passes to spawnStandard().
Kiv::Testing::TestActor hero()
{
    Kiv::Testing::TestActor actor;
    actor.name = "BlockHero";
    return actor;
}

class ClientHelperBlocksTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so the tests can use both actors
    // without checking them for null.
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        mpLocal = mScene.spawnStandard("BlockHero");
        mpRemote = mScene.spawnStandard("BlockHero", {4, 0, 0});
        ASSERT_NE(mpLocal, nullptr);
        ASSERT_NE(mpRemote, nullptr);
        // Both actors come from the same definition, so being the local player is what sets them
        // apart besides their position. The two checks below confirm this before a test relies on
        // it.
        ActorHelpers::setLocalPlayerActor(mpLocal, 0, 0);
        ASSERT_TRUE(ActorHelpers::isLocalPlayerActor(mpLocal));
        ASSERT_FALSE(ActorHelpers::isLocalPlayerActor(mpRemote));
    }
    void TearDown() override
    {
        // The local player is registered through static calls and not in a member of the fixture,
        // so it has to be cleared by hand.
        ActorHelpers::clearLocalPlayers();
        // Placed here, the check covers each test of the fixture without being repeated in the
        // test bodies.
        EXPECT_EQ(mSink.count(), 0u) << "a presentation block sent a packet";
    }

    static EvalContext on(CActor* bearer)
    {
        EvalContext context;
        context.init(bearer);
        return context;
    }
    // The 0.5 does not show in the recorded text, so changing it breaks no expectation on the
    // events.
    static void playTrack(MusicControlParams& params, const char* track)
    {
        StringValue text;
        text.setConstant(track);
        params.setTrack(text, makeFloatValue(0.5f));
    }
    static TypedValue8 byteOf(uint8_t value)
    {
        TypedValue8 typed;
        typed.setConstant(value);
        return typed;
    }

    // Members are destroyed in reverse order: the recorder and the packet sink go before the scene
    // with its actors.
    Kiv::Solvane::Testing::RoleScene mScene{{hero()}};
    Kiv::Testing::RecordingPacketSink mSink;
    BusRecorder mBus;
    CActor* mpLocal = nullptr;
    CActor* mpRemote = nullptr;
};

} // namespace

TEST_F(ClientHelperBlocksTest, OnlyTheLocalPlayersHudIsHighlighted)
{
    BB_HighlightHUDElement block;
    block.mParams.mElementId = 42;
    // The cast gives both list elements the type CActor*; a bare nullptr would keep the loop's
    // list type from being deduced. The null bearer covers a context without an actor.
    for (CActor* bearer : {mpRemote, static_cast<CActor*>(nullptr)}) {
        EvalContext context = on(bearer);
        block.apply(context);
        block.remove(context);
        EXPECT_EQ(mBus.take(), Events{}) << (bearer ? "a remote player" : "no bearer");
    }
    EvalContext local = on(mpLocal);
    block.apply(local);
    EXPECT_EQ(mBus.take(), Events{"highlight 1 42 0"});
    block.remove(local);
    EXPECT_EQ(mBus.take(), Events{"highlight 0 42 0"});
}

TEST_F(ClientHelperBlocksTest, TheMusicBlockClosesAtItsEndWhatItOpened)
{
    enum class Command { Track, Push, Volume };
    struct Case {
        const char* mpWhat;
        Command mCommand;
        bool mbLocal;
        bool mbBegin;
        Events mAtBegin;
        Events mAtEnd;
    };
    // In the expected texts the first number is the command: 3 and 4 open and close a track, 5 and
    // 6 push and pop an intensity, 1 sets a volume. The last number is the intensity: 3 where the
    // case sets it, 6 where the case leaves it alone.
    const Case cases[] = {
        {"a track: played, then stopped with intensity 6", Command::Track, true, true,
         {"music 3 \"boss_theme\" 6"}, {"music 4 \"boss_theme\" 6"}},
        {"an intensity: pushed, then popped", Command::Push, true, true, {"music 5 \"\" 3"}, {"music 6 \"\" 3"}},
        {"a volume: set only at the begin", Command::Volume, true, true, {"music 1 \"\" 6"}, {}},
        {"ended without a begin", Command::Track, true, false, {}, {}},
        {"on a remote player", Command::Track, false, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        BB_ControlMusic block;
        switch (c.mCommand) {
        case Command::Track:
            playTrack(block.mParams, "boss_theme");
            break;
        case Command::Push:
            block.mParams.setValue(byteOf(3));
            break;
        case Command::Volume:
            block.mParams.mOperation = 1;
            block.mParams.mFirstFloat = makeFloatValue(0.25f);
            break;
        }
        EvalContext context = on(c.mbLocal ? mpLocal : mpRemote);
        // Without the begin, the remove() below has nothing to close and must stay silent even for
        // the local player.
        if (c.mbBegin)
            block.apply(context);
        EXPECT_EQ(mBus.take(), c.mAtBegin);
        block.remove(context);
        EXPECT_EQ(mBus.take(), c.mAtEnd);
        // Ending twice shows that the block forgets what it opened; a second pop or stop would
        // show up here as an extra event.
        block.remove(context);
        EXPECT_EQ(mBus.take(), Events{}) << "a second end closes nothing";
    }
}

TEST_F(ClientHelperBlocksTest, TheMusicBlockEvaluatesItsEndValuesAtTheEnd)
{
    BB_ControlMusic block;
    block.mParams.setValue(byteOf(3));
    EvalContext context = on(mpLocal);
    block.execute(context); // fired once
    block.update(context);  // fired again while active
    EXPECT_EQ(mBus.take(), (Events{"music 5 \"\" 3", "music 5 \"\" 3"}));
    // Changed between the begin and the end on purpose: the pop has to carry 9, which shows that
    // the value is read in remove() and not kept from the pushes with 3. The two pushes are also
    // answered by a single pop.
    block.mParams.mByteValue = byteOf(9);
    block.remove(context);
    EXPECT_EQ(mBus.take(), Events{"music 6 \"\" 9"});

    // Without a local player nothing is played, even on the former one.
    ActorHelpers::clearLocalPlayers();
    BB_ControlMusic orphan;
    playTrack(orphan.mParams, "boss_theme");
    // The context still bears the former local player, so the cleared registration alone must keep
    // the block silent.
    orphan.apply(context);
    orphan.remove(context);
    EXPECT_EQ(mBus.take(), Events{});
}

TEST_F(ClientHelperBlocksTest, TheTimelineMusicPlaysForLocalTargetsAndCountsAllTargets)
{
    // mCount is what run() answers, and it is independent of the events: the remote owner counts
    // as 1 target though no music plays, and no targets give 0.
    struct Case {
        const char* mpWhat;
        CActor* mpOwner;
        uint8_t mTarget;
        uint32_t mCount;
        Events mEvents;
    };
    const Case cases[] = {
        {"the owner, a local player", mpLocal, kTargetsOwner, 1, {"music 3 \"boss_theme\" 6"}},
        {"the owner, a remote player", mpRemote, kTargetsOwner, 1, {}},
        {"no targets", mpLocal, kTargetsNone, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        // The timeline context is set up from an ability, and the ability is created on the case's
        // owner so that kTargetsOwner leads to that actor.
        auto* ability = static_cast<CAbility*>(createComponent(c.mpOwner, CAbility::sTypeIndex));
        ASSERT_NE(ability, nullptr);
        AB_ControlMusic element;
        playTrack(element.mParams, "boss_theme");
        element.mParams.mTarget = c.mTarget;
        TimelineContext context;
        context.init(ability, 0.0f);
        EXPECT_EQ(element.run(context), c.mCount);
        EXPECT_EQ(mBus.take(), c.mEvents);
        // Two of the cases use the same local actor, so each pass removes its ability before the
        // next one adds another.
        freeComponentNow(ability);
    }
}

namespace {
// recordTutorial() is a free function with no object to write to, so the modes gather in this
// list, which the test clears before use.
std::vector<int32_t> gTutorialModes;
void recordTutorial(const TutorialAnalyticsParams& record) { gTutorialModes.push_back(record.mMode); }
} // namespace

TEST_F(ClientHelperBlocksTest, TheTutorialBlockSendsItsThreeModesAndAlwaysGoesOn)
{
    LB_TutorialAnalytics::setSender(&recordTutorial);
    gTutorialModes.clear();
    // The modes 0, 1 and 2 reach the sender, while 3, 7 and -1 lie outside the range and are
    // dropped. execute() answers 1 for all six, so a mode that is not sent does not hold up the
    // level logic.
    for (int32_t mode : {0, 1, 2, 3, 7, -1}) {
        LB_TutorialAnalytics block;
        block.mParams.initWithTexts("tutorial_rooftops", "Step_01", "Completed", "1.0");
        block.mParams.mMode = mode;
        LevelLogicRunContext context{};
        EXPECT_EQ(block.execute(context), 1u) << mode;
    }
    // The sender is set through a static call and would outlast this test, so it is taken out
    // again before the result is compared.
    LB_TutorialAnalytics::setSender(nullptr);
    EXPECT_EQ(gTutorialModes, (std::vector<int32_t>{0, 1, 2}));
}

// The hook the factories call right after construction changes nothing.
TEST_F(ClientHelperBlocksTest, CreationHooksHaveNoEffect)
{
    // Created before the children are counted, so that it cannot be mistaken for something a hook
    // added.
    auto* rep = static_cast<CActorRep*>(createComponent(mpLocal, CActorRep::sTypeIndex));
    ASSERT_NE(rep, nullptr);
    const uint32_t childrenBefore = [&] {
        uint32_t count = 0;
        for (Component* child = mpLocal->firstChild(); child; child = child->nextSibling())
            ++count;
        return count;
    }();
    // Each onCreated() and timeline init() below gets these filled params, even where the block is
    // not about music, so a hook that acted on them could leave a trace in the checks.
    MusicControlParams music;
    playTrack(music, "boss_theme");
    BB_HighlightHUDElement highlight;
    BB_ControlMusic musicBlock;
    BB_DisplayBuffCounter counter;
    BB_ShaderFlash flash;
    AB_ControlMusic musicElement;
    AB_DeathSink sink;
    AB_ResetDeathSink reset;
    AB_ShaderFlash flashElement;
    LB_TutorialAnalytics tutorial;
    // The blocks have different types, so the list names the base pointer type; it could not be
    // deduced from the elements.
    for (BuildingBlock* block : std::initializer_list<BuildingBlock*>{&highlight, &musicBlock, &counter, &flash})
        block->onCreated(&music);
    for (TimelineElement* element :
         std::initializer_list<TimelineElement*>{&musicElement, &sink, &reset, &flashElement})
        element->init(&music);
    tutorial.init();
    // Being created must not count as having begun: a block that ends without a begin has nothing
    // to close.
    EXPECT_FALSE(musicBlock.mbStarted);
    EXPECT_EQ(mBus.take(), Events{});
    uint32_t childrenAfter = 0;
    for (Component* child = mpLocal->firstChild(); child; child = child->nextSibling())
        ++childrenAfter;
    // An equal count rules out a net change among the actor's direct children; the checks after it
    // look at the rep itself, for a death sinker below it and for changed height or flash values.
    EXPECT_EQ(childrenAfter, childrenBefore);
    EXPECT_EQ(findChild<CActorRepDeathSinker>(rep), nullptr);
    EXPECT_EQ(rep->mHeightOffset, 0.0f);
    EXPECT_EQ(rep->mFlashValue, 0.0f);
}
