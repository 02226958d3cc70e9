#pragma once
// The records an enemy's currency on death reads: the reward balancer of
// the game mode's kind and the current room's kind (its enemy currency
// budget) and the game mode's enemy count and room divisors. Loaded into
// definition pool 0.
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Kiv::Testing {

// The enemy currency budget of every fixture balancer.
constexpr int32_t kEnemyCurrencyBudget = 120;

// A balancer for each (mode kind, room kind), named as the game looks it
// up; false when the pool refused them.
bool loadCurrencyBalancers(std::initializer_list<std::pair<int32_t, int32_t>> modeAndRoomKinds);

// The "GameMode" record's words for the currency, by offset: the enemy
// count (4, no extra) and the three room divisors (1.0).
std::vector<std::pair<uint32_t, int32_t>> modeCurrencyWords();

} // namespace Kiv::Testing
