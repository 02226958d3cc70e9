#pragma once
// "Buff_WeatherVisualsController": on the weather actor, five times a second
// (from 1.2 s after it is applied) it compares the room's weather with the
// state it last presented and, on a change, moves the client's rain to the
// new intensity; break rooms are always presented clear. It also re-sends
// the weather sound command of its state at every run.
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CBuff;
class EvalContext;
struct IfParams;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::RogueWeather {

// The buff's own variable: the state last presented.
constexpr uint32_t kCurrentWeatherState = 0xce3735cf;
constexpr float kFirstRunDelay = 1.0f;
constexpr float kRunPeriod = 0.2f;

constexpr const char* kSoundClear = "event:/ENV/ENV_Weather_Command_Clear";
constexpr const char* kSoundLight = "event:/ENV/ENV_Weather_Command_Light";
constexpr const char* kSoundHeavy = "event:/ENV/ENV_Weather_Command_Heavy";

// The transition time of a state's presentation; negative for a state
// that sends nothing.
double presentationSeconds(int32_t state);

// On a client: break rooms clear at once (state kept), else a change of the
// weather is presented and remembered in `presented`.
void presentWeather(int32_t& presented);
// The same over the buff's own currentWeatherState.
void updateWeatherPresentation(Kiv::Gameplay::EvalContext& context);

// One "BB_If" per record, in order, appended to the list.
void appendWeatherSoundIfs(Kiv::Gameplay::BuildingBlockList& list, Kiv::Gameplay::IfParams& first,
                           Kiv::Gameplay::IfParams& second, Kiv::Gameplay::IfParams& third,
                           Kiv::Gameplay::IfParams& fourth);

void buildWeatherVisuals(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::RogueWeather
