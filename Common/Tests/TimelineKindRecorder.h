#pragma once
// Test support for the enemy units' builders: recording factories for the
// element kinds their timelines use. Each recorded element remembers its
// kind and a field-by-field text of the record it was made from, so that a
// built timeline can be listed against a golden file.
#include "KivGameplay/Common/Abilities/Timeline.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing::TimelineKinds {

// Registers a recorder for every kind; forgets what was recorded.
void registerRecorders();
void forget();

// The kind's name without "AB_" ("?" when unknown).
std::string kindName(uint32_t key);
// The recorded kind name of the element ("?" for one not recorded), and its
// record text (empty when none).
std::string kindOf(const Kiv::Gameplay::TimelineElement* element);
std::string recordOf(const Kiv::Gameplay::TimelineElement* element);
uint32_t keyOf(const Kiv::Gameplay::TimelineElement* element);

// The top-level kinds of the list, and "kind record" lines.
std::vector<std::string> kinds(const Kiv::Gameplay::Timeline& list);
std::vector<std::string> lines(const Kiv::Gameplay::Timeline& list);

} // namespace Kiv::Testing::TimelineKinds
