#pragma once
// The Junkyard mini-boss encounter with Ruzz, "Miniboss_RuzzTheChopper".
// Ruzz is spawned at the room's first mini-boss spot into the set "Ruzz";
// the intro is long (with a narrative pause) the first four times and short
// later. After the intro the variant picker gives the boss the post-boss
// boosts the player has earned, then hard mode or a variant: the default
// one while the tuning's default flag is set, else A, B or C by the
// player's Ruzz defeats and wins and a roll each. The boss's requests are
// answered with packs of Nibbots, GrimVelk fighters and super soldiers
// around the tracked players. At his defeat the statistics are counted,
// time slows and the defeat line plays; when it is over the boss is let go
// (he sinks and is removed), the encounter ends and destroys itself.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CLevelLogic;
struct DefinitionListNode;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::RuzzEncounter {

constexpr const char* kName = "Miniboss_RuzzTheChopper";
constexpr uint32_t kSetRuzz = Kiv::Base::hashFnv1a("Ruzz");

// The spawn profiles by key: Ruzz himself, and the elites variants B and C
// call when they start.
constexpr uint32_t kBossProfile = 0x448c3cfc;
constexpr uint32_t kVariantBProfile = 0xcba5cf3c;
constexpr uint32_t kVariantCProfile = 0x335b5d02;

// Level variables: 1 while that variant runs in this encounter.
constexpr uint32_t kVariantAPlayed = 0xee94cf0a;
constexpr uint32_t kVariantBPlayed = 0xed94cd77;
constexpr uint32_t kVariantCPlayed = 0xec94cbe4;

// The encounter's own events.
constexpr uint32_t kIntroLong = 0x2545b175;
constexpr uint32_t kIntroDone = 0x220b34c5;
constexpr uint32_t kPickVariant = 0x06706bbc;
constexpr uint32_t kOutroDone = 0x6e064957;
// The bar's close; the level raises the same event when every hero is down.
constexpr uint32_t kCloseHealthBar = 0xc13ae4d7;
// Events raised for the room's other logics.
constexpr uint32_t kNarrativePauseOn = 0x4f10c4ad;
constexpr uint32_t kNarrativePauseOff = 0x9a3482ec;
constexpr uint32_t kDefeated = 0xfd67bd15;
constexpr uint32_t kEncounterEnded = 0x52c1f24c;

// The lines: the intros, the defeat and the outro, the line after a
// finished croak.
constexpr uint32_t kLineIntroLong = Kiv::Base::hashFnv1a("Miniboss_Ruzz_IntroLong");
constexpr uint32_t kLineIntroShort = Kiv::Base::hashFnv1a("Miniboss_Ruzz_IntroShort");
constexpr uint32_t kLineDefeat = Kiv::Base::hashFnv1a("Miniboss_Ruzz_Defeated");
constexpr uint32_t kLineOutro = Kiv::Base::hashFnv1a("Miniboss_Ruzz_Outro");
constexpr uint32_t kLineCroak = 0x08069e0a;

// Player progress and statistics.
constexpr uint32_t kStatPostZorva = 189;
constexpr uint32_t kStatPostTW = 190;
constexpr uint32_t kStatPostMorthane = 257;
constexpr uint32_t kAttributeRunsStarted = 10;
constexpr uint32_t kStatRunsAtEncounter = 281;
constexpr uint32_t kStatStartedA = 282;
constexpr uint32_t kStatStartedB = 283;
constexpr uint32_t kStatStartedC = 284;
constexpr uint32_t kStatDefeats = 285;
constexpr uint32_t kStatWonA = 286;
constexpr uint32_t kStatWonB = 287;
constexpr uint32_t kStatWonC = 288;
constexpr uint32_t kStatWonHard = 289;
constexpr uint32_t kStatMinibossDefeats = 217;
// Narrative flags: the encounter met, the boss beaten.
constexpr int32_t kFlagMet = 40;
constexpr int32_t kFlagBeaten = 42;
// The long intro plays while the defeats are at most this.
constexpr float kLongIntroDefeats = 3.0f;

// The variant tuning.
struct VariantTuning {
    bool mbEnabled;
    float mMinimumRoll;
};
struct Tuning {
    VariantTuning mVariants[3]; // A, B, C
    bool mbDefaultVariant;      // every encounter outside hard mode plays the default
};
constexpr Tuning kTuning{{{true, 0.33f}, {true, 0.33f}, {true, 0.33f}}, true};
// The tuning the encounter reads: kTuning unless a test changed it. The
// default flag is read when the encounter is built, the rest when its
// tests run.
Tuning& tuning();

// Variant X's flag and roll (r = 1 - one uniform draw, passing at the
// minimum roll or above), drawn each time it is asked.
bool rollVariantA();
bool rollVariantB();
bool rollVariantC();
// The long intro: Ruzz defeated at most three times.
bool introIsLong();
// Line completions: when the line is over, the event on every level logic.
void raiseIntroDone(void*, bool lineOver);
void raiseOutroDone(void*, bool lineOver);

// The add requests the encounter answers, in the order their callbacks
// attach (the boss's ten, then five that nothing raises).
constexpr uint32_t kUnraisedRequests[] = {0x2127aaa0, 0xc1206fd5, 0x87401d00, 0x419a2c90, 0xe93fc366};

// The spawn profiles the encounter names, by name and by key.
std::span<const char* const> addProfiles();
std::span<const uint32_t> profileKeys();

void build(Kiv::Gameplay::CLevelLogic* logic);
std::span<const Kiv::Gameplay::DefinitionListNode> links();

} // namespace Kiv::Solvane::RuzzEncounter
