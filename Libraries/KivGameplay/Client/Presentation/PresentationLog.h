#pragma once
// A log of what the presentation blocks and elements are asked to show:
// each call is one line handed to the sink a test or a scenario installs
// (nothing is kept or formatted without one). Frame thread only.
#include <cstdint>

namespace Kiv::Gameplay::PresentationLog {

using Sink = void (*)(void* user, const char* line);

// The sink and its user value; null stops the log.
void setSink(Sink sink, void* user);
bool isOn();
// One line, printf-style, when a sink is set.
void note(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Kiv::Gameplay::PresentationLog
