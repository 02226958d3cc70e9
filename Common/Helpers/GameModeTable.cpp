/*
 * Maps the running level to a category through process-wide state that is replaced as a whole by
 * its setters.
 */
#include "Common/Helpers/GameModeTable.h"

#include "Common/Helpers/DesignHelpers.h"

#include <cstddef>
#include <utility>

namespace Kiv::Solvane::GameModeTable {

namespace {

std::vector<int32_t> gCategories;
int32_t gCurrentCategory = 0;

} // namespace

void setCategories(std::vector<int32_t> categories) { gCategories = std::move(categories); }

void setCurrentCategory(int32_t category) { gCurrentCategory = category; }

int32_t currentCategory() { return gCurrentCategory; }

int32_t levelCategory()
{
    const int32_t index = LevelVariables::getInt(kLevelModeEntryVariable, -1);
    // With categories {4, 9}, index 1 gives 9, while 2 or an absent variable (-1) gives the
    // current category.
    if (index < 0 || static_cast<size_t>(index) >= gCategories.size())
        return gCurrentCategory;
    return gCategories[static_cast<size_t>(index)];
}

} // namespace Kiv::Solvane::GameModeTable
