#pragma once
// The Junkyard boss encounter, "Boss_GrimVelkMech". Its intro: the heroes'
// far camera and lock, the opening line, the mech's spawn (while the intro
// guard is 0) in its intro loop and its line, then 5 s of its intro pose.
// The fight start applies the variant rolled for this fight (hard mode in
// a challenge room; else the default or variant A, B or C, by the
// profile's victories and a weighted roll) and shows the boss bar 4 s
// later. The variant's and hard mode's buffs raise the add-wave events,
// each answered by one spawn plan (GrimVelk fighters and Nibbot robots
// around the players or the boss) until the exit may open. When every
// tracked mech is dead: the victory statistics, the exit, the boss room's
// rewards, the victory slow motion and, 3 s later, the death line; then the
// encounter ends itself.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
struct ValueWord;
}

namespace Kiv::Solvane::GrimVelkMechEncounter {

constexpr const char* kName = "Boss_GrimVelkMech";
constexpr uint32_t kMechSet = Kiv::Base::hashFnv1a("GrimVelkMech");
constexpr uint32_t kBossProfile = 0x702f4788; // "GrimVelkMechBossProfile"
// Level variables.
constexpr uint32_t kVariant = 0x05fc17f6;
constexpr uint32_t kVariantA = Kiv::Base::hashFnv1a("GrimVelkMech_VariantA");
constexpr uint32_t kVariantB = Kiv::Base::hashFnv1a("GrimVelkMech_VariantB");
constexpr uint32_t kVariantC = Kiv::Base::hashFnv1a("GrimVelkMech_VariantC");
constexpr uint32_t kBossSpawned = 0xf29faad6;
constexpr uint32_t kIntroGuard = 0xc9f78476;
// Events.
constexpr uint32_t kIntroBoss = 0x96a340c4;
constexpr uint32_t kIntroEnd = 0x715be03e;
constexpr uint32_t kFightStart = 0x10aa6d79;
constexpr uint32_t kDeathLineDone = 0x4a30c6a6;
constexpr uint32_t kPartialDamageTaken = Kiv::Base::hashFnv1a("GrimVelkMech_PartialDMGTaken_Narrative");
constexpr uint32_t kPartialDamageLeft = Kiv::Base::hashFnv1a("GrimVelkMech_PartialDMGLeft_Narrative");
constexpr uint32_t kEnrageNarrative = 0x64e39506;
constexpr uint32_t kIntroLine = 0xf95c83b3; // "Boss_GrimVelkMech_IntroLine"
constexpr uint32_t kEnrageLine = 0x756b6b13; // "Boss_GrimVelkMech_Enrage"
// Profile flags: met, hard mode.
constexpr int32_t kFlagMet = 8;
constexpr int32_t kFlagHard = 44;
// Statistics.
constexpr uint32_t kStatZorva = 189;
constexpr uint32_t kStatTwins = 190;
constexpr uint32_t kStatDefeatBossAny = 216;
constexpr uint32_t kStatMorthane = 257;
constexpr uint32_t kStatReached = 290;
constexpr uint32_t kStatReachedA = 291;
constexpr uint32_t kStatReachedB = 292;
constexpr uint32_t kStatReachedC = 293;
constexpr uint32_t kStatVictory = 294;
constexpr uint32_t kStatVictoryA = 295;
constexpr uint32_t kStatVictoryB = 296;
constexpr uint32_t kStatVictoryC = 297;
constexpr uint32_t kStatVictoryHard = 298;
constexpr uint32_t kAttributeRunsStarted = 10;

// The variant chooser's constants.
constexpr bool kVariantsEnabled = true;
constexpr bool kVariantAAllowed = true;
constexpr bool kVariantBAllowed = true;
constexpr bool kVariantCAllowed = true;
constexpr float kDefaultWeight = 0.1f;
constexpr float kVariantAWeight = 0.3f;
constexpr float kVariantBWeight = 0.3f;
constexpr float kVariantCWeight = 0.3f;

// The 24 add-wave events, in the order their callbacks attach.
constexpr uint32_t kWaveEvents[24] = {
    0x9d79f444, 0x4dc02f2a, 0x4e1d6835, 0x3d5e4a82, 0xb7011567, 0x5cfbd5c2, 0x7d8a22c8, 0xff4ac305,
    0x4b6f9310, 0x6bb494cf, 0x47561080, 0x2cffd81e, 0x09d3b8cb, 0x25c78c16, 0x82ea23c9, 0x1c894223,
    0x215bc358, 0x5a74732b, 0xd9dda506, 0xcf424b57, 0xbbdd0326, 0xfccadfb5, 0xc41aac48, 0x83ee333d,
};

void build(Kiv::Gameplay::CLevelLogic* logic);

} // namespace Kiv::Solvane::GrimVelkMechEncounter

namespace Kiv::Solvane::GrimVelkMech {

// The variant for a roll of `draw` (0 <= draw < 2^31): 1 default, 2 A, 3 B,
// 4 C; a variant reached for the first time comes without the roll.
int32_t variantFor(int draw);
// The same with the next draw of the game's source (the value callback of
// the fight start's variable write).
Kiv::Gameplay::ValueWord chooseVariant();
bool variantBReady();
bool variantCReady();
// Line completions: when the line is over, the event on every level logic.
void raiseIntroBoss(void*, bool lineOver);
void raiseIntroEnd(void*, bool lineOver);
void raiseDeathLineDone(void*, bool lineOver);
// The fight start's variant list: hard mode, or the rolled variant's
// announcement, buff, variable and reached statistic.
Kiv::Gameplay::BuildingBlockList buildVariantSelection();

} // namespace Kiv::Solvane::GrimVelkMech
