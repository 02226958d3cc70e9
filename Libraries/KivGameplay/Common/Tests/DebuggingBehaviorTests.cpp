// The trace, debug-label, debug-shape and breakpoint blocks.
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionDebugText.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CTimer.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/GameplayBehaviors/GameplayBehavior_Debugging.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

// Records the labels and strings sent to an actor's children.
class CLabelProbe : public Component {
public:
    static uint32_t sTypeIndex;
};
// Stays at kNoTypeIndex until registerWithProbe has run. Tests must not create a probe before the
// scene is built.
uint32_t CLabelProbe::sTypeIndex = kNoTypeIndex;

// Global because the message handler is a plain function with no access to the fixture. The
// fixture's constructor empties it, so no labels carry over between tests.
std::vector<std::string> gLabels;

// One handler for both messages. The arguments are untyped, so they must be read in the order and
// with the types they were sent: the text first, then, for the string message only, the seconds.
void recordLabel(Component*, uint32_t hash, ...)
{
    va_list arguments;
    va_start(arguments, hash);
    const char* text = va_arg(arguments, const char*);
    std::string entry = (hash == kMsgShowDebugLabel ? "label " : "string ") + std::string(text);
    if (hash == kMsgShowDebugString) {
        char seconds[32];
        // A float passed through variable arguments arrives as a double, so asking va_arg for a
        // float would be undefined behaviour.
        std::snprintf(seconds, sizeof(seconds), " %.1f", va_arg(arguments, double));
        entry += seconds;
    }
    va_end(arguments);
    gLabels.push_back(entry);
}

// Passed to the scene's constructor, so the probe's type and both handlers are known before an
// actor is spawned.
void registerWithProbe(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerComponentClass<CLabelProbe>(registry, "CLabelProbe", 8);
    registry.addMessageHandler(kMsgShowDebugLabel, &recordLabel);
    registry.addMessageHandler(kMsgShowDebugString, &recordLabel);
}

// The debug texts the queue applied, with their seconds.
class DebugTextObserver : public ActionDispatchObserver {
public:
    void onApplied(const GameplayAction& action) override
    {
        // The observer is told about every kind of applied action. The cast lets only the debug
        // texts through.
        if (const auto* text = dynamic_cast<const ActionDebugText*>(&action))
            mSeconds.push_back(text->mSeconds);
    }
    std::vector<float> mSeconds;
};

// The scene is built in the initialiser list, and the observer is registered in the body, when
// mObserver already exists. Server role, break flag and observer are global, so the destructor has
// to put them back for the tests that follow.
class DebuggingTest : public ::testing::Test {
protected:
    DebuggingTest() : mScene({{"Unit", 0.5f, {}, {}, ""}}, &registerWithProbe)
    {
        gLabels.clear();
        setServer(true);
        mpActor = mScene.spawnStandard("Unit");
        mBuffContext.init(mpActor);
        ActionQueue::setDispatchObserver(&mObserver);
    }
    ~DebuggingTest() override
    {
        // Done before the members are destroyed, so the queue never holds a pointer to a dead
        // observer.
        ActionQueue::setDispatchObserver(nullptr);
        setServer(false);
        setBreakFlag(false);
    }
    // The actor is checked here and not in the constructor because a fatal assertion cannot be
    // used there. If it fails, the test body does not run.
    void SetUp() override { ASSERT_NE(mpActor, nullptr); }

    // The line as it is logged: the world time first.
    static std::string logged(const std::string& line)
    {
        // Reads the world time at the moment of the call, so it must be called before the time
        // moves on from the trace it is compared with.
        char time[32];
        std::snprintf(time, sizeof(time), "%.3f ", double(getWorldTime()));
        return time + line;
    }

    Kiv::Testing::ActorScene mScene;
    Kiv::Testing::RecordingPacketSink mSink;
    DebugTextObserver mObserver;
    CActor* mpActor = nullptr;
    EvalContext mBuffContext;
};

TypedValue32 constantInt(int32_t value)
{
    TypedValue32 typed;
    // The cast keeps the bits, so -2 is stored as 0xFFFFFFFE and reads back as -2.
    typed.setConstant(uint32_t(value));
    return typed;
}

struct TraceCase {
    const char* name;
    int operation; // 0 execute, 1 start, 2 stop, 3 recalculate
    const char* message;
    // Zero leaves the value unset, and then no parentheses are printed. A row therefore cannot
    // test a printed (0).
    int32_t intValue; // used when not 0
    uint8_t flaggedOnly;
    bool flagged;
    const char* expected; // null: nothing logged
};

TEST_F(DebuggingTest, BuffTracesAsTheTableSays)
{
    // The line is the phase, the message and the values, each followed by a space. Plain execution
    // has no phase, which is why its lines start with a space and a trace with nothing to say logs
    // a single one.
    const TraceCase cases[] = {
        {"start with hp and 5", 1, "hp", 5, 0, false, "(start) hp (5) "},
        {"only enabled", 0, nullptr, 0, 0, false, " "},
        {"stop", 2, nullptr, 0, 0, false, "(stop) "},
        {"recalculate", 3, "x", -2, 0, false, "(recalculate) x (-2) "},
        {"flagged only, actor not flagged", 0, "m", 0, 1, false, nullptr},
        {"flagged only, actor flagged", 0, "m", 0, 1, true, " m "},
    };
    for (const TraceCase& c : cases) {
        BB_Trace block;
        block.mParams.mbEnabled = 1;
        // A level of 4 comes out as kLogError, and the 3 used in the next test as kLogWarning.
        block.mParams.mLogLevel = 4;
        block.mParams.mpMessage = c.message;
        block.mParams.mbFlaggedOnly = c.flaggedOnly;
        if (c.intValue)
            block.mParams.setIntValue(constantInt(c.intValue));
        // Set or cleared in each round, since all cases share one actor.
        changeWorldFlags(mpActor, kActorFlagTraced, c.flagged);
        // Created anew for each case, so the count covers only the operation below.
        Kiv::Testing::LogCapture log;
        switch (c.operation) {
        case 0: block.execute(mBuffContext); break;
        case 1: block.apply(mBuffContext); break;
        case 2: block.remove(mBuffContext); break;
        default: block.update(mBuffContext); break;
        }
        if (!c.expected) {
            EXPECT_EQ(log.count(), 0u) << c.name;
            continue;
        }
        const auto messages = log.messages();
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0].text, logged(c.expected)) << c.name;
        EXPECT_EQ(messages[0].level, Kiv::Base::kLogError) << c.name;
        // All logged cases report the same line, whichever of the four operations ran.
        EXPECT_EQ(messages[0].line, 285) << c.name;
    }
    changeWorldFlags(mpActor, kActorFlagTraced, false);
}

TEST_F(DebuggingTest, EveryValueKindAndTheTextsTakeTheirPlace)
{
    LB_Trace block;
    TraceParams& params = block.mParams;
    params.mbEnabled = 1;
    params.mLogLevel = 3;
    params.mpMessage = "all";
    // Prints the kind of context it receives, so the cb2 in the expected line shows that the
    // callback got a level logic context.
    params.mpfnText = +[](BlockContextRef context, char* out, uint32_t capacity) {
        std::snprintf(out, capacity, "cb%d", int(context.kind()));
    };
    params.mFloatValue.setConstant(ValueWord::ofFloat(1.5f).mBits);
    params.setIntValue(constantInt(-3));
    // 2 to the power of 40 is 1099511627776, which needs more than 32 bits and would be lost in a
    // narrower value.
    params.mWideValue.setConstant(uint64_t(1) << 40);
    // This id prints as empty parentheses and not as the number 99.
    params.setIdValue(constantInt(99));
    params.mTextValue.setConstant("done");
    params.mbWithTime = 1;
    // Fixes the wall clock, so the time at the end of the line is always 1234.500.
    Kiv::Testing::ScopedWallClock clock(1234.5);
    LevelLogicRunContext context;
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(block.execute(context), 1u);
    const auto messages = log.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, logged(" all cb2 (1.500000) (-3) (1099511627776) () (done)  1234.500"));
    EXPECT_EQ(messages[0].level, Kiv::Base::kLogWarning);

    // A format in the message stays text.
    params.mpMessage = "%s%n";
    // Everything but the message is switched off, so the line must be the message alone. If it
    // were used as a format, %s and %n would read arguments that do not exist.
    params.mpfnText = nullptr;
    params.mFloatValue.setKind(kValueNone);
    params.mIntValue.setKind(kValueNone);
    params.mWideValue.setKind(kValueNone);
    params.mIdValue.setKind(kValueNone);
    params.mTextValue = TypedText();
    params.mbWithTime = 0;
    log.clear();
    block.execute(context);
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.messages()[0].text, logged(" %s%n "));
}

TEST_F(DebuggingTest, LevelTracesIgnoreFlaggedOnlyByLoggingNothing)
{
    LB_Trace block;
    block.mParams.mbEnabled = 1;
    block.mParams.mLogLevel = 4;
    block.mParams.mbFlaggedOnly = 1;
    LevelLogicRunContext context;
    // Captures all levels, so a line logged at an unexpected level would be counted too.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    EXPECT_EQ(block.execute(context), 1u);
    EXPECT_EQ(log.count(), 0u);
    // Not enabled: nothing either.
    BB_Trace quiet;
    // Only the level is set. The enabled flag keeps its default, which must be off.
    quiet.mParams.mLogLevel = 4;
    quiet.apply(mBuffContext);
    EXPECT_EQ(log.count(), 0u);
}

TEST_F(DebuggingTest, OnScreenTracesSendTheLineToEveryPeerWithTheSecondsUnchanged)
{
    BB_Trace block;
    block.mParams.mbEnabled = 1;
    block.mParams.mLogLevel = 4;
    block.mParams.mbOnScreen = 1;
    block.mParams.mpMessage = "seen";
    Kiv::Testing::LogCapture log;
    // Drops what was sent while the scene was set up, so the packet count covers this trace only.
    mSink.clear();
    block.apply(mBuffContext);
    const auto packets = mSink.packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].name, "PktDebugText");
    EXPECT_EQ(packets[0].peer, -1);
    // The text starts at offset 2 and the channel is the last byte, at 258. The size stays 259 for
    // a text of only 13 characters, so the text field has a fixed length.
    ASSERT_EQ(packets[0].bytes.size(), 259u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(packets[0].bytes.data() + 2)), "(start) seen ");
    EXPECT_EQ(packets[0].bytes[258], 1); // channel 1
    // No seconds were set, and the -1 must reach the applied action without being replaced or
    // clamped.
    EXPECT_EQ(mObserver.mSeconds, std::vector<float>{-1.0f});
}

TEST_F(DebuggingTest, TheLabelTimerSendsUntilStopped)
{
    // The labels go to the actor's children, so without this probe nothing would be recorded.
    ASSERT_NE(createComponent(mpActor, CLabelProbe::sTypeIndex), nullptr);
    BB_DrawDebugString block;
    block.mParams.mpText = "boss";
    block.mParams.mSeconds = 0.5f;
    block.mParams.mpfnText = +[](Component*, CActor* actor, char* out, uint32_t capacity) {
        std::snprintf(out, capacity, "at %.0f", double(actor->getPosition().x));
    };
    block.apply(mBuffContext);
    auto* timer = componentAs<CTimer>(block.mTimer.resolve());
    ASSERT_NE(timer, nullptr);
    // Three steps of 0.25 make 0.75 s, enough for one interval of 0.5 but not for two. That one
    // firing sends both the fixed text and the callback's text.
    for (int i = 0; i < 3; ++i) {
        mScene.advance(0.25f);
        updateWorld();
    }
    EXPECT_EQ(gLabels, (std::vector<std::string>{"label boss", "label at 0"}));
    block.remove(mBuffContext);
    EXPECT_EQ(block.mTimer.target(), nullptr);
    // Another full second, or two intervals. A timer that was still running would add labels.
    for (int i = 0; i < 4; ++i) {
        mScene.advance(0.25f);
        updateWorld();
    }
    EXPECT_EQ(gLabels.size(), 2u);
    Component* timers[4];
    // Looks at the actor itself: an empty handle in the block alone would not show that the timer
    // is gone.
    EXPECT_EQ(mpActor->findChildrenOfType(timers, 4, CTimer::sTypeIndex), 0u);
}

TEST_F(DebuggingTest, DebugStringsAndShapes)
{
    ASSERT_NE(createComponent(mpActor, CLabelProbe::sTypeIndex), nullptr);
    LevelLogicRunContext level;
    LB_DrawDebugString levelString;
    // The level versions report success but send nothing, even when the shape block is given an
    // actor below.
    EXPECT_EQ(levelString.execute(level), 1u);
    LB_DrawDebugShape levelShape;
    level.mArgs.mActorA.set(mpActor);
    EXPECT_EQ(levelShape.execute(level), 1u);
    EXPECT_TRUE(gLabels.empty());

    BB_DrawDebugShape shape;
    shape.mParams.preset(2.0f, 1.0f, 3, 0.25f);
    EXPECT_EQ(shape.mParams.mShapeKind, 3u);
    EXPECT_EQ(shape.mParams.mpfnFirst(mpActor).x, 0.0f);
    EXPECT_EQ(shape.mParams.mpfnSecond(mpActor).z, 1.0f);
    EXPECT_EQ(debugActorFacing(nullptr).z, 1.0f); // degenerate: the default direction
    shape.apply(mBuffContext);
    // The shape has a live timer from here until remove, and the update in between must not send a
    // label.
    ASSERT_NE(shape.mTimer.resolve(), nullptr);
    mScene.advance(0.5f);
    updateWorld();
    shape.remove(mBuffContext);
    EXPECT_TRUE(gLabels.empty());
}

TEST_F(DebuggingTest, ContentBuildsTracesThroughTheRegistry)
{
    // Has to come before create, which finds the block by its hash among the registered ones.
    registerDebuggingBehaviors();
    Kiv::Base::LinearArena arena{&Kiv::Base::LinearArena::growHeap, 4000};
    ScratchArena scope{};
    // The scope is open only while the block is built. The block is still used after close, so the
    // arena is not reset until the end of the test.
    ScratchArena::open(&scope, &arena);
    TraceParams record("built");
    record.mbEnabled = 1;
    record.mLogLevel = 4;
    record.mTextValue.setConstant("moved");
    LevelLogicBlock* block = LevelLogicBlockRegistry::create(LB_Trace::kHash, "LB_Trace", &record);
    ScratchArena::close(&scope);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(record.mTextValue.kind(), kValueNone); // taken over
    LevelLogicRunContext context;
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(block->execute(context), 1u);
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.messages()[0].text, logged(" built (moved) "));
    // Destroyed by hand while the arena's memory is still valid. Resetting the arena first would
    // leave the destructor working on released storage.
    block->~LevelLogicBlock();
    arena.reset(false);
}

struct BreakCase {
    uint8_t requireBreakFlag;
    uint8_t serverOnlyA;
    uint8_t serverOnlyB;
    bool breakFlag;
    bool server;
    bool expected;
};

TEST(BreakPredicate, AsTheTableSays)
{
    // With the break flag required but off, the result is true whatever the server settings are.
    // Otherwise either server-only field makes it false unless this is the server: {1, 1, 0} with
    // the flag on and no server gives false, {1, 0, 0} gives true.
    const BreakCase cases[] = {
        {0, 0, 0, false, false, true},  {0, 1, 0, false, false, false}, {0, 1, 0, false, true, true},
        {0, 0, 1, false, false, false}, {0, 0, 1, false, true, true},   {0, 1, 1, false, false, false},
        {1, 1, 1, false, false, true},  {1, 1, 0, true, false, false},  {1, 0, 1, true, true, true},
        {1, 0, 0, true, false, true},
    };
    for (const BreakCase& c : cases) {
        setBreakFlag(c.breakFlag);
        setServer(c.server);
        EXPECT_EQ(evaluateBreakPredicate({c.requireBreakFlag, c.serverOnlyA, c.serverOnlyB}), c.expected)
            << int(c.requireBreakFlag) << int(c.serverOnlyA) << int(c.serverOnlyB) << c.breakFlag << c.server;
    }
    // This test has no fixture, so it resets both global flags itself.
    setBreakFlag(false);
    setServer(false);
}

} // namespace
