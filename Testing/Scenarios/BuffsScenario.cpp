// Buffs on a host, frame by frame on the fake clock: applies in the three
// stacking modes from two instigators, a decaying buff, a growing buff, a
// buff whose expiry the server decides, a buff that ends and leaves its
// set's list in the same frame, and the duration, stack and cancel actions.
// Every local event raised on a buff and every packet sent is traced, the
// packets with their bytes.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffDuration.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffStacks.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/BuffRecorder.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cinttypes>
#include <string>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;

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

void buildPlain(CBuff* buff) { BuffRecorder::attach(buff); }
void buildDecay(CBuff* buff)
{
    BuffRecorder::attach(buff);
    buff->setFlags(CBuff::kFlagDecay, true);
}
void buildGrow(CBuff* buff)
{
    BuffRecorder::attach(buff);
    buff->setFlags(CBuff::kFlagGrow, true);
}

BuffDefinitionLink gShield(kShield, &buildPlain);
BuffDefinitionLink gMark(kMark, &buildPlain);
BuffDefinitionLink gSpark(kSpark, &buildPlain);
BuffDefinitionLink gBleed(kBleed, &buildDecay);
BuffDefinitionLink gRage(kRage, &buildGrow);
BuffDefinitionLink gDoom(kDoom, &buildPlain);
BuffDefinitionLink gBlink(kBlink, &buildPlain);

std::vector<TestBuff> descriptors()
{
    return {
        {kShield, 0, 5, false, false, false}, {kMark, 1, 5, false, false, false},
        {kSpark, 2, 5, false, false, false},  {kBleed, 0, 3, true, false, false},
        {kRage, 0, 3, false, false, false},   {kDoom, 0, 1, false, false, true},
        {kBlink, 0, 1, false, false, false},
    };
}

std::string buffName(const CBuff* buff)
{
    const char* name = buff->getName();
    std::string text = name ? name : "?";
    const std::string prefix = "Scenario_";
    if (text.compare(0, prefix.size(), prefix) == 0)
        text.erase(0, prefix.size());
    return text + "#" + std::to_string(getWorldId(buff));
}

// Every packet, with its bytes, at the moment it is sent.
class TracingSink : public PacketSink {
public:
    explicit TracingSink(ScenarioTrace& trace) : mTrace(trace), mpPrevious(getPacketSink()) { setPacketSink(this); }
    ~TracingSink() override { setPacketSink(mpPrevious); }
    TracingSink(const TracingSink&) = delete;
    TracingSink& operator=(const TracingSink&) = delete;

    void send(int32_t peer, int32_t mode, const uint8_t* packet, uint32_t length, const char* name) override
    {
        std::string hex;
        char digits[3];
        for (uint32_t i = 0; i < length; ++i) {
            std::snprintf(digits, sizeof(digits), "%02x", packet[i]);
            hex += digits;
        }
        const std::string to = mode == kAllButPeer ? "all but " + std::to_string(peer)
                                                   : (peer < 0 ? std::string("all") : std::to_string(peer));
        mTrace.line("  %s send %s (%u bytes) to %s: %s", ScenarioWatch::phase(), name, length, to.c_str(),
                    hex.c_str());
    }

private:
    ScenarioTrace& mTrace;
    PacketSink* mpPrevious;
};

class BuffsRun {
public:
    explicit BuffsRun(ScenarioTrace& trace) : mTrace(trace) {}

    void traceEvent(CBuff* buff, uint32_t hash, uint64_t argument)
    {
        std::string detail;
        if (hash == BuffEvents::kOnStacksChanged) {
            detail = " change " + std::to_string(static_cast<int64_t>(argument));
        } else if (hash == BuffEvents::kOnReapply) {
            const auto* record = reinterpret_cast<const BuffReapplyRecord*>(static_cast<uintptr_t>(argument));
            detail = " change " + std::to_string(record->mStackChange);
        } else if (hash == BuffEvents::kOnReceiveBuff || hash == BuffEvents::kOnBuffAppliedByInstigator) {
            detail = " " + buffName(reinterpret_cast<const CBuff*>(static_cast<uintptr_t>(argument)));
        }
        mTrace.line("  %s %s on %s %s%s; stacks %u", ScenarioWatch::phase(), buffName(buff).c_str(),
                    mTrace.nameOf(buff->getBearer()).c_str(), buffEventName(hash).c_str(), detail.c_str(),
                    buff->getStackCount());
    }

    uint64_t apply(CActor* target, const char* buff, CActor* instigator, int32_t stacks, float duration,
                   float floatParam1 = 0.0f, int32_t intParam3 = 0)
    {
        mTrace.line("  -- apply %s to %s by %s, stacks %d, duration %g", buff, mTrace.nameOf(target).c_str(),
                    mTrace.nameOf(instigator).c_str(), stacks, duration);
        ActionApplyBuff action(instigator, target, Kiv::Base::hashFnv1a(buff), 0, intParam3, 0, 0, duration, stacks,
                               floatParam1, 0.0f, 0.0f, 0, 0);
        action.mSourceActorGuid = getWorldId(instigator);
        action.execute(false);
        mTrace.line("  -- applied: buff id %" PRIu64, action.mBuffGuid);
        return action.mBuffGuid;
    }

    void listBuffs(CActor* actor)
    {
        CBuffSet* set = findChild<CBuffSet>(actor);
        std::string names;
        for (CBuff* buff : set->listBuffs())
            names += " " + buffName(buff) + (!buff->isActive()                                        ? "(ended)"
                                              : (getWorldFlags(buff) & CBuff::kFlagInfinite) ? "(infinite)"
                                                                                             : "");
        mTrace.line("  -- %s lists %u:%s", mTrace.nameOf(actor).c_str(), set->getCount(), names.c_str());
    }

private:
    ScenarioTrace& mTrace;
};

} // namespace

void runBuffs(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    ActorScene scene({{"Knight", 0.5f, {}, {}, ""}, {"Imp", 0.25f, {}, {}, ""}}, &registerScenarioComponents);
    if (!scene.loaded() || !loadBuffDescriptors(descriptors())) {
        trace.line("world not loaded");
        return;
    }
    setServer(true);
    setClient(true);
    foldBuffDefinitions();
    ScenarioWatch watch(trace);
    TracingSink sink(trace);
    BuffsRun run(trace);
    BuffRecorder::reset();
    BuffRecorder::hook() = [&run](CBuff* buff, uint32_t hash, uint64_t argument) {
        run.traceEvent(buff, hash, argument);
    };

    trace.line("setup");
    CActor* knight = scene.spawnStandard("Knight", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    CActor* imp = scene.spawnStandard("Imp", {3.0f, 0.0f, 4.0f}, {-1.0f, 0.0f, 0.0f});
    if (!knight || !imp) {
        trace.line("spawn failed");
        return;
    }
    trace.setName(knight, "Knight");
    trace.setName(imp, "Imp");

    // One buff per name: the second apply reaches the first buff.
    const uint64_t shield = run.apply(knight, kShield, knight, 2, 4.0f);
    run.apply(knight, kShield, imp, 1, 4.0f);
    // One per name and instigator.
    const uint64_t mark = run.apply(knight, kMark, knight, 1, -1.0f);
    run.apply(knight, kMark, imp, 1, -1.0f);
    // Always a new one; the second carries parameters (the full packet).
    run.apply(imp, kSpark, knight, 1, -1.0f);
    run.apply(imp, kSpark, imp, 2, -1.0f, 1.5f, 7);
    // The time rules.
    run.apply(imp, kBleed, knight, 3, 2.0f);
    run.apply(imp, kRage, imp, 1, 1.0f);
    run.apply(knight, kDoom, imp, 1, 1.5f);
    run.apply(knight, kBlink, knight, 1, 1.0f);
    run.listBuffs(knight);
    run.listBuffs(imp);

    for (uint32_t frame = 1; frame <= kFrames; ++frame) {
        if (frame == 5) {
            trace.line("  -- shield to 6 s, two more sparks on the first, cancel the knight's mark by the imp");
            ActionModifyBuffDuration(knight, shield, 6.0f).execute(false);
            ActionModifyBuffStacks(imp, Kiv::Base::hashFnv1a(kSpark), 2).execute(false);
            ActionCancelBuff(knight, mark).execute(false);
        }
        if (frame == 9) {
            trace.line("  -- cancel every spark of the imp");
            ActionCancelBuff(imp, Kiv::Base::hashFnv1a(kSpark)).execute(false);
        }
        watch.runFrame(scene, frame, kDelta);
        run.listBuffs(knight);
        run.listBuffs(imp);
    }
    BuffRecorder::reset();
    clearBuffDefinitions();
    trace.line("end");
}

} // namespace Kiv::Testing
