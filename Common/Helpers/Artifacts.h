#pragma once
// The artifacts a player holds and equips. A player's CPlayerInfo keeps the
// held artifact ids ascending with a count each (PlayerInfo::hasArtifact
// searches them); the equipped artifact is the buff of the player's CBuffSet
// that carries the equipped-artifact flag. The run attribute that records an
// equipped artifact is PlayerStats::attributeForArtifact. Frame thread only.
#include "Common/Helpers/BuffDefinition.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CActor;
class CBuff;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class CPlayerInfo;

// The buff flag of the equipped artifact (the artifact kind bit).
constexpr uint64_t kEquippedArtifactFlag = BuffKind::kArtifact;

// One artifact: its number, its buff and the symbol its record and the
// saved artifact lists are keyed by. The symbol is the one the game's data
// has always used for the artifact, which for some artifacts is not the
// hash of the record's name: read it here, never derive it from a name.
struct ArtifactSymbol {
    uint32_t mNumber;
    const char* mpBuffName;
    uint32_t mSymbol;
};

namespace ArtifactSymbols {
constexpr uint32_t kManholeCover = 0x8f5886e3;
constexpr uint32_t kThornKeepMedallion = 0x24f78c7c;
constexpr uint32_t kBrokenOozeContainer = 0x070f2cf1;
constexpr uint32_t kSwordOfOskel = 0x0936242e;
constexpr uint32_t kTessen = 0x9a5a4012;
constexpr uint32_t kMysticalSealOfProtection = 0xb53d4910;
constexpr uint32_t kQuellsynIdCard = 0x66546ee7;
constexpr uint32_t kQuarrelite = 0xa702a621;
constexpr uint32_t kWarhuskFuzzyDice = 0x03c0a699;
constexpr uint32_t kInsulatedPizzaBox = 0xb1f27a60;
constexpr uint32_t kHeartOfOskel = 0xff84c6d1;
constexpr uint32_t kAstralCharm = 0x61bf046a;
constexpr uint32_t kWarStaff = 0xff13164b;
constexpr uint32_t kUntunedGuitar = 0x435f81e5;
constexpr uint32_t kNoisyPedal = 0xb1b4ab6f;
constexpr uint32_t kVintageBlowtorch = 0xb77ebfb4;
constexpr uint32_t kBustedSnare = 0x091bfb25;
constexpr uint32_t kTapedUpMic = 0x3fc5c60e;
constexpr uint32_t kRustyBattery = 0x11b3cedb;
constexpr uint32_t kDrumStick = 0x202056af;
constexpr uint32_t kRuzzTool = 0x77b23cb4;
constexpr uint32_t kUlveyPortrait = 0x6b5f2b49;
constexpr uint32_t kCybernetics = 0xa1aae89b;
constexpr uint32_t kAncientScroll = 0x4bbffce0;
constexpr uint32_t kMysteriousGofu = 0x80ede4e4;
constexpr uint32_t kClanTarvikSeal = 0x15f143c3;
constexpr uint32_t kCrackedStasisBeacon = 0xdc6fa99b;
constexpr uint32_t kPenicillinPizza = 0xaa22f079;
constexpr uint32_t kMarrowinCup = 0xa6d9f4e1;
constexpr uint32_t kGiantTuskFragment = 0xbc63a6d9;
} // namespace ArtifactSymbols

// The thirty artifacts (001 to 031, no 025), by number.
std::span<const ArtifactSymbol> artifactSymbols();
// The artifact of the number, the symbol or the buff name hash; null when
// none is.
const ArtifactSymbol* artifactByNumber(uint32_t number);
const ArtifactSymbol* artifactBySymbol(uint32_t symbol);
const ArtifactSymbol* artifactByBuff(uint32_t buffHash);

// The buff name of the artifact's definition: an "Artifact" record, or the
// permanent upgrade the artifact is (the economy's records); null when the
// id names neither.
const char* artifactBuffName(uint32_t artifactId);

// One more of the artifact: a held artifact's count rises by 1 (it stays at
// 255 once there); a new one is first marked seen (replicated, seen 0), then
// inserted in order with count 1. Nothing without a CPlayerInfo.
void addArtifact(CPlayerInfo* info, uint32_t artifactId);

namespace PlayerInfo {
// A granted symbol: a held one's count becomes 1; a new one is added as by
// addArtifact (the replicated mark first). Nothing without a CPlayerInfo.
void grantSymbol(CPlayerInfo* info, uint32_t symbol);
} // namespace PlayerInfo

// Equips the artifact for the run (the server's part of choosing one):
// artifact 0 takes the equipped artifact off; a held artifact replaces it
// (its buff with the artifact id and count, permanent; the untuned guitar
// and the Ulvey portrait also take `value` as their script value); then the
// choice is told to the player's peer. A non-zero artifact the player does
// not hold, or one without a definition, changes nothing.
void chooseArtifact(Kiv::Gameplay::CActor* player, CPlayerInfo* info, uint32_t artifactId, int32_t value);

// The player's first buff with the equipped-artifact flag; null when none.
Kiv::Gameplay::CBuff* equippedArtifactBuff(Kiv::Gameplay::CActor* player);

// The category of the level's game mode is 4 (GameModeTable::levelCategory).
bool isLevelModeCategory4();

} // namespace Kiv::Solvane
