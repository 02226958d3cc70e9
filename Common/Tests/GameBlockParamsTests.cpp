// The small block records, the buff-stack condition, the pickup block and the
// HUD, joystick and notify blocks with the game events they publish.
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicBlocks.h"
#include "Common/Components/CPickup.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Solvane::Testing::DesignWorld;

namespace {

// The marker buff only has to exist and be counted, so its build function adds nothing to it.
void buildNothing(Kiv::Gameplay::CBuff*) {}
// Built during static initialisation, so the link is in place before the first test runs. The name
// must match the one in kMarker and the one hashed in the stack test.
Kiv::Gameplay::BuffDefinitionLink gMarkerLink("Test_StackMarker", &buildNothing);
const Kiv::Gameplay::BuffDescriptor kMarker{"Test_StackMarker", 0, 3, 0, 0, {}, 0};

// Subscribes to the block events and records what arrives.
struct EventLog {
    // Registers the object's own address with the global bus, so it must stay where it is until
    // the destructor removes it again.
    EventLog()
    {
        auto& bus = Kiv::Base::gGameEventBus;
        bus.subscribe(this, kEventHudElementVisibility, &onVisibility);
        bus.subscribe(this, kEventJoystickDemo, &onJoystick);
        bus.subscribe(this, kEventNotifyIdList, &onIdList);
        bus.subscribe(this, kEventNotifySignal, &onSignal);
        bus.subscribe(this, kEventNotifyFlag, &onFlag);
    }
    // Without this the bus would go on calling into a destroyed log from later tests.
    ~EventLog() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    // A copy would not be subscribed itself, since the bus knows only the address of the original.
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // The handlers are static, so the bus passes the subscriber back as the first argument. The
    // bool is printed as 1 or 0, giving "hud 12 1" for element 12 shown.
    static void onVisibility(void* self, int32_t element, bool visible)
    {
        static_cast<EventLog*>(self)->events.push_back("hud " + std::to_string(element) + " " +
                                                       std::to_string(visible));
    }
    static void onJoystick(void* self, bool a, int32_t value, bool b)
    {
        static_cast<EventLog*>(self)->events.push_back("joystick " + std::to_string(a) + " " +
                                                       std::to_string(value) + " " + std::to_string(b));
    }
    // Writes the ids and the four scalars out as text during the call, so the log keeps no pointer
    // into the published list.
    static void onIdList(void* self, const Kiv::RTTI::ArrayOf<uint16_t>* ids, uint8_t a, int32_t b, uint8_t c,
                         uint8_t d)
    {
        std::string text = "ids";
        for (uint32_t i = 0; i < ids->mCount; ++i)
            text += " " + std::to_string(ids->elements()[i]);
        text += " | " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
                std::to_string(d);
        static_cast<EventLog*>(self)->events.push_back(text);
    }
    static void onSignal(void* self) { static_cast<EventLog*>(self)->events.push_back("signal"); }
    static void onFlag(void* self, uint8_t flag)
    {
        static_cast<EventLog*>(self)->events.push_back("flag " + std::to_string(flag));
    }

    std::vector<std::string> events;
};

// Gives each test a ready world with a level and an open scratch arena.
class GameBlockParamsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        ASSERT_NE(mWorld.addLevel(), nullptr);
        Kiv::Gameplay::ScratchArena::open(&mScope, &mArena);
    }
    void TearDown() override
    {
        // The scope is closed before the arena it was opened on is reset.
        Kiv::Gameplay::ScratchArena::close(&mScope);
        mArena.reset(false);
    }

    DesignWorld mWorld;
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 4000};
    Kiv::Gameplay::ScratchArena mScope{};
};

} // namespace

TEST(GameBlockParams, SettersChainAndKeepTheOtherField)
{
    Int32Param param;
    // The flag is a single byte: of 0x101 only the low 0x01 is kept, and the value -7 set before
    // stays untouched.
    param.set(-7).setFlag(0x101);
    EXPECT_EQ(param.mValue, -7);
    EXPECT_EQ(param.mFlag, 1);
    // assign takes the flag first and the value second. Of 0x2ff the low byte 0xff remains.
    param.assign(0x2ff, 9);
    EXPECT_EQ(param.mFlag, 0xff);
    EXPECT_EQ(param.mValue, 9);
    param.reset();
    EXPECT_EQ(param.mValue, 0);
    EXPECT_EQ(param.mFlag, 0);

    FloatFlagParam flags;
    // The integer must come back exactly after both flags have been written, so the flags may not
    // share storage with it.
    flags.setInt(-3);
    flags.mFlags[0] = 1;
    flags.setSecondFlag();
    EXPECT_EQ(flags.asInt(), -3);
    flags.reset();
    EXPECT_EQ(flags.asInt(), 0);
    EXPECT_EQ(flags.mFlags[0] + flags.mFlags[1], 0);

    IdListParams list;
    // The elements are a stack array, so reset() must only drop the pointer and must not free it.
    uint16_t ids[2] = {4, 5};
    list.mIds.mpElements = ids;
    list.mIds.mCount = 2;
    list.mIds.mCapacity = 2;
    // The four scalars start with values that differ from those after the reset, so each check
    // below proves a write. The defaults are not all zero: mB becomes -1 and mC becomes 1.
    list.mA = 3;
    list.mB = 8;
    list.mC = 0;
    list.mD = 6;
    list.reset();
    EXPECT_EQ(list.mIds.mCount, 0u);
    EXPECT_EQ(list.mIds.mCapacity, 0u);
    EXPECT_EQ(list.mIds.mpElements, nullptr);
    EXPECT_EQ(list.mA, 0);
    EXPECT_EQ(list.mB, -1);
    EXPECT_EQ(list.mC, 1);
    EXPECT_EQ(list.mD, 0);
}

TEST_F(GameBlockParamsTest, BuffStackConditionTestsTheOwnerActor)
{
    CActor* bare = mWorld.addPlayer();
    CActor* marked = mWorld.addPlayer();
    // Gives the second actor two stacks; the first stays without the buff and counts as zero.
    mWorld.addBuff(marked, kMarker, 2);
    const uint32_t buff = hashFnv1a("Test_StackMarker");
    struct Case {
        const char* name;
        CActor* actor;
        int32_t minimum;
        uint8_t invert;
        bool expected;
    };
    // Inverting flips the comparison: two stacks against a minimum of 3 is false, inverted true. A
    // missing owner gives false either way, so it is not flipped. A minimum of -1 is not compared
    // as a plain number, since 2 >= -1 would hold and the result is false.
    const Case cases[] = {
        {"without the buff", bare, 1, 0, false},   {"without the buff, inverted", bare, 1, 1, true},
        {"two of one", marked, 1, 0, true},         {"two of three", marked, 3, 0, false},
        {"two of three, inverted", marked, 3, 1, true}, {"at its maximum?", marked, -1, 0, false},
        {"no owner", nullptr, 1, 1, false},          {"no owner, plain", nullptr, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuffStackCondition* condition = BuffStackCondition::create(buff, c.minimum, c.invert);
        ASSERT_NE(condition, nullptr);
        auto context = std::make_unique<Kiv::Gameplay::EvalContext>();
        context->init(c.actor);
        // Both entry points must agree, with the inversion already applied in each.
        EXPECT_EQ(condition->test(*context), c.expected);
        EXPECT_EQ(condition->evaluate(*context), c.expected);
    }
}

TEST_F(GameBlockParamsTest, LevelBlocksPublishTheirEvents)
{
    EventLog log;
    auto run = std::make_unique<Kiv::Gameplay::LevelLogicRunContext>();

    HudElementParams element{12};
    auto* show = Kiv::Gameplay::makeLevelLogicBlock<LB_ShowHUDElement, HudElementParams>(&element);
    // Changing the record after the first block was made shows that the block holds its own copy:
    // the log still expects 12 for it.
    element.mElement = 13;
    auto* hide = Kiv::Gameplay::makeLevelLogicBlock<LB_HideHUDElement, HudElementParams>(&element);
    FloatFlagParam demo;
    demo.setInt(4);
    demo.mFlags[1] = 1;
    auto* joystick = Kiv::Gameplay::makeLevelLogicBlock<LB_JoystickDemo, FloatFlagParam>(&demo);

    uint16_t ids[3] = {7, 8, 9};
    IdListParams list;
    // Sets the defaults first, so only mA and the ids differ from them. This is where the "| 1 -1
    // 1 0" in the expected text comes from.
    list.reset();
    list.mIds.mpElements = ids;
    list.mIds.mCount = 3;
    list.mIds.mCapacity = 3;
    list.mA = 1;
    auto* notifyIds = Kiv::Gameplay::makeLevelLogicBlock<LB_NotifyIdList, IdListParams>(&list);
    ids[0] = 70; // the block keeps its own copy
    auto* signal = Kiv::Gameplay::makeLevelLogicBlock<LB_NotifySignal>(nullptr);
    Int32Param flag;
    // Flag 5 with value 1 is published as "flag 5". The next block gets flag 6 with value 2 and
    // publishes nothing, so the value decides whether the event goes out.
    flag.assign(5, 1);
    auto* notifyFlag = Kiv::Gameplay::makeLevelLogicBlock<LB_NotifyFlag, Int32Param>(&flag);
    flag.assign(6, 2);
    auto* silentFlag = Kiv::Gameplay::makeLevelLogicBlock<LB_NotifyFlag, Int32Param>(&flag);
    ASSERT_TRUE(show && hide && joystick && notifyIds && signal && notifyFlag && silentFlag);

    // All seven blocks return 1, the silent one included, so the return value does not tell
    // whether an event was published. The log below has six entries, in the order of execution.
    for (Kiv::Gameplay::LevelLogicBlock* block : {static_cast<Kiv::Gameplay::LevelLogicBlock*>(show),
                                                  static_cast<Kiv::Gameplay::LevelLogicBlock*>(hide), joystick,
                                                  notifyIds, signal, notifyFlag, silentFlag})
        EXPECT_EQ(block->execute(*run), 1u);
    EXPECT_EQ(log.events, (std::vector<std::string>{"hud 12 1", "hud 13 0", "joystick 0 4 1", "ids 7 8 9 | 1 -1 1 0",
                                                    "signal", "flag 5"}));
}

TEST_F(GameBlockParamsTest, BuffHudBlocksPublishOnlyForALocalBearer)
{
    EventLog log;
    CActor* local = mWorld.addPlayer();
    CActor* remote = mWorld.addPlayer();
    // Builds a fresh block and context for each run, with the bearer as the context's actor. The
    // element shown or hidden is 30, the value of the record; the flag is its other field.
    auto run = [&](CActor* bearer, bool show, uint8_t flag) {
        Int32Param params;
        params.assign(flag, 30);
        Kiv::Gameplay::BuildingBlock* block =
            show ? Kiv::Gameplay::makeBuffBlock<BB_ShowHUDElement, Int32Param>(&params)
                 : Kiv::Gameplay::makeBuffBlock<BB_HideHUDElement, Int32Param>(&params);
        auto context = std::make_unique<Kiv::Gameplay::EvalContext>();
        context->init(bearer);
        block->execute(*context);
    };

    // No local player actor on this machine: only the flag lets it look.
    run(local, true, 0);
    run(local, true, 1);
    EXPECT_TRUE(log.events.empty());

    // From here on the machine has a local player. The remote bearer must stay silent with either
    // flag, while the local one publishes with both.
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(local, 0, 0);
    for (uint8_t flag : {0, 1}) {
        run(remote, true, flag);
        run(remote, false, flag);
    }
    EXPECT_TRUE(log.events.empty());
    run(local, true, 0);
    run(local, false, 1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"hud 30 1", "hud 30 0"}));
}

TEST_F(GameBlockParamsTest, PickupBlockCollectsAndDestroysThePickupActor)
{
    Kiv::Testing::RecordingPacketSink sink;
    auto* logic = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevelLogic>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevelLogic::sTypeIndex, nullptr));
    ASSERT_NE(logic, nullptr);
    auto run = std::make_unique<Kiv::Gameplay::LevelLogicRunContext>();
    // The block finds the pickup through the run's owner: from the level logic to its delegate
    // actor, and from there to the CPickup component.
    run->mpOwner = logic;
    Kiv::Gameplay::LevelLogicBlock* take = Kiv::Gameplay::makeLevelLogicBlock<LB_Pickup>(nullptr);
    ASSERT_NE(take, nullptr);
    auto runPickupStep = [take](Kiv::Gameplay::LevelLogicRunContext& context) { return take->execute(context); };

    // No delegate, then a delegate without a pickup: nothing happens.
    EXPECT_EQ(runPickupStep(*run), 1u);
    CActor* actor = mWorld.addPlayer();
    logic->mDelegate.set(actor);
    EXPECT_EQ(runPickupStep(*run), 1u);
    EXPECT_EQ(sink.count(), 0u);

    auto* pickup = Kiv::Gameplay::componentAs<CPickup>(Kiv::Gameplay::createComponent(actor, CPickup::sTypeIndex));
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(runPickupStep(*run), 1u);
    EXPECT_EQ(pickup->mbTaken, 1);
    // The actor is only marked for destruction at this point and not yet freed, which is why its
    // world id can still be read at the end.
    EXPECT_TRUE(actor->isPendingDestroy());
    const std::vector<Kiv::Testing::SentPacket> packets = sink.packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].name, "PktActorDestroy");
    // The packet is two bytes, read as a 16-bit number, followed by the eight bytes of the actor's
    // world id at offset 2, both little-endian.
    ASSERT_EQ(packets[0].bytes.size(), 10u);
    EXPECT_EQ(Kiv::Base::readU16(packets[0].bytes.data()), 9);
    EXPECT_EQ(Kiv::Base::readU64(packets[0].bytes.data() + 2), Kiv::Gameplay::getWorldId(actor));
}
