#pragma once
// The engine's design-data record types: the layouts that actors, levels,
// abilities, animations and level placements have in the definition blobs.
// Every record type comes with its pointer and list types; the enumerations
// are nameless and reached through the fields that use them.
#include "KivRTTI/Schema/TypeRegistration.h"

namespace Kiv::RTTI::Engine {

extern StructType gAbilityFloatVariable;
extern StructType gAbilityStringVariable;
extern StructType gAbilityTargetAffiliation;
extern StructType gAlternateAnimation;
extern StructType gAnimGraphParam;
extern StructType gAnimRandomFiles;
extern StructType gAnimTransition;
extern StructType gColor;
extern StructType gFloat;
extern StructType gFloatEntry;
extern StructType gHashEntry;
extern StructType gNavAgent;
extern StructType gNavMesh;
extern StructType gPreloadAsset;
extern StructType gRingIndicator;
extern StructType gScalingVar;
extern StructType gShaderParam;
extern StructType gShadowingSettings;
extern StructType gSoundBank;
extern StructType gStringEntry;
extern StructType gVector2;
extern StructType gVector3;
extern StructType gAbilityCharge;
extern StructType gAbilityVariables;
extern StructType gAnimClip;
extern StructType gBrush;
extern StructType gBuff;
extern StructType gCameraBounds;
extern StructType gCameraSettings;
extern StructType gFogOfWarOccluder;
extern StructType gGlarePlacement;
extern StructType gLocalizedAsset;
extern StructType gModalSelector;
extern StructType gNamedAnimation;
extern StructType gPostEffectsSettings;
extern StructType gPreloadGroup;
extern StructType gShaderParams;
extern StructType gShotCollisionVolume;
extern StructType gSoundPlacement;
extern StructType gSoundReverbPlacement;
extern StructType gStaticLensFlare;
extern StructType gTransform;
extern StructType gTriggerVolume;
extern StructType gVisibilityVolume;
extern StructType gAbility;
extern StructType gAnimGraphTuning;
extern StructType gAnimSet;
extern StructType gBuffSet;
extern StructType gCollider;
extern StructType gFogOfWarSettings;
extern StructType gLightPlacement;
extern StructType gLocator;
extern StructType gMeshPlacement;
extern StructType gNamedBone;
extern StructType gPFXPlacement;
extern StructType gSoundList;
extern StructType gAbilitySet;
extern StructType gActorRep;
extern StructType gLightingSettings;
extern StructType gLevelRep;
extern StructType gSimpleActor;
extern StructType gSimpleLevel;

extern TypeInfo gDataEnum01;
extern TypeInfo gDataEnum02;
extern TypeInfo gDataEnum03;
extern TypeInfo gDataEnum04;
extern TypeInfo gDataEnum05;
extern TypeInfo gDataEnum06;
extern TypeInfo gDataEnum07;
extern TypeInfo gDataEnum08;
extern TypeInfo gDataEnum09;
extern TypeInfo gDataEnum10;
extern TypeInfo gDataEnum11;
extern TypeInfo gDataEnum12;
extern TypeInfo gDataEnum13;
extern TypeInfo gDataEnum14;
extern TypeInfo gDataEnum15;
extern TypeInfo gDataEnum16;
extern TypeInfo gDataEnum17;
extern TypeInfo gDataEnum18;
extern TypeInfo gDataEnum19;

constexpr uint32_t kEngineRecordTypeCount = 62;
constexpr uint32_t kEngineEnumCount = 19;

// Registers every engine type once, in schema order; later calls do nothing.
// Called by the start-up registration (StartupTypes.h), after the program's
// own types and before the base types.
void registerEngineTypes();

} // namespace Kiv::RTTI::Engine
