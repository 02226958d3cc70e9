/*
 * Gives names to the fields of the design records. Each record type has an array that ties a
 * field's name to its offset, with a count and stride for runs and, where needed, the type to read
 * it as. kTables joins each array to the name of its record type; a caller finds that row by type
 * name or by the name's hash, then asks the row for a field. Two further functions work from a
 * registered type and an offset and give the type of the field there. The tables are constant, so
 * the pointers handed out stay valid and there is nothing to set up.
 */
#include "Common/DesignData/DesignFieldNames.h"

#include "Common/Behaviors/ActorScaling/ActorScaling.h"
#include "Common/Behaviors/AI/BotPersonality.h"
#include "Common/Behaviors/AreaEffectBuffs/ElementSuites.h"
#include "Common/Behaviors/AreaEffectBuffs/AreaRecords.h"
#include "Common/Behaviors/Dash.h"
#include "Common/Behaviors/LevelLogic/CombatDirector.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueWeather.h"
#include "Common/Components/CSolvaneInteractionManagerDelegate.h"
#include "Common/DesignData/ArenaRecords.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/EngineRecordLayout.h"
#include "Common/DesignData/HeroAnimationLayout.h"
#include "Common/DesignData/RewardSelectorLayout.h"
#include "Common/DesignData/StoreDefinitionLayout.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivRTTI/Schema/Engine/EngineTypes.h"
#include "KivRTTI/Schema/PrimitiveTypes.h"
#include "KivRTTI/Schema/TypeInfo.h"

#include <iterator>

namespace Kiv::Solvane {

namespace {

// A field named after its layout constant: Layout::kName is "Name".
#define NAMED(layout, name) FieldName{#name, layout::k##name}
// A run of `count` fields `stride` bytes apart from Layout::kName.
#define NAMED_RUN(layout, name, count, stride) FieldName{#name, layout::k##name, count, stride}
// A field or run the game reads as `type`, whatever the registered layout
// holds there.
#define NAMED_AS(layout, name, type) FieldName{#name, layout::k##name, 1, 0, &type}
// Joins the two forms above: a count and a stride in bytes, then the type. Element i of a run lies
// at the offset plus i times the stride, while a single field given a type is written as count 1
// and stride 0. The macros make the name out of the constant's own spelling, so renaming a layout
// constant also changes the name that look-ups answer to.
#define NAMED_RUN_AS(layout, name, count, stride, type) FieldName{#name, layout::k##name, count, stride, &type}

// Statistics is one name for the whole run of kStatisticCount fields, 4 bytes apart, so element 3
// lies 12 bytes past the first. FacingMode carries gTypeBool, which takes the place of the type
// the registered layout has at that offset.
const FieldName kActor[] = {
    NAMED(ActorLayout, Representation), NAMED(ActorLayout, BodyRadius),    NAMED(ActorLayout, BodyScale),
    NAMED(ActorLayout, HasAttributes),  NAMED(ActorLayout, VisionMode),    NAMED(ActorLayout, MoveSpeed),
    NAMED(ActorLayout, VisionName),     NAMED(ActorLayout, BehaviorName),  NAMED(ActorLayout, SecondBehaviorName),
    NAMED(ActorLayout, Locators),       NAMED(ActorLayout, NavAgent),      NAMED(ActorLayout, Abilities),
    NAMED(ActorLayout, Attributes),     NAMED(ActorLayout, NamedEntries),  NAMED(ActorLayout, TypeIndex),
    NAMED(ActorLayout, ResponderName),  NAMED(ActorLayout, Tags),          NAMED(ActorLayout, BuffName),
    NAMED(ActorLayout, BuffValue),      NAMED(ActorLayout, PlaqueText),    NAMED(ActorLayout, SpawnBuffA),
    NAMED(ActorLayout, SpawnBuffB),     NAMED(ActorLayout, CurrencyAmount), NAMED(ActorLayout, CurrencyChance),
    NAMED_RUN(ActorLayout, Statistics, ActorLayout::kStatisticCount, 4),
    NAMED_AS(ActorLayout, FacingMode, Kiv::RTTI::gTypeBool),
};

const FieldName kAttributes[] = {
    NAMED(AttributesLayout, Health),        NAMED(AttributesLayout, Barrier),
    NAMED(AttributesLayout, Stance),        NAMED(AttributesLayout, AttackPrimary),
    NAMED(AttributesLayout, AttackChainEnd), NAMED(AttributesLayout, AttackSpecial),
    NAMED(AttributesLayout, AreaPrimary),   NAMED(AttributesLayout, AreaSpecial),
    NAMED(AttributesLayout, StaggerResistance),
};

// These name the parts of an Attribute record, while the array above names the fields of an
// Attributes record; the two type names differ by one letter and have separate rows in kTables.
const FieldName kAttribute[] = {NAMED(AttributeLayout, Value), NAMED(AttributeLayout, Second)};

// Both tag entries call their field Tag, yet each takes the offset from its own layout, so one
// array cannot stand in for the other if either record changes.
const FieldName kActorTagEntry[] = {NAMED(ActorTagEntryLayout, Tag)};
const FieldName kSolvaneTagEntry[] = {NAMED(SolvaneTagEntryLayout, Tag)};

const FieldName kAbilitySet[] = {NAMED(AbilitySetLayout, List)};

// The order of the entries is free, since a field is found by comparing names and not by its
// position. A name must occur once per array, because the first match is the one returned.
const FieldName kAbility[] = {
    NAMED(AbilityLayout, Name), NAMED(AbilityLayout, Key), NAMED(AbilityLayout, DataName),
    NAMED(AbilityLayout, Charge), NAMED(AbilityLayout, IgnoresSetBlock), NAMED(AbilityLayout, UsableWhileDisabled), NAMED(AbilityLayout, PlayOnSpawn),
    NAMED(AbilityLayout, PlayOnDeath), NAMED(AbilityLayout, InputBufferTime), NAMED(AbilityLayout, AimMode),
    NAMED(AbilityLayout, AimConeAngle), NAMED(AbilityLayout, AimPriorityConeAngle),
    NAMED(AbilityLayout, AimIndicatorShape), NAMED(AbilityLayout, AimIndicatorWidth),
    NAMED(AbilityLayout, AimIndicatorAngle), NAMED(AbilityLayout, AimIndicatorRadius),
    NAMED(AbilityLayout, RepeatWhileHeld), NAMED(AbilityLayout, ChainDash)};

// The dash's data record: its length and time, its sounds and their volumes.
const FieldName kMobilityVariables[] = {
    NAMED(Dash::DataLayout, Distance),    NAMED(Dash::DataLayout, Duration),
    NAMED(Dash::DataLayout, StartSound),  NAMED(Dash::DataLayout, StartVolume),
    NAMED(Dash::DataLayout, EndSound),    NAMED(Dash::DataLayout, EndVolume),
};

// StartsEmpty and the other names here belong to the AbilityCharge record; the Charge field of an
// Ability is a different name in a different row. A look-up has to start from the right record
// type.
const FieldName kAbilityCharge[] = {
    NAMED(AbilityChargeLayout, Name),           NAMED(AbilityChargeLayout, MaxCharges),
    NAMED(AbilityChargeLayout, RefillAmount),   NAMED(AbilityChargeLayout, RechargeDuration),
    NAMED(AbilityChargeLayout, RefillCooldown), NAMED(AbilityChargeLayout, UseCooldown),
    NAMED(AbilityChargeLayout, StartsEmpty),    NAMED(AbilityChargeLayout, ConsumeWhole),
};

// The personality fields the ally and bot trees read.
const FieldName kBotPersonality[] = {
    NAMED(BotPersonalityLayout, EngageRange), NAMED(BotPersonalityLayout, SupportSearchRange),
    NAMED(BotPersonalityLayout, ToleratedDistanceMin), NAMED(BotPersonalityLayout, RepositionArcDegrees),
    NAMED(BotPersonalityLayout, PreferredDistanceMin), NAMED(BotPersonalityLayout, PreferredDistanceMax),
    NAMED(BotPersonalityLayout, FollowDistanceMin), NAMED(BotPersonalityLayout, FollowDistanceMax),
    NAMED(BotPersonalityLayout, RepositionIntervalMin), NAMED(BotPersonalityLayout, RepositionIntervalMax),
    NAMED(BotPersonalityLayout, ReplanIntervalMin), NAMED(BotPersonalityLayout, ReplanIntervalMax),
    NAMED(BotPersonalityLayout, FallbackEnabled), NAMED(BotPersonalityLayout, FleeEnabled),
    NAMED(BotPersonalityLayout, ReviveEnabled), NAMED(BotPersonalityLayout, FallbackDistanceMin),
    NAMED(BotPersonalityLayout, FallbackDistanceMax), NAMED(BotPersonalityLayout, FleeDistanceMin),
    NAMED(BotPersonalityLayout, FleeDistanceMax), NAMED(BotPersonalityLayout, RepositionArcScale),
    NAMED(BotPersonalityLayout, KeepFocusTarget), NAMED(BotPersonalityLayout, GoalTargetPreference),
    NAMED(BotPersonalityLayout, GoalSearchRange), NAMED(BotPersonalityLayout, MeleeTargetPreference),
    NAMED(BotPersonalityLayout, SpecialMeleeTargetPreference), NAMED(BotPersonalityLayout, RangedTargetPreference),
    NAMED(BotPersonalityLayout, SpecialRangedTargetPreference), NAMED(BotPersonalityLayout, UltimateTargetPreference),
    NAMED(BotPersonalityLayout, DashTargetPreference), NAMED(BotPersonalityLayout, RangedRemembersTarget),
    NAMED(BotPersonalityLayout, MeleeRemembersTarget), NAMED(BotPersonalityLayout, DashRemembersTarget),
    NAMED(BotPersonalityLayout, RangedMinRange), NAMED(BotPersonalityLayout, UltimateMinRange),
    NAMED(BotPersonalityLayout, DashAwayFromTarget), NAMED(BotPersonalityLayout, DashMinRange),
    NAMED(BotPersonalityLayout, DashUsePointSettings), NAMED(BotPersonalityLayout, DashArcDegrees),
    NAMED(BotPersonalityLayout, DefenseHealthFraction), NAMED(BotPersonalityLayout, SurroundTarget),
    NAMED(BotPersonalityLayout, SurroundAtRandomRadius), NAMED(BotPersonalityLayout, SurroundAssignedPlayer),
    NAMED(BotPersonalityLayout, SurroundSpacing), NAMED(BotPersonalityLayout, SurroundMinStep),
};

// The GameModes record has the one named field Modes; the fields of a single mode are in
// kGameMode, under the type name GameMode.
const FieldName kGameModes[] = {NAMED(GameModesLayout, Modes)};

// A hero's animation definition: the engine reads its first two lists by
// offset (only the weapon aliases are registered fields).
const FieldName kHeroAnimGraphTuning[] = {
    NAMED_AS(HeroAnimGraphTuningLayout, TuningValues, Kiv::RTTI::Engine::gAnimGraphParam.list),
    NAMED_AS(HeroAnimGraphTuningLayout, Animations, Kiv::RTTI::Engine::gAnimClip.list),
    NAMED(HeroAnimGraphTuningLayout, WeaponAliases)};
// The weapon type's enumeration names no values: sources write its number.
const FieldName kWeaponAlias[] = {NAMED_AS(WeaponAliasLayout, WeaponType, Kiv::RTTI::gTypeUnsignedInt),
                                  NAMED(WeaponAliasLayout, Aliases)};
// AliasName and ClipName are the two names of an AnimAlias record; the hero definition's
// WeaponAliases and a weapon alias's Aliases are looked up in their own rows above.
const FieldName kAnimAlias[] = {NAMED(AnimAliasLayout, AliasName), NAMED(AnimAliasLayout, ClipName)};
// The element type given for TuningValues above is gAnimGraphParam, so an element of that list has
// the two fields named here.
const FieldName kAnimGraphParam[] = {NAMED(AnimGraphParamLayout, Name), NAMED(AnimGraphParamLayout, Value)};
// The element type given for Animations above is gAnimClip. Speed and SpeedGroup are separate
// fields: names are compared whole, so asking for one never gives the other.
const FieldName kAnimClip[] = {
    NAMED(AnimClipLayout, Name),      NAMED(AnimClipLayout, Loops),     NAMED(AnimClipLayout, SyncGroup),
    NAMED(AnimClipLayout, SpeedGroup), NAMED(AnimClipLayout, Clip),     NAMED(AnimClipLayout, Speed),
    NAMED(AnimClipLayout, StartTrim), NAMED(AnimClipLayout, EndTrim),   NAMED(AnimClipLayout, Weight)};

const FieldName kLoadingTips[] = {NAMED(LoadingTipsLayout, Tips)};

// Conditional, Attribute and Threshold are separate fields, as are ShowsCurrency and Currency;
// this table only locates them and does not tie one's meaning to another's value.
const FieldName kLoadingTip[] = {
    NAMED(LoadingTipLayout, TextKey),   NAMED(LoadingTipLayout, Conditional),   NAMED(LoadingTipLayout, Attribute),
    NAMED(LoadingTipLayout, Threshold), NAMED(LoadingTipLayout, ShowsCurrency), NAMED(LoadingTipLayout, Currency),
};

// Names such as TutorialKind or GiveUpForbidden are not found here, because those values have no
// place in the record; findCompanionField answers for them under the same type name, GameMode.
// Among the runs, KeeperSettings steps by 4 bytes and the two groups of lists by 8, so the third
// of LevelLogicLists lies 16 bytes past the first. The last entries carry their own types because
// the registered layout would have counts read as floats and some divisors as whole numbers.
const FieldName kGameMode[] = {
    NAMED(GameModeLayout, ModeId),
    NAMED(GameModeLayout, Name),
    NAMED(GameModeLayout, LevelName),
    NAMED(GameModeLayout, SaveLevelName),
    NAMED(GameModeLayout, TeamCount),
    NAMED(GameModeLayout, Keeper),
    NAMED(GameModeLayout, BotPersonalities),
    NAMED(GameModeLayout, TeamModeBotPersonalities),
    NAMED(GameModeLayout, LevelTags),
    NAMED(GameModeLayout, Outposts),
    NAMED(GameModeLayout, SpawnCamps),
    NAMED(GameModeLayout, SpawnCampGroups),
    NAMED_RUN(GameModeLayout, KeeperSettings, 3, 4),
    NAMED(GameModeLayout, KeeperExtraPlayers),
    NAMED(GameModeLayout, KeeperMinBots),
    NAMED(GameModeLayout, KeeperTeamMode),
    NAMED_RUN(GameModeLayout, LevelLogicLists, GameModeLayout::kLevelLogicListCount, 8),
    NAMED(GameModeLayout, Loadouts),
    NAMED_RUN(GameModeLayout, StartBuffLists, GameModeLayout::kStartBuffListCount, 8),
    NAMED(GameModeLayout, ModeVariant),
    NAMED(GameModeLayout, MovementProfile),
    NAMED(GameModeLayout, SaveCompatibility),
    NAMED(GameModeLayout, Flag564),
    NAMED(GameModeLayout, UnlockAll),
    NAMED(GameModeLayout, Flag568),
    NAMED(GameModeLayout, Flag569),
    NAMED(GameModeLayout, ChapterMap),
    NAMED(GameModeLayout, ModeKind),
    NAMED(GameModeLayout, RoomNamePrefix),
    NAMED(GameModeLayout, RoomIdsA),
    NAMED(GameModeLayout, RoomIdsB),
    NAMED(GameModeLayout, RoomIdsC),
    NAMED(GameModeLayout, ScriptedRooms),
    // The enemy counts and currency divisors lie in the registered layout's
    // second influence map, whose fields there are two floats, two whole
    // numbers and a float; the currency of an enemy's death reads the counts
    // as whole numbers and the divisors as floats.
    NAMED_AS(GameModeLayout, EnemyCountBase, Kiv::RTTI::gTypeInt),
    NAMED_AS(GameModeLayout, EnemyCountExtra, Kiv::RTTI::gTypeInt),
    NAMED_RUN_AS(GameModeLayout, CurrencyDivisors, 3, 4, Kiv::RTTI::gTypeFloat),
};

// The two display texts are single fields with names of their own and not a run, so each has its
// own offset constant and may move without the other.
const FieldName kOutpost[] = {
    NAMED(OutpostLayout, Name),           NAMED(OutpostLayout, Team),
    NAMED(OutpostLayout, LocatorName),    NAMED(OutpostLayout, DefinitionName),
    NAMED(OutpostLayout, LevelEventName), NAMED(OutpostLayout, FirstDisplayText),
    NAMED(OutpostLayout, SecondDisplayText),
};

// Text and Subtext, like Name, are found by their whole spelling; a short form or another case
// gives null.
const FieldName kAnnouncement[] = {
    NAMED(AnnouncementLayout, Name),     NAMED(AnnouncementLayout, Skin),     NAMED(AnnouncementLayout, Glyph),
    NAMED(AnnouncementLayout, Sound),    NAMED(AnnouncementLayout, Text),     NAMED(AnnouncementLayout, Subtext),
    NAMED(AnnouncementLayout, Duration), NAMED(AnnouncementLayout, Gap),      NAMED(AnnouncementLayout, Countdown),
};

// Gives the AnnouncementSet record its List field; the fields of an Announcement are in the array
// above, under that type's own row.
const FieldName kAnnouncementSet[] = {
    NAMED(AnnouncementSetLayout, List),
};

// The lowest and highest delays are named one by one, so a source sets InitialDelayMin and
// InitialDelayMax as two fields. Entries and AltEntries likewise have separate offsets.
const FieldName kSpawnCamp[] = {
    NAMED(SpawnCampLayout, LocatorName),     NAMED(SpawnCampLayout, Kind),
    NAMED(SpawnCampLayout, InitialDelayMin), NAMED(SpawnCampLayout, InitialDelayMax),
    NAMED(SpawnCampLayout, RespawnDelayMin), NAMED(SpawnCampLayout, RespawnDelayMax),
    NAMED(SpawnCampLayout, Announcement),    NAMED(SpawnCampLayout, MapPing),
    NAMED(SpawnCampLayout, Entries),         NAMED(SpawnCampLayout, AltChance),
    NAMED(SpawnCampLayout, AltEntries),      NAMED(SpawnCampLayout, AltVariable),
    NAMED(SpawnCampLayout, AltValue),        NAMED(SpawnCampLayout, MaxWaves),
    NAMED(SpawnCampLayout, Team),            NAMED(SpawnCampLayout, TriggerBefore),
    NAMED(SpawnCampLayout, TriggerAfter),    NAMED(SpawnCampLayout, RespawnOverride),
    NAMED(SpawnCampLayout, GateVariableA),   NAMED(SpawnCampLayout, GateVariableB),
};

// Camp here is a field of the group record; the camp's own fields are found under SpawnCamp.
const FieldName kSpawnCampGroup[] = {NAMED(SpawnCampGroupLayout, Count), NAMED(SpawnCampGroupLayout, Camp)};

// Offset is one name for three values 4 bytes apart, at 0, 4 and 8 bytes from its start. Yaw is a
// field of its own with its own constant, and is not reached as a fourth element of Offset.
const FieldName kSpawnCampMinion[] = {
    NAMED_RUN(SpawnCampMinionLayout, Offset, 3, 4), NAMED(SpawnCampMinionLayout, Yaw),
    NAMED(SpawnCampMinionLayout, Archetype),        NAMED(SpawnCampMinionLayout, Buff),
    NAMED(SpawnCampMinionLayout, Alternative),      NAMED(SpawnCampMinionLayout, Scatter),
    NAMED(SpawnCampMinionLayout, OnNavMesh),
};

namespace TokenBlock = CombatDirector::TokenBlockLayout;
// The chapter map's token blocks, one run per block field.
constexpr uint32_t kTokenCount = TokenBlock::kFirst + TokenBlock::kCount;
// A token offset is the start of the first block plus the field's place inside a block. The sum
// gives the field for kind 0; the later kinds are reached by the stride in the table below.
constexpr uint32_t kTokenMinimum = TokenBlock::kFirst + TokenBlock::kMinimum;
constexpr uint32_t kTokenMaximum = TokenBlock::kFirst + TokenBlock::kMaximum;
constexpr uint32_t kTokenDuration = TokenBlock::kFirst + TokenBlock::kDuration;

// The token runs step from block to block and not from value to value: TokenMaximum for kind 2
// lies at kFirst + kMaximum + 2 * kStride. The four runs therefore interleave in the record, and a
// wrong stride would read another field of a block. ChanceWeather2 and ChanceWeather3 take their
// offsets from RogueWeather, so a change to the chapter map's layout has to be carried there as
// well. FactionChances covers nine values in 36 bytes, the last of them 32 bytes in.
const FieldName kEncounterChapterMap[] = {
    FieldName{"TokenCount", kTokenCount, CombatDirector::kKindCount, TokenBlock::kStride},
    FieldName{"TokenMinimum", kTokenMinimum, CombatDirector::kKindCount, TokenBlock::kStride},
    FieldName{"TokenMaximum", kTokenMaximum, CombatDirector::kKindCount, TokenBlock::kStride},
    FieldName{"TokenDuration", kTokenDuration, CombatDirector::kKindCount, TokenBlock::kStride},
    NAMED(EncounterChapterMapLayout, InjectedRooms),
    NAMED(EncounterChapterMapLayout, MinibossChance),
    NAMED_RUN(EncounterChapterMapLayout, FactionChances, 9, 4),
    NAMED_RUN(EncounterChapterMapLayout, StageEarly, 3, 4),
    NAMED_RUN(EncounterChapterMapLayout, StageMiddle, 3, 4),
    NAMED_RUN(EncounterChapterMapLayout, StageLate, 3, 4),
    NAMED(EncounterChapterMapLayout, WeatherKeep),
    NAMED(EncounterChapterMapLayout, WeatherRise),
    NAMED(RogueWeather, ChanceWeather2),
    NAMED(RogueWeather, ChanceWeather3),
    NAMED(EncounterChapterMapLayout, GoalWaveBase),
    NAMED(EncounterChapterMapLayout, GoalWaveSpread),
    NAMED_RUN(EncounterChapterMapLayout, ScoreTargets, 3, 4),
    NAMED(EncounterChapterMapLayout, ScoreSpread),
    NAMED_RUN(EncounterChapterMapLayout, EnemyTypes, 6, 4),
    NAMED(EncounterChapterMapLayout, BossRoomEncounters),
    NAMED(EncounterChapterMapLayout, MinibossEncounters),
    NAMED(EncounterChapterMapLayout, Enemies),
};

// Values starts at the offset valueOffset gives for index 0 and then steps by 4, so it agrees with
// that function only while the function also moves 4 bytes per index. EnemyCurrency is written out
// because its constant has another name; NAMED would have called it BalancerCurrency.
const FieldName kRewardBalancer[] = {
    FieldName{"Values", RewardBalancerLayout::valueOffset(0), RewardBalancerLayout::kValueCount, 4},
    NAMED(RewardBalancerLayout, PriceFactor),
    FieldName{"EnemyCurrency", ActorScaling::kBalancerCurrency},
};

// The three Adds runs have three elements each but different strides: element 2 lies 16 bytes into
// AddsEvents and AddsLists, yet only 2 bytes into AddsRepeat, whose values are single bytes. Using
// the stride of one run for another would read the wrong bytes.
const FieldName kBossEncounter[] = {
    NAMED(BossEncounterLayout, UnlockAllOnly),
    NAMED(BossEncounterLayout, Enabled),
    NAMED(BossEncounterLayout, Weight),
    NAMED(BossEncounterLayout, RoomId),
    NAMED(BossEncounterLayout, LogicName),
    NAMED(BossEncounterLayout, Counter),
    NAMED(BossEncounterLayout, Miniboss),
    NAMED(BossEncounterLayout, FirstGate),
    NAMED(BossEncounterLayout, FirstThreshold),
    NAMED(BossEncounterLayout, SecondGate),
    NAMED(BossEncounterLayout, SecondThreshold),
    NAMED_RUN(BossEncounterLayout, AddsEvents, 3, 8),
    NAMED_RUN(BossEncounterLayout, AddsRepeat, 3, 1),
    NAMED_RUN(BossEncounterLayout, AddsLists, 3, 8),
};

// RewardKind and Kind are two fields. PlainModifier and EncounterOverride are spelled as their
// layout constants are, so a source that uses another spelling finds no field.
const FieldName kSolvaneRoom[] = {
    NAMED(SolvaneRoomLayout, FixedId),       NAMED(SolvaneRoomLayout, Kind),
    NAMED(SolvaneRoomLayout, RewardKind),    NAMED(SolvaneRoomLayout, PlainModifier),
    NAMED(SolvaneRoomLayout, PowerTier),     NAMED(SolvaneRoomLayout, StartEvent),
    NAMED(SolvaneRoomLayout, EncounterOverride),
};

// The type name for this array is PVE_RoomId, so a look-up by RoomId, as the layout is called,
// finds no row.
const FieldName kRoomId[] = {NAMED(RoomIdLayout, Id), NAMED(RoomIdLayout, FirstFlag), NAMED(RoomIdLayout, SecondFlag)};

// The record is named as one run: entry i lies 4 * i bytes past entryOffset(0), up to kEntryCount
// entries. As in the balancer, the run is right only while entryOffset moves by 4 for each index.
const FieldName kPowerStats[] = {
    FieldName{"Entries", PowerStatsLayout::entryOffset(0), PowerStatsLayout::kEntryCount, 4},
};

// Levels takes its offset from PurchaseLayout and is written out, since NAMED would have made the
// name PermaUpgradeLevels. Bonus and Value2 to Value4 are four single fields and not a run, so
// there is no Value with an index, and asking for Value gives null.
const FieldName kPermaUpgrade[] = {
    NAMED(PermaUpgradeLayout, Name),   NAMED(PermaUpgradeLayout, BuffName), NAMED(PermaUpgradeLayout, Bonus),
    NAMED(PermaUpgradeLayout, Value2), NAMED(PermaUpgradeLayout, Value3),   NAMED(PermaUpgradeLayout, Value4),
    NAMED(PermaUpgradeLayout, TitleKey), NAMED(PermaUpgradeLayout, DescriptionKey),
    NAMED(PermaUpgradeLayout, IconAtlas), NAMED(PermaUpgradeLayout, IconName),
    NAMED(PermaUpgradeLayout, CurrencyState), NAMED(PermaUpgradeLayout, Tips),
    NAMED(PermaUpgradeLayout, PerLevel), NAMED(PermaUpgradeLayout, FormatType),
    NAMED(PermaUpgradeLayout, GroupIndex), NAMED(PermaUpgradeLayout, RequiredProgress),
    FieldName{"Levels", PurchaseLayout::kPermaUpgradeLevels},
};

// This tooltip and the reward's below both have a TitleKey and a BodyKey, but at offsets from
// their own layouts. Only the reward's has Variables; the same name asked of this record gives
// null.
const FieldName kPermaUpgradeTooltip[] = {NAMED(PermaUpgradeTooltipLayout, TitleKey),
                                          NAMED(PermaUpgradeTooltipLayout, BodyKey)};

const FieldName kRewardTooltip[] = {NAMED(RewardTooltipLayout, TitleKey), NAMED(RewardTooltipLayout, BodyKey),
                                    NAMED(RewardTooltipLayout, Variables)};

// FormatType is also a field of PermaUpgrade. The same name in two records is no clash, because
// find searches the one row it is called on.
const FieldName kTuningDisplayVar[] = {
    NAMED(TuningDisplayVarLayout, Token),         NAMED(TuningDisplayVarLayout, Level),
    NAMED(TuningDisplayVarLayout, Source),        NAMED(TuningDisplayVarLayout, DefinitionKey),
    NAMED(TuningDisplayVarLayout, FieldName),     NAMED(TuningDisplayVarLayout, FormatType),
    NAMED(TuningDisplayVarLayout, StatSelector),
};

// PortalRewards belongs to this record, while the fields Hero, Required and Currency are in the
// next array under PortalReward.
const FieldName kModifierInfo[] = {
    NAMED(ModifierInfoLayout, Name),          NAMED(ModifierInfoLayout, Description),
    NAMED(ModifierInfoLayout, DisplayVariables), NAMED(ModifierInfoLayout, LevelVariable),
    NAMED(ModifierInfoLayout, PortalRewards), NAMED(ModifierInfoLayout, IconAtlas),
    NAMED(ModifierInfoLayout, IconImage),
};

const FieldName kPortalReward[] = {NAMED(PortalRewardLayout, Hero), NAMED(PortalRewardLayout, Required),
                                   NAMED(PortalRewardLayout, Currency)};

// DescriptionKey is written out because its constant is kDescriptionId; through NAMED the field
// would be called DescriptionId, unlike TitleKey beside it. RequiredTags, ExcludedTags,
// GrantedTags and ReplacedTags are four fields with an offset each.
const FieldName kReward[] = {
    NAMED(RewardLayout, Name),         NAMED(RewardLayout, Kind),         NAMED(RewardLayout, SecondaryKind),
    NAMED(RewardLayout, Element),      NAMED(RewardLayout, TargetStacks), NAMED(RewardLayout, Gates),
    NAMED(RewardLayout, RequiredTags), NAMED(RewardLayout, ExcludedTags), NAMED(RewardLayout, GrantedTags),
    NAMED(RewardLayout, ReplacedTags),
    NAMED(RewardLayout, BasePrice),    NAMED(RewardLayout, TitleKey),
    FieldName{"DescriptionKey", RewardLayout::kDescriptionId}, NAMED(RewardLayout, IconAtlas),
    NAMED(RewardLayout, IconFrame),
};

// The store name arrays are filed under EnhancementCategoryManifest and EnhancementCategoryInfo.
// The layout names StoreNameTable and StoreNameEntry find nothing, since kTables is searched by
// the record type's name.
const FieldName kStoreNameTable[] = {NAMED(StoreNameTableLayout, Entries)};
const FieldName kStoreNameEntry[] = {NAMED(StoreNameEntryLayout, NameKey)};

const FieldName kArtifact[] = {NAMED(ArtifactLayout, BuffName)};

// Entries stands at offset 0, written as a number and not taken from a layout constant; if the
// record gained a field in front, this line would have to be changed by hand.
const FieldName kCurrencyInfos[] = {FieldName{"Entries", 0}};
// DescriptionKey and LongDescriptionKey are separate fields here, and a source has to name the one
// it means in full.
const FieldName kCurrencyInfo[] = {
    NAMED(CurrencyInfoLayout, Currency),        NAMED(CurrencyInfoLayout, NameKey),
    NAMED(CurrencyInfoLayout, DescriptionKey),  NAMED(CurrencyInfoLayout, LongDescriptionKey),
    NAMED(CurrencyInfoLayout, Icon),
};
// The currency icon lists: by currency index, an entry with the currency
// and its icon's atlas and image names.
const FieldName kCurrenciesManifest[] = {FieldName{"Entries", 0}};
// The offsets are plain numbers, so no layout constant keeps them in step with the record:
// Currency at 0, Atlas at 8 and Image at 16.
const FieldName kVirtualCurrencyDef[] = {FieldName{"Currency", 0}, FieldName{"Atlas", 8}, FieldName{"Image", 16}};

// Filed under RewardSlotSelector in kTables, although the array and its layout speak of
// candidates.
const FieldName kRewardSlotCandidates[] = {NAMED(RewardSlotCandidatesLayout, Selectors)};
// Shared by PermaUpgradeSet and PermaUpgradeCategoryNames, so both must keep Entries at the same
// offset. If one of them changes, it needs an array of its own.
const FieldName kNameSet[] = {NAMED(NameSetLayout, Entries)};
// A room's fixed power choices: the four rewards, by symbol, in their order.
const FieldName kRoomRewardPowerOverride[] = {FieldName{"Powers", 0, 4, 8}};

// The record type's name is RewardBucket, and asking for RewardSelector finds no row. Several
// names carry a number, such as AlwaysAfterKind7 or NeverAfterKind13; the number is part of the
// field's name and not an index, so Kind1 and Kind13 are told apart by the whole spelling. Entries
// holds no field names itself: those of an entry are in the next array, filed as
// RewardBucketEntry.
const FieldName kRewardSelector[] = {
    NAMED(RewardSelectorLayout, Entries),
    NAMED(RewardSelectorLayout, BaseChance),
    NAMED(RewardSelectorLayout, MissingHealthChance),
    NAMED(RewardSelectorLayout, HealthBelowAlways),
    NAMED(RewardSelectorLayout, HealthAboveAlways),
    NAMED(RewardSelectorLayout, MinPicksAlways),
    NAMED(RewardSelectorLayout, AlwaysInModeKind),
    NAMED(RewardSelectorLayout, NeverInModeKind),
    NAMED(RewardSelectorLayout, HealthAboveNever),
    NAMED(RewardSelectorLayout, Eligibility),
    NAMED(RewardSelectorLayout, BalancerChance),
    NAMED(RewardSelectorLayout, NeedsUpgradablePowers),
    NAMED(RewardSelectorLayout, AlwaysAfterKind7),
    NAMED(RewardSelectorLayout, AlwaysBeforePowerPick),
    NAMED(RewardSelectorLayout, NotAsSecondAfterKind9),
    NAMED(RewardSelectorLayout, NeverAtFullHealth),
    NAMED(RewardSelectorLayout, NeverAfterKind1),
    NAMED(RewardSelectorLayout, NeverAfterKind4),
    NAMED(RewardSelectorLayout, NeverAfterKind13),
    NAMED(RewardSelectorLayout, NeverAfterKind3),
    NAMED(RewardSelectorLayout, NeedsLightCoins),
    NAMED(RewardSelectorLayout, NeverInFirstAreaBeforeMirefang),
};

// RewardSymbol is the name a source has to use for the entry's reward; Reward alone is the name of
// a record type and not of a field here.
const FieldName kRewardSelectorEntry[] = {
    NAMED(RewardSelectorEntryLayout, Weight), NAMED(RewardSelectorEntryLayout, RewardSymbol)};

// The stride is the size of a whole entry and not of a number: Slots is a run of kEntryCount
// records laid one after another from offset 0. Element i starts at i * kEntrySize, and the
// offsets in the next array count from that start.
const FieldName kRewardSlotUnlockGroup[] = {
    FieldName{"Slots", 0, RewardSlotUnlockLayout::kEntryCount, RewardSlotUnlockLayout::kEntrySize}};

const FieldName kRewardSlotUnlocker[] = {
    NAMED(RewardSlotUnlockLayout, Threshold), NAMED(RewardSlotUnlockLayout, MaterialKind)};

// Filed under BonusReward, not under the layout's name BonusAmount.
const FieldName kBonusAmount[] = {NAMED(BonusAmountLayout, Base), NAMED(BonusAmountLayout, Spread)};

// Filed under RequiredPlayerProgressGates. The gate fields elsewhere, such as FirstGate in
// BossEncounter or Gates in Reward, are looked up in their own records' rows.
const FieldName kProgressGate[] = {
    NAMED(ProgressGateLayout, Attribute), NAMED(ProgressGateLayout, Threshold), NAMED(ProgressGateLayout, Flag)};

// EarlyRooms, MiddleRooms and LateRooms are single fields, unlike StageEarly, StageMiddle and
// StageLate of the chapter map, which are runs of three. The same goes for Behavior1Rooms and
// Behavior2Rooms: the digit belongs to the name.
const FieldName kEncounterEnemies[] = {
    NAMED(EncounterEnemiesLayout, AddsCount),      NAMED(EncounterEnemiesLayout, AddsFirstDelay),
    NAMED(EncounterEnemiesLayout, AddsInterval),   NAMED(EncounterEnemiesLayout, AddsArea),
    NAMED(EncounterEnemiesLayout, Weight),         NAMED(EncounterEnemiesLayout, Expand),
    NAMED(EncounterEnemiesLayout, Kind),           NAMED(EncounterEnemiesLayout, Profiles),
    NAMED(EncounterEnemiesLayout, EarlyRooms),     NAMED(EncounterEnemiesLayout, MiddleRooms),
    NAMED(EncounterEnemiesLayout, LateRooms),      NAMED(EncounterEnemiesLayout, Behavior1Rooms),
    NAMED(EncounterEnemiesLayout, Behavior2Rooms), NAMED(EncounterEnemiesLayout, Composition),
    NAMED(EncounterEnemiesLayout, MinGrade),       NAMED(EncounterEnemiesLayout, MaxGrade),
    NAMED(EncounterEnemiesLayout, FirstGate),      NAMED(EncounterEnemiesLayout, SecondGate),
};

// FirstBuff and SecondBuff are two fields with separate constants, so Buff alone, which the
// eliteness and grade records have, is not found here.
const FieldName kActorScalingProfile[] = {
    NAMED(ActorScalingProfileLayout, ActorName), NAMED(ActorScalingProfileLayout, FirstBuff),
    NAMED(ActorScalingProfileLayout, SecondBuff), NAMED(ActorScalingProfileLayout, Score),
    NAMED(ActorScalingProfileLayout, SpawnStyle), NAMED(ActorScalingProfileLayout, RankRule),
    NAMED(ActorScalingProfileLayout, Eliteness), NAMED(ActorScalingProfileLayout, Grades),
    NAMED(ActorScalingProfileLayout, HealthKind),
};

// Factors has four values here and three in the grade record below, both 4 bytes apart. Index 3 is
// valid for an eliteness but lies past the run for a grade, so code serving both has to go by the
// count in the entry.
const FieldName kActorEliteness[] = {
    NAMED(ActorElitenessLayout, Buff), NAMED(ActorElitenessLayout, ScoreFactor),
    NAMED_RUN(ActorElitenessLayout, Factors, 4, 4)};

const FieldName kActorGrade[] = {NAMED_RUN(ActorGradeLayout, Factors, 3, 4), NAMED(ActorGradeLayout, Buff)};

// A level's trigger volumes and an actor's named entries share the record:
// an entry's value is a volume's radius.
const FieldName kTriggerVolume[] = {NAMED(VolumeLayout, Name), NAMED(VolumeLayout, Points),
                                    NAMED(VolumeLayout, Centre), NAMED(VolumeLayout, Radius),
                                    NAMED(NamedEntryLayout, Value)};

// Used for both VisibilityVolume and ShotCollisionVolume. It leaves out Value, which only the
// trigger volume's array has, so asking either of these types for Value gives null.
const FieldName kVolume[] = {NAMED(VolumeLayout, Name), NAMED(VolumeLayout, Points), NAMED(VolumeLayout, Centre),
                             NAMED(VolumeLayout, Radius)};

// Name and Path are the mesh's fields; an agent refers to a mesh through the NavMeshName field of
// the next array.
const FieldName kNavMesh[] = {NAMED(NavMeshLayout, Name), NAMED(NavMeshLayout, Path)};
const FieldName kNavAgent[] = {NAMED(NavAgentLayout, NavMeshName), NAMED(NavAgentLayout, Speed),
                               NAMED(NavAgentLayout, TurnSpeed), NAMED(NavAgentLayout, SmoothTurn)};

// Aliases is a run of kAliasCount fields 8 bytes apart, apart from Name: element 0 of Aliases is
// the first alias and not the locator's own name.
const FieldName kLocator[] = {NAMED(LocatorLayout, Name),
                              NAMED_RUN(LocatorLayout, Aliases, LocatorLayout::kAliasCount, 8),
                              NAMED(LocatorLayout, Transform), NAMED(LocatorLayout, FollowAim)};

// The Text field is the one ArenaRecords::referenceName reads to follow a reference, so the offset
// here and the one used there are the same constant.
const FieldName kStringEntry[] = {NAMED(StringEntryLayout, Text)};
const FieldName kPreloadAsset[] = {NAMED(PreloadAssetLayout, Path)};
// Effects, Meshes, Clips and Skeletons are four fields with offsets of their own; Path, the name
// used by PreloadAsset, is not one of this record's.
const FieldName kPreloadGroup[] = {NAMED(PreloadGroupLayout, Name), NAMED(PreloadGroupLayout, Effects),
                                   NAMED(PreloadGroupLayout, Meshes), NAMED(PreloadGroupLayout, Clips),
                                   NAMED(PreloadGroupLayout, Skeletons)};
// ModeHash is the field's name in the sources, while a game mode's own identifier is called ModeId
// in its record.
const FieldName kLevelPreloadGroup[] = {NAMED(LevelPreloadGroupLayout, ModeHash),
                                        NAMED(LevelPreloadGroupLayout, Groups)};
const FieldName kAllLevelPreloadGroups[] = {NAMED(AllLevelPreloadGroupsLayout, Entries)};
// The record has a single name, GearIds, for kGearCount values 4 bytes apart; gear 2 lies 8 bytes
// past the first.
const FieldName kLoadoutDef[] = {NAMED_RUN(LoadoutDefLayout, GearIds, LoadoutDefLayout::kGearCount, 4)};

const FieldName kLairNpcManifest[] = {NAMED(LairNpcManifestLayout, Entries)};
const FieldName kLairNpcDef[] = {NAMED(LairNpcDefLayout, Key), NAMED(LairNpcDefLayout, Layouts)};
// LairNpcCharacterLayout is itself a record type, so its offsets are in
// LairNpcCharacterLayoutLayout. The LairNpcCharacter record in the next array uses
// LairNpcCharacterRecordLayout; taking one for the other would mix the offsets of two records.
const FieldName kLairNpcCharacterLayout[] = {NAMED(LairNpcCharacterLayoutLayout, Characters)};
const FieldName kLairNpcCharacter[] = {NAMED(LairNpcCharacterRecordLayout, Actor),
                                       NAMED(LairNpcCharacterRecordLayout, Locator)};

const FieldName kAchievementManifest[] = {NAMED(AchievementManifestLayout, Achievements)};
const FieldName kAchievement[] = {
    NAMED(AchievementLayout, Name),
    NAMED(AchievementLayout, AttributeSet),
    NAMED(AchievementLayout, Conditions),
};
// Key and Keys are two different fields one letter apart. The comparison is exact, so a source
// that writes the wrong one sets the other field without any error from the look-up.
const FieldName kAchievementCondition[] = {
    NAMED(AchievementConditionLayout, Key),    NAMED(AchievementConditionLayout, Keys),
    NAMED(AchievementConditionLayout, Attribute), NAMED(AchievementConditionLayout, Weight),
    NAMED(AchievementConditionLayout, Target), NAMED(AchievementConditionLayout, Comparison),
};
const FieldName kHashEntry[] = {NAMED(HashEntryLayout, Hash)};

// Name and Id are both present and each is found only under its own word; PortraitAtlas and
// PortraitImage together take the place of a single portrait field.
const FieldName kSkinGearDef[] = {
    NAMED(SkinGearDefLayout, Hero),          NAMED(SkinGearDefLayout, Name),          NAMED(SkinGearDefLayout, Id),
    NAMED(SkinGearDefLayout, PortraitAtlas), NAMED(SkinGearDefLayout, PortraitImage), NAMED(SkinGearDefLayout, Pickable),
};

// NavMeshes is a run of kNavMeshListCount fields 8 bytes apart, so an index chooses one of the
// level's lists and not a mesh inside a list. The three kinds of volume have a field each here and
// a row each in kTables.
const FieldName kLevel[] = {
    NAMED(LevelLayout, Name),
    NAMED(LevelLayout, Representation),
    NAMED_RUN(LevelLayout, NavMeshes, LevelLayout::kNavMeshListCount, 8),
    NAMED(LevelLayout, Locators),
    NAMED(LevelLayout, VisibilityVolumes),
    NAMED(LevelLayout, TriggerVolumes),
    NAMED(LevelLayout, ShotCollisionVolumes),
    NAMED(LevelLayout, SpawnCamps),
    NAMED(LevelLayout, Variables),
};

// Int and Float can serve as names because the macro pastes them onto a k and turns them into
// text. Which of the two counts for a variable is not decided here: the table gives both offsets
// whatever Type holds.
const FieldName kLevelVariable[] = {
    NAMED(LevelVariableLayout, Name),
    NAMED(LevelVariableLayout, Type),
    NAMED(LevelVariableLayout, Int),
    NAMED(LevelVariableLayout, Float),
};

// CaptureAbility and Abilities are distinct fields, and so are FirstSpawn and SecondSpawn, which
// do not form a run.
const FieldName kCapturePoint[] = {
    NAMED(CapturePointLayout, Radius),         NAMED(CapturePointLayout, AmountToCapture),
    NAMED(CapturePointLayout, RemoveAfterCapture), NAMED(CapturePointLayout, Announcement),
    NAMED(CapturePointLayout, CaptureAbility), NAMED(CapturePointLayout, Abilities),
    NAMED(CapturePointLayout, FirstSpawn),     NAMED(CapturePointLayout, SecondSpawn),
    NAMED(CapturePointLayout, BuffName),       NAMED(CapturePointLayout, Pulse),
};

// The offsets come from two places: Cost from PurchaseLayout, Currency and Amount from
// PermanentUpgradeLevelLayout. Both describe the same record, so a change to it has to be made in
// both. Cost is written out because its constant is kLevelCost.
const FieldName kPermanentUpgradeLevel[] = {
    FieldName{"Cost", PurchaseLayout::kLevelCost}, NAMED(PermanentUpgradeLevelLayout, Currency),
    NAMED(PermanentUpgradeLevelLayout, Amount)};

// Variants, HazardSets and LevelLogics are fields of the room; a hazard set's Primary and
// Secondary are found under HazardSet and a hazard's fields under Hazard.
const FieldName kRoom[] = {
    NAMED(RoomLayout, Name),       NAMED(RoomLayout, CompletionLabel), NAMED(RoomLayout, Variants),
    NAMED(RoomLayout, HazardSets), NAMED(RoomLayout, LevelLogics),
};

const FieldName kEncounter[] = {NAMED(EncounterLayout, WaveSets)};

// Waves is a field of EncounterWave, while the Encounter record above calls its own field
// WaveSets.
const FieldName kEncounterWave[] = {
    NAMED(EncounterWaveLayout, Requirement), NAMED(EncounterWaveLayout, StartDelay),
    NAMED(EncounterWaveLayout, StepPause), NAMED(EncounterWaveLayout, Waves)};

// StepCount belongs to this record and StepPause to EncounterWave, so the two are looked up in
// different rows.
const FieldName kSpawnGroup[] = {
    NAMED(SpawnGroupLayout, StepCount), NAMED(SpawnGroupLayout, Archetype), NAMED(SpawnGroupLayout, ScatterRadius),
    NAMED(SpawnGroupLayout, SpawnPoints)};

const FieldName kHazardSet[] = {NAMED(HazardSetLayout, Primary), NAMED(HazardSetLayout, Secondary)};

// Archetype appears here, in SpawnGroup and in SpawnCampMinion, each time with the offset from
// that record's layout.
const FieldName kHazard[] = {NAMED(HazardLayout, Archetype), NAMED(HazardLayout, Locator)};

const FieldName kInteraction[] = {NAMED(InteractionLayout, Interactor), NAMED(InteractionLayout, Dialog),
                                   NAMED(InteractionLayout, Rewards)};

namespace Aoe = AreaEffectBuffs::AoeLayout;
// Aoe is a namespace alias, which the macro accepts like any layout name. The type name in kTables
// is AOE in capitals, and because names are compared exactly, Aoe finds no row.
const FieldName kAoe[] = {
    NAMED(Aoe, ElementBuff),      NAMED(Aoe, DefaultDamage),     NAMED(Aoe, DefaultFollowUp),
    NAMED(Aoe, RadiusJitter),     NAMED(Aoe, BearerBound),       NAMED(Aoe, TickIntervalBase),
    NAMED(Aoe, TickIntervalJitter), NAMED(Aoe, RadiusGrowth),    NAMED(Aoe, DamageGrowth),
    NAMED(Aoe, SecondStatusBuff), NAMED(Aoe, ZoneImpact),        NAMED(Aoe, SecondHit),
    NAMED(Aoe, SecondHitScale),   NAMED(Aoe, ColourBlendStart),  NAMED(Aoe, ColourBlendEnd),
    NAMED(Aoe, TickPfx),          NAMED(Aoe, ExpandingPfx),
};

namespace Vfx = AreaEffectBuffs::VfxSuiteLayout;
// Each colour is a run of three values 4 bytes apart, 12 bytes in all, so there is no fourth value
// to index. TickPfx is also a field of AOE; which of the two is meant follows from the row that
// find is called on.
const FieldName kVfxSuite[] = {
    NAMED_RUN(Vfx, TelegraphColour, 3, 4), NAMED_RUN(Vfx, ColourA, 3, 4), NAMED_RUN(Vfx, ColourB, 3, 4),
    NAMED(Vfx, TelegraphPfx),     NAMED(Vfx, ImpactPfx),         NAMED(Vfx, ImpactSoundEvent),
    NAMED(Vfx, ImpactSoundSet),   NAMED(Vfx, ImpactSoundVolume), NAMED(Vfx, SecondHitPfx),
    NAMED(Vfx, AreaPfx),          NAMED(Vfx, AreaPfx2),          NAMED(Vfx, EndBurstPfx),
    NAMED(Vfx, HasLoopPfx),       NAMED(Vfx, LoopPfx),           NAMED(Vfx, TickPfx),
};

// Covers only part of the 112 bytes. HasBoss lies at 32 and the next name, CostCurrency, at 48, so
// whatever lies between them cannot be reached by name. CostCurrency and Cost are two fields, at
// 48 and 52.
const FieldName kArenaChallenge[] = {
    NAMED(ArenaChallengeLayout, Id),           NAMED(ArenaChallengeLayout, Title),
    NAMED(ArenaChallengeLayout, HasBoss),      NAMED(ArenaChallengeLayout, CostCurrency),
    NAMED(ArenaChallengeLayout, Cost),         NAMED(ArenaChallengeLayout, CompletionAttribute),
    NAMED(ArenaChallengeLayout, Difficulty),   NAMED(ArenaChallengeLayout, RoomSets),
    NAMED(ArenaChallengeLayout, RulesName),    NAMED(ArenaChallengeLayout, Biome)};

// Biome is a number at offset 0 and ThemeName a text at 8. A theme is thus referred to by name,
// although the theme record has a Biome number of its own.
const FieldName kArenaBiome[] = {NAMED(ArenaBiomeLayout, Biome), NAMED(ArenaBiomeLayout, ThemeName),
                                 NAMED(ArenaBiomeLayout, GameMode), NAMED(ArenaBiomeLayout, Challenges)};

// Texts covers only the first three of the nine texts, at 8, 16 and 24. The other six follow from
// 32 in steps of 8 and have names of their own, HeaderAtlas to BackgroundImage. A longer run would
// give HeaderAtlas a second name, as element 3 of Texts.
const FieldName kArenaBiomeTheme[] = {
    NAMED(ArenaBiomeThemeLayout, Biome),          NAMED_RUN(ArenaBiomeThemeLayout, Texts, 3, 8),
    NAMED(ArenaBiomeThemeLayout, HeaderAtlas),    NAMED(ArenaBiomeThemeLayout, HeaderImage),
    NAMED(ArenaBiomeThemeLayout, InnerAtlas),     NAMED(ArenaBiomeThemeLayout, InnerImage),
    NAMED(ArenaBiomeThemeLayout, BackgroundAtlas), NAMED(ArenaBiomeThemeLayout, BackgroundImage)};

// Config, Scaling and Pools lie inside the record by value, so their sizes fix what follows.
// Config takes 32 to 71 and Sequence starts at 72; Scaling takes 80 to 115 and the pools start at
// 120. Four pools of 24 bytes end at 216, the size of the record. Pool 2 therefore starts at 120 +
// 2 * 24 = 168.
const FieldName kArenaRoomSet[] = {
    NAMED(ArenaRoomSetLayout, RandomCombatRooms), NAMED(ArenaRoomSetLayout, RandomSpecialRooms),
    NAMED(ArenaRoomSetLayout, ShopRooms),         NAMED(ArenaRoomSetLayout, CombatRooms),
    NAMED(ArenaRoomSetLayout, SpecialRooms),      NAMED(ArenaRoomSetLayout, Config),
    NAMED(ArenaRoomSetLayout, Sequence),          NAMED(ArenaRoomSetLayout, Scaling),
    NAMED_RUN(ArenaRoomSetLayout, Pools, ArenaRoomSetLayout::kPoolCount, ArenaEncounterPoolLayout::kSize),
};

// Nine whole numbers fill 0 to 35 and CountDriven is a bool at 36. The offsets count from the
// config's own start: inside a room set, where the config lies at 32, ShopCount is at 32 + 4 = 36.
const FieldName kArenaConfig[] = {
    NAMED(ArenaConfigLayout, StageCount),     NAMED(ArenaConfigLayout, ShopCount),
    NAMED(ArenaConfigLayout, PreferredCount), NAMED(ArenaConfigLayout, CombatCount),
    NAMED(ArenaConfigLayout, MinibossCount),  NAMED(ArenaConfigLayout, BossCount),
    NAMED(ArenaConfigLayout, RunLength),      NAMED(ArenaConfigLayout, LeadPreferred),
    NAMED(ArenaConfigLayout, ShopSpacing),    NAMED(ArenaConfigLayout, CountDriven),
};

// Each run holds movement speed, health and damage in that order. The runs touch, so Base takes 0
// to 11, Step 12 to 23 and Cap 24 to 35; the health step is element 1 of Step, at 16.
const FieldName kArenaScaling[] = {
    NAMED_RUN(ArenaScalingLayout, Base, 3, 4), NAMED_RUN(ArenaScalingLayout, Step, 3, 4),
    NAMED_RUN(ArenaScalingLayout, Cap, 3, 4)};

// Random lies at 8 and Entries at 16; the first 8 bytes of the pool have no name here, nor have
// those of a pool entry in the next array.
const FieldName kArenaEncounterPool[] = {NAMED(ArenaEncounterPoolLayout, Random), NAMED(ArenaEncounterPoolLayout, Entries)};

const FieldName kArenaEncounterPoolEntry[] = {
    NAMED(ArenaEncounterPoolEntryLayout, Encounter), NAMED(ArenaEncounterPoolEntryLayout, Rooms)};

// Health comes before movement speed here, at 8 and 12, while the scaling runs put movement speed
// first. An index into Base, Step or Cap must not be used to step through these fields.
const FieldName kArenaEncounterEntry[] = {
    NAMED(ArenaEncounterEntryLayout, Name), NAMED(ArenaEncounterEntryLayout, Health),
    NAMED(ArenaEncounterEntryLayout, MovementSpeed), NAMED(ArenaEncounterEntryLayout, Damage)};

// Room and Encounter are texts at 8 and 16, so a stage names its room and encounter directly and
// not through a StringEntry.
const FieldName kArenaSequenceStage[] = {
    NAMED(ArenaSequenceStageLayout, Type), NAMED(ArenaSequenceStageLayout, Room),
    NAMED(ArenaSequenceStageLayout, Encounter)};

// The record type is called ArenaRoomLayout, hence the doubled word in the name of its layout
// namespace.
const FieldName kArenaRoomLayout[] = {
    NAMED(ArenaRoomLayoutLayout, Name), NAMED(ArenaRoomLayoutLayout, PortalLocator),
    NAMED(ArenaRoomLayoutLayout, Blockers), NAMED(ArenaRoomLayoutLayout, SpawnLocators)};

// Buffs is a list of references, each naming a buff definition, while Locator is a text in the
// record itself: the first has to be followed through StringEntry records and the second is read
// at once.
const FieldName kArenaRoomBlocker[] = {NAMED(ArenaRoomBlockerLayout, Buffs), NAMED(ArenaRoomBlockerLayout, Locator)};

// DefaultDuration carries gTypeFloat, so it is read as a float whatever type the registered layout
// has there. MaxStacks and StackingMode are separate fields, and the table sets no rule between
// them.
const FieldName kBuff[] = {
    NAMED(BuffLayout, Name),       NAMED(BuffLayout, StackingMode), NAMED(BuffLayout, MaxStacks),
    NAMED(BuffLayout, RemoveAtZero), NAMED(BuffLayout, Persistent), NAMED(BuffLayout, ServerExpiry),
    NAMED_AS(BuffLayout, DefaultDuration, Kiv::RTTI::gTypeFloat),
};

const FieldName kLevelRep[] = {NAMED(LevelRepLayout, Camera), NAMED(LevelRepLayout, Lighting),
                               NAMED(LevelRepLayout, Meshes), NAMED(LevelRepLayout, Effects)};

// Effect and EffectId are two fields, and Transform names the placement's transform as a whole;
// its parts have names only in the Transform row.
const FieldName kPFXPlacement[] = {
    NAMED(PFXPlacementLayout, Transform),  NAMED(PFXPlacementLayout, Effect),
    NAMED(PFXPlacementLayout, AttachToView), NAMED(PFXPlacementLayout, EffectId),
    NAMED(PFXPlacementLayout, RenderLayer),
};

const FieldName kLightingSettings[] = {NAMED(LightingSettingsLayout, Lights)};

// Colour is spelled in the British way in these field names, while the record type in kTables is
// Color. A source that writes Color for the field finds nothing.
const FieldName kLightPlacement[] = {
    NAMED(LightPlacementLayout, Transform),   NAMED(LightPlacementLayout, Colour),
    NAMED(LightPlacementLayout, ShadowColour), NAMED(LightPlacementLayout, Intensity),
    NAMED(LightPlacementLayout, EmitDiffuse), NAMED(LightPlacementLayout, EmitSpecular),
    NAMED(LightPlacementLayout, Type),        NAMED(LightPlacementLayout, CastsShadows),
};

// The four parts are single fields here, whereas the colours of VFXSuite are runs of three values
// without an alpha.
const FieldName kColor[] = {NAMED(ColorLayout, Red), NAMED(ColorLayout, Green), NAMED(ColorLayout, Blue),
                            NAMED(ColorLayout, Alpha)};

const FieldName kActorRep[] = {NAMED(ActorRepLayout, MeshName), NAMED(ActorRepLayout, SkeletonName),
                               NAMED(ActorRepLayout, AnimSet)};

// Animations and Transitions are fields of the set; a NamedAnimation and an AnimTransition have
// their own rows, and both of those records have a FadeTime at an offset of their own.
const FieldName kAnimSet[] = {NAMED(AnimSetLayout, Animations), NAMED(AnimSetLayout, Transitions)};

const FieldName kNamedAnimation[] = {NAMED(NamedAnimationLayout, SlotName), NAMED(NamedAnimationLayout, ClipName),
                                     NAMED(NamedAnimationLayout, Speed), NAMED(NamedAnimationLayout, FadeTime)};

const FieldName kAnimTransition[] = {NAMED(AnimTransitionLayout, Name), NAMED(AnimTransitionLayout, Next),
                                     NAMED(AnimTransitionLayout, Time), NAMED(AnimTransitionLayout, FadeTime)};

// AnimSet and Animation are fields of the placement, and AnimSet is also a record type with its
// own row. Field names and type names are searched separately, so the two do not collide.
const FieldName kMeshPlacement[] = {
    NAMED(MeshPlacementLayout, Transform),   NAMED(MeshPlacementLayout, Mesh),
    NAMED(MeshPlacementLayout, AnimSet),     NAMED(MeshPlacementLayout, Animation),
    NAMED(MeshPlacementLayout, RenderLayer), NAMED(MeshPlacementLayout, CastsShadows),
    NAMED(MeshPlacementLayout, Lightmap),    NAMED(MeshPlacementLayout, GroupKey),
    NAMED(MeshPlacementLayout, Reflective),  NAMED(MeshPlacementLayout, ReceivesAmbientOcclusion),
};

// Angles, Angles1 and Angles2 are three names with three offsets and not one run, so Angles has no
// index that leads to Angles1. Distances is a run: distance i lies 4 * i bytes past the first, for
// kDistanceCount values.
const FieldName kCameraSettings[] = {
    NAMED(CameraSettingsLayout, FieldOfView), NAMED(CameraSettingsLayout, NearPlane),
    NAMED(CameraSettingsLayout, FarPlane),    NAMED(CameraSettingsLayout, Focus),
    NAMED(CameraSettingsLayout, Offset),      NAMED(CameraSettingsLayout, Angles),
    NAMED(CameraSettingsLayout, Angles1),     NAMED(CameraSettingsLayout, Angles2),
    NAMED_RUN(CameraSettingsLayout, Distances, CameraSettingsLayout::kDistanceCount, 4),
};

const FieldName kVector2[] = {NAMED(Vector2Layout, X), NAMED(Vector2Layout, Y)};

// X and Y repeat the names of Vector2 but come from Vector3Layout; a record's type has to be known
// before its X can be found.
const FieldName kVector3[] = {NAMED(Vector3Layout, X), NAMED(Vector3Layout, Y), NAMED(Vector3Layout, Z)};

// Position, Rotation and Scale are named as whole values. This row has no X or Y, so a component
// is found only by going on to the row of the value's own type.
const FieldName kTransform[] = {
    NAMED(TransformLayout, Position), NAMED(TransformLayout, Rotation), NAMED(TransformLayout, Scale)};

const FieldName kCollider[] = {
    NAMED(ColliderLayout, Transform), NAMED(ColliderLayout, Name), NAMED(ColliderLayout, Kind)};

#undef NAMED
#undef NAMED_RUN

// Takes the array by reference, so the compiler supplies N and the field count follows the array
// when a line is added or removed. Passing a pointer would not compile. The result keeps a pointer
// to the array and copies nothing, so the array must outlive it, as the constants above do.
template <size_t N>
constexpr RecordFieldNames table(const char* typeName, const FieldName (&fields)[N])
{
    return {typeName, fields, uint32_t(N)};
}

// An array above can be found only through its row here, and a record type without a row has no
// field names. Both searches go from the top and stop at the first match, so a type name must
// occur once; otherwise the order is free. Several rows give a type name that differs from the
// array's, such as RewardBucket for kRewardSelector, and two arrays, kNameSet and kVolume, serve
// two types each.
const RecordFieldNames kTables[] = {
    table("Actor", kActor),
    table("Announcement", kAnnouncement),
    table("AnnouncementSet", kAnnouncementSet),
    table("Attributes", kAttributes),
    table("Attribute", kAttribute),
    table("ActorTagEntry", kActorTagEntry),
    table("SolvaneTagEntry", kSolvaneTagEntry),
    table("AbilitySet", kAbilitySet),
    table("Ability", kAbility),
    table("AbilityCharge", kAbilityCharge),
    table("MobilityVariables", kMobilityVariables),
    table("BotPersonality", kBotPersonality),
    table("GameMode", kGameMode),
    table("GameModes", kGameModes),
    table("LoadingTips", kLoadingTips),
    table("LoadingTip", kLoadingTip),
    table("HeroAnimGraphTuning", kHeroAnimGraphTuning),
    table("WeaponAlias", kWeaponAlias),
    table("AnimAlias", kAnimAlias),
    table("AnimGraphParam", kAnimGraphParam),
    table("AnimClip", kAnimClip),
    table("Outpost", kOutpost),
    table("SpawnCamp", kSpawnCamp),
    table("SpawnCampGroup", kSpawnCampGroup),
    table("SpawnCampMinion", kSpawnCampMinion),
    table("EncounterChapterMap", kEncounterChapterMap),
    table("RewardBalancer", kRewardBalancer),
    table("BossEncounter", kBossEncounter),
    table("SolvaneRoom", kSolvaneRoom),
    table("PVE_RoomId", kRoomId),
    table("PowerStats", kPowerStats),
    table("PermaUpgrade", kPermaUpgrade),
    table("PermaUpgradeTooltip", kPermaUpgradeTooltip),
    table("Reward", kReward),
    table("RewardTooltip", kRewardTooltip),
    table("TuningDisplayVar", kTuningDisplayVar),
    table("ModifierInfo", kModifierInfo),
    table("PortalReward", kPortalReward),
    table("EnhancementCategoryManifest", kStoreNameTable),
    table("EnhancementCategoryInfo", kStoreNameEntry),
    table("Artifact", kArtifact),
    table("CurrencyInfos", kCurrencyInfos),
    table("CurrencyInfo", kCurrencyInfo),
    table("CurrenciesManifest", kCurrenciesManifest),
    table("VirtualCurrencyDef", kVirtualCurrencyDef),
    table("RewardSlotSelector", kRewardSlotCandidates),
    table("RoomRewardPowerOverride", kRoomRewardPowerOverride),
    table("PermaUpgradeSet", kNameSet),
    table("PermaUpgradeCategoryNames", kNameSet),
    table("RewardBucket", kRewardSelector),
    table("RewardBucketEntry", kRewardSelectorEntry),
    table("RewardSlotUnlockGroup", kRewardSlotUnlockGroup),
    table("RewardSlotUnlocker", kRewardSlotUnlocker),
    table("BonusReward", kBonusAmount),
    table("RequiredPlayerProgressGates", kProgressGate),
    table("EncounterEnemies", kEncounterEnemies),
    table("ActorScalingProfile", kActorScalingProfile),
    table("ActorEliteness", kActorEliteness),
    table("ActorGrade", kActorGrade),
    table("TriggerVolume", kTriggerVolume),
    table("StringEntry", kStringEntry),
    table("PreloadAsset", kPreloadAsset),
    table("PreloadGroup", kPreloadGroup),
    table("LevelPreloadGroup", kLevelPreloadGroup),
    table("AllLevelPreloadGroups", kAllLevelPreloadGroups),
    table("LoadoutDef", kLoadoutDef),
    table("SkinGearDef", kSkinGearDef),
    table("LairNpcManifest", kLairNpcManifest),
    table("LairNpcDef", kLairNpcDef),
    table("LairNpcCharacterLayout", kLairNpcCharacterLayout),
    table("LairNpcCharacter", kLairNpcCharacter),
    table("AchievementManifest", kAchievementManifest),
    table("Achievement", kAchievement),
    table("AchievementCondition", kAchievementCondition),
    table("HashEntry", kHashEntry),
    table("Level", kLevel),
    table("LevelVariable", kLevelVariable),
    table("CapturePoint", kCapturePoint),
    table("PermanentUpgradeLevel", kPermanentUpgradeLevel),
    table("Room", kRoom),
    table("Encounter", kEncounter),
    table("EncounterWave", kEncounterWave),
    table("SpawnGroup", kSpawnGroup),
    table("HazardSet", kHazardSet),
    table("Hazard", kHazard),
    table("Interaction", kInteraction),
    table("AOE", kAoe),
    table("VFXSuite", kVfxSuite),
    table("ArenaChallenge", kArenaChallenge),
    table("ArenaBiome", kArenaBiome),
    table("ArenaBiomeTheme", kArenaBiomeTheme),
    table("ArenaRoomSet", kArenaRoomSet),
    table("ArenaConfig", kArenaConfig),
    table("ArenaScaling", kArenaScaling),
    table("ArenaEncounterPool", kArenaEncounterPool),
    table("ArenaEncounterPoolEntry", kArenaEncounterPoolEntry),
    table("ArenaEncounterEntry", kArenaEncounterEntry),
    table("ArenaSequenceStage", kArenaSequenceStage),
    table("ArenaRoomLayout", kArenaRoomLayout),
    table("ArenaRoomBlocker", kArenaRoomBlocker),
    table("Buff", kBuff),
    table("LevelRep", kLevelRep),
    table("MeshPlacement", kMeshPlacement),
    table("PFXPlacement", kPFXPlacement),
    table("LightingSettings", kLightingSettings),
    table("LightPlacement", kLightPlacement),
    table("Color", kColor),
    table("ActorRep", kActorRep),
    table("AnimSet", kAnimSet),
    table("NamedAnimation", kNamedAnimation),
    table("AnimTransition", kAnimTransition),
    table("CameraSettings", kCameraSettings),
    table("Vector2", kVector2),
    table("Vector3", kVector3),
    table("Transform", kTransform),
    table("Collider", kCollider),
    table("NavMesh", kNavMesh),
    table("NavAgent", kNavAgent),
    table("Locator", kLocator),
    table("VisibilityVolume", kVolume),
    table("ShotCollisionVolume", kVolume),
};

// The length is passed along, so the name needs no terminating zero. The seed has to be the one
// used for the hashes given to findFieldNamesByHash, or no row would ever match.
uint32_t typeHash(std::string_view name)
{
    return Kiv::Base::hashLookup2(name.data(), uint32_t(name.size()), Kiv::Base::kLookup2TypeSeed);
}

} // namespace

// Gives the entry for the whole run when the name is that of a run; the caller adds the index
// times the stride. The comparison respects case, and null means that the row has no such name.
// The pointer leads into the constant array and is not to be freed.
const FieldName* RecordFieldNames::find(std::string_view name) const
{
    for (uint32_t i = 0; i < mFieldCount; ++i)
        if (name == mpFields[i].mpName)
            return &mpFields[i];
    return nullptr;
}

// Compares the names themselves, so unlike the search by hash it cannot take one type for another.
const RecordFieldNames* findFieldNames(std::string_view typeName)
{
    for (const RecordFieldNames& names : kTables)
        if (typeName == names.mpTypeName)
            return &names;
    return nullptr;
}

// The hashes are not stored: each call hashes the type names row by row until one matches, and an
// unknown hash costs a pass over the whole table. A caller with many records of one type does
// better to keep the result. If two type names had the same hash, the earlier row would win.
const RecordFieldNames* findFieldNamesByHash(uint32_t typeNameHash)
{
    for (const RecordFieldNames& names : kTables)
        if (typeHash(names.mpTypeName) == typeNameHash)
            return &names;
    return nullptr;
}

// The count is written through the reference and the rows are returned in place, in the order of
// kTables, which is not alphabetical.
const RecordFieldNames* allFieldNames(uint32_t& count)
{
    count = uint32_t(std::size(kTables));
    return kTables;
}

// Matches only a field that starts exactly at the offset, and does not look inside it. For a
// struct held by value it gives the struct's own type, where fieldTypeAt goes on to the field
// inside. With a 40-byte config at 32, offset 32 gives the config's type and offset 36 gives null.
const Kiv::RTTI::TypeInfo* ownFieldTypeAt(const Kiv::RTTI::TypeInfo& record, uint32_t offset)
{
    const Kiv::RTTI::TypeField* fields = record.fields();
    // A type without a field table gives null instead of being read; the test stands in the loop's
    // condition, so it comes before the first access.
    for (uint32_t i = 0; fields && i < record.entryCount(); ++i)
        if (fields[i].offset == offset)
            return fields[i].type;
    return nullptr;
}

// Finds the innermost field at an offset by going down through structs held by value. In a record
// with a config at 32 whose second number lies at 4, offset 36 falls into the config, becomes 36 -
// 32 = 4, and the second call gives that number's type. Offsets are relative to the record passed
// in, so each step down subtracts the start of the field.
const Kiv::RTTI::TypeInfo* fieldTypeAt(const Kiv::RTTI::TypeInfo& record, uint32_t offset)
{
    const Kiv::RTTI::TypeField* fields = record.fields();
    for (uint32_t i = 0; fields && i < record.entryCount(); ++i) {
        const Kiv::RTTI::TypeInfo* type = fields[i].type;
        // A field covers its start up to, but not including, its start plus its size: 40 bytes at
        // 32 hold 32 to 71, and 72 belongs to the next field. A field without a type has no size
        // to test and is passed over.
        if (!type || offset < fields[i].offset || offset >= fields[i].offset + type->size())
            continue;
        // The answer from inside the struct is final, even when it is null because the offset
        // falls between two of its fields; later fields of the outer record are not tried.
        if (type->kind() == Kiv::RTTI::kTypeStruct)
            return fieldTypeAt(*type, offset - fields[i].offset);
        // Any kind but a struct ends the search. An offset in the middle of a value gives null: a
        // 4-byte number at 12 answers for 12 but not for 14. A list answers with the list's own
        // type and not that of its elements, which lie elsewhere.
        return offset == fields[i].offset ? type : nullptr;
    }
    return nullptr;
}

} // namespace Kiv::Solvane
