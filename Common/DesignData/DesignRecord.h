#pragma once
// Design records read in place, at the offsets of their registered layout
// (DesignTypes.def). A `DesignRecord` is a record's bytes with its size:
// every read is checked against the size, and a null record, a read past the
// end or a null pointer field gives 0, false, null or an empty list. Texts
// and lists are pointers that the definition loader patched into the image.
#include <cstdint>

namespace Kiv::RTTI {
struct TypeInfo;
}

namespace Kiv::Solvane {

// Named offsets of the records that code reads; each is checked against the
// registered field table when the game builds.
namespace ActorLayout {
constexpr uint32_t kSize = 488;
constexpr uint32_t kRepresentation = 160; // engine ActorRep by value
constexpr uint32_t kLocators = 240; // list of engine Locator
constexpr uint32_t kNavAgent = 248; // engine NavAgent by value
constexpr uint32_t kAbilities = 304; // engine AbilitySet by value: a list of Ability
constexpr uint32_t kAttributes = 312; // nine pairs of floats
constexpr uint32_t kAttributeCount = 9;
constexpr uint32_t kAttributeStride = 8;
} // namespace ActorLayout

// The actor's client presentation: six skin lists ("MeshAndSkeleton"
// overrides, one per group of game-mode kinds) from offset 0.
namespace ActorLayout {
constexpr uint32_t kSkinLists = 0; // six lists of ChapterSpecificMeshAndSkeletonOverride
constexpr uint32_t kSkinListCount = 6;
constexpr uint32_t kSkinListStride = 8;
} // namespace ActorLayout

namespace SkinEntryLayout {
constexpr uint32_t kSize = 16;
constexpr uint32_t kModelName = 0; // text
constexpr uint32_t kMaterialData = 8; // text
} // namespace SkinEntryLayout

namespace CapturePointLayout {
constexpr uint32_t kRepresentation = 48; // engine ActorRep by value
} // namespace CapturePointLayout

namespace GameModeLayout {
constexpr uint32_t kSize = 656;
constexpr uint32_t kOutposts = 136; // list of Outpost
constexpr uint32_t kSpawnCamps = 144; // list of SpawnCamp
constexpr uint32_t kSpawnCampGroups = 152; // list of SpawnCampGroup
} // namespace GameModeLayout

namespace OutpostLayout {
constexpr uint32_t kSize = 80;
}

// The game-mode list (key 0xeb664fda) and a mode's id, the first of the
// i32 run at 44 that no other field of the mode names.
namespace GameModesLayout {
constexpr uint32_t kSize = 8;
constexpr uint32_t kModes = 0; // list of GameMode
} // namespace GameModesLayout

namespace GameModeLayout {
constexpr uint32_t kModeId = 52; // i32
} // namespace GameModeLayout

// The loading screen's tips (key 0x2b6dcff1): a list of LoadingTip.
namespace LoadingTipsLayout {
constexpr uint32_t kSize = 8;
constexpr uint32_t kTips = 0; // list of LoadingTip
} // namespace LoadingTipsLayout

namespace LoadingTipLayout {
constexpr uint32_t kSize = 32;
constexpr uint32_t kTextKey = 0; // text: its FNV-1a is the tip's text id
constexpr uint32_t kConditional = 8; // bool
constexpr uint32_t kAttribute = 12; // enumeration: the progression attribute tested
constexpr uint32_t kThreshold = 16; // float: its least value
constexpr uint32_t kShowsCurrency = 20; // bool
constexpr uint32_t kCurrency = 24; // enumeration: the currency whose icon is shown
} // namespace LoadingTipLayout


namespace SpawnCampLayout {
constexpr uint32_t kSize = 152;
}

namespace SpawnCampGroupLayout {
constexpr uint32_t kSize = 160;
constexpr uint32_t kCount = 0; // i32: how many times the camp is placed
constexpr uint32_t kCamp = 8; // SpawnCamp by value
} // namespace SpawnCampGroupLayout

// The game mode's fields the design queries and the chapter plan read.
namespace GameModeLayout {
// The enemies a room's currency is shared among (base plus a drawn extra up
// to the range) and the currency divisors of the three room kinds.
constexpr uint32_t kEnemyCountBase = 204; // i32
constexpr uint32_t kEnemyCountExtra = 208; // i32
constexpr uint32_t kCurrencyDivisors = 212; // three floats
constexpr uint32_t kModeVariant = 336; // enumeration 0..2
constexpr uint32_t kSaveCompatibility = 560; // enumeration 0..7
constexpr uint32_t kFlag564 = 564; // bool
constexpr uint32_t kUnlockAll = 566; // bool
constexpr uint32_t kFlag568 = 568; // bool
constexpr uint32_t kFlag569 = 569; // bool
constexpr uint32_t kChapterMap = 576; // text: the encounter chapter map's symbol
constexpr uint32_t kModeKind = 584; // enumeration 0..12
} // namespace GameModeLayout

// What the run flow reads of the mode: the prefix of its rooms' marker
// names (its flags are companion values, GameModeCompanion).
namespace GameModeLayout {
constexpr uint32_t kRoomNamePrefix = 592; // text
} // namespace GameModeLayout

namespace EncounterChapterMapLayout {
constexpr uint32_t kSize = 280;
} // namespace EncounterChapterMapLayout

namespace RewardBalancerLayout {
constexpr uint32_t kSize = 48;
constexpr uint32_t kValueCount = 6; // i32 values 0 to 5 from offset 0
constexpr uint32_t kBonusRoomChance = 3; // the value that is the bonus room's chance
constexpr uint32_t valueOffset(uint32_t value) { return value * 4; }
constexpr uint32_t kPriceFactor = 44; // float
} // namespace RewardBalancerLayout

// The chapter plan's sources.
namespace GameModeLayout {
constexpr uint32_t kRoomIdsA = 608; // list of PVE_RoomId
constexpr uint32_t kRoomIdsB = 616;
constexpr uint32_t kRoomIdsC = 624;
constexpr uint32_t kScriptedRooms = 640; // list of SolvaneRoom
} // namespace GameModeLayout

namespace EncounterChapterMapLayout {
constexpr uint32_t kInjectedRooms = 92; // i32: the largest number of injected rooms
constexpr uint32_t kMinibossChance = 96; // float
constexpr uint32_t kFactionChances = 100; // 9 floats: three per chapter state 1, 2, 5
constexpr uint32_t kWeatherKeep = 180; // float
constexpr uint32_t kWeatherRise = 184; // float
constexpr uint32_t kMinibossEncounters = 264; // the second list of BossEncounter
} // namespace EncounterChapterMapLayout

namespace BossEncounterLayout {
constexpr uint32_t kSize = 120;
constexpr uint32_t kUnlockAllOnly = 0; // bool
constexpr uint32_t kEnabled = 4; // i32, a candidate when above 0
constexpr uint32_t kRoomId = 8; // i32
constexpr uint32_t kCounter = 36; // attribute id
constexpr uint32_t kMiniboss = 40; // attribute id
constexpr uint32_t kFirstGate = 48; // attribute id
constexpr uint32_t kFirstThreshold = 52; // i32: the first gate's threshold
constexpr uint32_t kSecondGate = 56; // attribute id
constexpr uint32_t kSecondThreshold = 60; // i32: the second gate's threshold
} // namespace BossEncounterLayout

namespace SolvaneRoomLayout {
constexpr uint32_t kSize = 32;
constexpr uint32_t kFixedId = 0; // i32, negative: drawn
constexpr uint32_t kKind = 4; // enumeration 0..9
constexpr uint32_t kRewardKind = 8; // enumeration 0..5
constexpr uint32_t kPlainModifier = 12; // bool
constexpr uint32_t kPowerTier = 13; // bool
constexpr uint32_t kStartEvent = 16; // text
constexpr uint32_t kEncounterOverride = 24; // text
} // namespace SolvaneRoomLayout

namespace RoomIdLayout {
constexpr uint32_t kSize = 8;
constexpr uint32_t kId = 0; // i32
constexpr uint32_t kFirstFlag = 4; // bool
constexpr uint32_t kSecondFlag = 5; // bool
} // namespace RoomIdLayout

// Any record that gates a definition behind two progression tests.
namespace UnlockGateLayout {
constexpr uint32_t kFirstAttribute = 96; // i32
constexpr uint32_t kSecondAttribute = 100; // i32
constexpr uint32_t kThreshold = 104; // float
} // namespace UnlockGateLayout

// Tuning rows: entries 0-19 are floats, 20-27 signed integers, one after
// another, so entry n sits at 4n.
namespace PowerStatsLayout {
constexpr uint32_t kSize = 112;
constexpr uint32_t kEntryCount = 28;
constexpr uint32_t kFirstIntEntry = 20;
constexpr uint32_t entryOffset(uint32_t entry) { return entry * 4; }
} // namespace PowerStatsLayout

namespace PermaUpgradeLayout {
constexpr uint32_t kSize = 112;
constexpr uint32_t kName = 0; // text: the record's own symbol (the artifact list reads it)
constexpr uint32_t kBuffName = 8; // text
constexpr uint32_t kTitleKey = 16; // text: its FNV-1a is the title's text id
constexpr uint32_t kDescriptionKey = 24; // text
constexpr uint32_t kIconAtlas = 32; // text
constexpr uint32_t kIconName = 40; // text
constexpr uint32_t kCurrencyState = 48; // enumeration: 0 dragon coins, 1 dreamer coins
constexpr uint32_t kTips = 64; // list of PermaUpgradeTooltip
constexpr uint32_t kBonus = 72; // the per-level bonus, first of four floats
constexpr uint32_t kValue2 = 76;
constexpr uint32_t kValue3 = 80;
constexpr uint32_t kValue4 = 84;
constexpr uint32_t kPerLevel = 88; // bool: the four floats are the levels' own values
constexpr uint32_t kFormatType = 92; // enumeration: number format of the values
constexpr uint32_t kGroupIndex = 96; // enumeration: the station's category 0..5
constexpr uint32_t kRequiredProgress = 100; // i32: the station's upgrades owned before this one opens
} // namespace PermaUpgradeLayout

// One tip of a permanent upgrade: its title and body keys and the display
// variables of the body's tokens.
namespace PermaUpgradeTooltipLayout {
constexpr uint32_t kSize = 24;
constexpr uint32_t kTitleKey = 0; // text
constexpr uint32_t kBodyKey = 8; // text
constexpr uint32_t kVariables = 16; // list of TuningDisplayVar
} // namespace PermaUpgradeTooltipLayout

namespace RewardLayout {
constexpr uint32_t kSize = 144;
constexpr uint32_t kName = 0; // text: the buff the entry stands for
constexpr uint32_t kKind = 8; // enumeration
constexpr uint32_t kSecondaryKind = 12; // enumeration
constexpr uint32_t kElement = 16; // enumeration 0..14
constexpr uint32_t kCurrency = 20; // enumeration: index of the currency's CurrencyInfo
constexpr uint32_t kAmount = 24; // i32: the amount granted, the first of three ints
constexpr uint32_t kTargetStacks = 32; // third of three ints
constexpr uint32_t kGates = 40; // list of RequiredPlayerProgressGates
// What a run choice shows of itself: its localised title and description
// (text ids), the display variables of the description's tokens, and its
// icon as atlas and frame names.
constexpr uint32_t kTitleId = 56; // text
constexpr uint32_t kDescriptionId = 64; // text
constexpr uint32_t kDisplayVariables = 80; // list of TuningDisplayVar
constexpr uint32_t kTooltips = 88; // list of RewardTooltip
constexpr uint32_t kIconAtlas = 96; // text
constexpr uint32_t kIconFrame = 104; // text
// Four lists of SolvaneTagEntry, each entry starting with its tag index.
constexpr uint32_t kRequiredTags = 112;
constexpr uint32_t kExcludedTags = 120;
constexpr uint32_t kGrantedTags = 128;
constexpr uint32_t kReplacedTags = 136;
} // namespace RewardLayout

// One display variable of a description's tokens: the token it replaces,
// the level it applies at (decimal text), where its value comes from (0 a
// float field of a definition record, 1 a permanent-upgrade value of the
// local player), the definition's key and the field's name, the number
// format and the upgrade value's selector.
namespace TuningDisplayVarLayout {
constexpr uint32_t kToken = 0; // text
constexpr uint32_t kLevel = 8; // text
constexpr uint32_t kSource = 16; // enumeration
constexpr uint32_t kDefinitionKey = 20; // u32
constexpr uint32_t kFieldName = 24; // text
constexpr uint32_t kFormatType = 32; // enumeration
constexpr uint32_t kStatSelector = 36; // enumeration 0..26
constexpr uint32_t kSize = 40;
} // namespace TuningDisplayVarLayout

// One tip a reward lists beside its description, or a description of its
// own (the character selection's power-ups and tools, found by their id): a
// title and a body text key, and the display variables of the body's
// tokens.
namespace RewardTooltipLayout {
constexpr uint32_t kSize = 24;
constexpr uint32_t kTitleKey = 0; // text
constexpr uint32_t kBodyKey = 8; // text
constexpr uint32_t kVariables = 16; // list of TuningDisplayVar
} // namespace RewardTooltipLayout

// A story scene: its lines, name, follow-up scene and two switches; a line
// with its speaker, pose, text id and voice-over; the speakers with their
// poses, name and side; and the list of every speaker.
namespace NarrativeSceneLayout {
constexpr uint32_t kSize = 24;
constexpr uint32_t kLines = 0; // list of NarrativeDialog
constexpr uint32_t kName = 8; // text
constexpr uint32_t kNextScene = 16; // u32 key, 0 none
constexpr uint32_t kSkippable = 20; // bool
constexpr uint32_t kAutoClose = 21; // bool
} // namespace NarrativeSceneLayout

namespace NarrativeLineLayout {
constexpr uint32_t kSize = 32;
constexpr uint32_t kSpeakerId = 0; // enumeration
constexpr uint32_t kPoseIndex = 4; // i32, -1 hides the dialogue
constexpr uint32_t kTextId = 8; // text
constexpr uint32_t kVoiceOver = 16; // list of LocalizedAsset
} // namespace NarrativeLineLayout

namespace NarrativeSpeakerLayout {
constexpr uint32_t kSize = 32;
constexpr uint32_t kId = 0; // enumeration
constexpr uint32_t kPoses = 8; // list of SpeakerPose
constexpr uint32_t kNameTextId = 16; // text
constexpr uint32_t kSide = 24; // enumeration: 0 hero, 1 boss
} // namespace NarrativeSpeakerLayout

namespace SpeakerPoseLayout {
constexpr uint32_t kSize = 16;
constexpr uint32_t kAtlas = 0; // text
constexpr uint32_t kFrame = 8; // text, may be empty
} // namespace SpeakerPoseLayout

// "*NarrativeSpeakers*": a NarrativeSpeakerList, whose first field lists
// every NarrativeSpeakerDef.
constexpr uint32_t kNarrativeSpeakersSymbol = 0xEFC57CC3u;

// A fixed reward ceremony: a title text id and its items, each three texts.
// A narrative reward reads them as {icon atlas, icon image, caption id}; the
// boss name table (kBossNameTableSymbol) reads them as {boss name, header
// image (not read), display-name id}.
namespace FixedRewardCeremonyLayout {
constexpr uint32_t kSize = 16;
constexpr uint32_t kTitleId = 0; // text
constexpr uint32_t kItems = 8; // list of RewardCeremonyMiscItem
} // namespace FixedRewardCeremonyLayout

namespace RewardCeremonyItemLayout {
constexpr uint32_t kSize = 24;
constexpr uint32_t kFirst = 0; // text
constexpr uint32_t kSecond = 8; // text
constexpr uint32_t kThird = 16; // text
} // namespace RewardCeremonyItemLayout

// A portal's modifier record (ModifierInfo): its name and description
// texts, the display variables that fill the name's tokens, and the rewards
// its tooltip lists (PortalReward: the hero index, 6 for any hero, a flag
// that lets the reward count whatever the player's records say, and the
// currency whose icon names it).
namespace ModifierInfoLayout {
constexpr uint32_t kSize = 72;
constexpr uint32_t kName = 8; // text
constexpr uint32_t kDescription = 16; // text
constexpr uint32_t kDisplayVariables = 32; // list of TuningDisplayVar
constexpr uint32_t kLevelVariable = 40; // text: the level variable that turns it on
constexpr uint32_t kPortalRewards = 48; // list of PortalReward
constexpr uint32_t kIconAtlas = 56; // text
constexpr uint32_t kIconImage = 64; // text
} // namespace ModifierInfoLayout

namespace PortalRewardLayout {
constexpr uint32_t kSize = 12;
constexpr uint32_t kHero = 0; // u32, 0 to 6
constexpr uint32_t kRequired = 4; // u32, 0 to 2
constexpr uint32_t kCurrency = 8; // u32, 0 to 21
} // namespace PortalRewardLayout

// The HUD's announcements (pool 0): an AnnouncementSet under this key,
// whose list holds the Announcement records.
constexpr uint32_t kAnnouncementSetKey = 0xECB216AFu;

namespace AnnouncementSetLayout {
constexpr uint32_t kSize = 8;
constexpr uint32_t kList = 0; // list of Announcement
} // namespace AnnouncementSetLayout

namespace AnnouncementLayout {
constexpr uint32_t kSize = 64;
constexpr uint32_t kName = 0; // text: its FNV-1a is the key announcements carry
constexpr uint32_t kSkin = 8; // enumeration: the banner's style
constexpr uint32_t kGlyph = 16; // text: input action shown as a glyph, empty for none
constexpr uint32_t kSound = 24; // text: empty for none
constexpr uint32_t kText = 32; // text: localisation key of the main line
constexpr uint32_t kSubtext = 40; // text: of the second line, empty for none
constexpr uint32_t kDuration = 48; // float seconds on screen
constexpr uint32_t kGap = 52; // float seconds before the next queued one
constexpr uint32_t kCountdown = 56; // bool: the first number is duration and gap
} // namespace AnnouncementLayout

// The boss names the reward ceremony titles a boss reward with: a
// FixedRewardCeremony record under this definition id.
constexpr uint32_t kBossNameTableSymbol = 0xECB216AFu;

// "CurrencyInfo": one currency of the information popup, its texts by key
// and its icon as "atlas:image".
namespace CurrencyInfoLayout {
constexpr uint32_t kSize = 40;
constexpr uint32_t kCurrency = 0; // u32: index into "*Currencies*"
constexpr uint32_t kNameKey = 8; // text
constexpr uint32_t kDescriptionKey = 16; // text
constexpr uint32_t kLongDescriptionKey = 24; // text
constexpr uint32_t kIcon = 32; // text
} // namespace CurrencyInfoLayout

namespace ArtifactLayout {
constexpr uint32_t kSize = 112;
constexpr uint32_t kBuffName = 8; // text: the buff the artifact grants
constexpr uint32_t kFormatType = 76; // enumeration: number format of its value
constexpr uint32_t kBaseValue = 80; // float: the value at level 1
constexpr uint32_t kIncrement = 84; // float: added per level above 1
} // namespace ArtifactLayout

namespace ProgressGateLayout {
constexpr uint32_t kSize = 12;
constexpr uint32_t kAttribute = 0; // enumeration: attribute id
constexpr uint32_t kThreshold = 4; // int
constexpr uint32_t kFlag = 8; // enumeration
} // namespace ProgressGateLayout

// The carry-capacity record (key 0xb1f27a60), whose type the data does not
// name: two floats, read only when the bound type is large enough.
namespace CarryCapacityLayout {
constexpr uint32_t kFirstBonus = 80;
constexpr uint32_t kFurtherBonus = 84;
} // namespace CarryCapacityLayout

// An encounter's enemy set, as the room filter reads it.
namespace EncounterEnemiesLayout {
constexpr uint32_t kSize = 104;
constexpr uint32_t kKind = 32; // enumeration, compared with the room's faction
constexpr uint32_t kEarlyRooms = 52; // bool: allowed in chapter state 1
constexpr uint32_t kMiddleRooms = 53; // bool: chapter state 2
constexpr uint32_t kLateRooms = 54; // bool: chapter state 5
constexpr uint32_t kBehavior1Rooms = 55; // bool: rooms of behaviour 1
constexpr uint32_t kBehavior2Rooms = 56; // bool: rooms of behaviour 2
} // namespace EncounterEnemiesLayout

// What the encounter roster and the generated encounters read.
namespace EncounterChapterMapLayout {
constexpr uint32_t kStageEarly = 136; // three floats: stage spawn value, veteran chance, champion chance
constexpr uint32_t kStageMiddle = 148;
constexpr uint32_t kStageLate = 160;
constexpr uint32_t kStageStride = 12;
constexpr uint32_t kGoalWaveBase = 204; // i32
constexpr uint32_t kGoalWaveSpread = 208; // i32
constexpr uint32_t kScoreTargets = 212; // three floats: early, middle, late
constexpr uint32_t kScoreSpread = 224; // float
constexpr uint32_t kEnemyTypes = 228; // three pairs of i32 (minimum, maximum): early, middle, late
constexpr uint32_t kBossRoomEncounters = 256; // list of BossEncounter
constexpr uint32_t kEnemies = 272; // list of EncounterEnemies
} // namespace EncounterChapterMapLayout

namespace EncounterEnemiesLayout {
constexpr uint32_t kAddsCount = 4; // i32
constexpr uint32_t kAddsFirstDelay = 8; // float seconds
constexpr uint32_t kAddsInterval = 12; // float seconds; below 0 the spawn style's
constexpr uint32_t kAddsArea = 16; // text
constexpr uint32_t kWeight = 24; // i32
constexpr uint32_t kExpand = 28; // bool: entered `weight` times with weight 1
constexpr uint32_t kProfiles = 40; // list of references, each starting with a profile name
constexpr uint32_t kComposition = 68; // enumeration 0..5
constexpr uint32_t kMinGrade = 72; // i32, below 0 none
constexpr uint32_t kMaxGrade = 76; // i32, below 0 none
constexpr uint32_t kFirstGate = 84; // attribute id, then the i32 threshold at 88
constexpr uint32_t kSecondGate = 92; // attribute id, then the i32 threshold at 96
} // namespace EncounterEnemiesLayout

namespace BossEncounterLayout {
constexpr uint32_t kWeight = kEnabled;
constexpr uint32_t kLogicName = 16; // text
constexpr uint32_t kAddsEvents = 64; // three texts: adds A, B, C
constexpr uint32_t kAddsRepeat = 88; // three bools
constexpr uint32_t kAddsLists = 96; // three lists of EncounterEnemies
} // namespace BossEncounterLayout

namespace ActorScalingProfileLayout {
constexpr uint32_t kSize = 152;
constexpr uint32_t kActorName = 0; // text
constexpr uint32_t kFirstBuff = 72; // text
constexpr uint32_t kSecondBuff = 80; // text
constexpr uint32_t kScore = 88; // float
constexpr uint32_t kSpawnStyle = 96; // enumeration 0..7
constexpr uint32_t kRankRule = 100; // enumeration 0..3
constexpr uint32_t kEliteness = 112; // list of ActorEliteness
constexpr uint32_t kGrades = 120; // list of ActorGrade
constexpr uint32_t kHealthKind = 144; // i32: the row of the enemy health table
} // namespace ActorScalingProfileLayout

namespace ActorElitenessLayout {
constexpr uint32_t kSize = 32;
constexpr uint32_t kBuff = 0; // text
constexpr uint32_t kScoreFactor = 8; // float
constexpr uint32_t kFactors = 12; // four floats
} // namespace ActorElitenessLayout

namespace ActorGradeLayout {
constexpr uint32_t kSize = 24;
constexpr uint32_t kFactors = 0; // three floats
constexpr uint32_t kBuff = 16; // text
} // namespace ActorGradeLayout

// The achievement manifest (key kAchievementManifestSymbol): its
// achievements, each with the conditions that complete it.
constexpr uint32_t kAchievementManifestSymbol = 0x6EA7EEF9u;
namespace AchievementManifestLayout {
constexpr uint32_t kSize = 8;
constexpr uint32_t kAchievements = 0; // list of Achievement
} // namespace AchievementManifestLayout

namespace AchievementLayout {
constexpr uint32_t kSize = 40;
constexpr uint32_t kName = 0; // text: the name without the identifier prefix
constexpr uint32_t kAttributeSet = 24; // enumeration: 0 the run statistics, 1 the lifetime ones
constexpr uint32_t kConditions = 32; // list of AchievementCondition
} // namespace AchievementLayout

namespace AchievementConditionLayout {
constexpr uint32_t kSize = 32;
constexpr uint32_t kKey = 0; // u32: the value's context key, or a required achievement's name hash
constexpr uint32_t kKeys = 8; // list of HashEntry: context keys whose values are summed
constexpr uint32_t kAttribute = 16; // enumeration: attribute id, 354 none
constexpr uint32_t kWeight = 20; // i32
constexpr uint32_t kTarget = 24; // f32
constexpr uint32_t kComparison = 28; // enumeration 0..4
} // namespace AchievementConditionLayout

// The home lair's NPC manifest ("*LairNpcManifest*"): an entry per
// character, each with its layouts of characters to place.
namespace LairNpcManifestLayout {
constexpr uint32_t kSize = 8;
constexpr uint32_t kEntries = 0; // list of LairNpcDef
} // namespace LairNpcManifestLayout

namespace LairNpcDefLayout {
constexpr uint32_t kSize = 16;
constexpr uint32_t kKey = 0;     // u32: the character symbol's hash
constexpr uint32_t kLayouts = 8; // list of LairNpcCharacterLayout
} // namespace LairNpcDefLayout

namespace LairNpcCharacterLayoutLayout {
constexpr uint32_t kSize = 8;
constexpr uint32_t kCharacters = 0; // list of LairNpcCharacter
} // namespace LairNpcCharacterLayoutLayout

namespace LairNpcCharacterRecordLayout {
constexpr uint32_t kSize = 16;
constexpr uint32_t kActor = 0;   // text: the actor definition's symbol
constexpr uint32_t kLocator = 8; // text: the level locator's name
} // namespace LairNpcCharacterRecordLayout

namespace HashEntryLayout {
constexpr uint32_t kSize = 4;
constexpr uint32_t kHash = 0; // u32
} // namespace HashEntryLayout

class DesignRecord {
public:
    DesignRecord() = default;
    DesignRecord(const void* data, uint32_t size);

    // A record that a definition pool returned with its type: the record
    // when the type is `expected`, else an empty one.
    static DesignRecord ofType(const void* data, const Kiv::RTTI::TypeInfo* type,
                               const Kiv::RTTI::TypeInfo& expected);

    bool isValid() const { return mpData != nullptr; }
    const uint8_t* data() const { return mpData; }
    uint32_t size() const { return mSize; }

    int32_t readI32(uint32_t offset) const;
    uint32_t readU32(uint32_t offset) const;
    float readF32(uint32_t offset) const;
    bool readBool(uint32_t offset) const;
    // Null when the field is null or out of the record.
    const char* readText(uint32_t offset) const;
    // The record of `size` bytes embedded at `offset`; empty when it does
    // not fit.
    DesignRecord embedded(uint32_t offset, uint32_t size) const;

    // A list field: elements up to the first null pointer.
    uint32_t listCount(uint32_t offset) const;
    // Element `index` of a list field, or null past its end.
    const void* listAt(uint32_t offset, uint32_t index) const;
    // The null-terminated array of a list field; null when it is unset.
    const void* const* readList(uint32_t offset) const
    {
        return static_cast<const void* const*>(readPointer(offset));
    }

private:
    bool holds(uint32_t offset, uint32_t width) const;
    const void* readPointer(uint32_t offset) const;

    const uint8_t* mpData = nullptr;
    uint32_t mSize = 0;
};

// The actor's tag list and the price of one permanent upgrade level.
namespace ActorLayout {
constexpr uint32_t kTags = 448; // list of ActorTagEntry, each starting with its tag
} // namespace ActorLayout

// The actor's fields the archetypes read.
namespace ActorLayout {
constexpr uint32_t kBodyRadius = 80; // float: the CActor's radius
constexpr uint32_t kBodyScale = 84; // float: the CActor's scale
constexpr uint32_t kHasAttributes = 104; // bool
constexpr uint32_t kVisionMode = 112; // enumeration: 1, 2 or 3 choose a visibility rule
constexpr uint32_t kMoveSpeed = 120; // float
constexpr uint32_t kVisionName = 128; // text: the line-of-sight mesh of the actor's CVisibility
constexpr uint32_t kBehaviorName = 144; // text
constexpr uint32_t kSecondBehaviorName = 152; // text
constexpr uint32_t kNamedEntries = 384; // list of engine TriggerVolume: name at 0, float at 24
constexpr uint32_t kTypeIndex = 392; // enumeration 0..3
constexpr uint32_t kResponderName = 400; // text
constexpr uint32_t kBuffName = 464; // text: the buff a buff carrier applies to itself
constexpr uint32_t kBuffValue = 480; // float: its duration
// A byte in the padding after kHasAttributes: how the movement input turns
// the actor (non-zero at once, 0 eased by the facing update).
constexpr uint32_t kFacingMode = 105;
} // namespace ActorLayout

// The actor's own tuning: the statistics its defeat counts, the plaque
// text, the buffs it gives itself when it spawns, and the coins it drops.
namespace ActorLayout {
constexpr uint32_t kStatistics = 48; // five attribute ids, 4 bytes apart
constexpr uint32_t kStatisticCount = 5;
constexpr uint32_t kPlaqueText = 72; // text
constexpr uint32_t kSpawnBuffA = 88; // text
constexpr uint32_t kSpawnBuffB = 96; // text
constexpr uint32_t kCurrencyAmount = 456; // i32: the coins a defeat grants
constexpr uint32_t kCurrencyChance = 460; // float: the chance of the grant
} // namespace ActorLayout

// The actor's nine attribute pairs, in the order the archetypes write them
// (the first value of a pair is the base the attribute set starts from).
namespace AttributesLayout {
constexpr uint32_t kHealth = 0 * ActorLayout::kAttributeStride; // health and its maximum
constexpr uint32_t kBarrier = 1 * ActorLayout::kAttributeStride; // barrier and its maximum
constexpr uint32_t kStance = 2 * ActorLayout::kAttributeStride;
constexpr uint32_t kAttackPrimary = 3 * ActorLayout::kAttributeStride;
constexpr uint32_t kAttackChainEnd = 4 * ActorLayout::kAttributeStride;
constexpr uint32_t kAttackSpecial = 5 * ActorLayout::kAttributeStride;
constexpr uint32_t kAreaPrimary = 6 * ActorLayout::kAttributeStride;
constexpr uint32_t kAreaSpecial = 7 * ActorLayout::kAttributeStride;
constexpr uint32_t kStaggerResistance = 8 * ActorLayout::kAttributeStride;
} // namespace AttributesLayout

namespace AttributeLayout {
constexpr uint32_t kValue = 0; // float
constexpr uint32_t kSecond = 4; // float
} // namespace AttributeLayout

// One entry of an actor's tag list.
namespace ActorTagEntryLayout {
constexpr uint32_t kTag = 0; // enumeration
} // namespace ActorTagEntryLayout

// One entry of a reward's tag lists: the index of a player's tag counter.
namespace SolvaneTagEntryLayout {
constexpr uint32_t kTag = 0; // enumeration 0..142
} // namespace SolvaneTagEntryLayout

namespace NamedEntryLayout {
constexpr uint32_t kSize = 32;
constexpr uint32_t kName = 0; // text
constexpr uint32_t kValue = 24; // float
} // namespace NamedEntryLayout

// What the game mode's set-up reads: level logic, outposts, spawn camps.
namespace GameModeLayout {
constexpr uint32_t kLevelLogicLists = 304; // three lists of StringEntry, one after another
constexpr uint32_t kLevelLogicListCount = 3;
constexpr uint32_t kMovementProfile = 352; // text
} // namespace GameModeLayout

// What the set-up of a player reads of the mode: the loadouts a bot draws
// from and the buffs every player starts with.
namespace GameModeLayout {
constexpr uint32_t kLoadouts = 328; // list of LoadoutDef
constexpr uint32_t kStartBuffLists = 432; // three lists of StringEntry, one after another
constexpr uint32_t kStartBuffListCount = 3;
} // namespace GameModeLayout

// A loadout entry: the definition ids of its gear items 0, 1 and 2.
namespace LoadoutDefLayout {
constexpr uint32_t kSize = 28;
constexpr uint32_t kGearIds = 0; // three u32
constexpr uint32_t kGearCount = 3;
} // namespace LoadoutDefLayout

// What the creation of a game mode reads: its level, its teams and the
// match keeper's settings. The keeper's first two settings and its minBots
// and extraPlayers lie in the record in the opposite order to the keeper's.
namespace GameModeLayout {
constexpr uint32_t kName = 0; // text
constexpr uint32_t kLevelName = 8; // text: its hash is the level definition's id
constexpr uint32_t kSaveLevelName = 16; // text: the level name a saved level state records
constexpr uint32_t kTeamCount = 44; // i32: teams 0 to the count are made
constexpr uint32_t kKeeper = 48; // i32: 1 asks for a match keeper
constexpr uint32_t kBotPersonalities = 64; // list of StringEntry
constexpr uint32_t kTeamModeBotPersonalities = 72; // list of StringEntry
constexpr uint32_t kLevelTags = 80; // list of StringEntry
constexpr uint32_t kKeeperSettings = 240; // three u32: the keeper's second, first and third
constexpr uint32_t kKeeperExtraPlayers = 252; // i32
constexpr uint32_t kKeeperMinBots = 256; // i32
constexpr uint32_t kKeeperTeamMode = 260; // bool
} // namespace GameModeLayout

namespace OutpostLayout {
constexpr uint32_t kName = 0; // text
constexpr uint32_t kTeam = 12; // i32 whose low byte is the signed team (-1: none)
constexpr uint32_t kLocatorName = 24; // text
constexpr uint32_t kDefinitionName = 32; // text: the capture point's definition
constexpr uint32_t kLevelEventName = 40; // text
constexpr uint32_t kFirstDisplayText = 48; // text
constexpr uint32_t kSecondDisplayText = 56; // text
} // namespace OutpostLayout

namespace SpawnCampLayout {
constexpr uint32_t kLocatorName = 0; // text: a locator, or a group of locators by alias
constexpr uint32_t kKind = 8; // enumeration: 0 one locator, 1 every member, 2 one member at random
constexpr uint32_t kInitialDelayMin = 12; // f32 seconds
constexpr uint32_t kInitialDelayMax = 16;
constexpr uint32_t kRespawnDelayMin = 20;
constexpr uint32_t kRespawnDelayMax = 24;
constexpr uint32_t kAnnouncement = 32; // text
constexpr uint32_t kMapPing = 40; // bool
constexpr uint32_t kEntries = 48; // list of SpawnCampMinion
constexpr uint32_t kAltChance = 56; // f32
constexpr uint32_t kAltEntries = 64; // list of SpawnCampMinion
constexpr uint32_t kAltVariable = 72; // text
constexpr uint32_t kAltValue = 80; // i32: -1 the variable must be absent
constexpr uint32_t kMaxWaves = 84; // i32: below 1 unlimited
constexpr uint32_t kTeam = 88; // i32 holding the team byte
constexpr uint32_t kTriggerBefore = 96; // text
constexpr uint32_t kTriggerAfter = 104; // text
constexpr uint32_t kRespawnOverride = 112; // f32
constexpr uint32_t kGateVariableA = 120; // text, then i32 block-if and i32 require
constexpr uint32_t kGateVariableB = 136;
} // namespace SpawnCampLayout

// One minion of a camp's wave.
namespace SpawnCampMinionLayout {
constexpr uint32_t kSize = 72;
constexpr uint32_t kOffset = 0; // 3 x f32 of the transform
constexpr uint32_t kYaw = 16; // f32 degrees: the transform's rotation about y
constexpr uint32_t kArchetype = 40; // text
constexpr uint32_t kBuff = 48; // text
constexpr uint32_t kAlternative = 56; // bool
constexpr uint32_t kScatter = 60; // f32
constexpr uint32_t kOnNavMesh = 64; // bool
} // namespace SpawnCampMinionLayout

// An entry of the hero list (the list "*SkinManifest*"): the hero screens'
// portrait and the heroes a drop-in bot may be.
namespace SkinGearDefLayout {
constexpr uint32_t kSize = 48;
constexpr uint32_t kHero = 0; // enumeration 0..5
constexpr uint32_t kName = 8; // text: the hero's actor name
constexpr uint32_t kId = 16; // text: its FNV-1a hash is the hero's symbol
constexpr uint32_t kPortraitAtlas = 24; // text
constexpr uint32_t kPortraitImage = 32; // text
constexpr uint32_t kPickable = 40; // bool: a random pick may choose the hero
} // namespace SkinGearDefLayout

namespace StringEntryLayout {
constexpr uint32_t kSize = 8;
constexpr uint32_t kText = 0;
} // namespace StringEntryLayout

// The engine's preload group: a name, then the four null-ended lists of
// its effects, meshes, animation clips and skeletons (each entry a
// PreloadAsset naming its path).
namespace PreloadAssetLayout {
constexpr uint32_t kSize = 8;
constexpr uint32_t kPath = 0;
} // namespace PreloadAssetLayout
namespace PreloadGroupLayout {
constexpr uint32_t kSize = 40;
constexpr uint32_t kName = 0;
constexpr uint32_t kEffects = 8;
constexpr uint32_t kMeshes = 16;
constexpr uint32_t kClips = 24;
constexpr uint32_t kSkeletons = 32;
} // namespace PreloadGroupLayout
// The preload groups of the game modes: entries of a mode symbol's FNV-1a
// hash and the names of its groups (StringEntry records).
namespace LevelPreloadGroupLayout {
constexpr uint32_t kSize = 16;
constexpr uint32_t kModeHash = 0;
constexpr uint32_t kGroups = 8;
} // namespace LevelPreloadGroupLayout
namespace AllLevelPreloadGroupsLayout {
constexpr uint32_t kSize = 8;
constexpr uint32_t kEntries = 0;
} // namespace AllLevelPreloadGroupsLayout

// A level's variable with the value it starts with (the level source's
// variable line): its name (the key is the name's FNV-1a hash), its type (a
// script-variable type: kTypeInt or kTypeFloat) and the value of that type.
namespace LevelVariableLayout {
constexpr uint32_t kSize = 24;
constexpr uint32_t kName = 0; // text
constexpr uint32_t kType = 8; // u32
constexpr uint32_t kInt = 12; // i32
constexpr uint32_t kFloat = 16; // f32
constexpr uint32_t kTypeInt = 0;
constexpr uint32_t kTypeFloat = 2;
} // namespace LevelVariableLayout

// The level record the level archetype builds from.
namespace LevelLayout {
constexpr uint32_t kSize = 552;
constexpr uint32_t kName = 0; // text
constexpr uint32_t kRepresentation = 24; // engine LevelRep
constexpr uint32_t kNavMeshes = 480; // two lists of engine NavMesh
constexpr uint32_t kNavMeshListCount = 2;
constexpr uint32_t kLocators = 496; // list of engine Locator
constexpr uint32_t kVisibilityVolumes = 504; // list of engine VisibilityVolume
constexpr uint32_t kTriggerVolumes = 512; // list of engine TriggerVolume
constexpr uint32_t kShotCollisionVolumes = 520; // list of engine ShotCollisionVolume
constexpr uint32_t kSpawnCamps = 528; // list of SpawnCamp
constexpr uint32_t kVariables = 544; // list of LevelVariable: set at the level's start
} // namespace LevelLayout

// The capture point record of the capture-point archetypes.
namespace CapturePointLayout {
constexpr uint32_t kSize = 168;
constexpr uint32_t kRadius = 0; // f32
constexpr uint32_t kAmountToCapture = 4; // f32: the progress a capture needs
constexpr uint32_t kRemoveAfterCapture = 12; // bool
constexpr uint32_t kAnnouncement = 24; // text
constexpr uint32_t kCaptureAbility = 32; // text
// The client's presentation of the point: the region effect's size (< 0:
// the effect's own), a point without a region effect, the plaque's title.
constexpr uint32_t kRegionSize = 8; // f32
constexpr uint32_t kNoRegionEffect = 13; // bool
constexpr uint32_t kTitleText = 40; // text: the title's localisation id
constexpr uint32_t kAbilities = 128; // engine AbilitySet by value
constexpr uint32_t kFirstSpawn = 136; // text
constexpr uint32_t kSecondSpawn = 144; // text: spawns the point's defender
constexpr uint32_t kBuffName = 152; // text: empty for a point without buffs
constexpr uint32_t kPulse = 160; // bool
} // namespace CapturePointLayout

namespace PermanentUpgradeLevelLayout {
constexpr uint32_t kSize = 12;
constexpr uint32_t kCurrency = 4; // DesignEnum75
constexpr uint32_t kAmount = 8; // i32
} // namespace PermanentUpgradeLevelLayout

// A hand-made room: its encounter variants, hazard sets and level logics.
namespace RoomLayout {
constexpr uint32_t kName = 0;             // text
constexpr uint32_t kCompletionLabel = 16; // text
constexpr uint32_t kVariants = 32;        // list of Encounter
constexpr uint32_t kHazardSets = 56;      // list of references to HazardSet
constexpr uint32_t kLevelLogics = 64;     // list of references (definition names)
constexpr uint32_t kSize = 72;
} // namespace RoomLayout

namespace EncounterLayout {
constexpr uint32_t kWaveSets = 0; // list of references to EncounterWave
constexpr uint32_t kSize = 8;
} // namespace EncounterLayout

namespace EncounterWaveLayout {
constexpr uint32_t kRequirement = 0; // i32: wave logics that must have finished
constexpr uint32_t kStartDelay = 4;  // f32 seconds
constexpr uint32_t kStepPause = 8;   // f32 seconds
constexpr uint32_t kWaves = 16;      // list of references to SpawnGroup
constexpr uint32_t kSize = 24;
} // namespace EncounterWaveLayout

namespace SpawnGroupLayout {
constexpr uint32_t kStepCount = 0;     // i32, the first of the group's counts
constexpr uint32_t kArchetype = 16;    // text
constexpr uint32_t kScatterRadius = 28; // f32
constexpr uint32_t kSpawnPoints = 40;  // list of references (locator names)
constexpr uint32_t kSize = 48;
} // namespace SpawnGroupLayout

// A hazard set: two null-terminated lists of hazards.
namespace HazardSetLayout {
constexpr uint32_t kSize = 16;
constexpr uint32_t kPrimary = 0;
constexpr uint32_t kSecondary = 8;
} // namespace HazardSetLayout

// One hazard: the actor to spawn and the locator it stands at.
namespace HazardLayout {
constexpr uint32_t kSize = 16;
constexpr uint32_t kArchetype = 0; // text
constexpr uint32_t kLocator = 8;   // text
} // namespace HazardLayout

} // namespace Kiv::Solvane
