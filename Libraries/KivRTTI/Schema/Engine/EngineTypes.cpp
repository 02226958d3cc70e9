#include "KivRTTI/Schema/Engine/EngineTypes.h"

#include "KivRTTI/Schema/PrimitiveTypes.h"

#include <cstddef>
#include <iterator>

namespace Kiv::RTTI::Engine {

StructType gAbilityFloatVariable;
StructType gAbilityStringVariable;
StructType gAbilityTargetAffiliation;
StructType gAlternateAnimation;
StructType gAnimGraphParam;
StructType gAnimRandomFiles;
StructType gAnimTransition;
StructType gColor;
StructType gFloat;
StructType gFloatEntry;
StructType gHashEntry;
StructType gNavAgent;
StructType gNavMesh;
StructType gPreloadAsset;
StructType gRingIndicator;
StructType gScalingVar;
StructType gShaderParam;
StructType gShadowingSettings;
StructType gSoundBank;
StructType gStringEntry;
StructType gVector2;
StructType gVector3;
StructType gAbilityCharge;
StructType gAbilityVariables;
StructType gAnimClip;
StructType gBrush;
StructType gBuff;
StructType gCameraBounds;
StructType gCameraSettings;
StructType gFogOfWarOccluder;
StructType gGlarePlacement;
StructType gLocalizedAsset;
StructType gModalSelector;
StructType gNamedAnimation;
StructType gPostEffectsSettings;
StructType gPreloadGroup;
StructType gShaderParams;
StructType gShotCollisionVolume;
StructType gSoundPlacement;
StructType gSoundReverbPlacement;
StructType gStaticLensFlare;
StructType gTransform;
StructType gTriggerVolume;
StructType gVisibilityVolume;
StructType gAbility;
StructType gAnimGraphTuning;
StructType gAnimSet;
StructType gBuffSet;
StructType gCollider;
StructType gFogOfWarSettings;
StructType gLightPlacement;
StructType gLocator;
StructType gMeshPlacement;
StructType gNamedBone;
StructType gPFXPlacement;
StructType gSoundList;
StructType gAbilitySet;
StructType gActorRep;
StructType gLightingSettings;
StructType gLevelRep;
StructType gSimpleActor;
StructType gSimpleLevel;

TypeInfo gDataEnum01;
TypeInfo gDataEnum02;
TypeInfo gDataEnum03;
TypeInfo gDataEnum04;
TypeInfo gDataEnum05;
TypeInfo gDataEnum06;
TypeInfo gDataEnum07;
TypeInfo gDataEnum08;
TypeInfo gDataEnum09;
TypeInfo gDataEnum10;
TypeInfo gDataEnum11;
TypeInfo gDataEnum12;
TypeInfo gDataEnum13;
TypeInfo gDataEnum14;
TypeInfo gDataEnum15;
TypeInfo gDataEnum16;
TypeInfo gDataEnum17;
TypeInfo gDataEnum18;
TypeInfo gDataEnum19;

namespace {

// Field-table entries by field type.
constexpr TypeField u32(uint16_t offset) { return {0, offset, 0, &gTypeUnsignedInt}; }
constexpr TypeField i32(uint16_t offset) { return {0, offset, 0, &gTypeInt}; }
constexpr TypeField f32(uint16_t offset) { return {0, offset, 0, &gTypeFloat}; }
constexpr TypeField flag(uint16_t offset) { return {0, offset, 0, &gTypeBool}; }
constexpr TypeField text(uint16_t offset) { return {0, offset, 0, &gTypeCharPointer}; }
constexpr TypeField value(uint16_t offset, StructType& type) { return {0, offset, 0, &type.value}; }
constexpr TypeField listOf(uint16_t offset, StructType& type) { return {0, offset, 0, &type.list}; }
constexpr TypeField enumeration(uint16_t offset, TypeInfo& type) { return {0, offset, 0, &type}; }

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

const TypeField kAbilityFloatVariableFields[] = {u32(0), f32(4)};
const TypeField kAbilityStringVariableFields[] = {u32(0), text(8)};
const TypeField kAbilityTargetAffiliationFields[] = {flag(0), flag(1), flag(2)};
const TypeField kAlternateAnimationFields[] = {text(0), f32(8), f32(12), f32(16), flag(20)};
const TypeField kAnimGraphParamFields[] = {text(0), f32(8)};
const TypeField kAnimRandomFilesFields[] = {text(0), f32(8), f32(12), f32(16), f32(20)};
const TypeField kAnimTransitionFields[] = {text(0), text(8), f32(16), f32(20)};
const TypeField kColorFields[] = {f32(0), f32(4), f32(8), f32(12)};
const TypeField kFloatFields[] = {f32(0)};
const TypeField kFloatEntryFields[] = {f32(0)};
const TypeField kHashEntryFields[] = {u32(0)};
const TypeField kNavAgentFields[] = {
    text(0), f32(8), f32(12), f32(16), f32(20), flag(24), flag(25), flag(26), f32(28), f32(32), f32(36), f32(40),
    f32(44),
};
const TypeField kNavMeshFields[] = {text(0), text(8)};
const TypeField kPreloadAssetFields[] = {text(0)};
const TypeField kRingIndicatorFields[] = {text(0), text(8), f32(16), f32(20)};
const TypeField kScalingVarFields[] = {f32(0), f32(4)};
const TypeField kShaderParamFields[] = {f32(0)};
const TypeField kShadowingSettingsFields[] = {flag(0)};
const TypeField kSoundBankFields[] = {text(0)};
const TypeField kStringEntryFields[] = {text(0)};
const TypeField kVector2Fields[] = {f32(0), f32(4)};
const TypeField kVector3Fields[] = {f32(0), f32(4), f32(8)};
const TypeField kAbilityChargeFields[] = {
    text(0), f32(8), f32(12), f32(16), f32(20), f32(24), flag(28), flag(29), flag(30), enumeration(32, gDataEnum17),
};
const TypeField kAbilityVariablesFields[] = {listOf(0, gAbilityStringVariable), listOf(8, gAbilityFloatVariable)};
const TypeField kAnimClipFields[] = {
    text(0), flag(8), i32(12), i32(16), text(24), f32(32), f32(36), f32(40), f32(44), listOf(48, gAnimRandomFiles),
    f32(56),
};
const TypeField kBrushFields[] = {text(0), listOf(8, gVector2)};
const TypeField kBuffFields[] = {
    text(0), enumeration(8, gDataEnum07), i32(12), flag(16), flag(17), i32(20), i32(24), flag(28),
    enumeration(32, gDataEnum06), flag(36),
};
const TypeField kCameraBoundsFields[] = {listOf(0, gVector3)};
const TypeField kCameraSettingsFields[] = {
    f32(0), f32(4), f32(8), value(12, gVector3), value(24, gVector2), value(32, gVector2), value(40, gVector2),
    value(48, gVector2), f32(56), f32(60), f32(64),
};
const TypeField kFogOfWarOccluderFields[] = {listOf(0, gVector2)};
const TypeField kGlarePlacementFields[] = {
    value(0, gVector3), text(16), text(24), value(32, gColor), f32(48), f32(52), f32(56), flag(60),
    enumeration(64, gDataEnum12),
};
const TypeField kLocalizedAssetFields[] = {text(0), listOf(8, gStringEntry)};
const TypeField kModalSelectorFields[] = {
    flag(0), flag(1), f32(4), flag(8), f32(12), text(16), flag(24), flag(25), text(32), text(40),
    value(48, gRingIndicator), enumeration(72, gDataEnum14), f32(76), f32(80), f32(84), flag(88), flag(89), f32(92),
};
const TypeField kNamedAnimationFields[] = {
    text(0), text(8), f32(16), f32(20), f32(24), flag(28), listOf(32, gAlternateAnimation),
};
const TypeField kPostEffectsSettingsFields[] = {
    text(0), value(8, gColor), enumeration(24, gDataEnum05), text(32), flag(40), value(44, gColor), f32(60),
    value(64, gColor),
};
const TypeField kPreloadGroupFields[] = {
    text(0), listOf(8, gPreloadAsset), listOf(16, gPreloadAsset), listOf(24, gPreloadAsset),
    listOf(32, gPreloadAsset),
};
const TypeField kShaderParamsFields[] = {text(0), listOf(8, gShaderParam)};
const TypeField kShotCollisionVolumeFields[] = {text(0), listOf(8, gVector2), value(16, gVector2), f32(24)};
const TypeField kSoundPlacementFields[] = {
    value(0, gVector3), enumeration(12, gDataEnum19), text(16), text(24), f32(32), f32(36), f32(40), flag(44),
};
const TypeField kSoundReverbPlacementFields[] = {value(0, gVector3), f32(12), f32(16), enumeration(20, gDataEnum16)};
const TypeField kStaticLensFlareFields[] = {text(0), value(8, gVector3)};
const TypeField kTransformFields[] = {value(0, gVector3), value(12, gVector3), value(24, gVector3)};
const TypeField kTriggerVolumeFields[] = {text(0), listOf(8, gVector2), value(16, gVector2), f32(24)};
const TypeField kVisibilityVolumeFields[] = {text(0), listOf(8, gVector2), value(16, gVector2), f32(24)};
const TypeField kAbilityFields[] = {
    text(0), text(8), text(16), text(24), text(32), text(40), text(48), text(56), value(64, gAbilityCharge),
    text(104), text(112), f32(120), i32(124), f32(128), f32(132), f32(136), flag(140), flag(141), flag(142),
    flag(143), flag(144), value(148, gScalingVar), enumeration(156, gDataEnum03), value(160, gAbilityVariables),
    value(176, gAbilityVariables), flag(192), f32(196), enumeration(200, gDataEnum15), f32(204), f32(208), f32(212),
    flag(216), flag(217), f32(220), value(224, gAbilityTargetAffiliation), enumeration(228, gDataEnum01),
    enumeration(232, gDataEnum04), f32(236), f32(240), f32(244), flag(248), flag(249), text(256), text(264),
};
const TypeField kAnimGraphTuningFields[] = {listOf(0, gAnimGraphParam), listOf(8, gAnimClip)};
const TypeField kAnimSetFields[] = {listOf(0, gNamedAnimation), listOf(8, gAnimTransition)};
const TypeField kBuffSetFields[] = {listOf(0, gBuff)};
const TypeField kColliderFields[] = {value(0, gTransform), text(40), enumeration(48, gDataEnum10)};
const TypeField kFogOfWarSettingsFields[] = {
    flag(0), value(4, gVector2), value(12, gVector2), value(20, gColor), f32(36), f32(40), i32(44),
    listOf(48, gFogOfWarOccluder),
};
const TypeField kLightPlacementFields[] = {
    value(0, gTransform), value(36, gColor), value(52, gColor), f32(68), flag(72), flag(73), f32(76),
    enumeration(80, gDataEnum13), f32(84), f32(88), f32(92), f32(96), f32(100), flag(104), i32(108), f32(112),
    f32(116), value(120, gColor), value(136, gColor), value(152, gColor), text(168), i32(176), i32(180), f32(184),
};
const TypeField kLocatorFields[] = {
    text(0), text(8), text(16), text(24), text(32), text(40), value(48, gTransform), flag(84),
};
const TypeField kMeshPlacementFields[] = {
    value(0, gTransform), text(40), text(48), text(56), enumeration(64, gDataEnum18), flag(68), text(72), u32(80),
    flag(84), flag(85),
};
const TypeField kNamedBoneFields[] = {u32(0), u32(4), value(8, gVector3), flag(20), value(24, gTransform)};
const TypeField kPFXPlacementFields[] = {
    value(0, gTransform), text(40), flag(48), u32(52), enumeration(56, gDataEnum18),
};
const TypeField kSoundListFields[] = {listOf(0, gStringEntry), listOf(8, gLocalizedAsset)};
const TypeField kAbilitySetFields[] = {listOf(0, gAbility)};
const TypeField kActorRepFields[] = {
    text(0), text(8), listOf(16, gNamedBone), text(24), listOf(32, gShaderParams), flag(40), value(48, gAnimSet),
    f32(64), value(72, gSoundBank),
};
const TypeField kLightingSettingsFields[] = {
    listOf(0, gLightPlacement), text(8), listOf(16, gStaticLensFlare), f32(24),
};
const TypeField kLevelRepFields[] = {
    value(0, gCameraSettings), value(72, gCameraBounds), value(80, gLightingSettings),
    value(112, gShadowingSettings), value(120, gFogOfWarSettings), value(176, gPostEffectsSettings),
    listOf(256, gMeshPlacement), listOf(264, gMeshPlacement), listOf(272, gMeshPlacement),
    listOf(280, gMeshPlacement), listOf(288, gPFXPlacement), listOf(296, gPFXPlacement), listOf(304, gPFXPlacement),
    listOf(312, gGlarePlacement), listOf(320, gSoundBank), listOf(328, gSoundPlacement),
    listOf(336, gSoundReverbPlacement),
};
const TypeField kSimpleActorFields[] = {
    f32(0), value(8, gActorRep), listOf(88, gLocator), value(96, gNavAgent), value(144, gAbilitySet),
};
const TypeField kSimpleLevelFields[] = {text(0), value(8, gLevelRep), listOf(352, gNavMesh)};

constexpr EnumValues<5> kDataEnum01Values;
constexpr EnumValues<9> kDataEnum02Values;
constexpr EnumValues<2> kDataEnum03Values;
constexpr EnumValues<5> kDataEnum04Values;
constexpr EnumValues<4> kDataEnum05Values;
constexpr EnumValues<4> kDataEnum06Values;
constexpr EnumValues<3> kDataEnum07Values;
constexpr EnumValues<6> kDataEnum08Values;
constexpr EnumValues<5> kDataEnum09Values;
constexpr EnumValues<6> kDataEnum10Values;
constexpr EnumValues<5> kDataEnum11Values;
constexpr EnumValues<2> kDataEnum12Values;
constexpr EnumValues<5> kDataEnum13Values;
constexpr EnumValues<5> kDataEnum14Values;
constexpr EnumValues<4> kDataEnum15Values;
constexpr EnumValues<24> kDataEnum16Values;
constexpr EnumValues<4> kDataEnum17Values;
constexpr EnumValues<16> kDataEnum18Values;
constexpr EnumValues<2> kDataEnum19Values;

// One registration step: a record type with its field table, or an
// enumeration with its value table. The table's entry count lives in the step.
struct SchemaStep {
    StructType* record;
    TypeInfo* enumeration;
    const char* name;
    uint32_t size;
    uint32_t alignment;
    const void* table;
    uint32_t count;
};

template <size_t N>
constexpr SchemaStep recordStep(StructType& type, const char* name, uint32_t size, uint32_t alignment,
                                const TypeField (&fields)[N])
{
    return {&type, nullptr, name, size, alignment, fields, uint32_t(N)};
}

template <size_t N>
constexpr SchemaStep enumStep(TypeInfo& type, const EnumValues<N>& values)
{
    return {nullptr, &type, nullptr, 4, 4, values.entries, uint32_t(N)};
}

// Dependency levels, each in alphabetical order, the enumerations at their
// places among them.
const SchemaStep kSchema[] = {
    recordStep(gAbilityFloatVariable, "AbilityFloatVariable", 8, 4, kAbilityFloatVariableFields),
    recordStep(gAbilityStringVariable, "AbilityStringVariable", 16, 8, kAbilityStringVariableFields),
    recordStep(gAbilityTargetAffiliation, "AbilityTargetAffiliation", 3, 1, kAbilityTargetAffiliationFields),
    enumStep(gDataEnum01, kDataEnum01Values),
    recordStep(gAlternateAnimation, "AlternateAnimation", 24, 8, kAlternateAnimationFields),
    recordStep(gAnimGraphParam, "AnimGraphParam", 16, 8, kAnimGraphParamFields),
    recordStep(gAnimRandomFiles, "AnimRandomFiles", 24, 8, kAnimRandomFilesFields),
    recordStep(gAnimTransition, "AnimTransition", 24, 8, kAnimTransitionFields),
    enumStep(gDataEnum02, kDataEnum02Values),
    enumStep(gDataEnum03, kDataEnum03Values),
    enumStep(gDataEnum04, kDataEnum04Values),
    enumStep(gDataEnum05, kDataEnum05Values),
    enumStep(gDataEnum06, kDataEnum06Values),
    enumStep(gDataEnum07, kDataEnum07Values),
    enumStep(gDataEnum08, kDataEnum08Values),
    enumStep(gDataEnum09, kDataEnum09Values),
    enumStep(gDataEnum10, kDataEnum10Values),
    recordStep(gColor, "Color", 16, 4, kColorFields),
    recordStep(gFloat, "Float", 4, 4, kFloatFields),
    recordStep(gFloatEntry, "FloatEntry", 4, 4, kFloatEntryFields),
    enumStep(gDataEnum11, kDataEnum11Values),
    enumStep(gDataEnum12, kDataEnum12Values),
    recordStep(gHashEntry, "HashEntry", 4, 4, kHashEntryFields),
    enumStep(gDataEnum13, kDataEnum13Values),
    enumStep(gDataEnum14, kDataEnum14Values),
    recordStep(gNavAgent, "NavAgent", 48, 8, kNavAgentFields),
    recordStep(gNavMesh, "NavMesh", 16, 8, kNavMeshFields),
    recordStep(gPreloadAsset, "PreloadAsset", 8, 8, kPreloadAssetFields),
    enumStep(gDataEnum15, kDataEnum15Values),
    enumStep(gDataEnum16, kDataEnum16Values),
    recordStep(gRingIndicator, "RingIndicator", 24, 8, kRingIndicatorFields),
    enumStep(gDataEnum17, kDataEnum17Values),
    recordStep(gScalingVar, "ScalingVar", 8, 4, kScalingVarFields),
    recordStep(gShaderParam, "ShaderParam", 4, 4, kShaderParamFields),
    recordStep(gShadowingSettings, "ShadowingSettings", 1, 1, kShadowingSettingsFields),
    enumStep(gDataEnum18, kDataEnum18Values),
    recordStep(gSoundBank, "SoundBank", 8, 8, kSoundBankFields),
    enumStep(gDataEnum19, kDataEnum19Values),
    recordStep(gStringEntry, "StringEntry", 8, 8, kStringEntryFields),
    recordStep(gVector2, "Vector2", 8, 4, kVector2Fields),
    recordStep(gVector3, "Vector3", 12, 4, kVector3Fields),
    recordStep(gAbilityCharge, "AbilityCharge", 40, 8, kAbilityChargeFields),
    recordStep(gAbilityVariables, "AbilityVariables", 16, 8, kAbilityVariablesFields),
    recordStep(gAnimClip, "AnimClip", 64, 8, kAnimClipFields),
    recordStep(gBrush, "Brush", 16, 8, kBrushFields),
    recordStep(gBuff, "Buff", 40, 8, kBuffFields),
    recordStep(gCameraBounds, "CameraBounds", 8, 8, kCameraBoundsFields),
    recordStep(gCameraSettings, "CameraSettings", 68, 4, kCameraSettingsFields),
    recordStep(gFogOfWarOccluder, "FogOfWarOccluder", 8, 8, kFogOfWarOccluderFields),
    recordStep(gGlarePlacement, "GlarePlacement", 72, 8, kGlarePlacementFields),
    recordStep(gLocalizedAsset, "LocalizedAsset", 16, 8, kLocalizedAssetFields),
    recordStep(gModalSelector, "ModalSelector", 96, 8, kModalSelectorFields),
    recordStep(gNamedAnimation, "NamedAnimation", 40, 8, kNamedAnimationFields),
    recordStep(gPostEffectsSettings, "PostEffectsSettings", 80, 8, kPostEffectsSettingsFields),
    recordStep(gPreloadGroup, "PreloadGroup", 40, 8, kPreloadGroupFields),
    recordStep(gShaderParams, "ShaderParams", 16, 8, kShaderParamsFields),
    recordStep(gShotCollisionVolume, "ShotCollisionVolume", 32, 8, kShotCollisionVolumeFields),
    recordStep(gSoundPlacement, "SoundPlacement", 48, 8, kSoundPlacementFields),
    recordStep(gSoundReverbPlacement, "SoundReverbPlacement", 24, 4, kSoundReverbPlacementFields),
    recordStep(gStaticLensFlare, "StaticLensFlare", 24, 8, kStaticLensFlareFields),
    recordStep(gTransform, "Transform", 36, 4, kTransformFields),
    recordStep(gTriggerVolume, "TriggerVolume", 32, 8, kTriggerVolumeFields),
    recordStep(gVisibilityVolume, "VisibilityVolume", 32, 8, kVisibilityVolumeFields),
    recordStep(gAbility, "Ability", 272, 8, kAbilityFields),
    recordStep(gAnimGraphTuning, "AnimGraphTuning", 16, 8, kAnimGraphTuningFields),
    recordStep(gAnimSet, "AnimSet", 16, 8, kAnimSetFields),
    recordStep(gBuffSet, "BuffSet", 8, 8, kBuffSetFields),
    recordStep(gCollider, "Collider", 56, 8, kColliderFields),
    recordStep(gFogOfWarSettings, "FogOfWarSettings", 56, 8, kFogOfWarSettingsFields),
    recordStep(gLightPlacement, "LightPlacement", 192, 8, kLightPlacementFields),
    recordStep(gLocator, "Locator", 88, 8, kLocatorFields),
    recordStep(gMeshPlacement, "MeshPlacement", 88, 8, kMeshPlacementFields),
    recordStep(gNamedBone, "NamedBone", 60, 4, kNamedBoneFields),
    recordStep(gPFXPlacement, "PFXPlacement", 64, 8, kPFXPlacementFields),
    recordStep(gSoundList, "SoundList", 16, 8, kSoundListFields),
    recordStep(gAbilitySet, "AbilitySet", 8, 8, kAbilitySetFields),
    recordStep(gActorRep, "ActorRep", 80, 8, kActorRepFields),
    recordStep(gLightingSettings, "LightingSettings", 32, 8, kLightingSettingsFields),
    recordStep(gLevelRep, "LevelRep", 344, 8, kLevelRepFields),
    recordStep(gSimpleActor, "SimpleActor", 152, 8, kSimpleActorFields),
    recordStep(gSimpleLevel, "SimpleLevel", 360, 8, kSimpleLevelFields),
};

static_assert(std::size(kSchema) == kEngineRecordTypeCount + kEngineEnumCount);

void registerAll()
{
    for (const SchemaStep& step : kSchema) {
        if (step.record)
            registerStructType(*step.record, step.name, step.size, step.alignment,
                               static_cast<const TypeField*>(step.table), &step.count);
        else
            registerEnumType(*step.enumeration, static_cast<const EnumEntry*>(step.table), &step.count);
    }
}

} // namespace

void registerEngineTypes()
{
    static const bool registered = (registerAll(), true);
    (void)registered;
}

} // namespace Kiv::RTTI::Engine
