// The game's content blocks on the wire. A host world with its hero and one
// remote player (Guest, on a recording connection) runs each block in its
// own context (a buff on its bearer, a level-logic run with a selection, a
// shot run): the frames each one sends are printed in hex and checked,
// size and fields, against the packet layouts; the blocks that act on this
// machine only show that nothing went out. The replay is Guest's client: it
// prints the statistics, the events raised, the accessory (world id,
// colour, team) and the pings.
#include "Client/App/GamePackets.h"
#include "Common/Actions/GameActionFrame.h"
#include "Common/Actions/HudActions.h"
#include "Common/Actions/PingPetActions.h"
#include "Common/Blocks/AnnouncementBlocks.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Blocks/RewardBlocks.h"
#include "Common/Blocks/SelectionBlocks.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/SolvaneComponents.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Actions/ActionSetUniformColor.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

ScenarioTrace* gpTrace = nullptr;

// The cast gives printf's %llx the exact type it reads, since uint64_t is unsigned long on some
// platforms.
unsigned long long hex(uint64_t value) { return static_cast<unsigned long long>(value); }

// The buffs need a definition behind their names but no content of their own, because the steps
// run each block by hand. An empty builder is enough for both links.
void buildNothing(CBuff*) {}
BuffDefinitionLink gMarkedLink("Buff_Scenario_Marked", &buildNothing);
BuffDefinitionLink gAccessoryLink("Buff_Scenario_Accessory", &buildNothing);
// The step that applies this buff puts its address into BuffApplyArgs, so the descriptor lives at
// namespace scope and not on that step's stack.
const BuffDescriptor kMarked{"Buff_Scenario_Marked", 0, 20, 0, 0, {}, 0};
// ActionApplyBuff is given the buff by this hash alone. The string must stay the same as in
// gAccessoryLink and in the descriptor that ready() loads.
const uint32_t kAccessoryHash = Kiv::Base::hashFnv1a("Buff_Scenario_Accessory");

// One expected field of a frame: offset, width and value.
struct Field {
    // Counted from the start of the frame, whose first two bytes are the packet id; that is why
    // the layouts below begin with {0, 2, id}.
    uint32_t at;
    // In bytes, at most 8, because read() gathers the field into one 64-bit value.
    uint32_t width;
    uint64_t value;
};
struct Expected {
    // The exact length of the whole frame. The fields may cover just part of it; bytes that no
    // field names are printed in the hex but not compared.
    uint32_t size;
    std::vector<Field> fields;
};

// Takes the bytes low end first, so e2 00 at offset 0 reads as 226. A field that runs past the end
// of a short frame yields zero for the absent bytes, and could then equal an expected 0; the size
// comparison in Frames::expect is what catches such a frame.
uint64_t read(const std::vector<uint8_t>& bytes, const Field& field)
{
    uint64_t value = 0;
    // Each byte is widened to 64 bits before the shift, since an 8-byte field shifts its last byte
    // by 56, more than an int can hold.
    for (uint32_t i = 0; i < field.width && field.at + i < bytes.size(); ++i)
        value |= uint64_t(bytes[field.at + i]) << (8 * i);
    return value;
}

// The bit pattern and not the number, because read() returns raw bytes: 1.0f becomes 0x3f800000.
// The copy through memcpy avoids reading a float through an integer pointer, which the language
// does not allow.
uint64_t bitsOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Lets writeHalfField do the conversion and puts its two bytes together low end first, the order
// read() uses. The expected value so carries the same rounding as that function and needs no
// tolerance.
uint64_t halfOf(float value)
{
    uint8_t bytes[2] = {};
    writeHalfField(bytes, value);
    return uint64_t(bytes[0]) | uint64_t(bytes[1]) << 8;
}

// Prints the frames the connection got since the last look and checks each
// against its layout.
class Frames {
public:
    // Both are kept by reference, so the trace and the connection must outlive this object.
    Frames(ScenarioTrace& trace, RecordingConnection& link) : mTrace(trace), mLink(link) {}

    // To be called after each block run, with the layouts in the order the frames should leave. An
    // empty list states that nothing may have been sent. A difference is printed and does not stop
    // the run, so later steps still show their frames.
    void expect(const std::vector<Expected>& layouts)
    {
        // The connection hands over its whole history, so the frames of this step are the ones
        // from mSeen to the end.
        const std::vector<SentPacket> sent = mLink.packets();
        const size_t count = sent.size() - mSeen;
        if (count == 0)
            mTrace.line("  nothing sent");
        // This line alone reports frames that did not come, because the loop below walks over what
        // was received. Frames beyond the layouts are printed there without a verdict.
        if (count != layouts.size())
            mTrace.line("  MISMATCH: %zu frames, %zu expected", count, layouts.size());
        for (size_t i = 0; i < count; ++i) {
            const SentPacket& packet = sent[mSeen + i];
            mTrace.line("  %s to %d: %s", packet.name.c_str(), int(packet.peer), hexPacked(packet.bytes).c_str());
            if (i >= layouts.size())
                continue;
            // Size and fields must both agree. After the first difference the remaining fields are
            // not read, so the line tells that a frame differs and the hex has to show where.
            bool match = packet.bytes.size() == layouts[i].size;
            for (const Field& field : layouts[i].fields)
                match = match && read(packet.bytes, field) == field.value;
            mTrace.line("  bytes %s the layout", match ? "match" : "DIFFER FROM");
        }
        // Moves on even after a mismatch; otherwise one surplus frame would be counted again in
        // the following step and shift its comparison.
        mSeen = sent.size();
    }

private:
    ScenarioTrace& mTrace;
    RecordingConnection& mLink;
    // Index of the first frame not yet looked at. It starts at 0, so anything sent before the
    // first expect() counts towards the first step.
    size_t mSeen = 0;
};

// The scene both processes build, so the actors get the same world ids.
struct BlocksScene {
    // Members are initialised in the order they are declared: the scene has to stand first because
    // both spawns use it, and Hero has to come before Guest in both processes to keep the ids
    // equal.
    ActorScene scene{{actorNamed("Hero"), guestDefinition()}, Kiv::Testing::SceneRole{}};
    CActor* hero = scene.spawnStandard("Hero");
    CActor* guest = scene.spawnStandard("Guest");

    static TestActor actorNamed(const char* name)
    {
        TestActor actor;
        actor.name = name;
        return actor;
    }
    static TestActor guestDefinition()
    {
        TestActor actor = actorNamed("Guest");
        actor.abilities = {{"Ability_Swing", "primary"}, {"Ability_Bomb", "tool"}};
        return actor;
    }
    // Finishes the scene and must succeed before a step or the replay touches the actors. It
    // prints the reason when it returns false, and the callers then skip their work but still
    // clean up.
    bool ready(ScenarioTrace& trace) const
    {
        if (!scene.loaded() || !hero || !guest) {
            trace.line("scene could not be built");
            return false;
        }
        foldBuffDefinitions();
        // Just the accessory buff is loaded here, because it is applied by hash. The marked buff
        // reaches the buff set with its descriptor in hand.
        if (!loadBuffDescriptors({{"Buff_Scenario_Accessory", 0, 20}})) {
            trace.line("buff descriptors could not be loaded");
            return false;
        }
        // The two teams differ so that a frame shows whose team went into it: Guest's 2 turns up
        // in the buff ping.
        hero->mTeam = 1;
        guest->mTeam = 2;
        // The first vector is the place. BB_Ping later has to send its x of 2 and z of 6, so a
        // change here changes that layout.
        guest->setTransformFromFacing({2.0f, 0.0f, 6.0f}, {1.0f, 0.0f, 0.0f});
        // The statistics live in this component; dumpStats prints nothing for an actor without it.
        for (CActor* actor : {hero, guest})
            createComponent(actor, CPlayerInfo::sTypeIndex);
        trace.setName(hero, "Hero");
        trace.setName(guest, "Guest");
        // Printed by the host and by the replay, so the two traces show at once whether the ids
        // agree. Were they different, the recorded frames would name actors the client does not
        // have.
        trace.line("Hero %012llx Guest %012llx", hex(getWorldId(hero)), hex(getWorldId(guest)));
        return true;
    }
};

// The order of the arguments is the order of the selection, and the stat step relies on it: Hero's
// frame is expected before Guest's. In calls such as execute(*runWith(...)) the run lives until
// the end of the full expression, long enough for the block but not for a reference kept
// afterwards.
std::unique_ptr<LevelLogicRunContext> runWith(std::initializer_list<CActor*> selected)
{
    auto run = std::make_unique<LevelLogicRunContext>();
    for (CActor* actor : selected)
        run->mSelection.add(actor);
    return run;
}

TypedValue8 byteValue(uint8_t value)
{
    TypedValue8 typed;
    typed.setConstant(value);
    return typed;
}

// The ping callback of the level block: two positions.
int32_t twoPositions(LevelLogicRunContext&, void*, void* area)
{
    // Each position takes four floats, x, y, z and a zero, so the two fill 32 bytes, and the area
    // handed in must have room for them. The returned 2 is the number of positions written;
    // LB_Ping sends one frame for each.
    const float points[2][4] = {{4.0f, 0.0f, 8.0f, 0.0f}, {-2.0f, 0.0f, 3.5f, 0.0f}};
    std::memcpy(area, points, sizeof points);
    return 2;
}

// Counts the calls of queueIds, one per player served. The step sets it to 0 first, so the printed
// number belongs to that run alone.
int32_t gRewardsQueued = 0;
void queueIds(LevelLogicRunContext&, CActor*, std::vector<uint32_t>* out)
{
    // This one id is the thread between the two reward steps: it is stored without a frame in the
    // first and comes out in both frames of the second.
    out->push_back(0xa1);
    ++gRewardsQueued;
}

// The steps share one world and build on each other: the rewards shown are the ones queued a step
// earlier, and the shot steps use one context. Each step takes its frames with expect() before the
// next begins, so a new step must do the same or its frames are charged to its successor.
void runSteps(ScenarioTrace& trace, BlocksScene& world, Frames& frames, RecordingConnection& link)
{
    const uint64_t hero = getWorldId(world.hero);
    const uint64_t guest = getWorldId(world.guest);
    const int32_t peer = link.id();

    trace.line("LB_IncPlayerStat over Hero and Guest: stat 7, key 0x44, +1");
    {
        LB_IncPlayerStat block;
        // The key and the amount are both given as integers, yet the amount travels as a float,
        // hence bitsOf(1.0f) in the layout.
        block.mParams.make(7, 0, makeIntValue(0x44)).setSecondSource(makeIntValue(1));
        block.execute(*runWith({world.hero, world.guest}));
        // The last 21 bytes, from offset 42, are laid out like the 176 frame of the next step:
        // actor at 42 + 2 = 44, stat at 42 + 10 = 52, key at 42 + 13 = 55 and value at 42 + 17 =
        // 59. Both frames go to Guest's connection, the one about Hero too.
        frames.expect({{63, {{0, 2, 226}, {2, 2, 176}, {4, 8, hero}, {52, 2, 7}, {55, 4, 0x44}, {59, 4, bitsOf(1.0f)}}},
                       {63, {{0, 2, 226}, {4, 8, guest}, {44, 8, guest}, {55, 4, 0x44}, {59, 4, bitsOf(1.0f)}}}});
    }
    trace.line("LB_SetPlayerStat on Guest: stat 7, key 0x44, set to 2.5");
    {
        LB_SetPlayerStat block;
        block.mParams.make(7, 0, makeIntValue(0x44)).setSecondSource3(makeFloatValue(2.5f));
        block.execute(*runWith({world.guest}));
        // The size adds up as id 2, actor 8, stat 2, one byte not compared, key 4 and value 4,
        // which makes 21.
        frames.expect({{21, {{0, 2, 176}, {2, 8, guest}, {10, 2, 7}, {13, 4, 0x44}, {17, 4, bitsOf(2.5f)}}}});
    }
    trace.line("BB_IncPlayerValue on the bearer Guest: field 3, key 0x10, +4");
    {
        BB_IncPlayerValue block;
        block.mParams = {2, 3, 0x10, makeIntValue(4)};
        auto context = std::make_unique<EvalContext>();
        context->init(world.guest);
        block.execute(*context);
        // Field and key are compared; the four bytes from offset 15 to the end at 19 appear in the
        // hex alone.
        frames.expect({{19, {{0, 2, 175}, {2, 8, guest}, {10, 1, 3}, {11, 4, 0x10}}}});
    }

    trace.line("BB_Announcement once per selected actor (Hero, Guest), from the bearer Guest");
    {
        BB_Announcement block;
        block.mParams.mAnnouncementId = 0xa11;
        block.mParams.mSide = byteValue(7);
        block.mParams.mValue1 = makeIntValue(11);
        // With this flag the block serves the selected actors one by one, and two are selected
        // below, so the single expected frame also shows that Hero is left out.
        block.mParams.mbPerSelectedActor = 1;
        block.mParams.mFirstActorSource = AnnouncementParams::kSourceFirstActor;
        auto context = std::make_unique<EvalContext>();
        context->init(world.guest);
        context->mSelection.add(world.hero);
        context->mSelection.add(world.guest);
        block.execute(*context);
        // The host's own hero has no connection: only Guest's copy leaves.
        frames.expect({{36, {{0, 2, 169}, {2, 4, 0xa11}, {6, 8, guest}, {22, 1, 7}, {23, 4, 11}}}});
        trace.line("the same with the cancel flag");
        block.mParams.setCancel();
        block.execute(*context);
        // The cancel is the packet id and nothing more, 2 bytes, although the parameters of the
        // announcement are still set in the block.
        frames.expect({{2, {{0, 2, 170}}}});
    }

    trace.line("BB_Ping kind 2 on the bearer Guest, lifetime 0 (8 s by kind)");
    {
        BB_Ping block;
        // Side 255 stands for no fixed side here: the frame must carry 2 at offset 11, the team of
        // the bearer. The lifetime of 0 is likewise replaced before sending, by 8 seconds for this
        // kind.
        block.mParams = BuffPingParams{2, 255, 0.0f, 1};
        auto context = std::make_unique<EvalContext>();
        context->init(world.guest);
        block.execute(*context);
        // The size is 2 for the id, 8 for the actor, 1 for the kind, 1 for the team, 6 for three
        // half floats, 4 for the lifetime as a full float and 1 for the flag, in all 23.
        frames.expect({{23,
                        {{0, 2, 177}, {2, 8, guest}, {10, 1, 2}, {11, 1, 2}, {12, 2, halfOf(2.0f)}, {16, 2, halfOf(6.0f)},
                         {18, 4, bitsOf(8.0f)}, {22, 1, 1}}}});
    }
    trace.line("LB_Ping mode 2 over two positions, first flag on");
    {
        LB_Ping block;
        block.mParams.mpCallback = &twoPositions;
        block.mParams.mMode = 2;
        block.mParams.mKind = 3;
        // The buff ping turned 255 into its bearer's team. This run has no bearer, so the 255 goes
        // out unchanged and the actor id is 0.
        block.mParams.mSide = 255;
        // Marks the first position alone: the last byte is 1 in the frame for (4, 0, 8) and 0 in
        // the one for (-2, 0, 3.5).
        block.mParams.mFirstFlag = 1;
        block.execute(*runWith({}));
        frames.expect({{23, {{0, 2, 177}, {2, 8, 0}, {10, 1, 3}, {11, 1, 255}, {12, 2, halfOf(4.0f)}, {22, 1, 1}}},
                       {23, {{0, 2, 177}, {12, 2, halfOf(-2.0f)}, {16, 2, halfOf(3.5f)}, {22, 1, 0}}}});
    }

    trace.line("LB_HUDTimer with flag 1 (time -1)");
    {
        LB_HUDTimer block;
        block.mParams.mValueA = 4;
        block.mParams.mValueB = byteValue(9);
        block.mParams.mTime = makeFloatValue(2.5f);
        // The flag wins over the time set above: the frame has to carry -1 and not 2.5.
        block.mParams.mFlag1 = 1;
        block.execute(*runWith({}));
        frames.expect({{7, {{0, 2, 183}, {2, 1, 4}, {3, 1, 9}, {4, 2, halfOf(-1.0f)}}}});
    }
    trace.line("LB_EventScoreboard 1.5");
    {
        LB_EventScoreboard block;
        block.mParams.mValue = makeFloatValue(1.5f);
        block.execute(*runWith({}));
        frames.expect({{5, {{0, 2, 184}, {2, 2, halfOf(1.5f)}}}});
    }

    trace.line("LB_ControlMusic to everybody: track \"boss_theme\" at 0.5");
    {
        LB_ControlMusic block;
        StringValue track;
        track.setConstant("boss_theme");
        block.mParams.setTrack(track, makeFloatValue(0.5f));
        block.execute(*runWith({}));
        // The 64-bit number is the text "boss_the" read low byte first: 62 6f 73 73 5f 74 68 65. A
        // field holds at most 8 bytes, so the last two letters of the track are seen in the hex
        // only.
        frames.expect({{40, {{0, 2, 188}, {2, 1, 3}, {3, 2, halfOf(0.5f)}, {7, 8, 0x6568745f73736f62ull}, {39, 1, 6}}}});
        trace.line("the same to the first actor, with none live");
        // The run has an empty selection, so this target finds no actor and the block must send
        // nothing, not fall back to everybody.
        block.mParams.mTarget = MusicControlParams::kTargetOwner;
        block.execute(*runWith({}));
        frames.expect({});
    }

    trace.line("LB_QueueRewards for Guest: queued here only");
    {
        LB_QueueRewards block;
        block.mParams.mpIdsA = &queueIds;
        gRewardsQueued = 0;
        // The selection decides who is served, so with Guest alone the callback runs once and the
        // count printed below is 1.
        block.execute(*runWith({world.guest}));
        trace.line("  queued for %d player", gRewardsQueued);
        frames.expect({});
    }
    trace.line("LB_DisplayQueuedRewards for Guest with value 3");
    {
        LB_DisplayQueuedRewards block;
        // No callback is given, so the block adds nothing and shows what the step before left in
        // Guest's queue. The 3 is the ceremony value expected at offset 10. Run without the
        // queueing step, there would be no 0xa1 to find.
        block.mParams = {nullptr, 3, 1};
        block.execute(*runWith({world.guest}));
        // The ceremony goes out with the entries queued above.
        frames.expect({{76, {{0, 2, 208}, {2, 8, guest}, {10, 4, 3}, {14, 4, 0xa1}}},
                       {15, {{0, 2, 223}, {2, 8, guest}, {10, 4, 0xa1}}}});
    }
    trace.line("LB_ForceReviveAll: raised here only");
    {
        LB_ForceReviveAll block;
        block.mParams.mValue = 1;
        block.execute(*runWith({}));
        frames.expect({});
    }

    trace.line("LB_SetAbilityEnabled on the selection (Guest): slot 2 off");
    {
        LB_SetAbilityEnabled block;
        // Slot 2, with the enabled parameter 0, gives the flag byte 2 in the layout: the slot bit
        // set, the enabled bit clear. The frame is 2 + 4 + 1 = 7 bytes and has no room for an
        // actor id.
        block.mParams = {SetAbilityEnabledParams::kTargetSelection, 2, 0, 0};
        block.execute(*runWith({world.guest}));
        // Flags: bit 1 by slot, bit 0 enabled.
        frames.expect({{7, {{0, 2, 180}, {2, 4, 2}, {6, 1, 2}}}});
    }

    trace.line("BB_CreateHeroAccessory on Guest: colour (1, 0.5, 0), side 3");
    {
        // The buff comes to Guest by the game's apply, which Guest's client
        // gets as well.
        ActionApplyBuff apply(ActorReference(), ActorReference(world.guest), kAccessoryHash, 0, 0, 0, 0, -1.0f, 1,
                              0.0f, 0.0f, 0.0f, 0, 0);
        apply.execute(false);
        // The guid is read after execute() because applying the buff is what creates it. The
        // frames and the final cancel name the buff by this value.
        const uint64_t buffId = apply.mBuffGuid;
        CBuffSet* set = findBuffSet(world.guest);
        CBuff* buff = set ? set->findByNetId(buffId) : nullptr;
        frames.expect({{46, {{0, 2, 46}, {2, 8, buffId}, {18, 8, guest}, {26, 4, kAccessoryHash}}}});
        auto context = std::make_unique<EvalContext>();
        if (buff)
            context->init(buff);
        BB_CreateHeroAccessory block;
        // Guest's own definition serves as the accessory's, since the scene is built with no more
        // than the definitions of Hero and Guest.
        block.mParams.mDefinitionId = world.guest->mDefinitionId;
        block.mParams.mSpawnValue = 5;
        block.mParams.mColour[0] = 1.0f;
        // The blue part is left at its default, and the layout expects 0 for it at offset 14.
        block.mParams.mColour[1] = 0.5f;
        block.mParams.mSide = byteValue(3);
        block.apply(*context);
        // The block remembers its actor in a variable of the buff, as a weak handle. The scenario
        // reads the same variable to learn the id, because the block itself returns nothing.
        auto* slot = buff ? static_cast<WeakHandle*>(buff->mVariables.find(BB_CreateHeroAccessory::kAccessoryVariable,
                                                                           false))
                          : nullptr;
        CActor* accessory = slot ? componentAs<CActor>(slot->resolve()) : nullptr;
        // Without an accessory the id is 0, so the layouts below report a difference and the step
        // goes on without using a null actor.
        const uint64_t id = accessory ? getWorldId(accessory) : 0;
        trace.line("  accessory %012llx", hex(id));
        // One begin sends three frames in this order: the creation with owner and spawn value, the
        // colour, and the team. The creation has to come first, since the other two name the actor
        // it makes.
        frames.expect({{30, {{0, 2, 182}, {2, 8, id}, {10, 8, guest}, {18, 4, 5}}},
                       {16, {{0, 2, 17}, {2, 8, id}, {10, 2, halfOf(1.0f)}, {12, 2, halfOf(0.5f)}, {14, 2, 0}}},
                       {11, {{0, 2, 57}, {2, 8, id}, {10, 1, 3}}}});
        trace.line("a second begin keeps the one accessory");
        // The handle stored by the first begin still resolves, so the block neither spawns a
        // second actor nor sends colour and team again.
        block.apply(*context);
        frames.expect({});
        trace.line("the buff ends");
        // The definition was built empty and has no block to end, so the block's own end is called
        // by hand. It comes before the cancel because the context still refers to the buff. The
        // frames follow the same order: destroy of the accessory, then the cancel.
        block.remove(*context);
        ActionCancelBuff(ActorReference(world.guest), buffId).execute(false);
        frames.expect({{10, {{0, 2, 9}, {2, 8, id}}}, {26, {{0, 2, 48}, {2, 8, buffId}, {10, 8, guest}}}});
    }

    trace.line("a shot of Hero hits Guest");
    auto* shot = componentAs<CShot>(spawnComponent(CShot::sTypeIndex, nullptr));
    if (!shot) {
        trace.line("  no shot");
        return;
    }
    shot->mOwner.set(world.hero);
    // Elements 12 to 14 of the matrix are the translation, so the shot stands at (3, 1, 5). The
    // detonation must report 3 at offset 10 and 5 at offset 14.
    shot->mTransform.m[12] = 3.0f;
    shot->mTransform.m[13] = 1.0f;
    shot->mTransform.m[14] = 5.0f;
    // Taken before the detonation, so the expected id does not depend on what the block does to
    // the shot.
    const uint64_t shotId = getWorldId(shot);
    auto context = std::make_unique<ShotContext>();
    context->init(shot, 0.0f);
    context->mbSimulate = 1;
    trace.line("SB_Detonate without a hit, force flag 0");
    {
        SB_Detonate block;
        block.execute(*context);
        frames.expect({{25, {{0, 2, 35}, {2, 8, shotId}, {10, 2, halfOf(3.0f)}, {14, 2, halfOf(5.0f)}, {16, 1, 0}}}});
    }
    trace.line("SB_CancelBuff of the marked buff on the actor hit");
    {
        Component* set = findChildOfType(world.guest, CBuffSet::sTypeIndex);
        BuffApplyArgs args;
        args.mpDescriptor = &kMarked;
        bool made = false;
        // The buff is put straight into the set and not through ActionApplyBuff. No apply frame
        // goes out this way, which is why the list below expects the cancel alone.
        if (set)
            componentAs<CBuffSet>(set)->applyBuff(made, args);
        uint64_t buffId = 0;
        // Asks the set by hash whether the buff is there and takes its id at the same time. The id
        // stays 0 if it is not, and the cancel layout then differs.
        const bool carried =
            set && componentAs<CBuffSet>(set)->hasBuff(Kiv::Base::hashFnv1a("Buff_Scenario_Marked"), &buffId);
        trace.line("  Guest carries it: %s", carried ? "yes" : "no");
        // Stands in for a hit: the block cancels the buff on the actor it finds here.
        context->mpContextActor = world.guest;
        SB_CancelBuff block;
        block.mParams.mpBuffName = "Buff_Scenario_Marked";
        block.execute(*context);
        frames.expect({{26, {{0, 2, 48}, {2, 8, buffId}, {10, 8, guest}}}});
        trace.line("again, now that it is gone");
        // The first run has removed the buff, so the repeated one must be silent and not send a
        // second cancel for an id that no longer exists.
        block.execute(*context);
        frames.expect({});
    }
    static_cast<void>(peer);
}

// Prints the events the replay raises.
class BlockEvents {
public:
    // The bus calls plain functions, so each handler is static and gets this object back as its
    // first argument. The address is also the key under which the destructor drops the whole set,
    // so the object must stay in place, and copying is deleted.
    explicit BlockEvents(ScenarioTrace& trace) : mTrace(trace)
    {
        Kiv::Base::gGameEventBus.subscribe(this, kOnAnnouncement, &onAnnouncement);
        Kiv::Base::gGameEventBus.subscribe(this, kOnCancelAnnouncement, &onCancel);
        Kiv::Base::gGameEventBus.subscribe(this, kOnPing, &onPing);
        Kiv::Base::gGameEventBus.subscribe(this, kOnHUDTimer, &onTimer);
        Kiv::Base::gGameEventBus.subscribe(this, kOnEventScoreboard, &onScoreboard);
        Kiv::Base::gGameEventBus.subscribe(this, kOnControlMusic, &onMusic);
    }
    ~BlockEvents() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    BlockEvents(const BlockEvents&) = delete;
    BlockEvents& operator=(const BlockEvents&) = delete;

private:
    const char* name(CActor* actor) { return actor ? mTrace.nameOf(actor).c_str() : "none"; }

    // The values q, r and s arrive unsigned but are printed signed, so 0xffffffff shows as -1.
    static void onAnnouncement(void* self, uint32_t id, CActor* a, CActor* b, int8_t p, uint32_t q, uint32_t r,
                               uint32_t s, uint8_t t)
    {
        auto* events = static_cast<BlockEvents*>(self);
        events->mTrace.line("  event onAnnouncement id %08x a %s b %s p %d q %d r %d s %d t %u", id, events->name(a),
                            events->name(b), int(p), int32_t(q), int32_t(r), int32_t(s), unsigned(t));
    }
    static void onCancel(void* self) { static_cast<BlockEvents*>(self)->mTrace.line("  event onCancelAnnouncement"); }
    static void onPing(void* self, CActor* actor, uint8_t kind, uint8_t team, const Kiv::Math::Vector3* position,
                       float lifetime, uint8_t extra)
    {
        auto* events = static_cast<BlockEvents*>(self);
        events->mTrace.line("  event onPing actor %s kind %u team %u at (%.2f, %.2f, %.2f) lifetime %.2f first %u",
                            events->name(actor), unsigned(kind), unsigned(team), double(position->x),
                            double(position->y), double(position->z), double(lifetime), unsigned(extra));
    }
    static void onTimer(void* self, uint8_t a, uint8_t b, float time, uint8_t flag1, uint8_t flag2)
    {
        static_cast<BlockEvents*>(self)->mTrace.line("  event onHUDTimer a %u b %u time %.2f flags %u %u",
                                                     unsigned(a), unsigned(b), double(time), unsigned(flag1),
                                                     unsigned(flag2));
    }
    static void onScoreboard(void* self, float value, uint8_t flag1, uint8_t flag2)
    {
        static_cast<BlockEvents*>(self)->mTrace.line("  event onEventScoreboard value %.2f flags %u %u", double(value),
                                                     unsigned(flag1), unsigned(flag2));
    }
    static void onMusic(void* self, uint8_t command, float a, float b, const char* track, int8_t parameter)
    {
        static_cast<BlockEvents*>(self)->mTrace.line("  event onControlMusic command %u a %.2f b %.2f \"%s\" %d",
                                                     unsigned(command), double(a), double(b), track ? track : "",
                                                     int(parameter));
    }

    ScenarioTrace& mTrace;
};

// Prints the accessory's actions as the client applies them.
class AccessoryActions : public ActionDispatchObserver {
public:
    // The queue has one observer slot. The destructor sets it back to null whatever it holds, so
    // two observers must not overlap in time.
    explicit AccessoryActions(ScenarioTrace& trace) : mTrace(trace) { ActionQueue::setDispatchObserver(this); }
    ~AccessoryActions() override { ActionQueue::setDispatchObserver(nullptr); }
    AccessoryActions(const AccessoryActions&) = delete;
    AccessoryActions& operator=(const AccessoryActions&) = delete;

    // Runs once an action has been applied, so a created accessory can already be resolved and a
    // new team can be read from the actor. Actions of other types fall through all four casts and
    // print nothing.
    void onApplied(const GameplayAction& action) override
    {
        if (auto* create = dynamic_cast<const ActionHeroAccessoryCreate*>(&action)) {
            // The action is const, so the references are copied into locals before resolve() is
            // called on them.
            ActorRef created = create->mCreated;
            ActorRef owner = create->mOwner;
            CActor* made = created.resolve();
            mTrace.line("  accessory %012llx of %s value %u", hex(made ? getWorldId(made) : 0),
                        mTrace.nameOf(owner.resolve()).c_str(), create->mSpawnValue);
        } else if (auto* colour = dynamic_cast<const ActionSetUniformColor*>(&action)) {
            ActorReference target = colour->mpActor;
            CActor* actor = target.resolve();
            mTrace.line("  colour of %012llx (%.2f, %.2f, %.2f)", hex(actor ? getWorldId(actor) : 0),
                        double(colour->mColor[0]), double(colour->mColor[1]), double(colour->mColor[2]));
        } else if (auto* team = dynamic_cast<const ActionSetTeam*>(&action)) {
            ActorReference target = team->mpActor;
            CActor* actor = target.resolve();
            // Shows the team sent beside the team the actor now has; the two are equal when the
            // action took effect.
            mTrace.line("  team of %012llx %u (actor's team now %u)", hex(actor ? getWorldId(actor) : 0),
                        unsigned(team->mTeam), actor ? unsigned(actor->mTeam) : 0u);
        } else if (auto* destroy = dynamic_cast<const ActionActorDestroy*>(&action)) {
            // The actor may be gone by now, so the id is taken from the action and not looked up.
            mTrace.line("  destroy %012llx", hex(destroy->mGuid));
        }
    }

private:
    ScenarioTrace& mTrace;
};

// A null player or one without statistics prints nothing, so a missing line in the trace is itself
// a sign.
void dumpStats(ScenarioTrace& trace, CActor* player)
{
    const CPlayerInfo* info = player ? findChild<CPlayerInfo>(player) : nullptr;
    if (!info)
        return;
    std::string keyed;
    char entry[32];
    for (const PlayerInfoKeyedField& field : info->mKeyedInfo) {
        // Key 0 marks an unused entry. A used one is added as key in hex and value in decimal, so
        // key 0x10 with 4 gives " 10:4".
        if (field.mKey == 0)
            continue;
        // The longest text is a space, 8 hex digits, a colon and 11 characters of number, 21 in
        // all with the end mark still to come, so 32 bytes hold it.
        std::snprintf(entry, sizeof entry, " %x:%d", field.mKey, field.mValue);
        keyed += entry;
    }
    // The stat and key are the ones the first two steps use, so their effect shows here: 1 after
    // the increase and 2.5 after the set, which replaces and does not add.
    trace.line("  %s: stat 7 run %.2f lifetime %.2f, field 3%s", trace.nameOf(player).c_str(),
               info->mRunStats.getValue(7, 0x44), info->mLifetimeStats.getValue(7, 0x44), keyed.c_str());
}

} // namespace

// Keeps the world in an inner block, so it is torn down before "end" is printed and while the
// fixed timebase still holds.
void runBlocks(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    {
        BlocksScene world;
        // Server and client together make this machine a host, with a player of its own beside the
        // remote one.
        setServer(true);
        setClient(true);
        trace.line("host world");
        if (world.ready(trace)) {
            // Created once the scene is ready, so nothing from building it can slip into the first
            // step's frames.
            RecordingConnection link;
            link.recordFramesOf(trace, "blocks");
            PeerInfo peer;
            peer.mActor = getWorldId(world.guest);
            // Ties the connection to Guest's actor and has to happen before the steps, since
            // frames meant for Guest find their way by this entry.
            PeerInfoManager::addPeer(link.id(), peer);
            trace.line("remote player Guest on connection %d", int(link.id()));
            Frames frames(trace, link);
            runSteps(trace, world, frames, link);
            trace.line("connection %d received %zu frames", int(link.id()), link.count());
            // The peer table is global and would outlive the connection declared in this block, so
            // it is emptied while the connection still exists.
            PeerInfoManager::removeAll();
        }
    }
    trace.line("end");
    gpTrace = nullptr;
}

// Takes the frames recorded by runBlocks and plays them into a second copy of the scene. The role
// is set after the scene is built, as on the host, and the packet handlers must be registered
// before the first frame is fed.
void replayBlocks(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    {
        BlocksScene world;
        becomeReplayClient();
        registerGamePackets();
        trace.line("client world of Guest");
        if (world.ready(trace)) {
            // Guest is this machine's player: its team's pings show here.
            ActorHelpers::setLocalPlayerActor(world.guest, 0, ActorHelpers::kNoPlayerIndex);
            changeWorldFlags(world.guest, kActorFlagLocalPlayer, true);
            // The two printers are declared before feeding, so no event or action is missed, and
            // they end with this block, before the world is destroyed.
            BlockEvents events(trace);
            AccessoryActions accessory(trace);
            RecordingConnection own;
            // Packets can leave actions waiting in the queue, so the callback flushes it before
            // printing; otherwise the statistics would lag behind the frames.
            own.feed(trace, frames, [&] {
                ActionQueue::flush();
                dumpStats(trace, world.guest);
            });
            ActionQueue::flush();
            std::string names;
            for (const std::string& name : own.names())
                names += " " + name;
            // Lists what the client itself sent while it replayed, which shows whether applying
            // the host's frames made it answer.
            trace.line("own connection sent %zu packets:%s", own.count(), names.c_str());
        }
        // The local player and the packet handlers are global state. Both are cleared even when
        // the scene was not ready, and while Guest still exists, so a later scenario starts
        // without them.
        ActorHelpers::clearLocalPlayers();
        PacketRouter::instance().unregisterAll();
    }
    trace.line("end");
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
