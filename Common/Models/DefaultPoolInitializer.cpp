/*
 * Loads a fixed list of definition groups into one pool, then the companion table that goes with
 * them, and logs how full definition memory is once those calls have returned. Loading and
 * resetting take the pool index from the same variable, so both act on the same pool, and a reset
 * drops the companion values along with the definitions.
 */
#include "Common/Models/DefaultPoolInitializer.h"

#include "Common/DesignData/CompanionValues.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"

#include <climits>
#include <cmath>

namespace Kiv::Solvane {

namespace {

// An entry added without raising kGroupCount fails to compile; a count set too high would leave
// null names at the end.
constexpr const char* kGroups[DefaultPoolInitializer::kGroupCount] = {
    "#ability",        "#announcement",       "#aoes",         "#bonusRewards",  "#botpersonality",
    "#buffs",          "#capturepoint",       "#currencies",   "#currencyinfo",  "#encounterChapterMap",
    "#gamemodes",      "#gamemodevariables",  "#gear",         "#actorScalingProfile", "#hero",
    "#interaction",    "#level",              "#loadingtips",  "#menututorial",  "#monster",
    "#narrative",      "#permaUpgrades",      "#progression",  "#skins",         "#sounds",
    "#traits",         "#traitbuffs",         "#weapon",       "#vfxsuites",     "#fixedrewardceremony",
    "#arena",          "#anim",
};

uint32_t gDefaultPoolIndex = 0;

// Truncates toward zero, clamping what the int range cannot hold.
int32_t clampToInt(float value)
{
    // NaN fails both comparisons below and would reach the cast, where its result is undefined.
    if (std::isnan(value))
        return 0;
    // INT_MAX has no exact float, so the bound is 2^31, the first float out of range.
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int32_t>(value);
}

} // namespace

const char* const* DefaultPoolInitializer::groups()
{
    return kGroups;
}

uint32_t DefaultPoolInitializer::defaultPoolIndex()
{
    return gDefaultPoolIndex;
}

int32_t DefaultPoolInitializer::percentUsed(uint32_t used, uint32_t capacity)
{
    if (capacity == 0)
        return 0;
    // Multiplying in float avoids the 32-bit wrap that used * 100 would hit from 42949673 on. For
    // example, 1 of 3 gives 33.33, so 33.
    return clampToInt((float(used) * 100.0f) / float(capacity));
}

void DefaultPoolInitializer::initialize()
{
    const int32_t pool = int32_t(gDefaultPoolIndex);
    for (const char* group : kGroups)
        Kiv::Gameplay::loadDefinitions(pool, nullptr, group);
    // The definitions' companion values come with them.
    CompanionValues::instance().loadFile(CompanionValues::kTableUrl);

    // Both stay 0 without a registry, and percentUsed then reports 0.
    uint32_t used = 0;
    uint32_t capacity = 0;
    if (const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools()) {
        used = pools->usedBytes();
        capacity = pools->capacityBytes();
    }
    KIV_LOG(Kiv::Base::kLogDebug, "[DefaultPoolInitializer] Definition memory: %d bytes used out of %d [%d percent used]",
            clampToInt(float(used)), clampToInt(float(capacity)), percentUsed(used, capacity));
}

void DefaultPoolInitializer::reset()
{
    Kiv::Gameplay::resetDefinitionPool(int32_t(gDefaultPoolIndex));
    CompanionValues::instance().clear();
}

} // namespace Kiv::Solvane
