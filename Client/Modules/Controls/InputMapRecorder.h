#pragma once
// One listener on every list of the input map that writes each raise as a
// line: "input <list> <payload values in order>". The host's trace uses it
// while a trace is open; tests read the same lines. Pointers in a payload
// are written as "set" or "null". Frame thread only.
#include "Client/Modules/Controls/InputMap.h"

#include <string>

namespace Kiv::Solvane {

class InputMapRecorder {
public:
    using Sink = void (*)(void* owner, const std::string& line);

    // Subscribes to every list of the map; the sink hears each raise.
    InputMapRecorder(InputMap& map, Sink sink, void* owner);
    ~InputMapRecorder();
    InputMapRecorder(const InputMapRecorder&) = delete;
    InputMapRecorder& operator=(const InputMapRecorder&) = delete;

    // The line of one raise of a list with that payload.
    static std::string line(const InputMap::ListInfo& info, const void* arg0, const void* arg1, const void* arg2,
                            const void* arg3);

private:
    static void onRaise(const Kiv::Base::Delegate* self, const void* arg0, const void* arg1, const void* arg2,
                        const void* arg3);
    Kiv::Base::Delegate delegateOf(uint32_t index);

    InputMap& mMap;
    Sink mpSink;
    void* mpOwner;
};

} // namespace Kiv::Solvane
