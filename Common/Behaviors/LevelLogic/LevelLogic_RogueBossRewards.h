#pragma once
// What a boss or mini-boss victory gives each hero: the list functions the
// chapter flow hands to "LB_QueueRewards" (artifacts, the three pending
// currency amounts, the run-long extra currencies) and the display id of
// "LB_DisplayQueuedRewards". Every list function first empties its list.
// Missing design data reads as 0 (a missing artifact row with an Error
// line). Single precision throughout. Frame thread only.
#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
class CActor;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

struct QueuedAmount;

namespace ChapterFlow {

// Artifact definition ids ("*" + name + "*").
constexpr uint32_t kArtifactManholeCover = 0x8f5886e3;
constexpr uint32_t kArtifactFuzzyDice = 0x03c0a699;
constexpr uint32_t kArtifactWarStaff = 0xff13164b;
constexpr uint32_t kArtifactThornKeep = 0x24f78c7c;
constexpr uint32_t kArtifactTessen = 0x9a5a4012;
constexpr uint32_t kArtifactOozeContainer = 0x070f2cf1;
constexpr uint32_t kArtifactUntunedGuitar = 0x435f81e5;
constexpr uint32_t kArtifactBustedSnare = 0x091bfb25;
constexpr uint32_t kArtifactDrumstick = 0x202056af;
constexpr uint32_t kArtifactSwordOfOskel = 0x0936242e;
constexpr uint32_t kArtifactSealOfProtection = 0xb53d4910;
constexpr uint32_t kArtifactJunkyardChallenge = 0x6b5f2b49;
constexpr uint32_t kArtifactBlowtorch = 0xb77ebfb4;
constexpr uint32_t kArtifactNoisyPedal = 0xb1b4ab6f;
constexpr uint32_t kArtifactStasisBeacon = 0xdc6fa99b;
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
