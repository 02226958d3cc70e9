/*
 * Logs the events of attached buffs, in the order they arrive, and lets a test react to each
 * through a hook. Attaching subscribes one handler to a table of events; the handler appends to a
 * log and then calls the hook. The log and the hook are shared by all attached buffs, so one
 * test's entries and hook last until they are reset.
 */
#include "Testing/Scenarios/BuffRecorder.h"

#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Components/CBuff.h"

#include <cstdio>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;

// Serves both directions: attaching subscribes to the hashes, and buffEventName looks up the
// names. An event left out of the table is neither subscribed to here nor named.
struct Named {
    uint32_t mHash;
    const char* mpName;
};

// Every event the buff, its set and the relays raise.
const Named kEvents[] = {
    {BuffEvents::kOnApply, "onApply"},
    {BuffEvents::kOnReapply, "onReapply"},
    {BuffEvents::kOnStacksChanged, "onStacksChanged"},
    {BuffEvents::kOnTimeOut, "onTimeOut"},
    {BuffEvents::kOnCancel, "onCancel"},
    {BuffEvents::kOnEnd, "onEnd"},
    {BuffEvents::kOnReceiveBuff, "onReceiveBuff"},
    {BuffEvents::kOnBuffAppliedByInstigator, "onBuffAppliedByInstigator"},
    {BuffEvents::kOnActorDeath, "onActorDeath"},
    {BuffEvents::kOnPostActorDeath, "onPostActorDeath"},
    {BuffEvents::kOnLocalPlayerSet, "onLocalPlayerSet"},
    {BuffEvents::kOnMatchEnd, "onMatchEnd"},
    {BuffEvents::kOnPostMatchEnd, "onPostMatchEnd"},
    {BuffEvents::kOnChargeUnavailable, "onChargeUnavailable"},
    {BuffEvents::kOnChargeAvailable, "onChargeAvailable"},
    {BuffEvents::kOnPreCalculateDamage, "onPreCalculateDamage"},
    {BuffEvents::kOnPostCalculateDamage, "onPostCalculateDamage"},
    {BuffEvents::kOnReceiveDamage, "onReceiveDamage"},
    {BuffEvents::kOnDealDamage, "onDealDamage"},
    {BuffEvents::kOnPostReceiveDamage, "onPostReceiveDamage"},
    {BuffEvents::kOnReceiveHeal, "onReceiveHeal"},
    {BuffEvents::kOnBuffNotify, "onBuffNotify"},
    {BuffEvents::kOnAbilityActivate, "onAbilityActivate"},
    {BuffEvents::kOnAbilityFinished, "onAbilityFinished"},
    {BuffEvents::kOnAbilityCancel, "onAbilityCancel"},
    {BuffEvents::kOnAbilityChargeAvailable, "onAbilityChargeAvailable"},
    {BuffEvents::kOnAbilityChargeUnavailable, "onAbilityChargeUnavailable"},
    {BuffEvents::kOnAbilityChargeChanged, "onAbilityChargeChanged"},
    {BuffEvents::kOnAbilityMaxCharge, "onAbilityMaxCharge"},
    {BuffEvents::kOnAbilityZeroCharge, "onAbilityZeroCharge"},
    {BuffEvents::kOnAbilityAimAt, "onAbilityAimAt"},
    {BuffEvents::kOnAimCancel, "onAimCancel"},
    {BuffEvents::kOnEnterVisibilityVolume, "onEnterVisibilityVolume"},
    {BuffEvents::kOnLeaveVisibilityVolume, "onLeaveVisibilityVolume"},
    {BuffEvents::kOnTeamSet, "onTeamSet"},
    {BuffEvents::kOnPrePlayerLeave, "onPrePlayerLeave"},
    {BuffEvents::kOnLocalPlayerTeamSet, "onLocalPlayerTeamSet"},
    {BuffEvents::kOnPeerInfoChanged, "onPeerInfoChanged"},
};

std::vector<BuffEventSeen> gLog;
BuffRecorder::Hook gHook;

// The owner must be a CBuff, and the argument must point to at least eight readable bytes, because
// a 64-bit word is read from it whatever the event.
void record(LocalEventHandler*, Component* owner, uint32_t* eventHash, void* argument)
{
    auto* buff = static_cast<CBuff*>(owner);
    const uint64_t word = *static_cast<const uint64_t*>(argument);
    // The stack count is taken now, so the entry keeps the value the buff had during the event.
    // The entry is added before the hook runs: the hook finds its own event in the log, and events
    // it raises come after.
    gLog.push_back({buff, *eventHash, word, buff->getStackCount()});
    if (gHook) {
        // A copy: the hook may replace itself.
        BuffRecorder::Hook hook = gHook;
        hook(buff, *eventHash, word);
    }
}

} // namespace

void BuffRecorder::attach(CBuff* buff)
{
    for (const Named& event : kEvents)
        buff->mEvents.subscribe(event.mHash, LocalEventHandler::make(nullptr, 0, &record));
}

// Hands out the log itself, not a copy, so a held reference also shows later events.
std::vector<BuffEventSeen>& BuffRecorder::log() { return gLog; }

BuffRecorder::Hook& BuffRecorder::hook() { return gHook; }

// Subscriptions stay: buffs already attached go on logging into the emptied log.
void BuffRecorder::reset()
{
    gLog.clear();
    gHook = nullptr;
}

// A null buff selects the events of all buffs. Entries are matched by address alone, without
// reading the buff.
std::vector<std::string> BuffRecorder::names(const CBuff* buff)
{
    std::vector<std::string> names;
    for (const BuffEventSeen& seen : gLog) {
        if (!buff || seen.mpBuff == buff)
            names.push_back(buffEventName(seen.mHash));
    }
    return names;
}

std::string buffEventName(uint32_t hash)
{
    for (const Named& event : kEvents) {
        if (event.mHash == hash)
            return event.mpName;
    }
    // An unknown hash is written as eight hex digits, so 42 gives "0x0000002a": ten characters and
    // the terminator, within the sixteen.
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08x", hash);
    return text;
}

// The build functions here all attach the recorder in the same way; the other three also set one
// flag each.
void buildRecordedBuff(Kiv::Gameplay::CBuff* buff) { BuffRecorder::attach(buff); }

void buildRecordedDecayBuff(Kiv::Gameplay::CBuff* buff)
{
    BuffRecorder::attach(buff);
    buff->setFlags(Kiv::Gameplay::CBuff::kFlagDecay, true);
}

void buildRecordedGrowBuff(Kiv::Gameplay::CBuff* buff)
{
    BuffRecorder::attach(buff);
    buff->setFlags(Kiv::Gameplay::CBuff::kFlagGrow, true);
}

void buildRecordedDropAllBuff(Kiv::Gameplay::CBuff* buff)
{
    BuffRecorder::attach(buff);
    buff->setFlags(Kiv::Gameplay::CBuff::kFlagDropAll, true);
}

} // namespace Kiv::Testing
