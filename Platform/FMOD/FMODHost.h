#pragma once
// The mixer's host settings, set like the host's other "--set key=value"
// values:
//   audio_out          where the mix goes: "null" (default) or "wav:PATH"
//   fmod_load_updates  how many mixer updates a non-blocking load stays
//                      LOADING (1)
// the host clock that paces mixing (the engine's tick clock; tests set a
// fake one) and the record of the mixer's set-up calls that traces print.
#include "Platform/AudioOutput/AudioSink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Platform::FMODHost {

// False for an unknown key or a bad value (nothing changes then).
bool setValue(const std::string& key, const std::string& value);
std::string audioOut();
uint32_t loadUpdates();

// A sink used instead of the one audio_out names by the next system that
// starts (tests); null goes back to audio_out.
void setSinkOverride(std::shared_ptr<AudioOutput::AudioSink> sink);
std::shared_ptr<AudioOutput::AudioSink> takeSink();

using Clock = std::function<double()>;
// Null puts the engine's tick clock back.
void setHostClock(Clock clock);
double hostTime();

// The set-up, shutdown and state calls made so far, one line each.
void recordCall(const std::string& line);
std::vector<std::string> callRecord();
void clearCallRecord();

// Back to the defaults (tests).
void reset();

} // namespace Kiv::Platform::FMODHost
