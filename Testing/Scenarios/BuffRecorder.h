#pragma once
// Watching buffs in tests and scenarios: a recorder that subscribes to every
// local event a buff raises and logs each call (the buff, the event, the
// argument word, the stacks at the time), with an optional hook that runs
// after the log entry, so that a test can act from inside a handler.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class CBuff;
}

namespace Kiv::Testing {

struct BuffEventSeen {
    Kiv::Gameplay::CBuff* mpBuff;
    uint32_t mHash;
    uint64_t mArgument;
    uint32_t mStacks;
};

class BuffRecorder {
public:
    using Hook = std::function<void(Kiv::Gameplay::CBuff* buff, uint32_t eventHash, uint64_t argument)>;

    // Subscribes the buff's events (call it from a buff builder).
    static void attach(Kiv::Gameplay::CBuff* buff);
    static std::vector<BuffEventSeen>& log();
    static Hook& hook();
    // Empties the log and drops the hook.
    static void reset();
    // The names of the logged events of one buff (every buff for null).
    static std::vector<std::string> names(const Kiv::Gameplay::CBuff* buff = nullptr);
};

// Buff builders for test definitions: each records the buff's events; the
// others also set the decay, grow or drop-all flag.
void buildRecordedBuff(Kiv::Gameplay::CBuff* buff);
void buildRecordedDecayBuff(Kiv::Gameplay::CBuff* buff);
void buildRecordedGrowBuff(Kiv::Gameplay::CBuff* buff);
void buildRecordedDropAllBuff(Kiv::Gameplay::CBuff* buff);

// The bare event word of a buff event hash ("onApply"), or its hex value.
std::string buffEventName(uint32_t hash);

} // namespace Kiv::Testing
