#pragma once
// What the boss fight scenarios read of the world and the profile each
// second: tracked sets, live actors, buff bearers, a level logic's own
// variables and the lifetime record's narrative bits and statistics.
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class WeakHandle;
} // namespace Kiv::Gameplay

namespace Kiv::Testing::BossFight {

// The last live member of the tracked set (an earlier fight's boss stays
// counted, gone); null without one.
Kiv::Gameplay::CActor* lastMember(uint32_t setName);
// The tracked set's count; 0 without the set.
uint32_t setSize(uint32_t setName);
// Live actors of the definition, and live actors carrying the buff.
uint32_t actorsOf(const char* definition);
uint32_t bearersOf(const char* buff);
// The level logic's own integer variable; -1 when the logic is gone or the
// variable unset.
int32_t own(Kiv::Gameplay::WeakHandle& logic, uint32_t key);
// Narrative bit n of the lifetime record; false without the record.
bool profileBit(int32_t n);
// Sets a lifetime statistic (under the key); nothing without the record.
void setStat(uint32_t stat, float value, uint32_t key = 0);

} // namespace Kiv::Testing::BossFight
