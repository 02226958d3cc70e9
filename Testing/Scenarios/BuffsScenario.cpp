// Buffs on a host, frame by frame on the fake clock: applies in the three
// stacking modes from two instigators, a decaying buff, a growing buff, a
// buff whose expiry the server decides, a buff that ends and leaves its
// set's list in the same frame, a reapply that ends a buff, and the
// duration, stack and cancel actions.
// Every local event raised on a buff and every packet sent is traced, the
// packets with their bytes, each checked against the packet's layout. The
// replay feeds the recorded frames into a client world: the buffs appear
// under the server's ids, the server-expiry buff waits for the server's
// time-out, the user word stays 0 and nothing is sent back.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffDuration.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffStacks.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/BuffRecorder.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cinttypes>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;

// At half a second a frame, the 14 frames cover 7 s of fake time. Durations given in the setup
// turn into frame counts by this step, so 1.5 s is three frames, and the fixed frame numbers in
// runBuffs depend on it.
constexpr float kDelta = 0.5f;
constexpr uint32_t kFrames = 14;

// The scenario's buffs.
constexpr const char* kShield = "Scenario_Shield"; // mode 0
constexpr const char* kMark = "Scenario_Mark";     // mode 1
constexpr const char* kSpark = "Scenario_Spark";   // mode 2
constexpr const char* kBleed = "Scenario_Bleed";   // decay, removed at zero
constexpr const char* kRage = "Scenario_Rage";     // grow
constexpr const char* kDoom = "Scenario_Doom";     // server expiry
constexpr const char* kBlink = "Scenario_Blink";   // plain, short

// Each link ties a name to the builder that attaches the recorder. They are constructed with the
// namespace, before runBuffs or replayBuffs can run, and BuffsWorld folds them into definitions
// later.
BuffDefinitionLink gShield(kShield, &buildRecordedBuff);
BuffDefinitionLink gMark(kMark, &buildRecordedBuff);
BuffDefinitionLink gSpark(kSpark, &buildRecordedBuff);
BuffDefinitionLink gBleed(kBleed, &buildRecordedDecayBuff);
BuffDefinitionLink gRage(kRage, &buildRecordedGrowBuff);
BuffDefinitionLink gDoom(kDoom, &buildRecordedBuff);
BuffDefinitionLink gBlink(kBlink, &buildRecordedBuff);

// The second field is the stacking mode, and the last one, set for Doom alone, leaves the expiry
// to the server. Decay and grow are not chosen here but by the builders, so a buff's behaviour is
// split between this table and its link, joined by the shared name constant.
std::vector<TestBuff> descriptors()
{
    return {
        {kShield, 0, 5, false, false, false}, {kMark, 1, 5, false, false, false},
        {kSpark, 2, 5, false, false, false},  {kBleed, 0, 3, true, false, false},
        {kRage, 0, 3, false, false, false},   {kDoom, 0, 1, false, false, true},
        {kBlink, 0, 1, false, false, false},
    };
}

// The world id keeps buffs of one name apart in the trace: "Scenario_Spark" with id 12 becomes
// "Spark#12". A null name becomes "?", and names without the prefix are left whole.
std::string buffName(const CBuff* buff)
{
    const char* name = buff->getName();
    std::string text = name ? name : "?";
    const std::string prefix = "Scenario_";
    if (text.compare(0, prefix.size(), prefix) == 0)
        text.erase(0, prefix.size());
    return text + "#" + std::to_string(getWorldId(buff));
}

using Bytes = std::vector<uint8_t>;

// The half of a float as the wire makes it, for the normal values the
// scenario sends: sign, rebased exponent, the mantissa cut to 10 bits.
uint16_t halfOf(float value)
{
    // Worked through for 1.5: the bits are 0x3fc00000, the sign is 0, the exponent 127 - 127 + 15
    // = 15 and the mantissa 0x200, which gives 0x3e00. For -1, the sign bit makes it 0xbc00.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const uint32_t sign = (bits >> 16) & 0x8000u;
    // The rebased exponent has to land in 1 to 30. Zero is outside that range, so a zero float in
    // a packet is expressed by leaving its bytes to the layout's zero fill.
    const int32_t exponent = int32_t((bits >> 23) & 0xff) - 127 + 15;
    return uint16_t(sign | (uint32_t(exponent) << 10) | ((bits >> 13) & 0x3ffu));
}

// An expected packet, written field by field at the layout's offsets.
class Layout {
public:
    // All bytes start as zero, so a field that a check does not put is still compared, and is
    // expected to be zero. The size counts the two id bytes.
    Layout(uint16_t id, size_t size) : mBytes(size, 0) { put(0, id, 2); }
    Layout& put(size_t offset, uint64_t value, size_t width)
    {
        // The lowest byte goes first, so id 47 in two bytes is 2f 00. The field must fit: offset +
        // width at most the size, and width at most 8 to keep the shift inside 64 bits.
        for (size_t i = 0; i < width; ++i)
            mBytes[offset + i] = uint8_t(value >> (8 * i));
        return *this;
    }
    Layout& half(size_t offset, float value) { return put(offset, halfOf(value), 2); }
    const Bytes& bytes() const { return mBytes; }

private:
    Bytes mBytes;
};

// The result goes straight into a %s, so an id without a known name must give text, not null.
const char* packetName(uint16_t id)
{
    const char* name = enginePacketName(id);
    return name ? name : "?";
}

void traceFrames(ScenarioTrace& trace, RecordingConnection& connection)
{
    connection.setObserver([&trace](const RecordingConnection& self, const SentPacket& packet) {
        // The id is the first two bytes, low byte first, as Layout writes it. A packet too short
        // to hold one is traced with id 0 instead of being read past its end.
        const uint16_t id = packet.bytes.size() >= 2 ? uint16_t(packet.bytes[0] | packet.bytes[1] << 8) : 0;
        trace.line("  %s connection %d received %s (%zu bytes): %s", ScenarioWatch::phase(), int(self.id()),
                   packetName(id), packet.bytes.size(), Kiv::Testing::hexPacked(packet.bytes).c_str());
    });
}

// Compares the last packet the connection received with the layout.
void checkLast(ScenarioTrace& trace, const RecordingConnection& connection, const Layout& expected)
{
    // Only the newest packet is compared, so this has to run right after the action under test,
    // before anything else is sent. No packet at all counts as a difference. A mismatch only
    // changes the trace line; the run goes on.
    const auto packets = connection.packets();
    const bool same = !packets.empty() && packets.back().bytes == expected.bytes();
    trace.line("  %s payload %s the layout", ScenarioWatch::phase(), same ? "matches" : "DIFFERS FROM");
}

class BuffsRun {
public:
    // Shown as 85 in the host's onApply lines. The layouts in apply() put no field for it, so
    // those checks also prove that it does not travel, which is why a client sees 0.
    static constexpr uint32_t kUserWord = 0x55;

    BuffsRun(ScenarioTrace& trace, RecordingConnection* connection) : mTrace(trace), mpConnection(connection) {}

    // Runs from the recorder's hook, inside the buff's own handler. The argument word means
    // something different for each event: a signed number, the address of a reapply record or the
    // address of another buff. An event not handled here is traced without a detail.
    void traceEvent(CBuff* buff, uint32_t hash, uint64_t argument)
    {
        std::string detail;
        if (hash == BuffEvents::kOnStacksChanged) {
            // The change is signed but travels in an unsigned word: losing one stack arrives as
            // 0xffffffffffffffff, and the cast makes it print as -1.
            detail = " change " + std::to_string(static_cast<int64_t>(argument));
        } else if (hash == BuffEvents::kOnReapply) {
            // The record is read at once, while the event is still being raised, and its address
            // is not kept.
            const auto* record = reinterpret_cast<const BuffReapplyRecord*>(static_cast<uintptr_t>(argument));
            detail = " change " + std::to_string(record->mStackChange);
        } else if (hash == BuffEvents::kOnApply) {
            char parameters[64];
            std::snprintf(parameters, sizeof(parameters), " float1 %g int3 %d", buff->getFloatParam1(),
                          buff->getIntParam3());
            detail = " user word " + std::to_string(buff->getUserValue()) + " source " +
                     std::to_string(buff->mUserValue2) + parameters;
        } else if (hash == BuffEvents::kOnReceiveBuff || hash == BuffEvents::kOnBuffAppliedByInstigator) {
            detail = " " + buffName(reinterpret_cast<const CBuff*>(static_cast<uintptr_t>(argument)));
        }
        mTrace.line("  %s %s on %s %s%s; stacks %u", ScenarioWatch::phase(), buffName(buff).c_str(),
                    mTrace.nameOf(buff->getBearer()).c_str(), buffEventName(hash).c_str(), detail.c_str(),
                    buff->getStackCount());
    }

    // Applies a buff, then builds the packet the peers should have received and compares it with
    // the last one sent. The returned id lets later steps address this very buff.
    uint64_t apply(CActor* target, const char* buff, CActor* instigator, int32_t stacks, float duration,
                   float floatParam1 = 0.0f, int32_t intParam3 = 0)
    {
        mTrace.line("  -- apply %s to %s by %s, stacks %d, duration %g", buff, mTrace.nameOf(target).c_str(),
                    mTrace.nameOf(instigator).c_str(), stacks, duration);
        const uint32_t hash = Kiv::Base::hashFnv1a(buff);
        ActionApplyBuff action(instigator, target, hash, 0, intParam3, 0, kUserWord, duration, stacks, floatParam1,
                               0.0f, 0.0f, 0, 0);
        // Set before execute, because the packet ends with this id: at offset 38 in the short
        // form, 56 in the full one.
        action.mSourceActorGuid = getWorldId(instigator);
        action.execute(false);
        mTrace.line("  -- applied: buff id %" PRIu64, action.mBuffGuid);
        // Either extra parameter selects the full packet. The second spark, with 1.5 and 7,
        // expects id 47 and 64 bytes; an apply without them expects id 46, whose length also
        // happens to be 46.
        const bool full = floatParam1 != 0.0f || intParam3 != 0;
        Layout expected(full ? 47 : 46, full ? 64 : 46);
        expected.put(2, action.mBuffGuid, 8).put(10, getWorldId(instigator), 8).put(18, getWorldId(target), 8);
        expected.put(26, hash, 4).put(30, 0, 4);
        if (full) {
            // 7 goes to offset 34 as four bytes and 1.5 to offset 42 as 0x3e00. The gaps, such as
            // 38 to 41 and 44 to 51, belong to parameters passed as zero and stay zero.
            expected.put(34, uint32_t(intParam3), 4).half(42, floatParam1).half(52, duration);
            expected.put(54, uint16_t(stacks), 2).put(56, getWorldId(instigator), 8);
        } else {
            expected.half(34, duration).put(36, uint16_t(stacks), 2).put(38, getWorldId(instigator), 8);
        }
        checkLast(mTrace, *mpConnection, expected);
        return action.mBuffGuid;
    }

    // Shows the state of every buff still listed, including one that has ended but has not left
    // the list. The actor must have a buff set.
    void listBuffs(CActor* actor)
    {
        CBuffSet* set = findChild<CBuffSet>(actor);
        std::string names;
        for (CBuff* buff : set->listBuffs()) {
            char state[32] = "(ended)";
            // The infinite flag is tested before the remaining time is asked for, so an infinite
            // buff never prints a countdown.
            if (buff->isActive() && (getWorldFlags(buff) & CBuff::kFlagInfinite))
                std::snprintf(state, sizeof(state), "(infinite)");
            else if (buff->isActive())
                std::snprintf(state, sizeof(state), "(%g s left)", buff->getRemaining());
            names += " " + buffName(buff) + state;
        }
        mTrace.line("  -- %s lists %u:%s", mTrace.nameOf(actor).c_str(), set->getCount(), names.c_str());
    }

private:
    ScenarioTrace& mTrace;
    RecordingConnection* mpConnection;
};

// The world both processes build: the same actors in the same order (so the
// same world ids), the buffs' descriptors and definitions, and the trace of
// every event raised on a buff.
struct BuffsWorld {
    explicit BuffsWorld(ScenarioTrace& trace)
        : scene({{"Knight", 0.5f, {}, {}, ""}, {"Imp", 0.25f, {}, {}, ""}}, Kiv::Testing::SceneRole{&registerScenarioProbe}),
          described(scene.loaded() && loadBuffDescriptors(descriptors()))
    {
        // The definitions are global, so the destructor clears them again and the next scenario
        // starts without these buffs. The recorder is emptied as well before the first actor
        // exists.
        foldBuffDefinitions();
        BuffRecorder::reset();
        knight = scene.spawnStandard("Knight", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        imp = scene.spawnStandard("Imp", {3.0f, 0.0f, 4.0f}, {-1.0f, 0.0f, 0.0f});
        trace.setName(knight, "Knight");
        trace.setName(imp, "Imp");
    }
    ~BuffsWorld()
    {
        // The hook refers to a BuffsRun that is a local of the caller and already gone by now.
        // Dropping it here, before the scene member is destroyed, keeps events raised during the
        // teardown from reaching it.
        BuffRecorder::reset();
        clearBuffDefinitions();
    }
    // The destructor clears global state, so a copy going out of scope would take the definitions
    // from the world still in use.
    BuffsWorld(const BuffsWorld&) = delete;
    BuffsWorld& operator=(const BuffsWorld&) = delete;

    bool ready(ScenarioTrace& trace) const
    {
        if (!described || !knight || !imp) {
            trace.line("world not loaded");
            return false;
        }
        return true;
    }

    // Must stay declared before described: members are initialised in this order, and the
    // initialiser of described asks the scene whether it loaded.
    ActorScene scene;
    bool described;
    CActor* knight = nullptr;
    CActor* imp = nullptr;
};

} // namespace

void runBuffs(ScenarioTrace& trace)
{
    // Declared before the world, and so destroyed after it: the teardown still runs on the fake
    // clock.
    ScopedTimebase timebase(1, 1, true);
    setServer(true);
    setClient(true);
    BuffsWorld world(trace);
    if (!world.ready(trace))
        return;
    ScenarioWatch watch(trace);
    RecordingConnection connection;
    // Recording starts before the setup applies, since the replay needs those packets to create
    // the buffs that later packets refer to by id.
    connection.recordFramesOf(trace, "buffs");
    traceFrames(trace, connection);
    BuffsRun run(trace, &connection);
    BuffRecorder::hook() = [&run](CBuff* buff, uint32_t hash, uint64_t argument) {
        run.traceEvent(buff, hash, argument);
    };
    CActor* knight = world.knight;
    CActor* imp = world.imp;
    const uint64_t knightId = getWorldId(knight);
    const uint64_t impId = getWorldId(imp);

    trace.line("setup");
    // One buff per name: the second apply reaches the first buff.
    const uint64_t shield = run.apply(knight, kShield, knight, 2, 4.0f);
    run.apply(knight, kShield, imp, 1, 4.0f);
    // One per name and instigator.
    const uint64_t mark = run.apply(knight, kMark, knight, 1, -1.0f);
    run.apply(knight, kMark, imp, 1, -1.0f);
    // Always a new one; the second carries parameters (the full packet).
    const uint64_t spark = run.apply(imp, kSpark, knight, 1, -1.0f);
    run.apply(imp, kSpark, imp, 2, -1.0f, 1.5f, 7);
    // The time rules.
    const uint64_t bleed = run.apply(imp, kBleed, knight, 3, 2.0f);
    run.apply(imp, kRage, imp, 1, 1.0f);
    // Three frames of 0.5 s use up the 1.5 s, so the server's time-out packet is expected in frame
    // 3, where the loop checks for it.
    const uint64_t doom = run.apply(knight, kDoom, imp, 1, 1.5f);
    run.apply(knight, kBlink, knight, 1, 1.0f);
    run.listBuffs(knight);
    run.listBuffs(imp);

    // The actions of a frame run before the frame itself, so those of frame 5 act on buffs that
    // have lived four frames, or 2 s.
    for (uint32_t frame = 1; frame <= kFrames; ++frame) {
        if (frame == 5) {
            trace.line("  -- shield to 6 s, two more sparks on the first, cancel the knight's mark by the imp");
            ActionModifyBuffDuration(knight, shield, 6.0f).execute(false);
            // The new duration is a half at offset 18: 6 is 1.5 times 4, so the exponent is 17 and
            // the value 0x4600.
            checkLast(trace, connection, Layout(50, 28).put(2, shield, 8).put(10, knightId, 8).half(18, 6.0f));
            // The action is given a name, and the imp bears two sparks of that name. The packet
            // must carry the id of the first, which shows which one was chosen.
            ActionModifyBuffStacks(imp, Kiv::Base::hashFnv1a(kSpark), 2).execute(false);
            checkLast(trace, connection, Layout(51, 30).put(2, spark, 8).put(10, impId, 8).put(18, 2, 4));
            ActionCancelBuff(knight, mark).execute(false);
            // Bytes 18 to 25 stay zero because this cancel names no source. The drain below
            // expects the same packet with the knight's id there.
            checkLast(trace, connection, Layout(48, 26).put(2, mark, 8).put(10, knightId, 8));
            trace.line("  -- the knight takes every bleed stack off the imp: the reapply ends it, the peers hear a cancel");
            // Not done through run.apply, which would expect an apply packet. Bleed was applied
            // with 3 stacks, so -5 is more than it can hold and leaves none.
            ActionApplyBuff drain(knight, imp, Kiv::Base::hashFnv1a(kBleed), 0, 0, 0, 0, 2.0f, -5, 0.0f, 0.0f, 0.0f,
                                  0, 0);
            drain.mSourceActorGuid = knightId;
            drain.execute(false);
            checkLast(trace, connection, Layout(48, 26).put(2, bleed, 8).put(10, impId, 8).put(18, knightId, 8));
        }
        if (frame == 9) {
            trace.line("  -- cancel every spark of the imp");
            // Given a name hash instead of a buff id, the cancel covers every spark at once: one
            // packet 49 with the four-byte hash, not one packet 48 for each buff.
            ActionCancelBuff(imp, Kiv::Base::hashFnv1a(kSpark)).execute(false);
            checkLast(trace, connection, Layout(49, 22).put(2, Kiv::Base::hashFnv1a(kSpark), 4).put(6, impId, 8));
        }
        watch.runFrame(world.scene, frame, kDelta);
        if (frame == 3)
            checkLast(trace, connection, Layout(53, 18).put(2, doom, 8).put(10, knightId, 8));
        run.listBuffs(knight);
        run.listBuffs(imp);
    }
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
}

void replayBuffs(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    setServer(false);
    setClient(true);
    BuffsWorld world(trace);
    becomeReplayClient();
    // No early return here, unlike in runBuffs: the router must be emptied at the end even when
    // the world did not load.
    if (world.ready(trace)) {
        ScenarioWatch watch(trace);
        RecordingConnection own;
        own.takeStateAtClose(trace);
        traceFrames(trace, own);
        BuffsRun run(trace, &own);
        BuffRecorder::hook() = [&run](CBuff* buff, uint32_t hash, uint64_t argument) {
            run.traceEvent(buff, hash, argument);
        };
        trace.line("client world");
        PacketRouter& router = PacketRouter::instance();
        const auto* bytes = reinterpret_cast<const uint8_t*>(frames.data());
        std::vector<uint8_t> payload(FrameCodec::kMaxPayloadSize);
        // Counts the frames the client runs itself. Feeding a packet runs no frame, so the
        // client's time moves only in the wait before a time-out.
        uint32_t clientFrame = 0;
        size_t offset = 0;
        for (int number = 1; offset < frames.size(); ++number) {
            const auto available = uint32_t(frames.size() - offset);
            uint32_t length = 0;
            // Decoded here only to learn the id and the size; the router gets the raw frame and
            // decodes it again. The returned size is the whole frame's, the length only the
            // payload's.
            const uint32_t size = router.codec().decode(bytes + offset, available, payload.data(), &length);
            // Zero means that no whole frame is left, and a payload under two bytes has no id.
            // Going on would leave the offset in place or read a stale id, so the replay stops.
            if (size == 0 || length < 2) {
                trace.line("frame %d is incomplete: %u bytes left", number, unsigned(available));
                break;
            }
            const uint16_t id = uint16_t(payload[0] | payload[1] << 8);
            if (id == Packets::kTimeoutBuff.mId) {
                // The client's own countdown of the server-expiry buff runs
                // out first: nothing happens until the server's frame.
                trace.line("the client runs 2 s before the time-out arrives");
                // Four frames of 0.5 s make 2 s, longer than Doom's 1.5 s, so the list shows the
                // buff outliving its own countdown.
                for (int i = 0; i < 4; ++i) {
                    watch.runFrame(world.scene, ++clientFrame, kDelta);
                    run.listBuffs(world.knight);
                }
            }
            trace.line("feed frame %d: %s (%u bytes)", number, packetName(id), unsigned(length));
            router.receive(own.id(), bytes + offset, available);
            run.listBuffs(world.knight);
            run.listBuffs(world.imp);
            // Advances by the encoded size, not the payload length, to land on the start of the
            // next frame.
            offset += size;
        }
        // Runs what the last packets may have queued before the sent packets are counted, so that
        // a late answer would show in the count.
        ActionQueue::flush();
        trace.line("own connection received %zu packets", own.count());
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
