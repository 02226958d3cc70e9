#pragma once
// The buffs a narrative test world needs: the dialog marker (stacking), the
// three rank buffs of scaled enemies and a buff that marks a profile. Their
// definitions are linked by this file's objects, so using the list links
// them in.
#include "Testing/Scenarios/BuffDescriptors.h"

#include <vector>

namespace Kiv::Testing {

const std::vector<TestBuff>& narrativeBuffs();

} // namespace Kiv::Testing
