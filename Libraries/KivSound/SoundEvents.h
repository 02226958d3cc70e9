#pragma once
// The headless sound layer: every event started is recorded (its path, its
// named parameter values, and whether it follows an actor or stays where it
// was started), and parameters the sound data declares global are held as
// one process-wide value each, readable by name. The sound data here
// declares the five global parameters the parameter event
// "event:/DEBUG/DEBUG_PARAMETER_GLOBAL" carries; a global parameter set
// through any event updates its value, other parameters only travel with
// their event. Frame thread only.
#include <string>
#include <vector>

namespace Kiv::Sound {

struct EventParameter {
    std::string mName;
    float mValue = 0.0f;
};

struct StartedEvent {
    std::string mPath;
    std::vector<EventParameter> mParameters;
    bool mbFollowing = false;
};

// The event through which content sets the global parameters.
constexpr const char* kGlobalParameterEvent = "event:/DEBUG/DEBUG_PARAMETER_GLOBAL";

// Records the start; an empty or null path starts nothing (false).
bool startEvent(const char* path, const std::vector<EventParameter>& parameters, bool following);
// The starts since the last clear, oldest first.
const std::vector<StartedEvent>& startedEvents();
void clearStartedEvents();

// Whether the sound data declares the parameter global.
bool isGlobalParameter(const std::string& name);
// The global parameter's value: 0 until an event sets it, and 0 for a name
// that is not global.
float globalParameter(const std::string& name);
// Every global parameter back to 0.
void resetGlobalParameters();

} // namespace Kiv::Sound
