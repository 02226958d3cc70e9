/*
 * Keeps two process-wide stores for the sound layer: the starts recorded so far and one value for
 * each global parameter name. Both are function-local statics, built at first use. startEvent
 * feeds both, writing the global values first and then appending the start, while the readers find
 * a name through globalIndex and give 0 for one it does not know.
 */
#include "KivSound/SoundEvents.h"

#include <array>

namespace Kiv::Sound {

namespace {

constexpr std::array<const char*, 5> kGlobalNames = {"PARAM_PRIMARY_GLOBAL", "PARAM_STRIKE_GLOBAL", "PARAM_TOOL_GLOBAL",
                                                     "PARAM_SPECIAL_GLOBAL", "PARAM_DASH_GLOBAL"};

std::vector<StartedEvent>& started()
{
    static std::vector<StartedEvent> events;
    return events;
}

std::array<float, kGlobalNames.size()>& globals()
{
    static std::array<float, kGlobalNames.size()> values{};
    return values;
}

int globalIndex(const std::string& name)
{
    for (size_t i = 0; i < kGlobalNames.size(); ++i)
        if (name == kGlobalNames[i])
            return int(i);
    return -1;
}

} // namespace

bool startEvent(const char* path, const std::vector<EventParameter>& parameters, bool following)
{
    if (!path || !*path)
        return false;
    // Parameters that are not global leave no value behind here; if a global name is listed twice,
    // the later value wins.
    for (const EventParameter& parameter : parameters)
        if (const int index = globalIndex(parameter.mName); index >= 0)
            globals()[size_t(index)] = parameter.mValue;
    started().push_back({path, parameters, following});
    return true;
}

const std::vector<StartedEvent>& startedEvents() { return started(); }

void clearStartedEvents() { started().clear(); }

bool isGlobalParameter(const std::string& name) { return globalIndex(name) >= 0; }

float globalParameter(const std::string& name)
{
    const int index = globalIndex(name);
    return index >= 0 ? globals()[size_t(index)] : 0.0f;
}

void resetGlobalParameters() { globals().fill(0.0f); }

} // namespace Kiv::Sound
