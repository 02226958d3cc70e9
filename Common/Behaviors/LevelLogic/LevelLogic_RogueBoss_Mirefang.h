#pragma once
// The Sewers boss encounter, "Rogue_MirefangCinematic". Its intro: the
// opening line, the ally Hulvo entering as the boss's victim (only while the
// boss was never beaten, when the line is missing), his line, the boss's
// entrance and start line; then the fight start, which applies the variant
// drawn for this fight (hard mode; else the GrimVelk adds, chosen at the
// start; the waves; or the base fight; with or without the storm) and sets
// up the boss bar. The progression tests behind the variants are made once,
// when the definition is built. A hero becoming ready gets the intro camera
// during the intro and the boss bar during the fight. During the fight it
// answers the custom level events the swamp boss's abilities raise.
// Each growl spawns three wave launchers along freshly drawn wave lanes,
// each carrying the common or the hard wave buff (lead time 0.8 or 0.6 s)
// instigated by the boss; the enrage's auto-wave events start their named
// level logics; the ambush set-up picks the crossing, writes the ambush
// orientation, the four dive locators and the wave lanes to the level and
// queues "Mirefang_Ambush" on the boss. On its start the encounter turns the
// ally-damage switch off (0: the boss's hits also hurt his own team; the
// GrimVelk variant turns it on); the boss spawns at the room's boss locator
// on his entrance (none, with one Warning, in a room without it), tracked
// as "mirefang". The boss's death closes his bar, counts the victory
// statistics and plays the victory slow motion and line. The end scene
// after it: after the first victory the intro's ally gives way to one
// standing at each of the room's outro places; then, under the chapter
// flow, the boss gets the teleport-out marker that finishes his death, the
// boss victory is raised (the chapter flow pays the rewards and clears the
// room), and 2 s later a local game asks for the review prompt and the exit
// portal may open. The unit also holds the ally's two pose
// abilities, "Hulvo_VictimAnim" (his entrance as the boss's victim) and
// "Hulvo_IdleAnim" (standing in the room after the first victory).
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CAbility;
class CLevelLogic;
}

namespace Kiv::Solvane::MirefangEncounter {

constexpr const char* kName = "Rogue_MirefangCinematic";
// The events, by their keys.
constexpr uint32_t kGrowlWavesCommon = 0x6d2e09a1;
constexpr uint32_t kGrowlWavesHard = 0x0fb8f2e5;
constexpr uint32_t kEnraged = 0x7bfea78b;
constexpr uint32_t kAutoWavesHard = 0xda0017fa;
constexpr uint32_t kAutoWavesDanceDanceEvolution = 0xe1ddf380;
constexpr uint32_t kAutoWavesCommon = 0x97e36db6;
constexpr uint32_t kAmbushSetup = 0xcd202fb4;
constexpr const char* kBossActor = "*Mirefang*";
constexpr uint32_t kBossSpawnLocator = 0x44c58e8e; // "MirefangBossSpawnLocator"
constexpr uint32_t kBossGroup = Kiv::Base::hashFnv1a("mirefang");
constexpr uint32_t kDefeated = 0x28f17d17; // "Mirefang_Defeated"
constexpr uint32_t kIntroHulvo = 0xada5f4b2;
constexpr uint32_t kIntroHulvoDone = 0x487d04fd;
constexpr uint32_t kIntroSkipped = 0x754ce7d2;
constexpr uint32_t kIntroBoss = 0xcb6cd865;
constexpr uint32_t kLineDone = 0xe063cd1e;
constexpr uint32_t kStormStart = 0xfb07cbda;
constexpr uint32_t kTaunt = 0x67ef9e20;
constexpr uint32_t kChargeBite = 0xa800c6ea;
constexpr uint32_t kAmbushDiveNarrative = Kiv::Base::hashFnv1a("LevelEvent_Mirefang_AmbushDiveNarrative");
constexpr uint32_t kAmbushStageStart = Kiv::Base::hashFnv1a("LevelEvent_Mirefang_AmbushStage_Start");
constexpr uint32_t kGrimVelkAmbushAdds = 0xf191b24d;
constexpr uint32_t kMultiKillPenta = 0x95bf23df;
constexpr uint32_t kMultiKillDeca = 0x447dddbe;
constexpr uint32_t kRatSmallDefeated = 0x085785d3;
constexpr uint32_t kRatLargeDefeated = 0xe701753b;
constexpr uint32_t kRatMassiveDefeated = 0x52af820c;
constexpr uint32_t kAmbushStartLine = 0x089b36b5; // "Boss_Mirefang_AmbushStart"
constexpr uint32_t kScriptVar_BossAmbushStarted = 0xa8ee53cf;
constexpr uint32_t kIntroLine = 0x8b10c595; // "Boss_Mirefang_IntroLine"
constexpr const char* kAllyActor = "*Hulvo*";
constexpr uint32_t kAllySpawnLocator = 0x4a5fb131; // "MirefangAllySpawnLocator"
constexpr uint32_t kAllyGroup = Kiv::Base::hashFnv1a("hulvo");
constexpr uint32_t kNarrativeActorSet = 0x303f7eb2;
constexpr uint32_t kAllyOutroLocators = 0xe20b0f6c; // "MirefangAllyOutroLocators"
constexpr uint32_t kCinematicSceneBegin = Kiv::Base::hashFnv1a("CinematicSceneBegin");
constexpr uint32_t kCinematicSceneEnd = Kiv::Base::hashFnv1a("CinematicSceneEnd");
// The fight's variables: the level's (the variant fought) and its own.
constexpr uint32_t kScriptVar_Mirefang_GrimVelkChosen = 0xf80ae341;
constexpr uint32_t kMirefangGrimVelks = Kiv::Base::hashFnv1a("Mirefang_GrimVelks");
constexpr uint32_t kMirefangWaves = Kiv::Base::hashFnv1a("Mirefang_Waves");
constexpr uint32_t kScriptVar_Mirefang_StormActive = 0xe2ff68a7;
// The profile flags: met, beaten, the GrimVelk variant chosen, hard mode.
constexpr int32_t kFlagMet = 0;
constexpr int32_t kFlagBeaten = 1;
constexpr int32_t kFlagGrimVelk = 28;
constexpr int32_t kFlagHard = 32;
// Statistics.
constexpr uint32_t kStatBossKills = 8;
constexpr uint32_t kStatReached = 59;
constexpr uint32_t kStatReachedStorm = 247;
constexpr uint32_t kStatReachedWaves = 248;
constexpr uint32_t kStatReachedGrimVelks = 249;
constexpr uint32_t kStatVictory = 60;
constexpr uint32_t kStatVictoryHard = 61;
constexpr uint32_t kStatVictoryStorm = 154;
constexpr uint32_t kStatVictoryAny = 188;
constexpr uint32_t kStatDefeatBossAny = 216;
constexpr uint32_t kStatVictoryWaves = 239;
constexpr uint32_t kStatVictoryGrimVelks = 240;
// The chances of the variants once they were fought.
constexpr float kGrimVelkChance = 0.33f;
constexpr float kWavesChance = 0.4f;
constexpr float kStormChance = 0.33f;
// The launcher each wave is fired from, and the lead times of its buffs.
constexpr const char* kWaveActor = "*GenericEffectsLocator*";
constexpr float kCommonLead = 0.8f;
constexpr float kHardLead = 0.6f;

// The lanes drawn for the last growl: wave k's start locator and its unit
// direction on the ground plane toward its end ((1, 0, 0) when either
// locator is missing or they coincide).
uint32_t waveStart(uint32_t wave);
Kiv::Math::Vector3 waveDirection(uint32_t wave);

// The paced wave sets (the common and the hard wave event at once and every
// 6 or 3 s, until the boss's or the party's death) and the dance loop (one
// wave creator per pattern until the boss's death).
constexpr const char* kAutoWavesCommonName = "Rogue_MirefangAutoWaves_Common";
constexpr const char* kAutoWavesHardName = "Rogue_MirefangAutoWaves_Hard";
constexpr const char* kDanceLoop = "Rogue_MirefangAutoWaves_DanceDanceEvolution";
constexpr const char* kDanceWaveCreator = "Rogue_MirefangAutoWaves_DanceDanceEvolution_WaveCreator";
constexpr uint32_t kDanceNextWave = 0x80a58636;
constexpr uint32_t kScriptVar_Mirefang_DanceWaveSpawned = 0xc1024115;
constexpr float kDanceBeat = 0.6f;
constexpr float kDanceRest = 4.0f;
// A dance pattern, drawn when its creator builds (three draws: the axis,
// even for east-west; the direction, 1 from the east or south ends; the
// centre lane, modulo the axis's lane count).
struct DancePattern {
    bool mbEastWest = true;
    uint32_t mDirection = 0;
    uint32_t mCentre = 0;
};
DancePattern drawDancePattern();
// Where lane n of the pattern's axis starts and ends (0 off the room).
uint32_t danceLaneStart(const DancePattern& pattern, uint32_t lane);
uint32_t danceLaneEnd(const DancePattern& pattern, uint32_t lane);
// The unit direction on the ground plane from one locator toward another
// ((1, 0, 0) when either is missing or they coincide).
Kiv::Math::Vector3 directionBetween(uint32_t from, uint32_t to);

// The GrimVelk fighters of that variant, spawned around the players.
constexpr const char* kGrimVelkAdds = "Mirefang_Grimvelk_SpawnAdds";
constexpr float kGrimVelkTimerMinimum = 23.0f;
constexpr float kGrimVelkTimerMaximum = 27.0f;

// The progression tests of the variants, made when the definition builds.
struct Progression {
    bool mZorva = false;      // Z: stat 189 >= 1
    bool mTwins = false;      // T: stat 190 >= 1
    bool mMorthane = false;   // M: stat 257 >= 1
    bool mLightning = false;  // L: stat 220 >= 2
    bool mStormSeen = false;  // S: stat 247 >= 1
    bool mVictories3 = false; // V3: stat 188 >= 3
    bool mWavesSeen = false;  // W: stat 248 >= 1
    bool mGrimVelks90 = false; // G90: stat 187 >= 90
    bool mGrimVelksSeen = false; // P: stat 249 >= 1
};
Progression readProgression();

void build(Kiv::Gameplay::CLevelLogic* logic);

// The ally's poses: each locks him, plays its animation and unlocks him.
constexpr const char* kHulvoVictimAnim = "Hulvo_VictimAnim";
constexpr const char* kHulvoIdleAnim = "Hulvo_IdleAnim";
constexpr uint32_t kHulvoVictimAnimation = 0x86bbc0e7;
constexpr uint32_t kHulvoIdleAnimation = 0x2281b118;
void buildHulvoVictimAnim(Kiv::Gameplay::CAbility* ability);
void buildHulvoIdleAnim(Kiv::Gameplay::CAbility* ability);

} // namespace Kiv::Solvane::MirefangEncounter

namespace Kiv::Solvane::Mirefang {

// Line completions: when the line is over, the event on every level logic.
void raiseIntroHulvo(void*, bool lineOver);
void raiseIntroHulvoDone(void*, bool lineOver);
void raiseLineDone(void*, bool lineOver);
// The profile's "boss_kills" for "*Mirefang*", rounded, is 0 (never
// beaten), or 1 (beaten once).
bool bossNeverBeaten();
bool bossBeatenOnce();
// Asks the client's review prompt (on the client event bus) to try now.
constexpr uint32_t kAttemptPromptForReview = Kiv::Base::hashFnv1a("gameEvent_AttemptPromptForReview");
void requestReviewPrompt();

} // namespace Kiv::Solvane::Mirefang
