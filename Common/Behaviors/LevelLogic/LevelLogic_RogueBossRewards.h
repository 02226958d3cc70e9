#pragma once
// What a boss or mini-boss victory gives each hero: the list functions the
// chapter flow hands to "LB_QueueRewards" (artifacts, the three pending
// currency amounts, the run-long extra currencies) and the display id of
// "LB_DisplayQueuedRewards". Every list function first empties its list.
// Missing design data reads as 0 (a missing artifact row with an Error
// line). Single precision throughout. Frame thread only.
#include "Common/Helpers/Artifacts.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
class CActor;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

struct QueuedAmount;

namespace ChapterFlow {

// The artifacts the boss rewards grant, by their table symbols (the
// Junkyard mini-boss's challenge artifact is the Ulvey portrait).
constexpr uint32_t kArtifactManholeCover = ArtifactSymbols::kManholeCover;
constexpr uint32_t kArtifactFuzzyDice = ArtifactSymbols::kWarhuskFuzzyDice;
constexpr uint32_t kArtifactWarStaff = ArtifactSymbols::kWarStaff;
constexpr uint32_t kArtifactThornKeep = ArtifactSymbols::kThornKeepMedallion;
constexpr uint32_t kArtifactTessen = ArtifactSymbols::kTessen;
constexpr uint32_t kArtifactOozeContainer = ArtifactSymbols::kBrokenOozeContainer;
constexpr uint32_t kArtifactUntunedGuitar = ArtifactSymbols::kUntunedGuitar;
constexpr uint32_t kArtifactBustedSnare = ArtifactSymbols::kBustedSnare;
constexpr uint32_t kArtifactDrumstick = ArtifactSymbols::kDrumStick;
constexpr uint32_t kArtifactSwordOfOskel = ArtifactSymbols::kSwordOfOskel;
constexpr uint32_t kArtifactSealOfProtection = ArtifactSymbols::kMysticalSealOfProtection;
constexpr uint32_t kArtifactJunkyardChallenge = ArtifactSymbols::kUlveyPortrait;
constexpr uint32_t kArtifactBlowtorch = ArtifactSymbols::kVintageBlowtorch;
constexpr uint32_t kArtifactNoisyPedal = ArtifactSymbols::kNoisyPedal;
constexpr uint32_t kArtifactStasisBeacon = ArtifactSymbols::kCrackedStasisBeacon;
constexpr uint32_t kUpgradeScrappyBosses = 0x68f58e01;

// The reward screen of a mini-boss room and of each chapter's boss.
constexpr uint32_t kMinibossDisplayId = 0x285397fe;
constexpr uint32_t kBossDisplayIds[5] = {0x28f17d17, 0x1afe2dce, 0x05970584, 0x8bac4439, 0x9d40fb07};

using Ids = std::vector<uint32_t>;
using Amounts = std::vector<QueuedAmount>;

void bossArtifactRewards(Kiv::Gameplay::LevelLogicRunContext& context, Kiv::Gameplay::CActor* hero, Ids* out);
void minibossArtifactRewards(Kiv::Gameplay::LevelLogicRunContext& context, Kiv::Gameplay::CActor* hero, Ids* out);
// Leaves the list empty.
void noRewards(Kiv::Gameplay::LevelLogicRunContext& context, Kiv::Gameplay::CActor* hero, Ids* out);
void bossCurrencyRewards(Kiv::Gameplay::LevelLogicRunContext& context, Kiv::Gameplay::CActor* hero, Amounts* out);
void minibossCurrencyRewards(Kiv::Gameplay::LevelLogicRunContext& context, Kiv::Gameplay::CActor* hero,
                             Amounts* out);
void bossExtraRewards(Kiv::Gameplay::LevelLogicRunContext& context, Kiv::Gameplay::CActor* hero, Amounts* out);
void minibossExtraRewards(Kiv::Gameplay::LevelLogicRunContext& context, Kiv::Gameplay::CActor* hero, Amounts* out);
// The mini-boss screen in a room of type 5, else the boss screen of the
// mode kind 1 to 5, else 0.
int32_t rewardDisplayId(Kiv::Gameplay::LevelLogicRunContext& context, Kiv::Gameplay::CActor* hero);

// The war staff's multiplier for its stacks and two level values.
float warStaffMultiplier(uint32_t stacks, float first, float second);

} // namespace ChapterFlow

} // namespace Kiv::Solvane
