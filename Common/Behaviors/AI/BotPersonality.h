/*
 * Describes the personality record as raw bytes plus a table of offsets, with named accessors on
 * top. A tree builder gets a record pointer from findBotPersonality and passes it, null or not, to
 * an accessor, which forwards its fixed offset to personalityFloat or personalityInt. The offsets
 * carry no type, so the accessor's return type is what tells a float field from an int field. The
 * struct, the offsets and the design record must change together, since nothing but the total size
 * is checked at compile time.
 */
#pragma once
// The tuning record of the ally and bot trees, a "BotPersonality" design
// record read in place from the definition pools. Only the fields at 760 and
// beyond are read by the tree builders; every read goes through the
// accessors below, which give 0 without a record and for a float that is not
// finite. An int switch counts as on only when it holds exactly 1.
#include <cstdint>

namespace Kiv::Solvane {

// The record's bytes as the pool holds them (936 bytes, 4-byte aligned).
struct BotPersonality {
    // Must stay equal to the last offset plus 4; a static_assert in the source file ties it to
    // kSurroundMinStep.
    static constexpr uint32_t kSize = 936;
    // Left untyped because floats and ints are mixed; the readers copy four bytes out with memcpy
    // instead of casting the pointer.
    uint8_t mBytes[kSize];
};

// Offsets of the fields the builders read.
namespace BotPersonalityLayout {
// The fields run without gaps in steps of 4, from 760 to 932, which makes 44 of them. Inserting
// one in the middle would shift every later offset away from the stored data.
constexpr uint32_t kEngageRange = 760;
constexpr uint32_t kSupportSearchRange = 764;
constexpr uint32_t kToleratedDistanceMin = 768;
constexpr uint32_t kRepositionArcDegrees = 772;
constexpr uint32_t kPreferredDistanceMin = 776;
constexpr uint32_t kPreferredDistanceMax = 780;
constexpr uint32_t kFollowDistanceMin = 784;
constexpr uint32_t kFollowDistanceMax = 788;
constexpr uint32_t kRepositionIntervalMin = 792;
constexpr uint32_t kRepositionIntervalMax = 796;
constexpr uint32_t kReplanIntervalMin = 800;
constexpr uint32_t kReplanIntervalMax = 804;
// An int that gates the whole fallback subtree, as the next two gate the unforced flee branch and
// the revive subtree. The forced flee branches do not look at kFleeEnabled.
constexpr uint32_t kFallbackEnabled = 808;
constexpr uint32_t kFleeEnabled = 812;
constexpr uint32_t kReviveEnabled = 816;
// Used twice by the fallback subtree: as the radius of the enemy search and as the inner edge of
// the ring the bot retreats to. Raising it makes the bot react sooner and also go further.
constexpr uint32_t kFallbackDistanceMin = 820;
// Outer edge of the fallback ring. It should not be below the minimum, and nothing here checks or
// swaps the pair.
constexpr uint32_t kFallbackDistanceMax = 824;
// Plays the same double part for the unforced flee branch. The forced branches use fixed distances
// instead.
constexpr uint32_t kFleeDistanceMin = 828;
constexpr uint32_t kFleeDistanceMax = 832;
constexpr uint32_t kRepositionArcScale = 836;
constexpr uint32_t kKeepFocusTarget = 840;
constexpr uint32_t kGoalTargetPreference = 844;
constexpr uint32_t kGoalSearchRange = 848;
// From here to kDashTargetPreference the fields are ints that hold a choice and not a switch, so
// they are read with personalityInt and never with personalitySwitch.
constexpr uint32_t kMeleeTargetPreference = 852;
constexpr uint32_t kSpecialMeleeTargetPreference = 856;
constexpr uint32_t kRangedTargetPreference = 860;
constexpr uint32_t kSpecialRangedTargetPreference = 864;
constexpr uint32_t kUltimateTargetPreference = 868;
constexpr uint32_t kDashTargetPreference = 872;
constexpr uint32_t kRangedRemembersTarget = 876;
constexpr uint32_t kMeleeRemembersTarget = 880;
constexpr uint32_t kDashRemembersTarget = 884;
constexpr uint32_t kRangedMinRange = 888;
constexpr uint32_t kUltimateMinRange = 892;
constexpr uint32_t kDashAwayFromTarget = 896;
constexpr uint32_t kDashMinRange = 900;
constexpr uint32_t kDashUsePointSettings = 904;
constexpr uint32_t kDashArcDegrees = 908;
// A float between int fields; reading it with the wrong accessor compiles without complaint.
constexpr uint32_t kDefenseHealthFraction = 912;
constexpr uint32_t kSurroundTarget = 916;
constexpr uint32_t kSurroundAtRandomRadius = 920;
constexpr uint32_t kSurroundAssignedPlayer = 924;
constexpr uint32_t kSurroundSpacing = 928;
// The last field of the record. A field added after it needs a larger kSize and an updated
// static_assert.
constexpr uint32_t kSurroundMinStep = 932;
} // namespace BotPersonalityLayout

// The record named by the configuration name: FNV-1a of the name in the
// first definition pool, used only when its registered type is
// "BotPersonality" (another type: none, with a warning). Null or empty
// names and unknown names give none.
const BotPersonality* findBotPersonality(const char* configName);

// Raw reads at an offset of the layout; 0 without a record.
float personalityFloat(const BotPersonality* record, uint32_t offset);
// The value comes back as stored, with no range check, so a caller that uses it as a choice must
// cope with unknown numbers. Reading a float field this way gives its bit pattern: 1.0 comes out
// as 1065353216, which personalitySwitch takes for off.
int32_t personalityInt(const BotPersonality* record, uint32_t offset);
// An int field that is exactly 1.
bool personalitySwitch(const BotPersonality* record, uint32_t offset);

namespace Personality {
using namespace BotPersonalityLayout;
// These wrappers pair each offset with its type in one place. Prefer them to a raw read, where a
// mismatch goes unnoticed: an int 1 read as a float is about 1.4e-45, which is finite and so
// passes the check.
inline float engageRange(const BotPersonality* p) { return personalityFloat(p, kEngageRange); }
inline float supportSearchRange(const BotPersonality* p) { return personalityFloat(p, kSupportSearchRange); }
inline float toleratedDistanceMin(const BotPersonality* p) { return personalityFloat(p, kToleratedDistanceMin); }
inline float repositionArcDegrees(const BotPersonality* p) { return personalityFloat(p, kRepositionArcDegrees); }
inline float preferredDistanceMin(const BotPersonality* p) { return personalityFloat(p, kPreferredDistanceMin); }
inline float preferredDistanceMax(const BotPersonality* p) { return personalityFloat(p, kPreferredDistanceMax); }
inline float followDistanceMin(const BotPersonality* p) { return personalityFloat(p, kFollowDistanceMin); }
inline float followDistanceMax(const BotPersonality* p) { return personalityFloat(p, kFollowDistanceMax); }
inline float repositionIntervalMin(const BotPersonality* p) { return personalityFloat(p, kRepositionIntervalMin); }
inline float repositionIntervalMax(const BotPersonality* p) { return personalityFloat(p, kRepositionIntervalMax); }
inline float replanIntervalMin(const BotPersonality* p) { return personalityFloat(p, kReplanIntervalMin); }
inline float replanIntervalMax(const BotPersonality* p) { return personalityFloat(p, kReplanIntervalMax); }
// Returns the stored int and not a bool. A stored 2 is nonzero here yet off for personalitySwitch,
// so compare with 1 and do not test for nonzero.
inline int32_t fallbackEnabled(const BotPersonality* p) { return personalityInt(p, kFallbackEnabled); }
inline int32_t fleeEnabled(const BotPersonality* p) { return personalityInt(p, kFleeEnabled); }
inline int32_t reviveEnabled(const BotPersonality* p) { return personalityInt(p, kReviveEnabled); }
inline float fallbackDistanceMin(const BotPersonality* p) { return personalityFloat(p, kFallbackDistanceMin); }
inline float fallbackDistanceMax(const BotPersonality* p) { return personalityFloat(p, kFallbackDistanceMax); }
inline float fleeDistanceMin(const BotPersonality* p) { return personalityFloat(p, kFleeDistanceMin); }
inline float fleeDistanceMax(const BotPersonality* p) { return personalityFloat(p, kFleeDistanceMax); }
inline float repositionArcScale(const BotPersonality* p) { return personalityFloat(p, kRepositionArcScale); }
// Also a raw int, as are the other accessors below that return int32_t.
inline int32_t keepFocusTarget(const BotPersonality* p) { return personalityInt(p, kKeepFocusTarget); }
inline int32_t goalTargetPreference(const BotPersonality* p) { return personalityInt(p, kGoalTargetPreference); }
inline float goalSearchRange(const BotPersonality* p) { return personalityFloat(p, kGoalSearchRange); }
inline int32_t meleeTargetPreference(const BotPersonality* p) { return personalityInt(p, kMeleeTargetPreference); }
inline int32_t specialMeleeTargetPreference(const BotPersonality* p)
{
    return personalityInt(p, kSpecialMeleeTargetPreference);
}
inline int32_t rangedTargetPreference(const BotPersonality* p) { return personalityInt(p, kRangedTargetPreference); }
inline int32_t specialRangedTargetPreference(const BotPersonality* p)
{
    return personalityInt(p, kSpecialRangedTargetPreference);
}
inline int32_t ultimateTargetPreference(const BotPersonality* p) { return personalityInt(p, kUltimateTargetPreference); }
inline int32_t dashTargetPreference(const BotPersonality* p) { return personalityInt(p, kDashTargetPreference); }
inline int32_t rangedRemembersTarget(const BotPersonality* p) { return personalityInt(p, kRangedRemembersTarget); }
inline int32_t meleeRemembersTarget(const BotPersonality* p) { return personalityInt(p, kMeleeRemembersTarget); }
inline int32_t dashRemembersTarget(const BotPersonality* p) { return personalityInt(p, kDashRemembersTarget); }
inline float rangedMinRange(const BotPersonality* p) { return personalityFloat(p, kRangedMinRange); }
inline float ultimateMinRange(const BotPersonality* p) { return personalityFloat(p, kUltimateMinRange); }
inline int32_t dashAwayFromTarget(const BotPersonality* p) { return personalityInt(p, kDashAwayFromTarget); }
inline float dashMinRange(const BotPersonality* p) { return personalityFloat(p, kDashMinRange); }
inline int32_t dashUsePointSettings(const BotPersonality* p) { return personalityInt(p, kDashUsePointSettings); }
inline float dashArcDegrees(const BotPersonality* p) { return personalityFloat(p, kDashArcDegrees); }
inline float defenseHealthFraction(const BotPersonality* p) { return personalityFloat(p, kDefenseHealthFraction); }
inline int32_t surroundTarget(const BotPersonality* p) { return personalityInt(p, kSurroundTarget); }
inline int32_t surroundAtRandomRadius(const BotPersonality* p) { return personalityInt(p, kSurroundAtRandomRadius); }
inline int32_t surroundAssignedPlayer(const BotPersonality* p) { return personalityInt(p, kSurroundAssignedPlayer); }
inline float surroundSpacing(const BotPersonality* p) { return personalityFloat(p, kSurroundSpacing); }
inline float surroundMinStep(const BotPersonality* p) { return personalityFloat(p, kSurroundMinStep); }
} // namespace Personality

} // namespace Kiv::Solvane
