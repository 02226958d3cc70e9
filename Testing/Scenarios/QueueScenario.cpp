// One host actor queues four ability requests in one frame, with delays
// 0.5 (First), 0.5 (Second), 0 (Now) and 0.2 (Slow, whose charge comes back
// only at 0.6 s), and a fifth that requires an ability the actor lacks. The
// trace shows Now firing inside queue, Slow holding back the two due
// requests until its charge is back, then First and Second in construction
// order, the missing one dropped when due, and each firing as the
// "PktPlayAbility" bytes a recording connection receives. A forced death
// then destroys two pending requests.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;

// Seconds per frame. The eight frames of the first stretch cover 0.8 s, past the longest delay of
// 0.5 and past the refill of Slow at 0.6.
constexpr float kDelta = 0.1f;

TestActor queuerDefinition()
{
    TestAbility slow("Slow");
    slow.maxCharges = 1.0f;
    slow.startsEmpty = true;
    slow.refillCooldown = 0.6f;
    TestActor actor;
    actor.name = "Queuer";
    actor.abilities = {TestAbility("First"), TestAbility("Second"), TestAbility("Now"), slow};
    return actor;
}

// What checkpoint carries from one call to the next. It sits in a global because the hook given to
// ScenarioWatch is a plain function without a context argument. The pointers borrow objects that
// runQueue is passed, holds or spawns; mPackets counts the packets already traced and mPending is
// the pending text of the last call.
struct QueueWatch {
    ScenarioTrace* mpTrace = nullptr;
    RecordingConnection* mpConnection = nullptr;
    CActor* mpActor = nullptr;
    size_t mPackets = 0;
    std::string mPending;
};
QueueWatch gQueue;

// The hash cannot be reversed, so the id is compared with the hash of each name used here. An
// ability added to the scenario must be added to this list too, or it is traced as "?".
std::string abilityName(uint32_t id)
{
    for (const char* name : {"First", "Second", "Now", "Slow", "Missing"}) {
        if (Kiv::Base::hashFnv1a(name) == id)
            return name;
    }
    return "?";
}

// The names of the actor's pending requests, front first.
std::string pendingNames()
{
    std::vector<CQueuedAbility*> pending;
    for (Component* child = gQueue.mpActor->firstChild(); child; child = child->nextSibling()) {
        // A destroyed request can still be linked among the children, so those marked for
        // destruction are left out.
        if (auto* request = componentAs<CQueuedAbility>(child); request && !child->isPendingDestroy())
            pending.push_back(request);
    }
    std::string names;
    // Takes out the smallest remaining delay each time and settles ties by the lower sequence
    // number. Delays 0.5 (First), 0.5 (Second) and 0.2 (Slow) give " Slow First Second". The
    // leading space of each name fits the "pending:%s" line.
    while (!pending.empty()) {
        size_t front = 0;
        for (size_t i = 1; i < pending.size(); ++i) {
            if (pending[i]->mDelay < pending[front]->mDelay ||
                (pending[i]->mDelay == pending[front]->mDelay && pending[i]->mSequence < pending[front]->mSequence))
                front = i;
        }
        names += " " + abilityName(uint32_t(pending[front]->mAbilityId));
        if (pending[front]->mDelay <= 0.0f)
            names += "(due)";
        pending.erase(pending.begin() + long(front));
    }
    return names.empty() ? " none" : names;
}

// Traces only what changed since the last call, so it can run any number of times in a frame
// without repeating lines. It needs mpTrace, mpConnection and mpActor set, as none is checked.
void checkpoint()
{
    ScenarioTrace& trace = *gQueue.mpTrace;
    const std::vector<SentPacket> packets = gQueue.mpConnection->packets();
    for (size_t i = gQueue.mPackets; i < packets.size(); ++i) {
        const std::vector<uint8_t>& bytes = packets[i].bytes;
        // The name is the packet number in decimal, as RecordingConnection::onFrame writes it. The
        // ability id lies little-endian in bytes 24 to 27, hence the minimum of 28: bytes 78 56 34
        // 12 give 0x12345678. The top byte is made unsigned before its shift, so that it cannot
        // run into the sign bit of an int.
        if (packets[i].name == "40" && bytes.size() >= 28) {
            const uint32_t id = uint32_t(bytes[24] | bytes[25] << 8 | bytes[26] << 16 | uint32_t(bytes[27]) << 24);
            trace.line("  %s fired %s: PktPlayAbility %s", ScenarioWatch::phase(), abilityName(id).c_str(),
                       Kiv::Testing::hexPacked(bytes).c_str());
        } else {
            trace.line("  %s sent packet %s: %s", ScenarioWatch::phase(), packets[i].name.c_str(),
                       Kiv::Testing::hexPacked(bytes).c_str());
        }
    }
    gQueue.mPackets = packets.size();
    const std::string pending = pendingNames();
    if (pending != gQueue.mPending) {
        trace.line("  %s pending:%s", ScenarioWatch::phase(), pending.c_str());
        gQueue.mPending = pending;
    }
}

void queue(ScenarioTrace& trace, const char* name, float delay, bool requireExisting)
{
    trace.line("queue %s delay %g%s", name, delay, requireExisting ? " requireExisting" : "");
    auto* request = static_cast<CQueuedAbility*>(createComponent(gQueue.mpActor, CQueuedAbility::sTypeIndex));
    if (!request) {
        trace.line("  no request");
        return;
    }
    request->queue(int32_t(Kiv::Base::hashFnv1a(name)), requireExisting, nullptr, 3, false, false, 0,
                   Kiv::Math::Vector3::kZero, delay);
    // Read before checkpoint moves mPackets on, so the difference is what was sent since the
    // previous checkpoint. With 0 before and one packet sent, mPackets becomes 1 and neither "--"
    // line appears.
    const size_t before = gQueue.mPackets;
    checkpoint();
    if (gQueue.mPackets == before)
        trace.line("  -- nothing fired inside queue");
    else if (gQueue.mpConnection->packets().size() != before + 1)
        trace.line("  -- MORE THAN ONE FIRING inside queue");
}

} // namespace

void runQueue(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    gQueue = QueueWatch{};
    gQueue.mpTrace = &trace;
    ActorScene scene{{queuerDefinition()}, Kiv::Testing::SceneRole{&registerScenarioProbe}};
    setServer(true);
    setClient(true);
    // Declared after the scene and therefore destroyed before it, so the router has dropped this
    // connection by the time the scene goes.
    RecordingConnection connection;
    gQueue.mpConnection = &connection;
    ScenarioWatch watch(trace);
    trace.line("setup");
    if (!scene.loaded()) {
        trace.line("world not loaded");
        return;
    }
    CActor* actor = scene.spawnStandard("Queuer");
    CAbilitySet* set = actor ? findChild<CAbilitySet>(actor) : nullptr;
    if (!set) {
        trace.line("spawn failed");
        return;
    }
    gQueue.mpActor = actor;
    trace.setName(actor, "queuer");
    trace.line("queuer %012llx, Slow may start: %d", static_cast<unsigned long long>(getWorldId(actor)),
               int(set->canActivate(Kiv::Base::hashFnv1a("Slow"), 0)));
    // Set only once mpActor is known, because the hook walks the actor's children without a null
    // check.
    ScenarioWatch::setCheckpoint(&checkpoint);

    queue(trace, "First", 0.5f, false);
    queue(trace, "Second", 0.5f, false);
    queue(trace, "Now", 0.0f, false);
    queue(trace, "Slow", 0.2f, false);
    queue(trace, "Missing", 0.3f, true);
    // Declared outside the loop because the numbering goes on after the forced death: frames 1 to
    // 8 here, 9 and 10 there.
    uint32_t frame = 1;
    for (; frame <= 8; ++frame)
        watch.runFrame(scene, frame, kDelta);

    trace.line("queue First delay 1 and Second delay 2, then force the death");
    queue(trace, "First", 1.0f, false);
    queue(trace, "Second", 2.0f, false);
    sendToChildren(actor, CQueuedAbility::kMsgForceDeath);
    // Called directly, ahead of the next frame, so that the trace shows what the message itself
    // did to the pending list. The two frames after it would show a request that still fired.
    checkpoint();
    for (; frame <= 10; ++frame)
        watch.runFrame(scene, frame, kDelta);
    // The hook goes before gQueue is cleared, since a checkpoint after that would follow null
    // pointers.
    ScenarioWatch::setCheckpoint(nullptr);
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
    gQueue = QueueWatch{};
}

} // namespace Kiv::Testing
