// The client's building blocks in a world started through the role
// start-up: the catalogue and its registration, the conventions every block
// shares, and the animation, mesh, shader-parameter and haptic blocks.
#include "Common/Components/GameComponentHooks.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/ClientMessages.h"
#include "KivGameplay/Client/Presentation/AnimationBlocks.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Client/Presentation/ClientBlockCatalogue.h"
#include "KivGameplay/Client/Presentation/HapticBlocks.h"
#include "KivGameplay/Client/Presentation/MeshBlocks.h"
#include "KivGameplay/Client/Presentation/ShaderParamBlock.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

// Carries no arguments: onProbe has no branch for this hash, so its record keeps zero words and
// shows just which component was reached.
constexpr uint32_t kProbeMessage = 0x7e570002u;

// A component that records the presentation messages it is sent.
class CBlockProbe : public Component {
public:
    static uint32_t sTypeIndex;
};
uint32_t CBlockProbe::sTypeIndex = 0;

// One message as a probe received it. Which words are filled depends on mHash: a play message
// fills all four plus mReal as the speed, a freeze message fills mWords[0] plus mReal as the
// seconds, and the rest stays zero.
struct ProbeCall {
    Component* mpComponent;
    uint32_t mHash;
    uint32_t mWords[4];
    double mReal;
};
// Shared by every probe in the world, because the handler is a plain function with no state of its
// own. It outlives a single test, so SetUp empties it, and steps that count calls empty it again
// just before they act.
std::vector<ProbeCall> gCalls;

// The arguments come through an ellipsis without type information, so the reads below must follow
// the sender's order and types exactly; one wrong type shifts or spoils every value after it.
void onProbe(Component* component, uint32_t hash, ...)
{
    ProbeCall call{component, hash, {}, 0.0};
    va_list arguments;
    va_start(arguments, hash);
    if (hash == MsgPlayAnimation) {
        // (name, mode, speed, rule, extra)
        call.mWords[0] = va_arg(arguments, uint32_t);
        call.mWords[1] = va_arg(arguments, uint32_t);
        // A float passed through an ellipsis is promoted to double, so it has to be read as double
        // even though the speed starts as a float.
        call.mReal = va_arg(arguments, double);
        call.mWords[2] = va_arg(arguments, uint32_t);
        call.mWords[3] = va_arg(arguments, uint32_t);
    } else if (hash == MsgFreezeAnimation) {
        // (freeze, seconds)
        call.mWords[0] = uint32_t(va_arg(arguments, int32_t));
        call.mReal = va_arg(arguments, double);
    }
    // Reached for every hash, including one that read nothing, so each va_start has its va_end.
    va_end(arguments);
    gCalls.push_back(call);
}

// Handed to the test world as its extra registration step. All three messages share one handler,
// which tells them apart by hash; a message without a handler here would leave no trace in gCalls.
void registerProbe(ComponentRegistry& registry)
{
    Kiv::Solvane::registerGameComponent<CBlockProbe>(registry, "CBlockProbe", 64);
    registry.addMessageHandler(MsgPlayAnimation, &onProbe);
    registry.addMessageHandler(MsgFreezeAnimation, &onProbe);
    registry.addMessageHandler(kProbeMessage, &onProbe);
}

// A timeline element that never lets its timeline go on: the ability stays
// running until something stops it.
class HoldElement : public TimelineElement {
public:
    void update(TimelineContext&) override {}
    // The timeline stays on this element, so elements appended after it would not get their turn.
    // Tests append it last to keep the ability in its running state.
    bool isFinished(TimelineContext&) override { return false; }
};

// Writes down the hooks the ability calls.
class HookRecorder : public ClientTimelineElement {
public:
    // Keeps a reference to the caller's vector, which must therefore outlive the element's time in
    // the timeline.
    explicit HookRecorder(std::vector<std::string>& hooks) : mHooks(hooks) {}
    void onReset(TimelineContext&) override { mHooks.push_back("reset"); }
    void onStop(TimelineContext&) override { mHooks.push_back("stop"); }
    void onEnd(TimelineContext&) override { mHooks.push_back("end"); }
    void onRun(TimelineContext&) override { mHooks.push_back("run"); }
    std::vector<std::string>& mHooks;
};

// Counts the hooks a buff list calls.
class CountingBlock : public ClientBuffBlock {
public:
    void onBegin(EvalContext&) override { ++mBegins; }
    void onEnd(EvalContext&) override { ++mEnds; }
    int mBegins = 0;
    int mEnds = 0;
};

void writeDivisor(void*, float& divisor, int32_t) { divisor = 4.0f; }
// Covers a callback that runs but writes nothing: the expected speed is then the unchanged 2.
void leaveDivisor(void*, float&, int32_t) {}
// Dividing by this would make the speed infinite, so the block is expected to ignore it.
void writeZero(void*, float& divisor, int32_t) { divisor = 0.0f; }
// Dividing by this would make the speed 0 and stall the animation, so it is expected to be ignored
// as well.
void writeInfinity(void*, float& divisor, int32_t) { divisor = std::numeric_limits<float>::infinity(); }

// Gives each test a fresh world with one actor carrying a representation, an ability and a probe.
// Blocks can then be driven in two ways: through the ability with activate(), or directly with the
// contexts from timeline() and onBearer().
class ClientBuildingBlocksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use the
        // pointers below without checking them again.
        ASSERT_TRUE(mWorld.ready());
        // Opened before anything is appended to a timeline, because the tests place their own
        // elements in memory taken from this scope.
        ScratchArena::open(&mScope, &mArena);
        gCalls.clear();
        mpActor = spawnActor();
        ASSERT_NE(mpActor, nullptr);
        mpRep = componentAs<CActorRep>(createComponent(mpActor, CActorRep::sTypeIndex));
        mpAbility = componentAs<CAbility>(createComponent(mpActor, CAbility::sTypeIndex));
        // The probe hangs on the same actor as the representation and the ability, so messages
        // sent to that actor's components show up in gCalls.
        mpProbe = createComponent(mpActor, CBlockProbe::sTypeIndex);
        ASSERT_TRUE(mpRep && mpAbility && mpProbe);
    }
    void TearDown() override
    {
        // The local players are kept outside the fixture, behind static calls; left set, they
        // would point at actors of a world that is gone when the next test starts.
        ActorHelpers::clearLocalPlayers();
        // The scope sits on the arena, so it is closed before the arena is reset.
        ScratchArena::close(&mScope);
        mArena.reset(false);
    }

    // A new world frame of 1/30 s: a timeline runs once per frame.
    static void nextFrame()
    {
        // The frame number goes up by one on each call, which is what makes this a new frame for a
        // timeline that runs once per frame.
        beginWorldFrame(33, 33, getFrameNumber() + 1, 1.0f / 30.0f, 1.0f / 30.0f);
    }
    // The ability starts in a new frame.
    void activate()
    {
        // Brings the ability back to ready first, so a test can activate it several times. The new
        // frame must come before activate(), or a second activation in the same frame would find
        // its timeline already run.
        mpAbility->changeState(CAbility::kStateReady);
        nextFrame();
        mpAbility->activate(0);
    }

    CActor* spawnActor() { return componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr)); }

    // Lets a test call an element's update or finish by hand, without starting the ability;
    // mpActor is still the actor it acts on.
    TimelineContext timeline()
    {
        TimelineContext context;
        context.init(mpAbility, 0.0f);
        return context;
    }
    // The buff-side counterpart of timeline(): the context's bearer is mpActor.
    EvalContext onBearer()
    {
        EvalContext context;
        context.init(mpActor);
        return context;
    }
    // Drops the arguments, so that the order of messages can be compared with a plain list.
    std::vector<uint32_t> calledHashes() const
    {
        std::vector<uint32_t> hashes;
        for (const ProbeCall& call : gCalls)
            hashes.push_back(call.mHash);
        return hashes;
    }

    // Declared first, so the world is built before the arena and scope and destroyed after them.
    // gtest makes a new fixture object per test, so components from one test do not reach the
    // next.
    Kiv::Solvane::Testing::SolvaneWorld mWorld{&Kiv::Solvane::Testing::setTestCapacities,
                                               Kiv::Solvane::GameRole::kHost, &registerProbe};
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 16384};
    ScratchArena mScope{};
    CActor* mpActor = nullptr;
    CActorRep* mpRep = nullptr;
    CAbility* mpAbility = nullptr;
    Component* mpProbe = nullptr;
};

using K = ClientBlockKind;

// One expected catalogue entry. mHooks is a bit mask and has to match exactly, so a hook too many
// fails just like a missing one.
struct CatalogueRow {
    const char* mpName; // null: known by its key
    uint32_t mKey;
    ClientBlockKind mKind;
    uint8_t mHooks;
    bool mbBuilt; // registered by the client start-up
};

// Short names keep each row on one line: X | B | E, for example, is the mask of a block with
// execute, begin and end hooks.
constexpr uint8_t R = kHookRun, E = kHookEnd, X = kHookExecute, B = kHookBegin, P = kHookRepeat;

// Rows stand in catalogue order, because the test compares the two by index. A block added to the
// middle of the catalogue needs its row at the same place, or every later row fails. For a named
// row the key is the FNV-1a hash of the name.
const CatalogueRow kRows[] = {
    {"AB_PlayAnimation", 0xd06b7545, K::kTimeline, R, true},
    {"BB_PlayAnimation", 0x1353bcae, K::kBuff, X, true},
    {nullptr, 0xa5a14ec3, K::kBuff, B | E, true},
    {"BB_OverrideAnimation", 0x45c6913c, K::kBuff, B | E, true},
    {"AB_LockAnimations", 0x93018c0f, K::kTimeline, R, true},
    {"AB_ShakeMesh", 0x1899530e, K::kTimeline, R, true},
    {"AB_HideMesh", 0x02574712, K::kTimeline, R | E, true},
    {"BB_HideMesh", 0x3b036877, K::kBuff, X | B | E, true},
    {"BB_ConfigMesh", 0x267be00d, K::kBuff, X, true},
    {"BB_SetShaderParam", 0xbafc7b6c, K::kBuff, X, true},
    {"LB_AnimateCamera", 0x33d37d9c, K::kLevelLogic, R, true},
    {"LB_CameraFollowActor", 0x6e557607, K::kLevelLogic, R, true},
    {"LB_RotateCamera", 0xcce399dc, K::kLevelLogic, R, true},
    {"LB_ShakeCamera", 0x550c1101, K::kLevelLogic, R, true},
    {"LB_ZoomCamera", 0x857bf360, K::kLevelLogic, R, true},
    {"AB_ShakeCamera", 0x7132c0fc, K::kTimeline, R, true},
    {"BB_ShakeCamera", 0x2e906377, K::kBuff, X, true},
    {"BB_ZoomCamera", 0x079491a6, K::kBuff, B | E | P, true},
    {"AB_OverrideCamera", 0xd8755cd0, K::kTimeline, R | E, true},
    {"BB_OverrideCamera", 0x4e230a3d, K::kBuff, X | B | E | P, true},
    {"AB_Haptics", 0x697b7571, K::kTimeline, R, true},
    {"BB_Haptics", 0x172d3efa, K::kBuff, X, true},
    {"AB_PlayPfx", 0xd25eb241, K::kTimeline, R | E, true},
    {"BB_PlayPfx", 0x8592148e, K::kBuff, X | B | E | P, true},
    {"AB_PausePfx", 0x85a02bab, K::kTimeline, R | E, true},
    {"AB_AttachPfx", 0xcbffeeb0, K::kTimeline, R, true},
    {"BB_AttachPfx", 0xa667aa13, K::kBuff, X, true},
    {"AB_Sound2D", 0x8cdf42d8, K::kTimeline, R | E, true},
    {"AB_Sound3D", 0xb2e1bd41, K::kTimeline, R | E, true},
    {"BB_Sound2D", 0x78a365eb, K::kBuff, X | B | E, true},
    {"BB_Sound3D", 0xdaa02e9a, K::kBuff, X | B | E, true},
    {"LB_Sound2D", 0xe6e05685, K::kLevelLogic, R, true},
    {"SB_Sound3D", 0x3add032b, K::kShot, R, true},
    {"AB_CompositeEvent", 0x2a9801fe, K::kTimeline, R, true},
    {"BB_CompositeEvent", 0x074d157f, K::kBuff, X, true},
    {"BB_SetPlaqueTextOverlay", 0x0a6a8b4b, K::kBuff, X, true},
    {"BB_SetPlaqueName", 0x7e467f0d, K::kBuff, X, true},
    {"BB_SetPlaqueIcon", 0x6d1b32cb, K::kBuff, X, true},
    {"BB_HidePlaque", 0x1c5dc7b6, K::kBuff, B | E, true},
    {nullptr, 0xb1569356, K::kBuff, B | E, true},
};

// Whether the key creates a block from its kind's registry (the block is
// destroyed again).
bool creates(const ClientBlockEntry& entry)
{
    // Each kind has its own registry, so a key has to be tried in the one that belongs to its
    // kind. No parameters are passed; the question is just whether the key is known.
    switch (entry.mKind) {
    case K::kTimeline:
        if (TimelineElement* element = createTimelineElement(entry.mKey, nullptr)) {
            // The destructor is called directly instead of using delete: it ends the element's
            // life and leaves the memory to whatever allocated it.
            element->~TimelineElement();
            return true;
        }
        return false;
    case K::kBuff:
        // Buff blocks come back as a list rather than a pointer, so a count above zero is the sign
        // that the key was known.
        return createBuildingBlocks(entry.mKey, nullptr).mCount > 0;
    case K::kLevelLogic:
        if (LevelLogicBlock* block = LevelLogicBlockRegistry::create(entry.mKey, entry.mpName, nullptr)) {
            block->~LevelLogicBlock();
            return true;
        }
        return false;
    case K::kShot:
        if (ShotBlock* block = ShotBlockRegistry::create(entry.mKey, entry.mpName, nullptr)) {
            block->~ShotBlock();
            return true;
        }
        return false;
    }
    // Reached just for a value outside the four kinds, which then counts as not creatable.
    return false;
}

} // namespace

TEST_F(ClientBuildingBlocksTest, TheCatalogueListsEveryClientBlockAndTheStartUpRegistersTheBuiltOnes)
{
    const auto catalogue = clientBlockCatalogue();
    // Has to be fatal: the loop runs over the catalogue's size and indexes kRows with it, so a
    // longer catalogue would read past the end of the table.
    ASSERT_EQ(catalogue.size(), std::size(kRows));
    std::set<uint32_t> keys;
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const ClientBlockEntry& entry = catalogue[i];
        const CatalogueRow& row = kRows[i];
        // Rows without a name are shown by their role, so a failure can still be tied to its
        // entry.
        SCOPED_TRACE(row.mpName ? row.mpName : entry.mpRole);
        EXPECT_EQ(entry.mKey, row.mKey);
        EXPECT_EQ(entry.mKind, row.mKind);
        EXPECT_EQ(entry.mHooks, row.mHooks);
        // The second member of insert's result is false when the key was already in the set, which
        // catches duplicates anywhere in the catalogue.
        EXPECT_TRUE(keys.insert(entry.mKey).second) << "keys are unique";
        // Compares addresses, not contents: the lookup has to return the catalogue's own entry.
        // With a duplicate key, one of the two entries would fail here too.
        EXPECT_EQ(findClientBlock(entry.mKey), &entry);
        if (row.mpName) {
            ASSERT_NE(entry.mpName, nullptr);
            EXPECT_STREQ(entry.mpName, row.mpName);
            // Ties name and key together, so renaming a block without changing its key, or the
            // reverse, is noticed.
            EXPECT_EQ(Kiv::Base::hashFnv1a(entry.mpName), entry.mKey);
        } else {
            EXPECT_EQ(entry.mpName, nullptr);
            EXPECT_NE(entry.mpRole, nullptr);
        }
        EXPECT_EQ(creates(entry), row.mbBuilt) << "registered by the session start";
    }
    // This key appears in none of the rows, so the lookup must give null rather than some nearby
    // entry.
    EXPECT_EQ(findClientBlock(0x12345678u), nullptr);
}

TEST_F(ClientBuildingBlocksTest, ConventionsSharedByEveryBlock)
{
    {
        SCOPED_TRACE("a timeline of client elements runs them all in the ability's first frame, in order");
        LockAnimationsParams unfreeze;
        // The duration is left at its default, since an unfreeze is sent whatever the time.
        unfreeze.mbLock = 0;
        PlayAnimationParams play(makeIntValue(0x1234));
        LockAnimationsParams freeze;
        // Must be above zero: a freeze for 0 s sends no message, and the expected list below would
        // then be one entry short.
        freeze.mDuration = 1.0f;
        mpAbility->mTimeline.append(createTimelineElement(AB_LockAnimations::kHash, &unfreeze));
        mpAbility->mTimeline.append(createTimelineElement(AB_PlayAnimation::kHash, &play));
        mpAbility->mTimeline.append(createTimelineElement(AB_LockAnimations::kHash, &freeze));
        ASSERT_EQ(mpAbility->mTimeline.count(), 3u);
        activate();
        // Freezing and unfreezing share one hash and differ in the first argument, so the freeze
        // message stands at both ends of the list.
        EXPECT_EQ(calledHashes(), (std::vector<uint32_t>{MsgFreezeAnimation, MsgPlayAnimation, MsgFreezeAnimation}));
        EXPECT_EQ(mpAbility->mTimeline.mpCurrent, nullptr) << "the timeline ran to its end";
        // The next section appends to the same timeline and expects to find it empty and the
        // ability ready.
        mpAbility->mTimeline.clear();
        mpAbility->resetToReady();
    }
    {
        // The moments the engine's ability gives: a completed timeline returns
        // the ability to ready (stop hooks); an ability stopped early passes
        // through its stopping state (end hooks), then ready.
        SCOPED_TRACE("the hooks of a completed and of an interrupted ability");
        std::vector<std::string> hooks;
        // Placement new builds the element in memory from the open scratch scope, so there is no
        // matching delete.
        mpAbility->mTimeline.append(new (ScratchArena::allocate(&mScope, sizeof(HookRecorder), 8)) HookRecorder(hooks));
        activate();
        EXPECT_EQ(hooks, (std::vector<std::string>{"reset", "run", "stop"})) << "completed";
        hooks.clear();
        // Appended behind the recorder, which is still in the timeline: on the next activation the
        // recorder runs first, then this element holds the ability in its running state.
        mpAbility->mTimeline.append(new (ScratchArena::allocate(&mScope, sizeof(HoldElement), 8)) HoldElement());
        activate();
        ASSERT_EQ(mpAbility->getStateId(), CAbility::kStateRunning);
        // Called while the ability is running, so this counts as stopping it early and the end
        // hook comes before the stop hook.
        mpAbility->resetToReady();
        EXPECT_EQ(hooks, (std::vector<std::string>{"reset", "run", "end", "stop"})) << "interrupted";
        mpAbility->mTimeline.clear();

        // So a mesh hidden with restore comes back when the ability is
        // stopped early, and stays hidden when it completes.
        HideMeshParams hide;
        hide.mFirst = 0;
        // mSecond carries the restore choice and mFirst stays 0; the mesh cases in the next test
        // set the same two fields.
        hide.mSecond = 1;
        mpAbility->mTimeline.append(createTimelineElement(AB_HideMesh::kHash, &hide));
        activate();
        // A completed ability gets no end hook, and that hook is where the restore happens, so the
        // mesh stays hidden even with restore set.
        EXPECT_TRUE(mpRep->isHidden()) << "completed";
        // Placed after the hiding element, it keeps the ability running long enough for
        // resetToReady() to stop it early.
        mpAbility->mTimeline.append(new (ScratchArena::allocate(&mScope, sizeof(HoldElement), 8)) HoldElement());
        activate();
        mpAbility->resetToReady();
        EXPECT_FALSE(mpRep->isHidden()) << "stopped early";
        mpAbility->mTimeline.clear();
    }
    {
        SCOPED_TRACE("a buff block whose begin ran gets its end exactly once; one that never began gets none");
        CountingBlock block;
        BuffScript script(mpActor);
        script.mBlocks.append(&block);
        EvalContext context = onBearer();
        // Removal before any apply: the block has not begun, so its end hook must not be called.
        script.removeBlocks(context);
        EXPECT_EQ(block.mEnds, 0);
        script.applyBlocks(context);
        script.removeBlocks(context);
        // The second removal in a row must do nothing, which keeps both counts at 1.
        script.removeBlocks(context);
        EXPECT_EQ(block.mBegins, 1);
        EXPECT_EQ(block.mEnds, 1);
        // Takes the stack block out of the script before the script is destroyed, so the script
        // has no hold left on an object whose lifetime belongs to this scope.
        script.mBlocks = BuildingBlockList();
    }
    {
        SCOPED_TRACE("a kind-6 value naming a missing variable gives 0 or the zero vector");
        TypedValue32 scalar;
        scalar.setVariable(Kiv::Base::hashFnv1a("NoSuchVariable"), 2);
        TypedVec3 vector;
        vector.setVariable(Kiv::Base::hashFnv1a("NoSuchVariable"), 2);
        EvalContext context = onBearer();
        // The missing variable is read through a buff context and a timeline context, because
        // blocks evaluate their values through both.
        TimelineContext inTimeline = timeline();
        EXPECT_EQ(evaluateFloat(scalar, context, mpActor), 0.0f);
        EXPECT_EQ(evaluateId(scalar, inTimeline, mpActor), 0u);
        EXPECT_EQ(scalar.evaluateByte(context, mpActor), 0);
        const Kiv::Math::Vector3 zero = vector.evaluate(context, mpActor);
        EXPECT_TRUE(zero.x == 0.0f && zero.y == 0.0f && zero.z == 0.0f);
        // The byte form reads a constant 255 as -1.
        EXPECT_EQ(makeIntValue(255).evaluateByte(context, mpActor), -1);
    }
    {
        SCOPED_TRACE("a broadcast of depth 1 from the level presentation reaches its direct children only");
        Component* level = spawnComponent(CLevelRep::sTypeIndex, nullptr);
        ASSERT_NE(level, nullptr);
        // Builds a chain of level, child and grandchild. Both probes are of the same type, so the
        // recorded component pointer is what tells the two depths apart.
        Component* child = createComponent(level, CBlockProbe::sTypeIndex);
        Component* grandchild = createComponent(child, CBlockProbe::sTypeIndex);
        ASSERT_TRUE(child && grandchild);
        gCalls.clear();
        sendToSubtree(level, SubtreeDepth{SubtreeDepth::kLevelPresentationLevels}, kProbeMessage);
        ASSERT_EQ(gCalls.size(), 1u);
        EXPECT_EQ(gCalls[0].mpComponent, child);
        gCalls.clear();
        // The same message with the default depth: the child is reached first and the grandchild
        // second, hence index 1 below.
        sendToSubtree(level, SubtreeDepth{}, kProbeMessage);
        ASSERT_EQ(gCalls.size(), 2u) << "an actor's depth reaches every level";
        EXPECT_EQ(gCalls[1].mpComponent, grandchild);
    }
}

TEST_F(ClientBuildingBlocksTest, AnimationMeshAndShaderBlocks)
{
    // Shared by the sections below, which call update, finish and execute directly, so no frame
    // has to pass and the ability is not activated.
    TimelineContext inTimeline = timeline();
    EvalContext onActor = onBearer();
    {
        SCOPED_TRACE("the play speed is divided by what the divisor writes; 0 or infinity leave it");
        struct Case {
            const char* name;
            PlayAnimationParams::SpeedFn divisor;
            double speed;
        };
        // The speed is 2 in each case: a divisor of 4 gives 0.5, and each of the others must leave
        // 2. These values are exact in binary, so the test can compare them with plain equality.
        const Case cases[] = {
            {"divisor 4", &writeDivisor, 0.5},       {"divisor left alone", &leaveDivisor, 2.0},
            {"divisor 0", &writeZero, 2.0},          {"divisor infinite", &writeInfinity, 2.0},
            {"no divisor", nullptr, 2.0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            AB_PlayAnimation element;
            element.mParams.init(0xabcdu);
            element.mParams.setSpeed(makeFloatValue(2.0f));
            element.mParams.setSecondAnimation(makeIntValue(0x77));
            element.mParams.mpSpeedCallback = c.divisor;
            element.mParams.mFlags = 3; // play mode 1, extra word 1
            gCalls.clear();
            element.update(inTimeline);
            ASSERT_EQ(gCalls.size(), 1u);
            EXPECT_EQ(gCalls[0].mWords[0], 0xabcdu);
            EXPECT_EQ(gCalls[0].mWords[1], 1u);
            EXPECT_EQ(gCalls[0].mReal, c.speed);
            EXPECT_TRUE(std::isfinite(gCalls[0].mReal));
            EXPECT_EQ(gCalls[0].mWords[2], 0x77u);
            EXPECT_EQ(gCalls[0].mWords[3], 1u);
        }
        // The buff's block plays on the bearer; a speed of kind 0 is 1.
        BB_PlayAnimation block;
        block.mParams.init(0x55u);
        gCalls.clear();
        block.execute(onActor);
        ASSERT_EQ(gCalls.size(), 1u);
        EXPECT_EQ(gCalls[0].mWords[0], 0x55u);
        EXPECT_EQ(gCalls[0].mReal, 1.0);
        // Without a representation nothing plays.
        CActor* bare = spawnActor();
        ASSERT_NE(bare, nullptr);
        // The probe matters here: it would record a message sent to this actor, so an empty gCalls
        // shows that nothing was sent and not merely that nobody listened.
        createComponent(bare, CBlockProbe::sTypeIndex);
        EvalContext onBare;
        onBare.init(bare);
        gCalls.clear();
        block.execute(onBare);
        EXPECT_TRUE(gCalls.empty());
    }
    {
        SCOPED_TRACE("freezing needs a positive time; unfreezing goes whatever the time");
        struct Case {
            const char* name;
            uint8_t freeze;
            float seconds;
            bool sent;
        };
        const Case cases[] = {
            {"freeze for 0 s", 1, 0.0f, false},
            {"freeze for 2 s", 1, 2.0f, true},
            {"unfreeze", 0, 0.0f, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            AB_LockAnimations element;
            element.mParams.mbLock = c.freeze;
            element.mParams.mDuration = c.seconds;
            gCalls.clear();
            element.update(inTimeline);
            // Fatal, so that the first call is read below just when it exists.
            ASSERT_EQ(gCalls.size(), c.sent ? 1u : 0u);
            if (c.sent) {
                EXPECT_EQ(gCalls[0].mWords[0], uint32_t(c.freeze));
                EXPECT_EQ(gCalls[0].mReal, double(c.seconds));
            }
        }
    }
    {
        SCOPED_TRACE("a hidden mesh comes back at the end only with restore, and never for an unseen actor");
        struct Case {
            const char* name;
            uint8_t restore;
            bool seen;
            bool hiddenAfterEnd;
        };
        const Case cases[] = {
            {"restore 0: hidden for good", 0, true, true},
            {"restore 1: shown again", 1, true, false},
            {"restore 1, actor no longer seen", 1, false, true},
        };
        // Added here and not in SetUp, so the sections before this one ran on an actor without it.
        auto* visibility = componentAs<CClientVisibility>(createComponent(mpActor, CClientVisibility::sTypeIndex));
        ASSERT_NE(visibility, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Puts both the visibility and the mesh back to a known state, since the previous case
            // may have left the actor unseen or the mesh hidden.
            visibility->mbVisible = 1;
            mpRep->setHidden(false);
            AB_HideMesh element;
            element.mParams.mFirst = 0;
            element.mParams.mSecond = c.restore;
            element.update(inTimeline);
            EXPECT_TRUE(mpRep->isHidden());
            // Changed between hiding and finishing, so the case shows that visibility is looked at
            // when the element ends, not when it starts.
            visibility->mbVisible = c.seen ? 1 : 0;
            element.finish(inTimeline);
            EXPECT_EQ(mpRep->isHidden(), c.hiddenAfterEnd);
        }
        // The following sections use the same actor and should find it visible again.
        visibility->mbVisible = 1;
        // The buff's block: begin hides, end shows.
        BB_HideMesh block;
        block.mParams.mFirst = 0;
        block.apply(onActor);
        EXPECT_TRUE(mpRep->isHidden());
        block.remove(onActor);
        EXPECT_FALSE(mpRep->isHidden());
    }
    {
        SCOPED_TRACE("mesh options change only the pairs whose apply bit is set");
        // The mesh is created under the representation, not directly under the actor.
        auto* mesh = componentAs<CMesh>(createComponent(mpRep, CMesh::sTypeIndex));
        ASSERT_NE(mesh, nullptr);
        constexpr uint32_t kShadows = 4, kReflective = 32, kWithAo = 256, kWithoutAo = 512;
        // Starts with bits 1, 32 and 256 set, together 289, so that a pair changed by mistake is
        // noticed.
        mesh->setSceneFlags(1 | kReflective | kWithAo);
        BB_ConfigMesh block;
        // For the shadow pair, 0x01 says apply and 0x02 says on. The flags go from 289 to 293:
        // just bit 4 is added, as no other apply bit is set.
        block.mParams.mFlags = 0x03;
        block.execute(onActor);
        EXPECT_EQ(mesh->sceneFlags(), 1u | kShadows | kReflective | kWithAo) << "shadows on, the rest kept";
        // 0x01 without 0x02 now turns shadows off, 0x04 alone does the same for reflection, and
        // 0x10 with 0x20 sets the exclusion from ambient occlusion.
        block.mParams.mFlags = 0x01 | 0x04 | 0x10 | 0x20;
        block.execute(onActor);
        EXPECT_EQ(mesh->sceneFlags() & (kShadows | kReflective), 0u) << "shadows and reflection off";
        EXPECT_NE(mesh->sceneFlags() & kWithoutAo, 0u) << "excluded from ambient occlusion";
    }
    {
        SCOPED_TRACE("a shader parameter by team: ally (5, 50, 255), enemy (255, 0, 0), no local player nothing");
        ActorRep definition{};
        definition.mpMeshName = "blocktest://Meshes/box.mesh";
        // Gives the representation its definition, after which it must own the shader parameters
        // that the cases write and read.
        mpRep->init(&definition);
        ASSERT_NE(mpRep->mpShaderParams, nullptr);
        CActor* local = spawnActor();
        ASSERT_NE(local, nullptr);
        // The local player's team decides the colour: a block asking for team 1 counts as ally and
        // one asking for team 2 as enemy.
        local->mTeam = 1;
        struct Case {
            const char* name;
            bool localPlayer;
            int32_t team; // 255: the record's own values
            float expected[3];
        };
        const Case cases[] = {
            {"no local player", false, 1, {155.0f, 155.0f, 155.0f}},
            {"the local team", true, 1, {5.0f, 50.0f, 255.0f}},
            {"another team", true, 2, {255.0f, 0.0f, 0.0f}},
            {"no team: the record's values", true, 255, {0.25f, 0.5f, 0.75f}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const float grey[3] = {155.0f, 155.0f, 155.0f};
            // Written before each case, so a block that does nothing leaves 155 behind rather than
            // the previous case's colour.
            mpRep->mpShaderParams->set(Kiv::Rasterizer::paramNameHash("u_tint_color"), 3, grey);
            // Cleared in each round because one case needs no local player at all, and the setting
            // would otherwise carry over.
            ActorHelpers::clearLocalPlayers();
            if (c.localPlayer)
                ActorHelpers::setLocalPlayerActor(local, 0, ActorHelpers::kNoPlayerIndex);
            BB_SetShaderParam block;
            block.mParams.mpName = "u_tint_color";
            block.mParams.mValueCount = 3;
            const float own[3] = {0.25f, 0.5f, 0.75f};
            std::memcpy(block.mParams.mValues, own, sizeof(own));
            // The team number travels in mElementIndex; 255 stands for no team and lets the values
            // copied above through unchanged.
            block.mParams.mElementIndex = makeIntValue(c.team);
            block.mParams.setApplyToAll();
            block.execute(onActor);
            float out[3] = {};
            ASSERT_EQ(mpRep->getShaderParam("u_tint_color", 3, out), 3u);
            EXPECT_EQ(out[0], c.expected[0]);
            EXPECT_EQ(out[1], c.expected[1]);
            EXPECT_EQ(out[2], c.expected[2]);
        }
    }
    {
        SCOPED_TRACE("a group key reaches the level's group only for a bearer with flag 0x100000");
        auto* level = componentAs<CLevelRep>(spawnComponent(CLevelRep::sTypeIndex, nullptr));
        ASSERT_NE(level, nullptr);
        constexpr uint32_t kGroup = 0x5107;
        MeshPlacementRecord placement{};
        placement.mTransform = {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}};
        placement.mpMesh = "blocktest://Meshes/wall.mesh";
        placement.mpAnimSet = "";
        placement.mpAnimation = "";
        placement.mpLightmap = "";
        placement.mGroupKey = kGroup;
        // Adds the wall to the level under kGroup, which is what findGroup looks up afterwards.
        level->addMeshPlacement(placement);
        const CLevelRep::Group* group = level->findGroup(kGroup);
        ASSERT_TRUE(group && group->count() == 1u);
        // The group holds exactly one entry, checked above. The cases write through the buff block
        // and read back through this pointer, so they see what really arrived at the wall.
        Kiv::Rasterizer::ShaderParamBlock* wall = (*group)[0];
        CActor* ally = spawnActor();
        ASSERT_NE(ally, nullptr);
        ally->mTeam = 1;
        struct Case {
            const char* name;
            bool flagged;
            bool onActor;
            uint32_t key;
            int32_t team;
            float expected[3]; // the wall's tint afterwards
        };
        // Each case that should do nothing changes a single condition from the first: the bearer's
        // flag, the actor target, or the key. kGroup + 1 is 0x5108, which no placement here uses.
        const Case cases[] = {
            {"flagged bearer: the group gets the record's values", true, false, kGroup, 255, {0.25f, 0.5f, 0.75f}},
            {"flagged bearer, by team: the local team's blue", true, false, kGroup, 1, {5.0f, 50.0f, 255.0f}},
            {"bearer without the flag: nothing", false, false, kGroup, 255, {255.0f, 255.0f, 255.0f}},
            {"on the actor: the group is left alone", true, true, kGroup, 255, {255.0f, 255.0f, 255.0f}},
            {"a key no mesh registered: nothing", true, false, kGroup + 1, 255, {255.0f, 255.0f, 255.0f}},
            {"no group key: nothing", true, false, 0, 255, {255.0f, 255.0f, 255.0f}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const float white[3] = {255.0f, 255.0f, 255.0f};
            // White is none of the colours a block writes here, so finding it afterwards means the
            // group was not touched.
            wall->set(Kiv::Rasterizer::paramNameHash("u_tint_color"), 3, white);
            ActorHelpers::clearLocalPlayers();
            ActorHelpers::setLocalPlayerActor(ally, 0, ActorHelpers::kNoPlayerIndex);
            // The flag sits on the bearer and not on the level, and it is set or removed in each
            // round, so the order of the cases does not matter.
            changeWorldFlags(mpActor, kReachesLevelGroups, c.flagged);
            BB_SetShaderParam block;
            block.mParams.mpName = "u_tint_color";
            block.mParams.mValueCount = 3;
            const float own[3] = {0.25f, 0.5f, 0.75f};
            std::memcpy(block.mParams.mValues, own, sizeof(own));
            block.mParams.mElementIndex = makeIntValue(c.team);
            if (c.key)
                block.mParams.mMeshId = makeIntValue(int32_t(c.key));
            // With 1 the block writes to the bearer's own representation, and the level's group
            // must keep its white even though key and flag would allow it.
            block.mParams.mbApplyToAll = c.onActor ? 1 : 0;
            block.execute(onActor);
            float out[3] = {};
            ASSERT_EQ(wall->get(Kiv::Rasterizer::paramNameHash("u_tint_color"), 3, out), 3u);
            EXPECT_EQ(out[0], c.expected[0]);
            EXPECT_EQ(out[1], c.expected[1]);
            EXPECT_EQ(out[2], c.expected[2]);
        }
        // The last case leaves the flag set, so it is removed from the shared actor here.
        changeWorldFlags(mpActor, kReachesLevelGroups, false);
    }
}

TEST_F(ClientBuildingBlocksTest, HapticRequestsGoToTheLocalPlayersDevices)
{
    CActor* second = spawnActor();
    CActor* stranger = spawnActor();
    ASSERT_TRUE(second && stranger);
    // Slot 0 and slot 1 each get a player with the same pad number as the slot; stranger is left
    // out on purpose and stands for an actor of no local player.
    ActorHelpers::setLocalPlayerActor(mpActor, 0, 0);
    ActorHelpers::setLocalPlayerActor(second, 1, 1);
    HapticInputState pads;
    // One bit per pad: 0x03 means pads 0 and 1 are connected, while the 0x02 used further down
    // means pad 1 alone.
    pads.mConnectedPads = 0x03;
    pads.mbAnyPadConnected = true;
    // Each touch state is a copy of the one before with one field changed, so a different result
    // can be put down to that field.
    HapticInputState phoneTouch = pads;
    phoneTouch.mbPointerLastUsed = true;
    HapticInputState tabletTouch = phoneTouch;
    tabletTouch.mbTablet = true;
    HapticInputState secondPadOnly;
    secondPadOnly.mConnectedPads = 0x02;
    secondPadOnly.mbAnyPadConnected = true;

    struct Case {
        const char* name;
        CActor* actor;
        HapticInputState input;
        std::vector<std::pair<uint32_t, uint32_t>> targets; // {slot, device}
    };
    // Device 128 is the device's own haptics and small numbers are pads. Slot 0 alone falls back
    // to 128, when a phone was touched last or when its pad is missing; slot 1 stays on pad 1 in
    // each case that reaches it. An empty list means the request goes nowhere.
    const Case cases[] = {
        {"an actor of no local player", stranger, pads, {}},
        {"every local player, each on its own pad", nullptr, pads, {{0, 0}, {1, 1}}},
        {"the second player alone", second, pads, {{1, 1}}},
        {"a phone touched last: slot 0 on its own haptics", nullptr, phoneTouch, {{0, 128}, {1, 1}}},
        {"a tablet touched last keeps the pad", mpActor, tabletTouch, {{0, 0}}},
        {"slot 0's pad not connected", nullptr, secondPadOnly, {{0, 128}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HapticRequest request;
        request.mPattern = 2;
        request.mpActor = c.actor;
        HapticTarget out[4];
        // Only the first count entries of out are filled in, so the loop below stops there.
        // Comparing whole vectors also catches a wrong number of targets without reading an entry
        // that was not written.
        const uint32_t count = routeHapticRequest(request, c.input, out);
        std::vector<std::pair<uint32_t, uint32_t>> targets;
        for (uint32_t i = 0; i < count; ++i)
            targets.emplace_back(out[i].mSlot, out[i].mDevice);
        EXPECT_EQ(targets, c.targets);
    }
    {
        SCOPED_TRACE("a local actor with world flag 0x800 gets none");
        changeWorldFlags(second, 0x800, true);
        HapticRequest request;
        HapticTarget out[4];
        // The request names no actor, so it is meant for both local players; with the second one
        // flagged, a single target remains, slot 0.
        ASSERT_EQ(routeHapticRequest(request, pads, out), 1u);
        EXPECT_EQ(out[0].mSlot, 0u);
        // Naming the flagged actor directly does not get round the flag either.
        request.mpActor = second;
        EXPECT_EQ(routeHapticRequest(request, pads, out), 0u);
        // Taken off again so that the flag does not affect the sections after this one.
        changeWorldFlags(second, 0x800, false);
    }
    {
        SCOPED_TRACE("the blocks' targets");
        TimelineContext inTimeline = timeline();
        EvalContext onActor = onBearer();
        AB_Haptics element;
        element.mParams.mPattern = 4;
        element.mParams.mParameters[0] = 0.5f;
        element.mParams.mTargets = 3;
        EXPECT_TRUE(element.requests(inTimeline).empty()) << "timeline targets 3";
        // 0 means the ability's owner, here mpActor, who is the local player in slot 0. The
        // element just builds its requests; choosing devices is the separate step tested above.
        element.mParams.mTargets = 0;
        const auto owner = element.requests(inTimeline);
        ASSERT_EQ(owner.size(), 1u);
        EXPECT_EQ(owner[0].mpActor, mpActor);
        EXPECT_EQ(owner[0].mPattern, 4u);
        EXPECT_EQ(owner[0].mParameters[0], 0.5f);
        BB_Haptics block;
        // The block makes one request with a null actor instead of one per player, and
        // routeHapticRequest then spreads it over the local players.
        block.mParams.mTargets = 2;
        const auto everyone = block.requests(onActor);
        ASSERT_EQ(everyone.size(), 1u);
        EXPECT_EQ(everyone[0].mpActor, nullptr) << "buff targets 2: every local player";
        block.mParams.mTargets = 0;
        EvalContext onStranger;
        // The same block on a bearer who is not a local player gives no request at all, so nothing
        // is left for the routing to drop.
        onStranger.init(stranger);
        EXPECT_TRUE(block.requests(onStranger).empty()) << "a bearer of no local player";
        // Comes last because the checks above need the local players. The same targets value of 2
        // that gave one request before now gives none.
        ActorHelpers::clearLocalPlayers();
        block.mParams.mTargets = 2;
        EXPECT_TRUE(block.requests(onActor).empty()) << "no local player";
    }
}
