#pragma once
// The named actors of a content scenario, followed by world id (actors go
// and come while it runs): after each frame the presentation that ran and
// every actor whose buffs or extra state changed are traced, so a trace
// shows what happened rather than what stayed. Test support only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Testing {

class RecordingConnection;
class ScenarioTrace;

class TrackedCast {
public:
    // Extra state of an actor for its line (flags, statistics); empty: none.
    using Extra = std::function<std::string(Kiv::Gameplay::CActor* actor)>;

    explicit TrackedCast(ScenarioTrace& trace) : mTrace(trace) {}

    void track(Kiv::Gameplay::CActor* actor, const std::string& name);
    // The live actor of the name, or null (never tracked or gone).
    Kiv::Gameplay::CActor* find(const std::string& name) const;
    void setExtra(Extra extra) { mExtra = std::move(extra); }

    // The actor's active buffs with their stacks (and their first integer
    // argument when it is not 0), then the extra state; "is gone" once the
    // actor is.
    std::string stateOf(size_t index) const;
    // The recorded presentation runs (cleared), then the changed lines.
    void listChanges();

    size_t count() const { return mEntries.size(); }

private:
    struct Entry {
        std::string mName;
        uint64_t mGuid;
        std::string mLast;
    };

    ScenarioTrace& mTrace;
    std::vector<Entry> mEntries;
    Extra mExtra;
};

// Traces every packet the connection receives: its engine name, size and
// bytes in hex.
void traceReceivedPackets(ScenarioTrace& trace, RecordingConnection& connection);

} // namespace Kiv::Testing
