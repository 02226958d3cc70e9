#pragma once
// The lair's small stations and the upgrade purchase's comment. The hero-swap
// station offers its button (HUD element 28, a short-lived button buff) to
// the hero in its volume while a single hero is present, and withdraws it
// whenever a hero leaves; the dojo has each hero say his own line on every
// entry into its volume; the two coin-upgrade buffs have the buyer's hero
// comment a purchase paid with Dreamer coins or with Dragon coins.
#include <cstdint>

namespace Kiv::Solvane::LairStations {

constexpr const char* kSwapStation = "GenericSwapLocalPlayerActor";
constexpr const char* kDojo = "GenericActor_Dojo";
constexpr const char* kSwapButton = "Buff_Rogue_SwapLocalPlayer_ShowButton";
constexpr float kSwapButtonSeconds = 0.2f;
constexpr const char* kDreamerNarrative = "Buff_DreamerCoinUpgradeNarrative";
constexpr const char* kDragonNarrative = "Buff_DragonCoinUpgradeNarrative";

// Each hero by its lifetime buff, with the concepts it says at the dojo and
// after an upgrade paid with each coin.
struct HeroLines {
    const char* mpLifetimeBuff;
    uint32_t mDojo;
    uint32_t mDreamerCoin;
    uint32_t mDragonCoin;
};

inline constexpr HeroLines kZevrakin{"Buff_Zevrakin_LifetimeBuff", 0x4FDB46ACu, 0x83BD0305u, 0x122CF05Au};
inline constexpr HeroLines kPraxton{"Buff_Praxton_LifetimeBuff", 0x19D5332Du, 0x802B309Eu, 0xA1F0F337u};
inline constexpr HeroLines kYuskavarin{"Buff_Yuskavarin_LifetimeBuff", 0xB01799AAu, 0x532204A9u, 0x7737CE64u};
inline constexpr HeroLines kJexamunde{"Buff_Jexamunde_LifetimeBuff", 0xD78BF96Du, 0x3BA08110u, 0xACA3828Fu};
inline constexpr HeroLines kUlveyDorsk{"Buff_UlveyDorsk_LifetimeBuff", 0x376EB337u, 0xA91B1132u, 0x9B314F59u};
inline constexpr HeroLines kKettlejaw{"Buff_Kettlejaw_LifetimeBuff", 0x5301E479u, 0xC8B8AAC0u, 0x2D9166E3u};

// The dojo asks in this order, the purchase comment in the second.
inline constexpr const HeroLines* kDojoOrder[] = {&kZevrakin, &kPraxton,    &kYuskavarin,
                                                  &kJexamunde, &kUlveyDorsk, &kKettlejaw};
inline constexpr const HeroLines* kPurchaseOrder[] = {&kZevrakin,   &kJexamunde,  &kYuskavarin,
                                                      &kPraxton,    &kUlveyDorsk, &kKettlejaw};

} // namespace Kiv::Solvane::LairStations
