#pragma once
// The game-mode table: one category per game mode the players can start,
// indexed by the level's game-mode entry, and the process-wide category of
// the mode being played. Whoever starts a mode fills them; until then the
// table is empty and the current category 0. Frame thread only.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>
#include <vector>

namespace Kiv::Solvane::GameModeTable {

// The level variable that holds the index of the level's entry.
constexpr uint32_t kLevelModeEntryVariable = Kiv::Base::hashFnv1a("GameMode");

void setCategories(std::vector<int32_t> categories);
void setCurrentCategory(int32_t category);
int32_t currentCategory();
// The category of the level's entry; the current category without a level,
// without the variable or with an index outside the table.
int32_t levelCategory();

} // namespace Kiv::Solvane::GameModeTable
