#pragma once
// Input of the headless host's event scripts ("frame N: key down 41",
// "frame N: pad press 0 buttonB 1", ...) played frame by frame into the
// keyboard and controller stand-ins, for tests that drive the input system
// without the host. Keys are HID usages (Return 40, Escape 41, Tab 43,
// Space 44, J 13, W 26); the scripts' stick y points up. Only key and pad
// lines are played; the others are kept and skipped. Frame thread only.
#include "KivGameEntry/Platforms/Linux/HostEvent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

class ScriptedInput {
public:
    // Parses the lines with the host's parser; false with its reason.
    bool load(const std::string& text, std::string& error);
    // Plays the events of that frame in file order (before its poll): the
    // number played, and a line per event the stand-ins refused in refused.
    uint32_t play(uint32_t frame, std::vector<std::string>* refused = nullptr);
    // The last frame with an event; 0 when empty.
    uint32_t lastFrame() const;

    // One event into the stand-ins; false when they refuse it (an unknown
    // pad, a pad connected twice).
    static bool playEvent(const Kiv::GameEntry::HostEvent& event);

private:
    std::vector<Kiv::GameEntry::HostEvent> mEvents;
};

} // namespace Kiv::Testing
