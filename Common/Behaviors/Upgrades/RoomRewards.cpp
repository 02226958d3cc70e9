#include "Common/Behaviors/Upgrades/RoomRewards.h"

#include "Common/Behaviors/DefinitionThunks.h"

namespace Kiv::Solvane::RoomRewardBuffs {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;

G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_RoomRewards_Currency_001_Scrap_Small", &buffThunk<&O::category<BuffCategory::kScrap>>, nullptr},
    {"Buff_RoomRewards_Currency_002_Scrap_Large", &buffThunk<&O::category<BuffCategory::kScrap>>, nullptr},
    {"Buff_RoomRewards_Currency_003_DragonHalfCoins_Small", &buffThunk<&O::category<BuffCategory::kDragonCoin>>, nullptr},
    {"Buff_RoomRewards_Currency_004_DragonHalfCoins_Large", &buffThunk<&O::category<BuffCategory::kDragonCoin>>, nullptr},
    {"Buff_RoomRewards_Currency_005_DreamerHalfCoins_Small", &buffThunk<&O::category<BuffCategory::kDreamerCoin>>, nullptr},
    {"Buff_RoomRewards_Currency_006_DreamerHalfCoins_Large", &buffThunk<&O::category<BuffCategory::kDreamerCoin>>, nullptr},
    {"Buff_RoomRewards_Currency_007_DreamerHalfCoins_Package", &buffThunk<&O::category<BuffCategory::kDreamerCoin>>, nullptr},
    {"Buff_RoomRewards_Currency_008_DragonHalfCoins_Package", &buffThunk<&O::category<BuffCategory::kDragonCoin>>, nullptr},
    {"Buff_RoomRewards_Currency_009_DragonHalfCoins_Safeguard", &buffThunk<&O::category<BuffCategory::kDragonCoin>>, nullptr},
    {"Buff_RoomRewards_Instant_001_Heal_Small", &buffThunk<&O::category<BuffCategory::kPizza>>, nullptr},
    {"Buff_RoomRewards_Instant_002_Heal_Large", &buffThunk<&O::category<BuffCategory::kPizza>>, nullptr},
    {"Buff_RoomRewards_Instant_003_BonusRevive", &buffThunk<&O::category<BuffCategory::kMisc>>, nullptr},
    {"Buff_RoomRewards_Instant_004_BonusRewardReroll", &buffThunk<&O::category<BuffCategory::kMisc>>, nullptr},
    {"Buff_RoomRewards_Instant_005_Catching_Up", &buffThunk<&O::category<BuffCategory::kMisc>>, nullptr},
    {"Buff_RoomRewards_Instant_006_LuckyDice_Small", &buffThunk<&O::category<BuffCategory::kMisc>>, nullptr},
    {"Buff_RoomRewards_Instant_007_LuckyDice_Large", &buffThunk<&O::category<BuffCategory::kMisc>>, nullptr},
    {"Buff_RoomRewards_Misc_001_RandomReward", &buffThunk<&O::category<BuffCategory::kMisc>>, nullptr},
    {"Buff_RoomRewards_Misc_002_UpgradeFuturePowers", &buffThunk<&O::category<BuffCategory::kUpgrade>>, nullptr},
    {"Buff_RoomRewards_Misc_003_UpgradeCurrentPowers", &buffThunk<&O::category<BuffCategory::kUpgrade>>, nullptr},
    {"Buff_RoomRewards_PermPowerUp_001_BonusMaxHealth", &buffThunk<&O::pizzaBoost>, nullptr},
};

bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
const Linker gLinker;

} // namespace

UpgradeOpenings::UnitLinks links()
{
    return {gBuffs, {}, {}};
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    gbLinked = true;
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

} // namespace Kiv::Solvane::RoomRewardBuffs
