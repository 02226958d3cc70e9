/*
 * Follows named actors by world id and traces what changes about them. track() keeps an id rather
 * than a pointer, so later lookups go through findActorByGuid() and come back null once the actor
 * has left. listChanges() rebuilds each line with stateOf(), prints it if it differs from the one
 * kept last time, and drains the shared list of shown presentations.
 */
#include "Testing/Scenarios/TrackedCast.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>

namespace Kiv::Testing {

using namespace Kiv::Gameplay;

void TrackedCast::track(CActor* actor, const std::string& name)
{
    // A null actor adds no entry, so count() is unchanged.
    if (!actor)
        return;
    mTrace.setName(actor, name);
    mEntries.push_back({name, getWorldId(actor), std::string()});
}

CActor* TrackedCast::find(const std::string& name) const
{
    // With duplicate names the earliest entry wins, even if its actor is gone.
    for (const Entry& entry : mEntries)
        if (entry.mName == name)
            return findActorByGuid(entry.mGuid);
    return nullptr;
}

// index must be below count(). An actor without a buff set also reads as gone. Each buff text
// brings its own leading space: two stacks of Burn with integer 5 give "Boss bears Burn x2 (int
// 5)".
std::string TrackedCast::stateOf(size_t index) const
{
    const Entry& entry = mEntries[index];
    CActor* actor = findActorByGuid(entry.mGuid);
    CBuffSet* set = actor ? findBuffSet(actor) : nullptr;
    if (!set)
        return entry.mName + " is gone";
    std::string names;
    for (CBuff* buff : set->listBuffs()) {
        if (!buff->isActive())
            continue;
        char text[200];
        std::snprintf(text, sizeof text, " %s x%u", buff->getName() ? buff->getName() : "?",
                      unsigned(buff->getStackCount()));
        names += text;
        if (buff->getIntParam1() != 0) {
            std::snprintf(text, sizeof text, " (int %d)", int(buff->getIntParam1()));
            names += text;
        }
    }
    std::string line = entry.mName + " bears" + (names.empty() ? std::string(" nothing") : names);
    if (mExtra) {
        const std::string extra = mExtra(actor);
        if (!extra.empty())
            line += "; " + extra;
    }
    return line;
}

void TrackedCast::listChanges()
{
    for (const Kiv::Solvane::Testing::Shown& shown : Kiv::Solvane::Testing::shown())
        mTrace.line("  -- shows at %.2f s %s %s", double(shown.mTime), shown.mKind.c_str(), shown.mDetail.c_str());
    Kiv::Solvane::Testing::shown().clear();
    for (size_t i = 0; i < mEntries.size(); ++i) {
        // mLast starts empty and a state line never is, so the first call prints every entry.
        std::string now = stateOf(i);
        if (now != mEntries[i].mLast)
            mTrace.line("  -- %s", now.c_str());
        mEntries[i].mLast = std::move(now);
    }
}

void traceReceivedPackets(ScenarioTrace& trace, RecordingConnection& connection)
{
    // The observer holds a reference to trace, which must outlive its use.
    connection.setObserver([&trace](const RecordingConnection& self, const SentPacket& packet) {
        const char* name = enginePacketName(packet.bytes);
        trace.line("  connection %d received %s (%zu bytes): %s", int(self.id()), name ? name : "?",
                   packet.bytes.size(), hexPacked(packet.bytes).c_str());
    });
}

} // namespace Kiv::Testing
