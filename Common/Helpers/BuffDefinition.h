#pragma once
// The prologue of every player buff's definition: the kind markers, which
// classify the buff instance by bits of its world flag word, and the three
// standard operations every player buff shares. Both run inside the buff's
// builder, with the scratch arena open on the instance's arena.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CBuff;
}

namespace Kiv::Solvane {

namespace BuffKind {
constexpr uint64_t kPowerBuff = 0x400;
constexpr uint64_t kPermanentUpgrade = 0x800;
constexpr uint64_t kArtifact = 0x1000;
constexpr uint64_t kFortuneUpgrade = 0x2000;
constexpr uint64_t kCombatUpgrade = 0x4000;
constexpr uint64_t kHeroUpgrade = 0x8000;
constexpr uint64_t kRewardBoost = 0x10000;
constexpr uint64_t kFlexChoice = 0x20000;
constexpr uint64_t kHexChoice = 0x40000;
} // namespace BuffKind

// A buff's category: the FNV-1a hash of its category word.
namespace BuffCategory {
constexpr uint32_t kFlame = Kiv::Base::hashFnv1a("Flame");
constexpr uint32_t kDark = Kiv::Base::hashFnv1a("Dark");
constexpr uint32_t kLight = Kiv::Base::hashFnv1a("Light");
constexpr uint32_t kNinja = Kiv::Base::hashFnv1a("Ninja");
constexpr uint32_t kOoze = Kiv::Base::hashFnv1a("Ooze");
constexpr uint32_t kMetal = Kiv::Base::hashFnv1a("Metal");
constexpr uint32_t kMixed = Kiv::Base::hashFnv1a("Mixed");
constexpr uint32_t kZhelk = Kiv::Base::hashFnv1a("Zhelk");
constexpr uint32_t kWater = Kiv::Base::hashFnv1a("Water");
constexpr uint32_t kFlex = Kiv::Base::hashFnv1a("Flex");
constexpr uint32_t kHex = Kiv::Base::hashFnv1a("Hex");
constexpr uint32_t kZev = Kiv::Base::hashFnv1a("Zev");
constexpr uint32_t kYusk = Kiv::Base::hashFnv1a("Yusk");
constexpr uint32_t kPrax = Kiv::Base::hashFnv1a("Prax");
constexpr uint32_t kJex = Kiv::Base::hashFnv1a("Jex");
constexpr uint32_t kUlvey = Kiv::Base::hashFnv1a("Ulvey");
constexpr uint32_t kKettlejaw = Kiv::Base::hashFnv1a("Kettlejaw");
constexpr uint32_t kZevBro = Kiv::Base::hashFnv1a("Zev_Bro");
constexpr uint32_t kYuskBro = Kiv::Base::hashFnv1a("Yusk_Bro");
constexpr uint32_t kPraxBro = Kiv::Base::hashFnv1a("Prax_Bro");
constexpr uint32_t kJexBro = Kiv::Base::hashFnv1a("Jex_Bro");
constexpr uint32_t kUlveyBro = Kiv::Base::hashFnv1a("Ulvey_Bro");
constexpr uint32_t kKettlejawBro = Kiv::Base::hashFnv1a("Kettlejaw_Bro");
constexpr uint32_t kCommon = Kiv::Base::hashFnv1a("Common");
constexpr uint32_t kTool = Kiv::Base::hashFnv1a("Tool");
constexpr uint32_t kMisc = Kiv::Base::hashFnv1a("Misc");
constexpr uint32_t kPizza = Kiv::Base::hashFnv1a("Pizza");
constexpr uint32_t kScrap = Kiv::Base::hashFnv1a("Scrap");
constexpr uint32_t kUpgrade = Kiv::Base::hashFnv1a("Upgrade");
constexpr uint32_t kDragonCoin = Kiv::Base::hashFnv1a("DragonCoin");
constexpr uint32_t kDreamerCoin = Kiv::Base::hashFnv1a("DreamerCoin");

// The nine purchasable elemental families, which get the first-purchase
// operation.
bool isPurchasable(uint32_t category);
} // namespace BuffCategory

namespace BuffDefinition {

// Each bit is set by its own setFlags call, so the buff's children hear one
// flags-changed message per bit.
void markPowerBuff(Kiv::Gameplay::CBuff* buff);
// 0x800, then the group bit (fortune, combat or hero).
void markPermanentUpgrade(Kiv::Gameplay::CBuff* buff, uint64_t groupBit);
void markArtifact(Kiv::Gameplay::CBuff* buff);
// 0x10000, then 0x400.
void markRewardBoost(Kiv::Gameplay::CBuff* buff);
// 0x20000, then 0x400.
void markFlexChoice(Kiv::Gameplay::CBuff* buff);
// 0x40000, then 0x400.
void markHexChoice(Kiv::Gameplay::CBuff* buff);

// Appends the standard operations (first purchase for the purchasable
// categories, power gained, party downed) and tells the bearer's components
// below it the category, unless the bearer has just spawned without
// narration.
void addStandardBehaviors(Kiv::Gameplay::CBuff* buff, uint32_t category);

} // namespace BuffDefinition

} // namespace Kiv::Solvane
