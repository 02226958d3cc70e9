/*
 * Turns the list of design types into registry objects, compile-time field and value tables, and
 * an array of registration steps that registerAll walks. DesignTypes.def is included four times,
 * with DESIGN_RECORD and DESIGN_ENUM redefined before each pass: type objects, sizes, tables,
 * steps. The table pass uses names from the first two passes and the step pass uses the tables, so
 * the passes can't be reordered. Static assertions compare the list with itself and with the named
 * offsets that other code reads by, so a mismatch stops the build. At run time the only state kept
 * here is the type objects and the per-step done flags.
 */
#include "Common/DesignData/DesignTypeRegistration.h"

#include "Common/DesignData/DesignRecord.h"
#include "KivRTTI/Schema/Engine/EngineTypes.h"
#include "KivRTTI/Schema/PrimitiveTypes.h"

#include <cstddef>
#include <iterator>

namespace Kiv::Solvane::DesignTypes {

using Kiv::RTTI::EnumEntry;
using Kiv::RTTI::StructType;
using Kiv::RTTI::TypeField;
using Kiv::RTTI::TypeInfo;

// All type objects are defined before any table, because the tables store their addresses. A
// record can therefore refer to a type that stands later in the list.
#define DESIGN_RECORD(name, ...) StructType g##name;
#define DESIGN_ENUM(name, values) TypeInfo g##name;
#include "Common/DesignData/DesignTypes.def"
#undef DESIGN_RECORD
#undef DESIGN_ENUM

namespace {

// The engine's types that the game's records embed or list.
using Kiv::RTTI::Engine::gAbilitySet;
using Kiv::RTTI::Engine::gActorRep;
using Kiv::RTTI::Engine::gCameraSettings;
using Kiv::RTTI::Engine::gHashEntry;
using Kiv::RTTI::Engine::gLevelRep;
using Kiv::RTTI::Engine::gLocalizedAsset;
using Kiv::RTTI::Engine::gLocator;
using Kiv::RTTI::Engine::gNavAgent;
using Kiv::RTTI::Engine::gNavMesh;
using Kiv::RTTI::Engine::gScalingVar;
using Kiv::RTTI::Engine::gShotCollisionVolume;
using Kiv::RTTI::Engine::gStringEntry;
using Kiv::RTTI::Engine::gTransform;
using Kiv::RTTI::Engine::gTriggerVolume;
using Kiv::RTTI::Engine::gVector2;
using Kiv::RTTI::Engine::gVisibilityVolume;
// E(name) pastes a g in front of its argument, so this alias gives the engine's enumeration a name
// which that macro can reach.
constexpr TypeInfo& gEngineDesignEnum02 = Kiv::RTTI::Engine::gDataEnum02;

// Sizes and alignments of the records embedded by value.
constexpr uint16_t kAbilitySetSize = 8, kAbilitySetAlignment = 8;
// V(name) pastes these constant names together: V(ActorRep) becomes the type gActorRep.value with
// size 80 and alignment 8. An engine type embedded by value needs such a pair, while one that is
// only listed needs none, since a list field is 8 bytes whatever it holds.
constexpr uint16_t kActorRepSize = 80, kActorRepAlignment = 8;
constexpr uint16_t kLevelRepSize = 344, kLevelRepAlignment = 8;
constexpr uint16_t kNavAgentSize = 48, kNavAgentAlignment = 8;
constexpr uint16_t kScalingVarSize = 8, kScalingVarAlignment = 4;
// Position, rotation and scale, three f32 each: 3 * 12 = 36 bytes. With alignment 4, a text field
// that follows a transform at offset 0 starts at 40, not 36.
constexpr uint16_t kTransformSize = 36, kTransformAlignment = 4;
constexpr uint16_t kVector2Size = 8, kVector2Alignment = 4;
// The same pair of constants for the game's own records, made in a pass of its own so that a
// record can embed another regardless of their order in the list.
#define DESIGN_RECORD(name, size, alignment, ...) \
    constexpr uint16_t k##name##Size = size, k##name##Alignment = alignment;
#define DESIGN_ENUM(name, values)
#include "Common/DesignData/DesignTypes.def"
#undef DESIGN_RECORD
#undef DESIGN_ENUM

// What one field occupies in a record: the registry type it points to, and the size and alignment
// that layoutHolds does its arithmetic with.
struct FieldType {
    const TypeInfo* type;
    uint16_t size;
    uint16_t alignment;
};

// `count` consecutive fields of one type from `offset`.
struct FieldRun {
    uint16_t offset;
    FieldType type;
    uint16_t count = 1;
};

// Counts single fields, not runs: runs with counts 1, 3 and 1 give 5. The result must equal the
// list's field number, which sizes the table that expandRuns fills.
constexpr uint32_t fieldCount(const FieldRun* runs, size_t runCount)
{
    uint32_t count = 0;
    for (size_t i = 0; i < runCount; ++i)
        count += runs[i].count;
    return count;
}

// Every field on a multiple of its alignment right after the previous one's
// padding; the record's alignment the largest field's; its size the end
// rounded up to that.
constexpr bool layoutHolds(const FieldRun* runs, size_t runCount, uint32_t size, uint32_t alignment)
{
    // end is the first byte after the fields checked so far. It starts at 0, so the first field
    // must lie at offset 0.
    uint32_t end = 0;
    uint32_t largest = 1;
    for (size_t i = 0; i < runCount; ++i) {
        const FieldType& type = runs[i].type;
        for (uint32_t element = 0; element < runs[i].count; ++element) {
            const uint32_t offset = runs[i].offset + element * type.size;
            // Integer division rounds end up to the alignment. After a bool at offset 4, end is 5,
            // so a following text must lie at (5 + 7) / 8 * 8 = 8. Both an overlap and an
            // unexplained gap fail here, which means that padding larger than the alignment asks
            // for has to be listed as fields.
            if (offset != (end + type.alignment - 1) / type.alignment * type.alignment)
                return false;
            end = offset + type.size;
            largest = type.alignment > largest ? type.alignment : largest;
        }
    }
    // Tail padding counts towards the size: a text at 0 and a bool at 8 end at 9, so with
    // alignment 8 the record must be given as 16 bytes.
    return largest == alignment && size == (end + alignment - 1) / alignment * alignment;
}

// An array can't be returned from a function, so it is wrapped in a struct that expandRuns can
// return as a constant.
template <size_t N>
struct FieldTable {
    TypeField entries[N];
};

// Writes one entry per field: a run of three F32 from offset 8 becomes entries at 8, 12 and 16. N
// is given by the caller and R is deduced. The fieldCount assertion guarantees that the entries
// fill the table exactly; a shortfall would leave zeroed entries with a null type at its end.
template <size_t N, size_t R>
constexpr FieldTable<N> expandRuns(const FieldRun (&runs)[R])
{
    FieldTable<N> table{};
    size_t at = 0;
    for (const FieldRun& run : runs)
        for (uint32_t element = 0; element < run.count; ++element)
            table.entries[at++] = {0, uint16_t(run.offset + element * run.type.size), 0, run.type.type};
    return table;
}

// Value table: 0, 1, 2, ... in order.
template <size_t N>
struct EnumValues {
    EnumEntry entries[N];
    constexpr EnumValues() : entries()
    {
        for (size_t i = 0; i < N; ++i)
            entries[i] = {0, uint32_t(i)};
    }
};

// Field types as DesignTypes.def writes them.
#define I32 FieldType{&Kiv::RTTI::gTypeInt, 4, 4}
#define U32 FieldType{&Kiv::RTTI::gTypeUnsignedInt, 4, 4}
#define F32 FieldType{&Kiv::RTTI::gTypeFloat, 4, 4}
#define BOOL FieldType{&Kiv::RTTI::gTypeBool, 1, 1}
#define TEXT FieldType{&Kiv::RTTI::gTypeCharPointer, 8, 8}
// An enumeration field is always 4 bytes, matching the size its registration step carries.
#define E(name) FieldType{&g##name, 4, 4}
#define V(name) FieldType{&g##name.value, k##name##Size, k##name##Alignment}
#define L(name) FieldType{&g##name.list, 8, 8}

// Build-time steps for one record: its runs, the check of their count, the check of their layout,
// then the expanded table. The trailing arguments of a list row are the runs themselves. The
// record's name in each message tells which row is wrong.
#define DESIGN_RECORD(name, bytes, align, fields, ...)                                            \
    constexpr FieldRun k##name##Runs[] = {__VA_ARGS__};                                            \
    static_assert(fieldCount(k##name##Runs, std::size(k##name##Runs)) == fields, #name ": fields"); \
    static_assert(layoutHolds(k##name##Runs, std::size(k##name##Runs), bytes, align), #name ": layout"); \
    constexpr FieldTable<fields> k##name##Fields = expandRuns<fields>(k##name##Runs);
#define DESIGN_ENUM(name, values) constexpr EnumValues<values> k##name##Values;
#include "Common/DesignData/DesignTypes.def"
#undef DESIGN_RECORD
#undef DESIGN_ENUM

#undef I32
#undef U32
#undef F32
#undef BOOL
#undef TEXT
#undef E
#undef V
#undef L

// One registration: a record type with its field table, or an enumeration
// with its value table. The table's entry count lives in the step.
struct DesignStep {
    // Exactly one of record and enumeration is set, and registerAll chooses by record. That choice
    // also decides how table is read, as TypeField or as EnumEntry entries, so the pointer and the
    // table must always be set as a pair.
    StructType* record;
    TypeInfo* enumeration;
    const char* name;
    uint32_t size;
    uint32_t alignment;
    const void* table;
    uint32_t count;
};

// Steps stand in list order, and a step's index is also its index in gStepDone.
const DesignStep kSteps[] = {
#define DESIGN_RECORD(name, size, alignment, fields, ...) \
    {&g##name, nullptr, #name, size, alignment, k##name##Fields.entries, fields},
#define DESIGN_ENUM(name, values) {nullptr, &g##name, nullptr, 4, 4, k##name##Values.entries, values},
#include "Common/DesignData/DesignTypes.def"
#undef DESIGN_RECORD
#undef DESIGN_ENUM
};

// Ties the header's constants to the list: 144 + 78 = 222 steps. Adding or removing a row requires
// changing the matching constant, which kRegistrationCount (144 * 3 + 78 = 510) also follows.
static_assert(std::size(kSteps) == kRecordTypeCount + kEnumCount);

// Bit 0: the step has run.
uint8_t gStepDone[std::size(kSteps)];

// The named offsets of DesignRecord.h lie on a field of the expected type.
template <size_t N>
constexpr bool hasField(const FieldTable<N>& table, uint32_t offset, const TypeInfo* type)
{
    // Offsets rise strictly in a checked table, so at most one field matches. The offset must be a
    // field's start: one that points inside a field, or into padding, gives false.
    for (const TypeField& field : table.entries)
        if (field.offset == offset)
            return field.type == type;
    return false;
}

static_assert(kActorSize == ActorLayout::kSize && kGameModeSize == GameModeLayout::kSize);
static_assert(hasField(kActorFields, ActorLayout::kRepresentation, &gActorRep.value));
static_assert(hasField(kActorFields, ActorLayout::kLocators, &gLocator.list));
static_assert(hasField(kActorFields, ActorLayout::kNavAgent, &gNavAgent.value));
static_assert(hasField(kActorFields, ActorLayout::kAbilities, &gAbilitySet.value));
static_assert(hasField(kActorFields, ActorLayout::kAttributes, &gAttributes.value));
// Compares total size only, so the attribute record must be exactly as long as its count times its
// stride.
static_assert(kAttributesSize == ActorLayout::kAttributeCount * ActorLayout::kAttributeStride);
static_assert(kOutpostSize == OutpostLayout::kSize && kSpawnCampSize == SpawnCampLayout::kSize
              && kSpawnCampGroupSize == SpawnCampGroupLayout::kSize);
static_assert(hasField(kSpawnCampGroupFields, SpawnCampGroupLayout::kCamp, &gSpawnCamp.value));
static_assert(hasField(kGameModeFields, GameModeLayout::kOutposts, &gOutpost.list));
static_assert(hasField(kGameModeFields, GameModeLayout::kSpawnCamps, &gSpawnCamp.list));
static_assert(hasField(kGameModeFields, GameModeLayout::kSpawnCampGroups, &gSpawnCampGroup.list));
// Enumerations all have the same size, so layoutHolds can't tell two of them apart. These checks
// name the exact one expected, as with gDesignEnum03 for the vision mode.
static_assert(hasField(kActorFields, ActorLayout::kBodyRadius, &Kiv::RTTI::gTypeFloat)
              && hasField(kActorFields, ActorLayout::kBodyScale, &Kiv::RTTI::gTypeFloat)
              && hasField(kActorFields, ActorLayout::kHasAttributes, &Kiv::RTTI::gTypeBool)
              && hasField(kActorFields, ActorLayout::kVisionMode, &gDesignEnum03)
              && hasField(kActorFields, ActorLayout::kMoveSpeed, &Kiv::RTTI::gTypeFloat)
              && hasField(kActorFields, ActorLayout::kVisionName, &Kiv::RTTI::gTypeCharPointer)
              && hasField(kActorFields, ActorLayout::kBehaviorName, &Kiv::RTTI::gTypeCharPointer)
              && hasField(kActorFields, ActorLayout::kSecondBehaviorName, &Kiv::RTTI::gTypeCharPointer)
              && hasField(kActorFields, ActorLayout::kNamedEntries, &gTriggerVolume.list)
              && hasField(kActorFields, ActorLayout::kTypeIndex, &gDesignEnum76)
              && hasField(kActorFields, ActorLayout::kResponderName, &Kiv::RTTI::gTypeCharPointer)
              && hasField(kActorFields, ActorLayout::kBuffName, &Kiv::RTTI::gTypeCharPointer)
              && hasField(kActorFields, ActorLayout::kBuffValue, &Kiv::RTTI::gTypeFloat));
// Two lists 16 bytes apart. A list takes 8 bytes, so they aren't adjacent, and the 8 bytes between
// them aren't checked here.
static_assert(hasField(kGameModeFields, GameModeLayout::kLevelLogicLists, &gStringEntry.list)
              && hasField(kGameModeFields, GameModeLayout::kLevelLogicLists + 16, &gStringEntry.list)
              && hasField(kGameModeFields, GameModeLayout::kMovementProfile, &Kiv::RTTI::gTypeCharPointer));
static_assert(hasField(kGameModeFields, GameModeLayout::kSaveLevelName, &Kiv::RTTI::gTypeCharPointer)
              && hasField(kGameModeFields, GameModeLayout::kLoadouts, &gLoadoutDef.list)
              && hasField(kGameModeFields, GameModeLayout::kStartBuffLists, &gStringEntry.list)
              && hasField(kGameModeFields, GameModeLayout::kStartBuffLists + 16, &gStringEntry.list));
static_assert(kLoadoutDefSize == LoadoutDefLayout::kSize
              && hasField(kLoadoutDefFields, LoadoutDefLayout::kGearIds, &Kiv::RTTI::gTypeUnsignedInt));
static_assert(hasField(kOutpostFields, OutpostLayout::kName, &Kiv::RTTI::gTypeCharPointer)
              && hasField(kOutpostFields, OutpostLayout::kTeam, &Kiv::RTTI::gTypeInt)
              && hasField(kOutpostFields, OutpostLayout::kLocatorName, &Kiv::RTTI::gTypeCharPointer)
              && hasField(kOutpostFields, OutpostLayout::kSecondDisplayText, &Kiv::RTTI::gTypeCharPointer));
static_assert(hasField(kSpawnCampFields, SpawnCampLayout::kLocatorName, &Kiv::RTTI::gTypeCharPointer)
              && hasField(kSpawnCampFields, SpawnCampLayout::kKind, &gDesignEnum67));
static_assert(kLevelSize == LevelLayout::kSize && kCapturePointSize == CapturePointLayout::kSize);
// Here the second navigation mesh list follows directly, 8 bytes after the first.
static_assert(hasField(kLevelFields, LevelLayout::kName, &Kiv::RTTI::gTypeCharPointer)
              && hasField(kLevelFields, LevelLayout::kNavMeshes, &gNavMesh.list)
              && hasField(kLevelFields, LevelLayout::kNavMeshes + 8, &gNavMesh.list)
              && hasField(kLevelFields, LevelLayout::kLocators, &gLocator.list)
              && hasField(kLevelFields, LevelLayout::kVisibilityVolumes, &gVisibilityVolume.list)
              && hasField(kLevelFields, LevelLayout::kTriggerVolumes, &gTriggerVolume.list)
              && hasField(kLevelFields, LevelLayout::kShotCollisionVolumes, &gShotCollisionVolume.list)
              && hasField(kLevelFields, LevelLayout::kVariables, &gLevelVariable.list));
// The integer and the float are separate fields: one offset can't match two types, so both checks
// pass only if the offsets differ.
static_assert(kLevelVariableSize == LevelVariableLayout::kSize
              && hasField(kLevelVariableFields, LevelVariableLayout::kName, &Kiv::RTTI::gTypeCharPointer)
              && hasField(kLevelVariableFields, LevelVariableLayout::kType, &Kiv::RTTI::gTypeUnsignedInt)
              && hasField(kLevelVariableFields, LevelVariableLayout::kInt, &Kiv::RTTI::gTypeInt)
              && hasField(kLevelVariableFields, LevelVariableLayout::kFloat, &Kiv::RTTI::gTypeFloat));
static_assert(hasField(kCapturePointFields, CapturePointLayout::kAbilities, &gAbilitySet.value)
              && hasField(kCapturePointFields, CapturePointLayout::kBuffName, &Kiv::RTTI::gTypeCharPointer));

} // namespace

void registerAll()
{
    for (size_t i = 0; i < std::size(kSteps); ++i) {
        // One flag per step lets a repeated call skip exactly the steps already run.
        if (gStepDone[i] & 1)
            continue;
        // Marked before the registration call, so the step would not run again if registerAll were
        // entered during it.
        gStepDone[i] |= 1;
        const DesignStep& step = kSteps[i];
        if (step.record)
            Kiv::RTTI::registerStructType(*step.record, step.name, step.size, step.alignment,
                                          static_cast<const TypeField*>(step.table), &step.count);
        else
            Kiv::RTTI::registerEnumType(*step.enumeration, static_cast<const EnumEntry*>(step.table), &step.count);
    }
}

} // namespace Kiv::Solvane::DesignTypes
