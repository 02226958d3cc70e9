// Content built from behaviour blocks, on a host, frame by frame on the fake
// clock. The caster's ability Surge has the timeline: apply the buff Focus to
// the owner (tracked), wait 0.5 s, take one charge of Lance. Focus, built
// through the buff table, holds one lasting script: apply the buff Spark to
// the bearer, add 2 to Lance's range, swap the keys Primary and Secondary.
// Casting Surge through the play-ability action shows every block call,
// every applied action and every packet (the first of each kind checked
// against its layout byte by byte). When Surge stops, the tracked Focus loses
// its stack; Focus ends and its script undoes the range and swaps the keys
// back. The replay feeds the recorded frames into a client world, which does
// not simulate the caster: its gated blocks stand aside, the server's
// packets bring the same buffs, charges and range, and nothing is sent back.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityRange.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffStacks.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSwapAbilityAlias.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/ValueSource.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cinttypes>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;

// Two steps of 0.25 s make up Surge's 0.5 s wait, and both values are exact in binary, so the
// countdown leaves no rounding rest.
constexpr float kDelta = 0.25f;
constexpr const char* kFocus = "Content_Focus"; // mode 0, removed at zero
constexpr const char* kSpark = "Content_Spark"; // mode 0, removed at zero

uint32_t hashOf(const char* name) { return Kiv::Base::hashFnv1a(name); }

// Set for the length of runContent or replayContent and null otherwise. note and TracedWait test
// it, while checkpoint and AppliedActions dereference it directly, so those two may run only while
// it is set.
ScenarioTrace* gpTrace = nullptr;

void note(const char* block, const char* call)
{
    if (gpTrace)
        gpTrace->line("  %s block %s %s", ScenarioWatch::phase(), block, call);
}

// The blocks of the content, each announcing its calls before it acts.
class TracedApplyBuff : public AB_ApplyBuff {
public:
    // Traced as "reset", while the method named reset is traced as "stop"; a word in the trace is
    // therefore not always the name of the method behind it.
    void restart(TimelineContext& context) override
    {
        note("AB_ApplyBuff", "reset");
        AB_ApplyBuff::restart(context);
    }
    void update(TimelineContext& context) override
    {
        note("AB_ApplyBuff", "update");
        AB_ApplyBuff::update(context);
    }
    void finish(TimelineContext& context) override
    {
        note("AB_ApplyBuff", "finish");
        AB_ApplyBuff::finish(context);
    }
    void reset(TimelineContext& context) override
    {
        note("AB_ApplyBuff", "stop");
        AB_ApplyBuff::reset(context);
    }
};

// Only update and reset are announced here, so a restart or finish of this block leaves no line in
// the trace.
class TracedModifyCharge : public AB_ModifyAbilityCharge {
public:
    void update(TimelineContext& context) override
    {
        note("AB_ModifyAbilityCharge", "update");
        AB_ModifyAbilityCharge::update(context);
    }
    void reset(TimelineContext& context) override
    {
        note("AB_ModifyAbilityCharge", "stop");
        AB_ModifyAbilityCharge::reset(context);
    }
};

// The engine's wait, seen from outside: announced around the real element.
class TracedWait : public AbilityBlock {
public:
    // The methods below use mpWait without a null test, so init has to produce an element before
    // any of them runs; only the destructor copes with null.
    void init(const void* record) override { mpWait = createTimeElement(record); }
    ~TracedWait() override
    {
        if (mpWait)
            mpWait->~TimelineElement();
    }
    void restart(TimelineContext& context) override
    {
        note("AB_Time", "reset");
        mpWait->restart(context);
    }
    // Steps the wait first and traces afterwards, unlike the other wrappers, so the printed figure
    // is what timeToConsume answers after the step.
    void update(TimelineContext& context) override
    {
        mpWait->update(context);
        if (gpTrace)
            gpTrace->line("  %s block AB_Time update: %g s left", ScenarioWatch::phase(),
                          double(mpWait->timeToConsume(context)));
    }
    // Both answers come from the wrapped element, because the wrapper keeps no time of its own.
    bool isFinished(TimelineContext& context) override { return mpWait->isFinished(context); }
    float timeToConsume(TimelineContext& context) override { return mpWait->timeToConsume(context); }

    ValueSource mParams;
    TimelineElement* mpWait = nullptr;
};

// Again the trace has its own words: start for apply, stop for remove, recalculate for update. The
// range and swap wrappers below announce only start and stop.
class TracedBuffApply : public BB_ApplyBuff {
public:
    int32_t execute(EvalContext& context) override
    {
        note("BB_ApplyBuff", "execute");
        return BB_ApplyBuff::execute(context);
    }
    void apply(EvalContext& context) override
    {
        note("BB_ApplyBuff", "start");
        BB_ApplyBuff::apply(context);
    }
    void remove(EvalContext& context) override
    {
        note("BB_ApplyBuff", "stop");
        BB_ApplyBuff::remove(context);
    }
    void update(EvalContext& context) override
    {
        note("BB_ApplyBuff", "recalculate");
        BB_ApplyBuff::update(context);
    }
};

class TracedRange : public BB_ModifyAbilityRange {
public:
    void apply(EvalContext& context) override
    {
        note("BB_ModifyAbilityRange", "start");
        BB_ModifyAbilityRange::apply(context);
    }
    void remove(EvalContext& context) override
    {
        note("BB_ModifyAbilityRange", "stop");
        BB_ModifyAbilityRange::remove(context);
    }
};

class TracedSwap : public BB_SwapAbilityAlias {
public:
    void apply(EvalContext& context) override
    {
        note("BB_SwapAbilityAlias", "start");
        BB_SwapAbilityAlias::apply(context);
    }
    void remove(EvalContext& context) override
    {
        note("BB_SwapAbilityAlias", "stop");
        BB_SwapAbilityAlias::remove(context);
    }
};

// Surge: apply Focus to the owner (tracked), wait, take a charge of Lance.
void buildSurge(CAbility* ability)
{
    ApplyBuffParams focus(kFocus);
    focus.mTarget = kTargetsOwner;
    // Tracking ties Focus to Surge: when the ability stops, the block takes the stack back, which
    // leads to the ModifyBuffStacks packet (51) that runContent looks for.
    focus.mbTrackApplied = 1;
    ability->mTimeline.append(createTimelineElement(AB_ApplyBuff::kHash, &focus));
    ValueSource wait;
    wait.setValue(makeFloatValue(0.5f));
    ability->mTimeline.append(createTimelineElement(hashOf("AB_Time"), &wait));
    ModifyAbilityChargeParams charge;
    charge.setAbility(hashOf("Lance"));
    // A negative add takes a charge; packet 41 is expected to carry this same -1 as its amount.
    charge.setAdd(-1.0f);
    ability->mTimeline.append(createTimelineElement(AB_ModifyAbilityCharge::kHash, &charge));
}

// Focus: one lasting script of three blocks.
void buildFocus(CBuff* buff)
{
    // Without a script Focus would still be a buff, but one with no effect on Spark, the range or
    // the keys.
    BuffScript* script = buff->appendOperation();
    if (!script)
        return;
    // This trigger makes the script last as long as Focus: its blocks start with the buff and stop
    // with it, and the stop is what undoes the range and the swap.
    script->addTrigger(WhileActiveTrigger{});
    ApplyBuffParams spark(kSpark);
    // For a buff the owner is its bearer, so Spark lands on the same actor as Focus.
    spark.mTarget = kTargetsOwner;
    script->addBlocks(createBuildingBlocks(BB_ApplyBuff::kHash, &spark));
    ModifyAbilityLimitParams range;
    range.setAbilityName("Lance");
    // Added to Lance's base range of 5, this reads as 7 in the state line while Focus lasts.
    range.setAdd(2.0f);
    script->addBlocks(createBuildingBlocks(BB_ModifyAbilityRange::kHash, &range));
    AbilityKeyPairParams keys("Primary", "Secondary");
    script->addBlocks(createBuildingBlocks(BB_SwapAbilityAlias::kHash, &keys));
}

// Spark needs no script: being on the bearer is all the scenario looks for.
void buildSpark(CBuff*) {}

BuffDefinitionLink gFocus(kFocus, &buildFocus);
BuffDefinitionLink gSpark(kSpark, &buildSpark);

void registerContent()
{
    static AbilityDefinitionRecord surge{"Surge", &buildSurge, nullptr};
    // The record is static and must be linked only once per process, however many scenes are
    // built. The folds and registrations below run for each scene, because ~ContentScene clears
    // them.
    static bool linked = false;
    if (!linked) {
        linkAbilityDefinition(&surge);
        linked = true;
    }
    foldAbilityDefinitions();
    foldBuffDefinitions();
    // The wrappers are registered under the hashes of the real kinds, so buildSurge asks for
    // AB_ApplyBuff and gets a TracedApplyBuff.
    registerTimelineElement(AB_ApplyBuff::kHash, &makeTimelineElement<TracedApplyBuff, ApplyBuffParams>);
    registerTimelineElement(hashOf("AB_Time"), &makeTimelineElement<TracedWait, ValueSource>);
    registerTimelineElement(AB_ModifyAbilityCharge::kHash,
                            &makeTimelineElement<TracedModifyCharge, ModifyAbilityChargeParams>);
    // The traced blocks stand in for the session's: a kind runs every
    // factory registered for it, so the session's go first.
    clearBuildingBlockFactories();
    // The second template argument names the parameter record that buildFocus fills for the kind,
    // so a change of type on one side needs the same change on the other.
    registerBuildingBlock(BB_ApplyBuff::kHash, &makeBuffBlock<TracedBuffApply, ApplyBuffParams>);
    registerBuildingBlock(BB_ModifyAbilityRange::kHash, &makeBuffBlock<TracedRange, ModifyAbilityLimitParams>);
    registerBuildingBlock(BB_SwapAbilityAlias::kHash, &makeBuffBlock<TracedSwap, AbilityKeyPairParams>);
}

// Lance and Guard sit on the two keys that Focus swaps, so Primary leads to Lance before and after
// Focus and to Guard during it. Surge is on Special, outside the swap.
TestActor casterDefinition()
{
    TestAbility surge("Surge", "Special");
    surge.maxCharges = 1.0f;
    TestAbility lance("Lance", "Primary");
    lance.maxCharges = 3.0f;
    lance.baseRange = 5.0f;
    TestAbility guard("Guard", "Secondary");
    TestActor actor;
    actor.name = "ContentCaster";
    actor.abilities = {surge, lance, guard};
    return actor;
}

// The half of a float as the wire makes it (normal values).
uint16_t halfOf(float value)
{
    // Copies the bits because a float cannot be shifted. Example: -1.0 is 0xBF800000, giving sign
    // 0x8000, exponent 127 - 127 + 15 = 15 and mantissa 0, together 0xBC00.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const uint32_t sign = (bits >> 16) & 0x8000u;
    // Moves the exponent from the float's bias of 127 to the half's bias of 15. The result has to
    // lie between 1 and 30, so zero, very small and very large values are outside what this
    // function accepts.
    const int32_t exponent = int32_t((bits >> 23) & 0xff) - 127 + 15;
    // Keeps the top 10 of the 23 mantissa bits and drops the rest without rounding; the amounts
    // used here, -1 and 2, lose nothing.
    return uint16_t(sign | (uint32_t(exponent) << 10) | ((bits >> 13) & 0x3ffu));
}

// An expected packet, written field by field at the layout's offsets.
class Layout {
public:
    // Bytes start at zero, so a field that is not put is expected to be zero in the packet. The id
    // takes the first two bytes.
    Layout(uint16_t id, size_t size) : mBytes(size, 0) { put(0, id, 2); }
    // Writes the low byte first: put(0, 40, 2) gives 28 00 in hex. Offset plus width must stay
    // within the size given to the constructor; in packet 40 the last field ends exactly there, at
    // 32 + 8 = 40.
    Layout& put(size_t offset, uint64_t value, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            mBytes[offset + i] = uint8_t(value >> (8 * i));
        return *this;
    }
    Layout& half(size_t offset, float value) { return put(offset, halfOf(value), 2); }
    const std::vector<uint8_t>& bytes() const { return mBytes; }

private:
    std::vector<uint8_t> mBytes;
};

// The world both processes build: the same caster, so the same world ids.
struct ContentScene {
    ActorScene scene{{casterDefinition()}, Kiv::Testing::SceneRole{&registerScenarioProbe}};
    // These pointers are borrowed from the scene and filled by build. state and expectedPacket use
    // them without a null test, so both need a build that returned true.
    CActor* caster = nullptr;
    CAbilitySet* set = nullptr;
    CAbility* surge = nullptr;
    CAbility* lance = nullptr;
    bool described = false;

    bool build(ScenarioTrace& trace)
    {
        if (!scene.loaded()) {
            trace.line("world not loaded");
            return false;
        }
        // Definitions, factories and descriptors have to be in place before the spawn, since the
        // caster's Surge is made from them.
        registerContent();
        described = loadBuffDescriptors({{kFocus, 0, 5, true, false, false}, {kSpark, 0, 5, true, false, false}});
        caster = scene.spawnStandard("ContentCaster");
        set = caster ? findChild<CAbilitySet>(caster) : nullptr;
        surge = set ? set->findChildAbility(hashOf("Surge")) : nullptr;
        lance = set ? set->findChildAbility(hashOf("Lance")) : nullptr;
        // The order of the tests matters: a missing caster leaves surge null, so findChild is
        // reached only with an actor to search.
        if (!described || !surge || !lance || !findChild<CBuffSet>(caster)) {
            trace.line("setup failed");
            return false;
        }
        trace.setName(caster, "caster");
        trace.line("caster %012llx, Surge timeline of %u blocks", static_cast<unsigned long long>(getWorldId(caster)),
                   surge->mTimeline.count());
        return true;
    }

    // The body runs before the members are destroyed, so the checkpoint is taken away while the
    // scene and its actors still exist.
    ~ContentScene()
    {
        ScenarioWatch::setCheckpoint(nullptr);
        clearAbilityDefinitions();
        clearBuffDefinitions();
        clearTimelineElementFactories();
        clearBuildingBlockFactories();
    }

    // The state the content changes, one line.
    std::string state() const
    {
        std::string buffs;
        if (CBuffSet* buffSet = findChild<CBuffSet>(caster)) {
            for (CBuff* buff : buffSet->listBuffs()) {
                // A buff can be listed without being active; skipping it lets an ended Focus
                // vanish from the line even while its component remains.
                if (!buff->isActive())
                    continue;
                // The content applies just these two buffs, so whatever is not Focus is called
                // Spark. A third buff would need its own name here.
                const bool focus = getSlotTag(buff) == hashOf(kFocus);
                char entry[64];
                // Each entry brings its own leading space, which is why the format below has none
                // after "buffs:". One stack of Focus gives "buffs: Focus x1;".
                std::snprintf(entry, sizeof entry, " %s x%u", focus ? "Focus" : "Spark", buff->getStackCount());
                buffs += entry;
            }
        }
        char line[256];
        // Guard is printed whenever Primary does not lead to Lance, even if the lookup finds
        // nothing.
        std::snprintf(line, sizeof line, "buffs:%s; Lance range %g charges %g; Surge charges %g; Primary is %s",
                      buffs.empty() ? " none" : buffs.c_str(), double(lance->getRange()), double(lance->getCharges()),
                      double(surge->getCharges()), set->findOwnAbility(hashOf("Primary")) == lance ? "Lance" : "Guard");
        return line;
    }
};

// What the checkpoints compare with.
struct Watched {
    // checkpoint dereferences the scene without a test, so it must be set before the first
    // checkpoint; the connection may be null, and then packets are skipped.
    ContentScene* mpScene = nullptr;
    RecordingConnection* mpConnection = nullptr;
    // The last state traced. It starts empty and a real state line never is, so the first
    // checkpoint always prints one.
    std::string mState;
    // How many of the connection's packets are already traced, and so the index of the next new
    // one.
    size_t mPackets = 0;
    // The ids whose layout has been compared; runContent reads it at the end to name the packets
    // that never came.
    std::set<uint16_t> mChecked;
    bool mbCheckLayouts = false;
    uint64_t mFocusId = 0; // the world id of the first Focus applied
};
// Global because setCheckpoint is given a plain function that receives no context. It only borrows
// the scene and connection, so both runs reset it while those still exist.
Watched gWatched;

std::vector<uint8_t> expectedPacket(uint16_t id);

// Traces new packets (the first of each id with an expected layout is
// compared) and a changed state.
void checkpoint()
{
    ScenarioTrace& trace = *gpTrace;
    if (gWatched.mpConnection) {
        // The connection hands out its whole record each time. With 2 packets traced and 5
        // recorded, the loop covers indexes 2, 3 and 4.
        const std::vector<SentPacket> packets = gWatched.mpConnection->packets();
        for (size_t i = gWatched.mPackets; i < packets.size(); ++i) {
            const std::vector<uint8_t>& bytes = packets[i].bytes;
            trace.line("  %s packet %s: %s", ScenarioWatch::phase(), packets[i].name.c_str(), Kiv::Testing::hexPacked(bytes).c_str());
            // The id is stored low byte first, so 2e 00 is 46. A packet too short to hold one
            // counts as id 0, which has no expected layout.
            const uint16_t id = bytes.size() >= 2 ? uint16_t(bytes[0] | bytes[1] << 8) : 0;
            const std::vector<uint8_t> expected = gWatched.mbCheckLayouts ? expectedPacket(id) : std::vector<uint8_t>{};
            // The emptiness test comes first so that ids without a layout stay out of mChecked.
            // Only the first packet of an id is compared, because the layouts describe one
            // particular event: 46 is written for Focus, and a packet for Spark would differ from
            // it.
            if (!expected.empty() && gWatched.mChecked.insert(id).second)
                trace.line("  %s   %s its layout", ScenarioWatch::phase(), bytes == expected ? "matches" : "DIFFERS FROM");
        }
        gWatched.mPackets = packets.size();
    }
    const std::string state = gWatched.mpScene->state();
    if (state != gWatched.mState) {
        trace.line("  %s %s", ScenarioWatch::phase(), state.c_str());
        gWatched.mState = state;
    }
}

// Prints every applied action.
class AppliedActions : public ActionDispatchObserver {
public:
    // The destructor sets the observer to null and does not restore an earlier one, so two of
    // these must not overlap.
    AppliedActions() { ActionQueue::setDispatchObserver(this); }
    ~AppliedActions() override { ActionQueue::setDispatchObserver(nullptr); }
    // A copy would switch the observer off at its own end while the original should still be
    // listening.
    AppliedActions(const AppliedActions&) = delete;
    AppliedActions& operator=(const AppliedActions&) = delete;

    void onApplied(const GameplayAction& action) override
    {
        ScenarioTrace& trace = *gpTrace;
        const char* phase = ScenarioWatch::phase();
        const unsigned replicate = action.mbReplicate;
        const auto source = static_cast<unsigned long long>(action.mSourceActorGuid);
        // Tries the known kinds one after another; the last branch still prints a line, so no
        // applied action goes unseen.
        if (const auto* play = dynamic_cast<const ActionPlayAbility*>(&action)) {
            trace.line("  %s action PlayAbility ability %08x played %u replicate %u", phase,
                       unsigned(play->mAbilityId), unsigned(play->mbPlayed), replicate);
        } else if (const auto* apply = dynamic_cast<const ActionApplyBuff*>(&action)) {
            // expectedPacket fills packets 46 and 51 from this id, so the action has to be seen
            // before the checkpoint that compares them. The zero test keeps the first id if Focus
            // is applied again.
            if (apply->mBuffHash == hashOf(kFocus) && !gWatched.mFocusId)
                gWatched.mFocusId = apply->mBuffGuid;
            trace.line("  %s action ApplyBuff %s stacks %d duration %g buff %" PRIu64 " source %llx replicate %u",
                       phase, apply->mBuffHash == hashOf(kFocus) ? "Focus" : "Spark", apply->mStacks,
                       double(apply->mDuration), apply->mBuffGuid, source, replicate);
        } else if (const auto* stacks = dynamic_cast<const ActionModifyBuffStacks*>(&action)) {
            trace.line("  %s action ModifyBuffStacks buff %" PRIu64 " change %d source %llx replicate %u", phase,
                       stacks->mBuffGuid, stacks->mStackDelta, source, replicate);
        } else if (const auto* charge = dynamic_cast<const ActionModifyAbilityCharge*>(&action)) {
            trace.line("  %s action ModifyAbilityCharge mode %u charge %08x amount %g source %llx replicate %u", phase,
                       unsigned(charge->mMode), charge->mChargeId, double(charge->mAmount), source, replicate);
        } else if (const auto* range = dynamic_cast<const ActionModifyAbilityRange*>(&action)) {
            trace.line("  %s action ModifyAbilityRange kind %u ability %08x amount %g source %llx replicate %u", phase,
                       unsigned(range->mKind), range->mAbilityId, double(range->mAmount), source, replicate);
        } else if (const auto* swap = dynamic_cast<const ActionSwapAbilityAlias*>(&action)) {
            trace.line("  %s action SwapAbilityAlias %08x %08x source %llx replicate %u", phase,
                       unsigned(swap->mKeyA), unsigned(swap->mKeyB), source, replicate);
        } else {
            trace.line("  %s action of another kind, replicate %u", phase, replicate);
        }
    }
};

// The packet the layout describes for the id, filled from the world; an
// empty layout for ids the scenario does not check.
std::vector<uint8_t> expectedPacket(uint16_t id)
{
    // Ids are read from the running world at the time of the comparison, so none has to be written
    // into the scenario as a constant.
    const ContentScene& world = *gWatched.mpScene;
    const uint64_t caster = getWorldId(world.caster);
    const uint64_t source = world.surge->getSourceActorGuid();
    switch (id) {
    case 40: // PktPlayAbility: caster, no target, ability, type 3, source
        // Bytes 10 to 23 stay zero for the absent target, and so do bytes 29 to 31.
        return Layout(40, 40).put(2, caster, 8).put(24, world.surge->getId(), 4).put(28, 3, 1).put(32, source, 8).bytes();
    case 46: // PktApplyBuffBasic: buff, instigator, target, hash, key, duration, stacks, source
        // Bytes 30 to 33, the key, stay zero. The duration of -1 is the half 0xBC00, so bytes 34
        // and 35 are 00 bc.
        return Layout(46, 46)
            .put(2, gWatched.mFocusId, 8)
            .put(10, caster, 8)
            .put(18, caster, 8)
            .put(26, hashOf(kFocus), 4)
            .half(34, -1.0f)
            .put(36, 1, 2)
            .put(38, source, 8)
            .bytes();
    case 45: // PktModifyAbilityRange: actor, kind, ability, amount, source
        // The amount 2.0 is the half 0x4000, so bytes 15 and 16 are 00 40.
        return Layout(45, 25).put(2, caster, 8).put(10, 1, 1).put(11, hashOf("Lance"), 4).half(15, 2.0f).put(17, source, 8).bytes();
    case 41: // PktModifyAbilityCharge: actor, mode, no slot, charge, amount, notify, source
        // The charge is named by Lance's charge id, not by the hash of its name. Byte 18, notify,
        // stays zero.
        return Layout(41, 27)
            .put(2, caster, 8)
            .put(10, 1, 1)
            .put(11, 0xff, 1)
            .put(12, world.lance->getChargeId(), 4)
            .half(16, -1.0f)
            .put(19, source, 8)
            .bytes();
    case 51: // PktModifyBuffStacks: buff, actor, change, source
        // The change of -1 goes out as 32 bits, four bytes of ff, and concerns the very buff that
        // packet 46 announced.
        return Layout(51, 30).put(2, gWatched.mFocusId, 8).put(10, caster, 8).put(18, uint32_t(-1), 4).put(22, source, 8).bytes();
    default:
        return {};
    }
}

} // namespace

void runContent(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    gWatched = Watched{};
    {
        // The inner block ends the world, the connection and the watch while gpTrace is still set,
        // so blocks called during the teardown can still trace.
        ContentScene world;
        // Both roles at once make this process the host, so it simulates the caster itself.
        setServer(true);
        setClient(true);
        setNetworkedSession(false);
        RecordingConnection connection;
        // The frames recorded here are the input that replayContent feeds to its client world.
        connection.recordFramesOf(trace, "content");
        ScenarioWatch watch(trace);
        trace.line("setup");
        if (world.build(trace)) {
            // Observing starts after the build, which keeps actions applied during the setup out
            // of the trace.
            AppliedActions actions;
            gWatched.mpScene = &world;
            gWatched.mpConnection = &connection;
            gWatched.mbCheckLayouts = true;
            // Called by hand before the callback is installed, to print the starting state; later
            // state lines then show only changes.
            checkpoint();
            ScenarioWatch::setCheckpoint(&checkpoint);

            trace.line("play Surge");
            ActionPlayAbility play(world.caster, static_cast<int32_t>(world.surge->getId()));
            play.mSourceActorGuid = getWorldId(world.caster); // the caster's own controller asks
            play.execute(false);
            // The action ran outside runFrame, so its packets and changes are collected here and
            // not mixed into frame 1.
            checkpoint();
            // Five frames of 0.25 s cover 1.25 s, more than the 0.5 s wait, which leaves frames
            // for taking the charge and stopping Surge.
            for (uint32_t frame = 1; frame <= 5; ++frame)
                watch.runFrame(world.scene, frame, kDelta);
            // checkpoint speaks only of packets that were sent, so a missing one has to be looked
            // for here. The list matches the cases of expectedPacket and must grow with them.
            for (uint16_t id : {40, 46, 45, 41, 51}) {
                if (!gWatched.mChecked.count(id))
                    trace.line("no packet %u was sent", unsigned(id));
            }
            trace.line("connection received %zu packets", connection.count());
        }
        gWatched = Watched{};
    }
    trace.line("end");
    gpTrace = nullptr;
}

void replayContent(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    gWatched = Watched{};
    {
        ContentScene world;
        becomeReplayClient();
        RecordingConnection own;
        ScenarioWatch watch(trace);
        trace.line("client world");
        if (world.build(trace)) {
            // A networked peer that does not simulate the caster.
            setNetworkedSession(true);
            AppliedActions actions;
            gWatched.mpScene = &world;
            // The client's own connection is watched for anything it sends. mbCheckLayouts stays
            // false, since the layouts describe the host's packets.
            gWatched.mpConnection = &own;
            checkpoint();
            // The queue is flushed before the look at the world, so that actions queued by the fed
            // packets are applied and show in the state.
            own.feed(trace, frames, [&] {
                ActionQueue::flush();
                checkpoint();
            });
            for (uint32_t frame = 1; frame <= 3; ++frame)
                watch.runFrame(world.scene, frame, kDelta);
            // The replay installs no checkpoint callback, so this one call collects whatever the
            // frames above changed.
            checkpoint();
            // A count of 0 shows that the client answered none of the server's packets.
            trace.line("own connection received %zu packets", own.count());
            setNetworkedSession(false);
        }
        gWatched = Watched{};
    }
    // The router is a single instance that outlives this function, so handlers left in it would
    // still be there for the next scenario.
    PacketRouter::instance().unregisterAll();
    trace.line("end");
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
