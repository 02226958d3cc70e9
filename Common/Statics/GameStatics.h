#pragma once
// The process-wide data of the game's common code, set up once at start-up
// before any world exists: the game-mode names, the shared keys and name
// hashes, the default room entry, the gear item keys, the narrative response
// path, the two content definitions linked into the engine's lists, and the
// objects the game changes while it runs (the boss-wave layout and the
// chapter plan). The player slots are SessionGlobals, the colours Palette,
// the level variables LevelVariableKeys.
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/ContentPredicates.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

class AttributeValues;

// Shared keys: level variables that are not registered (their writers choose
// how they replicate), custom level events and further keys. The values are
// the game's own.
inline constexpr uint32_t RogueVar_GameHasInfiniteLives = 0x84AEB4DE;
inline constexpr uint32_t RogueVar_GameIsMultiplayer = 0x8269EE97;
inline constexpr uint32_t RogueVar_CurrentGeneratedChapter = 0x6B22AB62;
inline constexpr uint32_t RogueVar_TotalPlayerDeaths = 0x9AF24891;
inline constexpr uint32_t RogueVar_SaveCompatibility = 0x8311DDD6;
inline constexpr uint32_t RogueVar_MatchId = 0xF414F8A1;
inline constexpr uint32_t RogueVar_LastSlainEnemyX = 0x87A5E328;
inline constexpr uint32_t RogueVar_LastSlainEnemyY = 0x88A5E4BB;
inline constexpr uint32_t RogueVar_LastSlainEnemyZ = 0x89A5E64E;
// Read with the default -1.
inline constexpr uint32_t RogueVar_CurrentPlayerCount = 0xACC3D910;
// A name value written by the arena challenges' level logic.
inline constexpr uint32_t ArenaChallengeSymbol = 0xFA5DEC05;
// Written by the transition level logic.
inline constexpr uint32_t kTransitionVarA = 0xD4EA149B;
inline constexpr uint32_t kTransitionVarB = 0x15AD28AA;
// In an actor's variable table: an integer flag, and the latest end time of
// an effect.
inline constexpr uint32_t kActorVar_EffectFlag = 0xE570748D;
inline constexpr uint32_t kActorVar_EffectEndTime = 0x30ECB224;
// Custom level events.
inline constexpr uint32_t kLevelEvent_RewardPicked = 0xCACAC88A;
inline constexpr uint32_t kLevelEvent_RoomClear = Kiv::Base::hashFnv1a("RoomClear");
inline constexpr uint32_t kLevelEvent_RoomA = 0x36E8015C;
inline constexpr uint32_t kLevelEvent_RoomB = 0x043D9974;
inline constexpr uint32_t kLevelEvent_EndOfWaveReward = 0xC0DEC7F5;
inline constexpr uint32_t kLevelEvent_Awaited = 0x237F8B69;
// Actor spawning: a definition name and an integer parameter key.
inline constexpr uint32_t kSpawnDefinitionName = 0x7E036B0D;
inline constexpr uint32_t kSpawnIntParameter = 0x7C6F725A;
// The key of a buff's aux variable.
inline constexpr uint32_t kBuffVar_Aux = 0x1263F12D;

// Name hashes of the common code.
inline constexpr uint32_t kBuff_Knockback_Marker = Kiv::Base::hashFnv1a("Buff_Knockback_Marker");
inline constexpr uint32_t kBuff_BlockerEjection_Marker = Kiv::Base::hashFnv1a("Buff_BlockerEjection_Marker");
inline constexpr uint32_t kBuff_Arena_PlayerLevel = Kiv::Base::hashFnv1a("Buff_Arena_PlayerLevel");
inline constexpr uint32_t kResponse_RunsStarted = Kiv::Base::hashFnv1a("RunsStarted");
// The portal modifiers' info symbols the presentation names.
inline constexpr uint32_t kModifierInfo_Portal_Thorn = Kiv::Base::hashFnv1a("*ModifierInfo_Portal_Thorn*");
inline constexpr uint32_t kModifierInfo_Portal_Pacing = Kiv::Base::hashFnv1a("*ModifierInfo_Portal_Pacing*");
inline constexpr uint32_t kModifierInfo_Portal_Paupers = Kiv::Base::hashFnv1a("*ModifierInfo_Portal_Paupers*");
inline constexpr uint32_t kModifierInfo_Portal_Power1 = Kiv::Base::hashFnv1a("*ModifierInfo_Portal_Power1*");
inline constexpr uint32_t kModifierInfo_Portal_Power2 = Kiv::Base::hashFnv1a("*ModifierInfo_Portal_Power2*");
inline constexpr uint32_t kModifierInfo_Portal_Power3 = Kiv::Base::hashFnv1a("*ModifierInfo_Portal_Power3*");
inline constexpr uint32_t kModifierInfo_Portal_Power4 = Kiv::Base::hashFnv1a("*ModifierInfo_Portal_Power4*");
inline constexpr uint32_t kModifierInfo_Portal_Projection = Kiv::Base::hashFnv1a("*ModifierInfo_Portal_Projection*");
inline constexpr uint32_t kModifierInfo_Portal_Protection = Kiv::Base::hashFnv1a("*ModifierInfo_Portal_Protection*");
inline constexpr uint32_t kModifierInfo_Portal_Storms = Kiv::Base::hashFnv1a("*ModifierInfo_Portal_Storms*");
inline constexpr uint32_t kHero_Zevrakin = Kiv::Base::hashFnv1a("*Zevrakin*");
inline constexpr uint32_t kHero_Praxton = Kiv::Base::hashFnv1a("*Praxton*");
inline constexpr uint32_t kHero_Yuskavarin = Kiv::Base::hashFnv1a("*Yuskavarin*");
inline constexpr uint32_t kHero_Jexamunde = Kiv::Base::hashFnv1a("*Jexamunde*");

// The consumed flags of the shimmering modifiers: level variables, not
// registered, set when a chapter plan offers the modifier.
inline constexpr uint32_t kRogueVar_HasConsumed_Shimmering_Storms = Kiv::Base::hashFnv1a("kRogueVar_HasConsumed_Shimmering_Storms");
inline constexpr uint32_t kRogueVar_HasConsumed_Shimmering_Mice = Kiv::Base::hashFnv1a("kRogueVar_HasConsumed_Shimmering_Mice");
inline constexpr uint32_t kRogueVar_HasConsumed_Shimmering_Thorn = Kiv::Base::hashFnv1a("kRogueVar_HasConsumed_Shimmering_Thorn");
inline constexpr uint32_t kRogueVar_HasConsumed_Shimmering_Pacing = Kiv::Base::hashFnv1a("kRogueVar_HasConsumed_Shimmering_Pacing");
inline constexpr uint32_t kRogueVar_HasConsumed_Shimmering_Projection = Kiv::Base::hashFnv1a("kRogueVar_HasConsumed_Shimmering_Projection");
inline constexpr uint32_t kRogueVar_HasConsumed_Shimmering_PlunderedPizza = Kiv::Base::hashFnv1a("kRogueVar_HasConsumed_Shimmering_PlunderedPizza");
inline constexpr uint32_t kRogueVar_HasConsumed_Shimmering_Paupers = Kiv::Base::hashFnv1a("kRogueVar_HasConsumed_Shimmering_Paupers");
inline constexpr uint32_t kRogueVar_HasConsumed_Shimmering_Power1 = Kiv::Base::hashFnv1a("kRogueVar_HasConsumed_Shimmering_Power1");
inline constexpr uint32_t kRogueVar_HasConsumed_Shimmering_Power2 = Kiv::Base::hashFnv1a("kRogueVar_HasConsumed_Shimmering_Power2");
inline constexpr uint32_t kRogueVar_HasConsumed_Shimmering_Power3 = Kiv::Base::hashFnv1a("kRogueVar_HasConsumed_Shimmering_Power3");
inline constexpr uint32_t kRogueVar_HasConsumed_Shimmering_Power4 = Kiv::Base::hashFnv1a("kRogueVar_HasConsumed_Shimmering_Power4");
inline constexpr uint32_t kRogueVar_HasConsumed_Shimmering_Protection = Kiv::Base::hashFnv1a("kRogueVar_HasConsumed_Shimmering_Protection");
inline constexpr uint32_t kRogueVar_HasConsumed_Shimmering_Scarcity = Kiv::Base::hashFnv1a("kRogueVar_HasConsumed_Shimmering_Scarcity");
inline constexpr uint32_t kRogueVar_HasConsumed_Shimmering_Coffers = Kiv::Base::hashFnv1a("kRogueVar_HasConsumed_Shimmering_Coffers");
inline constexpr uint32_t kRogueVar_HasConsumed_Shimmering_Pockets = Kiv::Base::hashFnv1a("kRogueVar_HasConsumed_Shimmering_Pockets");
inline constexpr uint32_t kRogueVar_HasConsumed_Shimmering_Utility = Kiv::Base::hashFnv1a("kRogueVar_HasConsumed_Shimmering_Utility");
inline constexpr uint32_t kRogueVar_HasConsumed_Shimmering_Specials = Kiv::Base::hashFnv1a("kRogueVar_HasConsumed_Shimmering_Specials");
inline constexpr uint32_t kRogueVar_HasConsumed_Shimmering_Dashes = Kiv::Base::hashFnv1a("kRogueVar_HasConsumed_Shimmering_Dashes");
inline constexpr uint32_t kRogueVar_HasConsumed_Shimmering_StolenSlices = Kiv::Base::hashFnv1a("kRogueVar_HasConsumed_Shimmering_StolenSlices");
inline constexpr uint32_t kShimmeringCodeCount = 19;
// By modifier code.
inline constexpr uint32_t kConsumedShimmeringKeys[kShimmeringCodeCount] = {
    kRogueVar_HasConsumed_Shimmering_Storms,
    kRogueVar_HasConsumed_Shimmering_Mice,
    kRogueVar_HasConsumed_Shimmering_Thorn,
    kRogueVar_HasConsumed_Shimmering_Pacing,
    kRogueVar_HasConsumed_Shimmering_Projection,
    kRogueVar_HasConsumed_Shimmering_PlunderedPizza,
    kRogueVar_HasConsumed_Shimmering_Paupers,
    kRogueVar_HasConsumed_Shimmering_Power1,
    kRogueVar_HasConsumed_Shimmering_Power2,
    kRogueVar_HasConsumed_Shimmering_Power3,
    kRogueVar_HasConsumed_Shimmering_Power4,
    kRogueVar_HasConsumed_Shimmering_Protection,
    kRogueVar_HasConsumed_Shimmering_Scarcity,
    kRogueVar_HasConsumed_Shimmering_Coffers,
    kRogueVar_HasConsumed_Shimmering_Pockets,
    kRogueVar_HasConsumed_Shimmering_Utility,
    kRogueVar_HasConsumed_Shimmering_Specials,
    kRogueVar_HasConsumed_Shimmering_Dashes,
    kRogueVar_HasConsumed_Shimmering_StolenSlices,
};
// The modifier codes' bits in a flag word.
inline constexpr uint32_t kShimmeringCodeMask = 0x7FFFF;

// The direction of buff evaluators when one between two positions has no
// length.
inline constexpr Kiv::Math::Vector3 kDownVector{0.0f, -1.0f, 0.0f};

// Shared header constants content reads. The 64-bit name hash's low and
// high words are the custom buff events on which an actor's eliteness is
// promoted and demoted; the archetype key goes with
// "*GenericEffectsLocator*".
namespace SharedHeaderConstants {
inline constexpr uint64_t kElitenessEvents = 0x58fd1672a639c2c6ull;
inline constexpr uint32_t kElitenessPromoteEvent = static_cast<uint32_t>(kElitenessEvents);
inline constexpr uint32_t kElitenessDemoteEvent = static_cast<uint32_t>(kElitenessEvents >> 32);
inline constexpr uint32_t kGenericEffectsLocatorArchetype = 0x4e71799a;
// The symbol word the ThornKeep, GrimVelk and rat units carry in second
// place of their block.
inline constexpr uint32_t kExtraSymbolWord = 0x2cd52ea3;

// The portal modifiers' info symbols, in the order of the shimmering types.
inline constexpr uint32_t kPortalModifierCount = 19;
inline constexpr uint32_t kPortalModifierHashes[kPortalModifierCount] = {
    kModifierInfo_Portal_Storms,
    Kiv::Base::hashFnv1a("*ModifierInfo_Portal_Mice*"),
    kModifierInfo_Portal_Thorn,
    kModifierInfo_Portal_Pacing,
    kModifierInfo_Portal_Projection,
    Kiv::Base::hashFnv1a("*ModifierInfo_Portal_PlunderedPizza*"),
    kModifierInfo_Portal_Paupers,
    kModifierInfo_Portal_Power1,
    kModifierInfo_Portal_Power2,
    kModifierInfo_Portal_Power3,
    kModifierInfo_Portal_Power4,
    kModifierInfo_Portal_Protection,
    Kiv::Base::hashFnv1a("*ModifierInfo_Portal_Scarcity*"),
    Kiv::Base::hashFnv1a("*ModifierInfo_Portal_Coffers*"),
    Kiv::Base::hashFnv1a("*ModifierInfo_Portal_Pockets*"),
    Kiv::Base::hashFnv1a("*ModifierInfo_Portal_Utility*"),
    Kiv::Base::hashFnv1a("*ModifierInfo_Portal_Specials*"),
    Kiv::Base::hashFnv1a("*ModifierInfo_Portal_Dashes*"),
    Kiv::Base::hashFnv1a("*ModifierInfo_Portal_StolenSlices*"),
};

// The two portal-modifier patterns of the presentation, each with a counter
// that starts at zero: the scarcity modifier, and the six modifiers of the
// combined pattern (their names one after another, in this order).
struct PortalModifierPattern {
    uint32_t mHash;
    uint32_t mCount;
};
inline constexpr char kPortalCombinedPatternText[] =
    "*ModifierInfo_Portal_Coffers**ModifierInfo_Portal_Pockets**ModifierInfo_Portal_Utility*"
    "*ModifierInfo_Portal_Specials**ModifierInfo_Portal_Dashes**ModifierInfo_Portal_StolenSlices*";
inline PortalModifierPattern gPortalScarcityPattern{Kiv::Base::hashFnv1a("*ModifierInfo_Portal_Scarcity*"), 0};
inline PortalModifierPattern gPortalCombinedPattern{Kiv::Base::hashFnv1a(kPortalCombinedPatternText), 0};

// Eleven more name keys every content unit carries; the third to the eighth
// are the heroes' symbols, from the hero table, in the order of the hero list.
inline constexpr uint32_t kFurtherNameHashes[11] = {
    0xad55fcba,
    0x4e3acdce,
    HeroPredicates::symbolsOf(HeroPredicates::Hero::kZevrakin).mPrimary,
    HeroPredicates::symbolsOf(HeroPredicates::Hero::kPraxton).mPrimary,
    HeroPredicates::symbolsOf(HeroPredicates::Hero::kYuskavarin).mPrimary,
    HeroPredicates::symbolsOf(HeroPredicates::Hero::kJexamunde).mPrimary,
    HeroPredicates::symbolsOf(HeroPredicates::Hero::kKettlejaw).mPrimary,
    HeroPredicates::symbolsOf(HeroPredicates::Hero::kUlveyDorsk).mPrimary,
    0x2fc3fb2e,
    0xfa4ee8c4,
    0x1b0dbad9};

// The enemy effect colours, packed as the palette packs them (red in the
// lowest byte), read by position: effectColor(1) is the first. Positions no
// enemy definition reads hold 0.
inline constexpr uint32_t kEffectPaletteCount = 59;
struct EffectPalette {
    uint32_t mColors[kEffectPaletteCount];
};
constexpr EffectPalette makeEffectPalette()
{
    EffectPalette palette{};
    palette.mColors[1 - 1] = 0xff003fff;  // (1.0, 0.25, 0.0)
    palette.mColors[29 - 1] = 0xff6600ff; // (1.0, 0.4, 0.0): the GrimVelk ooze
    palette.mColors[58 - 1] = 0xffff3399;
    palette.mColors[59 - 1] = 0xffff3399;
    return palette;
}
inline constexpr EffectPalette kEffectPaletteTable = makeEffectPalette();
inline constexpr const uint32_t (&kEffectPalette)[kEffectPaletteCount] = kEffectPaletteTable.mColors;
// The three keys stored after the effect colours.
inline constexpr uint32_t kEffectPaletteHashes[3] = {0xa752c049, 0xc44e382c, 0xa6385d35};
// The colour at a position from 1 to 59; 0 outside.
constexpr uint32_t effectColor(uint32_t position)
{
    return position >= 1 && position <= kEffectPaletteCount ? kEffectPalette[position - 1] : 0u;
}
} // namespace SharedHeaderConstants

// Gear item record keys, in creation order.
inline constexpr uint32_t kGearKeyCount = 13;
enum GearKey : uint32_t {
    kGearXp,
    kGearLevel,
    kGearDefinitionId,
    kGearDefinitionIdDebug,
    kGearDefHash,
    kGearItemInstanceId,
    kGearItemId,
    kGearItemClass,
    kGearExpiration,
    kGearDisplayName,
    kGearUses,
    kGearTags,
    kGearMetadata,
};

// The game-mode names, in creation order.
enum GameModeName : uint32_t {
    kModeHomeLairTutorial,
    kModeSewers,
    kModeDocks,
    kModeStreets,
    kModeJunkyard,
    kModeRooftops,
    kModeThinPlaceBase,
    kGameModeNameCount,
};
inline constexpr uint32_t kHomeLairStageCount = 9;
inline constexpr uint32_t kHeroSkinCount = 6;

// The boss-wave layout the design helpers fill: four positions, then ten
// locator names (entry, near exit, opposite entry, opposite exit, three wave
// starts, three wave ends).
struct BossWaveState {
    Kiv::Math::Vector3 mEntry = Kiv::Math::Vector3::kZero;
    Kiv::Math::Vector3 mNearExit = Kiv::Math::Vector3::kZero;
    Kiv::Math::Vector3 mOppositeEntry = Kiv::Math::Vector3::kZero;
    Kiv::Math::Vector3 mOppositeExit = Kiv::Math::Vector3::kZero;
    uint32_t mNames[10] = {};
};

namespace GameStatics {

// Runs the start-up steps once; later calls do nothing. The game's static
// initialiser calls it before main; readers below call it too, so a reader
// in another unit's static initialiser finds everything set up.
void initialize();

const PlannedRoom& defaultRoom();
// Names, held as texts. An index past the end answers an empty text.
const std::string& gameModeName(uint32_t name);
const std::string& homeLairMode(uint32_t stage);
const std::string& heroSkin(uint32_t hero);
const std::string& gearKey(uint32_t key);
// "Narrative/Narrative.response" and its "build://" and "assets://" forms.
const std::string& narrativePath();
const std::string& narrativeBuildPath();
const std::string& narrativeAssetsPath();

// Changed by the game while it runs.
BossWaveState& bossWave();
ChapterPlan& chapterPlan();
// The prototype of a missing attribute entry.
const AttributeValues& emptyAttributeValues();

// The names of the two linked content definitions.
inline constexpr const char* kBossNoAddsBuff = "Buff_Boss_DontSpawnAdds";
inline constexpr const char* kPowerUpFlyoutShot = "Shot_Rogue_PowerUpAdjustments_Flyout";

} // namespace GameStatics

} // namespace Kiv::Solvane
