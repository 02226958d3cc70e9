// The effect blocks and presentation actions on a host. A buff on the
// knight (3 stacks, applied by the imp) carries a lasting attribute modifier
// scaled by the knight's might and the stacks, a scale of 2 and a resource
// change at its end; the stacks drop to 1 and the buff is cancelled. The
// level logic sets a level mesh shader parameter in its value and index
// forms; an owner-only flyout is shown for the imp, a remote player's actor;
// a sound response plays. Every packet each connection receives is traced
// with its bytes and compared with an array written from its layout. The
// replay feeds the imp's player's frames into a client world: the same
// attribute values and scale follow, the shader messages reach the level,
// the flyout and the sound response are raised there and nothing is sent
// back.
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffStacks.h"
#include "KivGameplay/Common/Actions/ActionPlaySoundResponse.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSetLevelMeshShaderParam.h"
#include "KivGameplay/Common/Actions/ActionShowFlyoutText.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/BlockList.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"
#include "Testing/Scenarios/FixtureAttributes.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Bytes = std::vector<uint8_t>;

// Ties three places together: the descriptor loaded by EffectsWorld, the definition link below and
// the Fnv1a hash that the apply action and its packet carry. They have to use the same string for
// the buff to be found.
constexpr const char* kEmpower = "Effects_Empower";
// The game's health, primary attack (the bearer's might the armour scales
// with) and armour.
constexpr uint32_t kHealth = Kiv::Solvane::kAttributeHealth;
constexpr uint32_t kMight = Kiv::Solvane::kAttributeAttackPrimary;
constexpr uint32_t kArmor = Kiv::Solvane::kAttributeArmorAdditive;
constexpr uint32_t kMesh = 0x0bad5eed;
constexpr const char* kParameter = "Glow";

// The message handler and event callbacks have no trace parameter, so they reach it through this
// pointer. Both entry points set it before building a world and clear it after the world is gone;
// the callbacks return quietly while it is null.
ScenarioTrace* gpTrace = nullptr;

// Stands in for the level's presentation: traces the shader messages.
class CShaderProbe : public Component {
public:
    static uint32_t sTypeIndex;
};
// Stays at kNoTypeIndex until registerEffectsComponents has run, so registration has to come
// before EffectsWorld creates the probe on its level.
uint32_t CShaderProbe::sTypeIndex = kNoTypeIndex;

// Serves both shader messages. The arguments arrive untyped, so the va_arg reads below must follow
// the sender's order and types exactly; a wrong type or an extra read is undefined behaviour.
void onShaderMessage(Component*, uint32_t hash, ...)
{
    if (!gpTrace)
        return;
    va_list arguments;
    va_start(arguments, hash);
    // Mesh and parameter lead in both forms, so they are read before the hash decides what
    // follows.
    const uint32_t mesh = va_arg(arguments, uint32_t);
    const int32_t parameter = va_arg(arguments, int32_t);
    if (hash == kMsgSetLevelMeshShaderValues) {
        const uint32_t count = va_arg(arguments, uint32_t);
        // The values come as a pointer and are printed as raw unsigned words, so a float appears
        // as its bits: 1.0 (0x3f800000) is traced as 1065353216.
        const uint32_t* values = va_arg(arguments, const uint32_t*);
        std::string list;
        for (uint32_t i = 0; i < count; ++i)
            list += " " + std::to_string(values[i]);
        gpTrace->line("  level MsgSetLevelMeshShaderValues mesh %08x parameter %08x count %u:%s", mesh,
                      uint32_t(parameter), count, list.c_str());
    } else {
        // Reached for any hash other than the values form. That is enough because the handler is
        // registered for just two messages.
        const uint32_t index = va_arg(arguments, uint32_t);
        gpTrace->line("  level MsgSetLevelMeshShaderIndex mesh %08x parameter %08x index %u", mesh,
                      uint32_t(parameter), index);
    }
    va_end(arguments);
}

void registerEffectsComponents(ComponentRegistry& registry)
{
    registerScenarioProbe(registry);
    registerComponentClass<CShaderProbe>(registry, "CShaderProbe", 4);
    registry.addMessageHandler(kMsgSetLevelMeshShaderValues, &onShaderMessage);
    registry.addMessageHandler(kMsgSetLevelMeshShaderIndex, &onShaderMessage);
}

// Its address is the subscriber key and its value is unused. The same address goes to subscribe
// and unsubscribeAll, which lets one call drop both event callbacks.
int gSubscriber = 0;

void onFlyout(void*, CActor* actor, int32_t kind, int32_t value)
{
    if (gpTrace)
        gpTrace->line("  gameEvent_onShowFlyoutText %s kind %d value %d", gpTrace->nameOf(actor).c_str(), kind,
                      value);
}

void onResponse(void*, const char* text, uint32_t context, double arg0, double arg1)
{
    if (gpTrace)
        gpTrace->line("  gameEvent_onPlaySoundResponse \"%s\" context %08x args %g %g", text, context, arg0, arg1);
}

// The knight's buff: a lasting modifier of its armor by its might and the
// stacks (renewed when the stacks change), a scale of 2 while it lasts and
// a loss of 5 health when it ends.
void buildEmpower(CBuff* buff)
{
    // The three operations are appended before any is filled in, so if one comes back null the
    // function leaves without having attached a block to the others.
    BuffScript* modifier = buff->appendOperation();
    BuffScript* scale = buff->appendOperation();
    BuffScript* resource = buff->appendOperation();
    if (!modifier || !scale || !resource)
        return;
    modifier->addTrigger(WhileActiveTrigger());
    // Without this second trigger the armour bonus would stay at its three-stack amount after the
    // stacks drop to 1.
    modifier->addTrigger(StacksTrigger());
    ModifyAttributeParams modify;
    modify.mTargets = kTargetsOwner;
    modify.mMode = ModifyAttributeParams::kModeSlot;
    modify.mAttributeIndex = kArmor;
    modify.mScalingAttributeIndex = kMight;
    // The amount is value times might times stacks: 2.0 * 1.5 * 3 = 9 armour when applied, and 2.0
    // * 1.5 * 1 = 3 once a single stack is left.
    modify.mValue = makeFloatValue(2.0f);
    modify.mScaleSource = kScaleByBearer;
    modify.mbMultiplyByStacks = 1;
    BuildingBlockList blocks;
    blocks.append(makeBuffBlock<BB_ModifyAttribute, ModifyAttributeParams>(&modify));
    // The same list is filled again for the next two operations, so this code counts on the move
    // leaving it empty; a leftover block would end up in the following operation too.
    modifier->addBlocks(std::move(blocks));

    scale->addTrigger(WhileActiveTrigger());
    ScaleParams twice;
    twice.mScale = 2.0f;
    blocks.append(makeBuffBlock<BB_ScaleActor, ScaleParams>(&twice));
    scale->addBlocks(std::move(blocks));

    resource->addTrigger(WhileActiveTrigger());
    BuffModifyResourceParams loss;
    loss.mTargets = kTargetsOwner;
    loss.mAttributeIndex = kHealth;
    loss.mAmount = makeFloatValue(-5.0f);
    // The trigger covers the whole active time, and the phase moves the change to its end: health
    // stays at 100 while the buff lasts and falls to 95 when it is cancelled.
    loss.mPhase = BuffModifyResourceParams::kPhaseEnd;
    blocks.append(makeBuffBlock<BB_ModifyResource, BuffModifyResourceParams>(&loss));
    resource->addBlocks(std::move(blocks));
}

BuffDefinitionLink gEmpower(kEmpower, &buildEmpower);

// An expected packet, written field by field at the layout's offsets.
class Layout {
public:
    // The packet id takes the first two bytes and the rest starts as zero. Bytes that no later
    // call writes are therefore expected to be zero, and the comparison checks them as well.
    Layout(uint16_t id, size_t size) : mBytes(size, 0) { put(0, id, 2); }
    // Writes the low width bytes of the value, least significant first: uint32_t(-2) with width 4
    // becomes fe ff ff ff. The caller keeps offset plus width within the packet size and width at
    // 8 or less.
    Layout& put(size_t offset, uint64_t value, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            mBytes[offset + i] = uint8_t(value >> (8 * i));
        return *this;
    }
    // Copies the bit pattern instead of converting the number, so the comparison is exact: 1.5f is
    // 0x3fc00000 and is stored as 00 00 c0 3f.
    Layout& f32(size_t offset, float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return put(offset, bits, 4);
    }
    // The terminator isn't copied; the zero fill from the constructor provides it, along with the
    // padding up to the next field.
    Layout& text(size_t offset, const char* text)
    {
        std::memcpy(mBytes.data() + offset, text, std::strlen(text));
        return *this;
    }
    const Bytes& bytes() const { return mBytes; }

private:
    Bytes mBytes;
};

// Byte 12 is left at zero between the attribute index and the amount. The header fills bytes 17 to
// 24, which completes the 25 bytes.
Layout modifyAttribute(uint64_t actor, uint8_t operation, uint8_t index, float amount, uint64_t header)
{
    return Layout(13, 25).put(2, actor, 8).put(10, operation, 1).put(11, index, 1).f32(13, amount).put(17, header, 8);
}

// The packets one connection received since the last check, traced with
// their bytes and compared in order with the expected ones.
class PacketCheck {
public:
    // Keeps references, so the trace and the connection must outlive the check.
    PacketCheck(ScenarioTrace& trace, const RecordingConnection& connection, const char* name)
        : mTrace(trace), mConnection(connection), mpName(name)
    {
    }
    void expect(const std::vector<Layout>& expected)
    {
        const auto packets = mConnection.packets();
        if (packets.size() == mSeen)
            mTrace.line("  %s: nothing", mpName);
        for (size_t i = mSeen; i < packets.size(); ++i) {
            const size_t index = i - mSeen;
            // The bounds test comes first, so a packet beyond the expected list is reported as
            // differing and never indexes past its end.
            const bool same = index < expected.size() && packets[i].bytes == expected[index].bytes();
            mTrace.line("  %s got %s: %s %s", mpName, packets[i].name.c_str(), Kiv::Testing::hexPacked(packets[i].bytes).c_str(),
                        same ? "(matches)" : "(DIFFERS)");
        }
        // The loop visits received packets only, so a packet that never arrived shows up through
        // this count alone.
        if (packets.size() - mSeen != expected.size())
            mTrace.line("  %s: %zu packets, %zu expected", mpName, packets.size() - mSeen, expected.size());
        // Moves past everything received, matching or not, so a surplus or missing packet in one
        // step doesn't shift the comparisons of the next.
        mSeen = packets.size();
    }

private:
    ScenarioTrace& mTrace;
    const RecordingConnection& mConnection;
    const char* mpName;
    size_t mSeen = 0;
};

// The world both processes build: the same actors and level in the same
// order (so the same world ids), their attributes and the buff.
struct EffectsWorld {
    explicit EffectsWorld(ScenarioTrace& trace)
        : scene({{"Knight", 0.5f, {}, {}, ""}, {"Imp", 0.25f, {}, {}, ""}}, Kiv::Testing::SceneRole{&registerEffectsComponents}),
          described(scene.loaded() && loadBuffDescriptors({{kEmpower, 0, 5, false, false, false}}))
    {
        // Paired with clearBuffDefinitions in the destructor, so the definitions last as long as
        // this world and the next one starts afresh.
        foldBuffDefinitions();
        knight = scene.spawnStandard("Knight", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        imp = scene.spawnStandard("Imp", {3.0f, 0.0f, 4.0f}, {-1.0f, 0.0f, 0.0f});
        level = static_cast<CLevel*>(spawnComponent(CLevel::sTypeIndex, nullptr));
        if (level)
            createComponent(level, CShaderProbe::sTypeIndex);
        // Health 100, might 1.5 and armour 10.
        for (CActor* actor : {knight, imp})
            giveAttributes(actor, {{kHealth, 100.0f}, {kMight, 1.5f}, {kArmor, 10.0f}});
        if (knight)
            knight->setScale(1.5f);
        trace.setName(knight, "knight");
        trace.setName(imp, "imp");
    }
    ~EffectsWorld() { clearBuffDefinitions(); }
    // The destructor clears global definitions, so a copy going away would pull them from under
    // the remaining world.
    EffectsWorld(const EffectsWorld&) = delete;
    EffectsWorld& operator=(const EffectsWorld&) = delete;

    bool ready(ScenarioTrace& trace) const
    {
        // Has to pass before values() is called, which uses the knight and its attribute set
        // without checking them.
        if (!described || !knight || !imp || !level || !findChild<CAttributeSet>(knight)) {
            trace.line("world not loaded");
            return false;
        }
        return true;
    }

    void values(ScenarioTrace& trace) const
    {
        const CAttributeSet* attributes = findChild<CAttributeSet>(knight);
        const CBuffSet* buffs = findChild<CBuffSet>(knight);
        trace.line("  knight: armor %g, health %g, scale %g, buffs %u", attributes->getValue(kArmor),
                   attributes->getValue(kHealth), knight->mScale, buffs ? buffs->getCount() : 0u);
    }

    // Members are initialised in declaration order, and the initialiser of described calls
    // scene.loaded(), so scene has to stay above it.
    ActorScene scene;
    bool described;
    CActor* knight = nullptr;
    CActor* imp = nullptr;
    CLevel* level = nullptr;
};

// Runs the shader block once in a fresh level-logic run.
void runShaderBlock(ScenarioTrace& trace, uint32_t index)
{
    ShaderParamParams record;
    record.mpName = kParameter;
    record.mValueCount = 2;
    record.mValues[0] = 0x3f800000; // 1.0
    record.mValues[1] = 42;
    // The index selects the form: 255 sends the two values with their count, while 0 sends an
    // indexed message without them.
    record.mElementIndex = makeIntValue(int32_t(index));
    record.mMeshId = makeIntValue(int32_t(kMesh));
    LB_SetLevelMeshShaderParam block;
    block.mParams = std::move(record);
    BuildingBlockList list;
    list.append(&block);
    LevelLogicRunContext run;
    run.prepareFresh();
    trace.line("  run result %u", BlockList::run(list, run));
    // Pointers and count are reset together, so the list is consistently empty when its destructor
    // runs and has no stack block to release.
    list.mpFirst = list.mpLast = nullptr; // the block is on the stack
    list.mCount = 0;
}

void addPeer(int32_t id, const char* uuid, uint64_t actor)
{
    PeerInfo peer;
    peer.mUuid = uuid;
    peer.mActor = actor;
    PeerInfoManager::addPeer(id, peer);
}

} // namespace

void runEffects(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    setServer(true);
    setClient(true);
    {
        // The inner block destroys the world and both links while gpTrace is still set, so a
        // handler that fires during teardown can still trace.
        EffectsWorld world(trace);
        RecordingConnection impLink;
        RecordingConnection otherLink;
        // Only this link is recorded, so the replay sees what the imp's player received, including
        // the owner-only flyout that the other player doesn't get.
        impLink.recordFramesOf(trace, "effects");
        Kiv::Base::gGameEventBus.subscribe(&gSubscriber, kEventOnShowFlyoutText, &onFlyout);
        Kiv::Base::gGameEventBus.subscribe(&gSubscriber, kEventOnPlaySoundResponse, &onResponse);
        trace.line("setup");
        if (world.ready(trace)) {
            const uint64_t knightId = getWorldId(world.knight);
            const uint64_t impId = getWorldId(world.imp);
            addPeer(impLink.id(), "imp-player", impId);
            // Actor 0 leaves this player without an actor, which makes it the control case for the
            // owner-only flyout.
            addPeer(otherLink.id(), "other-player", 0);
            PacketCheck imp(trace, impLink, "imp's player");
            PacketCheck other(trace, otherLink, "other player");
            world.values(trace);

            trace.line("the imp puts Empower on the knight with 3 stacks");
            const uint32_t empower = Kiv::Base::hashFnv1a(kEmpower);
            ActionApplyBuff apply(world.imp, world.knight, empower, 0, 0, 0, 0, -1.0f, 3, 0.0f, 0.0f, 0.0f, 0, 0);
            // The source id is set separately from the actors given to the constructor. It appears
            // twice in the apply packet and again as the header of the attribute packets that
            // follow.
            apply.mSourceActorGuid = impId;
            apply.execute(false);
            // Read after execute and reused below, as the stack change and the cancel address the
            // buff by this id.
            const uint64_t buffId = apply.mBuffGuid;
            // The buff's blocks act on its behalf.
            const std::vector<Layout> applied = {
                Layout(46, 46).put(2, buffId, 8).put(10, impId, 8).put(18, knightId, 8).put(26, empower, 4)
                    .put(34, 0xbc00, 2).put(36, 3, 2).put(38, impId, 8),
                modifyAttribute(knightId, 1, kArmor, 9.0f, impId),
            };
            imp.expect(applied);
            other.expect(applied);
            world.values(trace);

            trace.line("two stacks go: the modifier is renewed");
            ActionModifyBuffStacks(world.knight, buffId, -2).execute(false);
            // The old amount is taken back before the new one is added, so armour goes 19, 10, 13.
            // The step back is the 9 given earlier, not the 3 that one stack would yield.
            const std::vector<Layout> dropped = {
                Layout(51, 30).put(2, buffId, 8).put(10, knightId, 8).put(18, uint32_t(-2), 4),
                modifyAttribute(knightId, 1, kArmor, -9.0f, impId),
                modifyAttribute(knightId, 1, kArmor, 3.0f, impId),
            };
            imp.expect(dropped);
            other.expect(dropped);
            world.values(trace);

            trace.line("the buff is cancelled: what it gave is taken back, the end costs 5 health");
            ActionCancelBuff(world.knight, buffId).execute(false);
            // Armour returns from 13 to its starting 10 before the end cost is charged. The health
            // change carries operation 3 where the armour changes carry 1.
            const std::vector<Layout> ended = {
                Layout(48, 26).put(2, buffId, 8).put(10, knightId, 8),
                modifyAttribute(knightId, 1, kArmor, -3.0f, impId),
                modifyAttribute(knightId, 3, kHealth, -5.0f, impId),
            };
            imp.expect(ended);
            other.expect(ended);
            // Comes after the checks, so a packet sent by the flush would count towards the next
            // expect call.
            ActionQueue::flush();
            world.values(trace);

            // The parameter name is hashed with Lookup2 and a type seed, unlike the buff and
            // context names, which use Fnv1a.
            const uint32_t parameter = Kiv::Base::hashLookup2(kParameter, uint32_t(std::strlen(kParameter)),
                                                              Kiv::Base::kLookup2TypeSeed);
            trace.line("the level's glow: index 255, two values");
            runShaderBlock(trace, 255);
            // The values start at byte 10, four bytes apiece. Two are set, so bytes 18 to 25 stay
            // zero ahead of the count at 26 and the index at 27.
            const Layout values =
                Layout(28, 28).put(2, kMesh, 4).put(6, parameter, 4).put(10, 0x3f800000, 4).put(14, 42, 4)
                    .put(26, 2, 1).put(27, 255, 1);
            imp.expect({values});
            other.expect({values});
            trace.line("the level's glow: index 0");
            runShaderBlock(trace, 0);
            // Everything after the parameter is zero here: no values, no count, and an index that
            // is itself 0.
            const Layout indexed = Layout(28, 28).put(2, kMesh, 4).put(6, parameter, 4);
            imp.expect({indexed});
            other.expect({indexed});

            trace.line("an owner-only flyout over the imp, a remote player's actor");
            ActionShowFlyoutText(world.imp, 25, 2, true).execute(false);
            imp.expect({Layout(105, 23).put(2, impId, 8).put(18, 25, 4).put(22, 2, 1)});
            // An empty list asserts silence: the trace then reads "nothing", with no count line.
            other.expect({});

            trace.line("a sound response");
            ActionPlaySoundResponse("Hold the line!", "Victory", 1.5f, -2.0f).execute(false);
            // The text field runs from byte 2 to 129; its 14 characters end at byte 15 and the
            // remainder must be zero.
            const Layout sound = Layout(37, 142).text(2, "Hold the line!").put(130, Kiv::Base::hashFnv1a("Victory"), 4)
                                     .f32(134, 1.5f).f32(138, -2.0f);
            imp.expect({sound});
            other.expect({sound});
            PeerInfoManager::removePeer(otherLink.id());
            PeerInfoManager::removePeer(impLink.id());
        }
        // Stands outside the ready branch because the subscriptions were made before it, so they
        // are dropped even when the world failed to load.
        Kiv::Base::gGameEventBus.unsubscribeAll(&gSubscriber);
    }
    trace.line("end");
    gpTrace = nullptr;
}

void replayEffects(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    // The host run holds both roles; here the process is a client alone, so the attribute changes
    // have to come from the recorded packets.
    setServer(false);
    setClient(true);
    {
        EffectsWorld world(trace);
        // A client of a networked session: the buff's blocks leave the
        // changes to the host (the world's start set its own options).
        setNetworkedSession(true);
        becomeReplayClient();
        RecordingConnection own;
        Kiv::Base::gGameEventBus.subscribe(&gSubscriber, kEventOnShowFlyoutText, &onFlyout);
        Kiv::Base::gGameEventBus.subscribe(&gSubscriber, kEventOnPlaySoundResponse, &onResponse);
        trace.line("client world");
        if (world.ready(trace)) {
            world.values(trace);
            own.feed(trace, frames, [&] {
                // Pending actions are run before the values are read, so the line shows the state
                // after the frame has taken effect.
                ActionQueue::flush();
                world.values(trace);
            });
            // The replay expects 0 here, since a client that answered the host's packets would
            // leave its own in this connection.
            trace.line("own connection received %zu packets", own.count());
        }
        Kiv::Base::gGameEventBus.unsubscribeAll(&gSubscriber);
        // Clears the router's registrations, which belong to a global instance and would otherwise
        // carry over into whatever runs next in the process.
        PacketRouter::instance().unregisterAll();
    }
    setNetworkedSession(false);
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
