#pragma once
// The summary of one saved game, written into the data properties of any
// view whose layout binds them: when and where it was saved, the player's
// handle, whether a run is under way and in which level, the hero with its
// portrait and health (also on the view's segmented "HealthBar"), the run's
// power-up slots shown empty, and every run and lifetime statistic. With a
// prefix every name becomes "<prefix>/<name>". The document may come from a
// file or the cloud: its numbers are bounded before use. Frame thread only.
#include "KivBase/Strings/String.h"

#include <cstdint>
#include <string>

namespace Kiv::UI {
class ViewController;
}

namespace Kiv::Solvane {

struct ProgressionDocument;
class GameStateRecord;

namespace SaveSummary {

inline constexpr uint32_t kPowerUpWidgetCount = 4;

// Nothing without a view or a document.
void populate(Kiv::UI::ViewController* view, const ProgressionDocument* document, const Kiv::Base::String& prefix);
// "<scope>/Total/<statistic>" (scope 0 "Run", 1 "Lifetime"): the statistic
// summed over its non-zero contexts.
void setStatTotal(Kiv::UI::ViewController* view, const GameStateRecord& state, const Kiv::Base::String& prefix,
                  int32_t scope, int32_t stat);
// The property name under the prefix rule.
std::string propertyName(const Kiv::Base::String& prefix, const std::string& name);
// ceil of a saved health, saturated at the int limits; not-a-number is 0.
int32_t healthValue(float health);

} // namespace SaveSummary

} // namespace Kiv::Solvane
