/*
 * Pairs content keys with the functions that make the client's blocks and hands those pairs to the
 * block registries. Four small constexpr helpers build the constant table kRows, one helper for
 * each registry, so a row's kind and its factory are chosen together. While compiling,
 * namedKeysMatch walks the table and a static_assert rejects a name that does not hash to its key.
 * At run time registerAll first gives the tutorial analytics block its send function and then
 * passes the rows to registerBlockFactory. When such a block reports, sendTutorialAnalytics turns
 * its record into one analytics event or none.
 */
#include "Client/App/ClientBlocks.h"

#include "Client/Analytics/AnalyticsEvents.h"
#include "Client/Helpers/ClientHelperBlocks.h"
#include "Client/Helpers/DeathSink.h"
#include "Common/Behaviors/BlockFactoryOf.h"
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicBlocks.h"
#include "Common/Blocks/RewardBlocks.h"
#include "Common/Blocks/SelectionBlocks.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Presentation/AnimationBlocks.h"
#include "KivGameplay/Client/Presentation/CameraBlocks.h"
#include "KivGameplay/Client/Presentation/HapticBlocks.h"
#include "KivGameplay/Client/Presentation/MeshBlocks.h"
#include "KivGameplay/Client/Presentation/ParticleBlocks.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Client/Presentation/SceneBlocks.h"
#include "KivGameplay/Client/Presentation/ShaderParamBlock.h"
#include "KivGameplay/Client/Presentation/SoundBlocks.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/GameplayBehavior_Debugging.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"

namespace Kiv::Solvane::ClientBlocks {

namespace {

namespace G = Kiv::Gameplay;
using BlockFactoryOf::buffOf;
using BlockFactoryOf::elementOf;
using BlockFactoryOf::levelOf;
using BlockFactoryOf::shotOf;

// The parameter type does the checking here: elementOf, buffOf, levelOf and shotOf give pointers
// to functions with different return types, so a buff factory passed to element() does not
// compile. Being constexpr, the helper lets kRows be a constant that the static_assert below can
// read.
constexpr Row element(const char* name, uint32_t key, G::TimelineElement* (*factory)(const void*))
{
    // The values fill Row by position, so the order of the four factory fields in the header
    // matters: element, buff, level, shot. A field added or moved there has to be followed in all
    // four helpers.
    return {name, key, GameBlockKind::kTimelineElement, factory, nullptr, nullptr, nullptr};
}

// Any function of this signature will do, not just a buffOf instance: the BB_LockMovement row
// passes G::createLockMovementBlock directly.
constexpr Row buff(const char* name, uint32_t key, G::BuildingBlock* (*factory)(const void*))
{
    // The factory goes into the second of the four slots. The null in the first one keeps the row
    // from offering a timeline element factory.
    return {name, key, GameBlockKind::kBuffBlock, nullptr, factory, nullptr, nullptr};
}

// The name given here is the one whose hash is the key, and it need not be the class's name. The
// level row "LB_ShowHUDTutorialMessage", for example, makes an LB_NotifyIdList.
constexpr Row shot(const char* name, uint32_t key, G::ShotBlock* (*factory)(const void*))
{
    // The shot factory takes the last slot, after the level one, although the shot row stands
    // before the level rows in the table.
    return {name, key, GameBlockKind::kShotBlock, nullptr, nullptr, nullptr, factory};
}

// The name may be null, as in the row with key 0xfed53738. Such a row is registered like the
// others, since registration uses the key alone.
constexpr Row level(const char* name, uint32_t key, G::LevelLogicBlock* (*factory)(const void*))
{
    // Third slot, with the null for the shot factory after it. Swapping these last two would not
    // compile, as the pointer types differ.
    return {name, key, GameBlockKind::kLevelLogicBlock, nullptr, nullptr, factory, nullptr};
}

// Content stores these keys; a row with a name has the name's hash.
constexpr Row kRows[] = {
    // Ability timeline elements.
    element("AB_ApplyClientOnlyBuff", 0xeec79cd5, &elementOf<G::AB_ApplyBuffLocal>),
    element("AB_ControlMusic", AB_ControlMusic::kHash, &elementOf<AB_ControlMusic>),
    element("AB_DeathSink", AB_DeathSink::kHash, &elementOf<AB_DeathSink>),
    element("AB_DrawDebugShape", G::AB_DrawDebugShape::kHash, &elementOf<G::AB_DrawDebugShape>),
    element("AB_DrawDebugString", G::AB_DrawDebugString::kHash, &elementOf<G::AB_DrawDebugString>),
    element("AB_Haptics", G::AB_Haptics::kHash, &elementOf<G::AB_Haptics>),
    element("AB_HideMesh", G::AB_HideMesh::kHash, &elementOf<G::AB_HideMesh>),
    element(nullptr, 0x93018c0f, &elementOf<G::AB_LockAnimations>),
    element("AB_OverrideCamera", G::AB_OverrideCamera::kHash, &elementOf<G::AB_OverrideCamera>),
    element("AB_PlayAnimation", G::AB_PlayAnimation::kHash, &elementOf<G::AB_PlayAnimation>),
    element("AB_PlayPfx", G::AB_PlayPfx::kHash, &elementOf<G::AB_PlayPfx>),
    element("AB_AttachPfx", G::AB_AttachPfx::kHash, &elementOf<G::AB_AttachPfx>),
    element("AB_PausePfx", G::AB_PausePfx::kHash, &elementOf<G::AB_PausePfx>),
    element("AB_ResetDeathSink", AB_ResetDeathSink::kHash, &elementOf<AB_ResetDeathSink>),
    element("AB_ShaderFlash", G::AB_ShaderFlash::kHash, &elementOf<G::AB_ShaderFlash>),
    element("AB_ShakeCamera", G::AB_ShakeCamera::kHash, &elementOf<G::AB_ShakeCamera>),
    element("AB_ShakeMesh", G::AB_ShakeMesh::kHash, &elementOf<G::AB_ShakeMesh>),
    element("AB_Sound2D", G::AB_Sound2D::kHash, &elementOf<G::AB_Sound2D>),
    element("AB_Sound3D", G::AB_Sound3D::kHash, &elementOf<G::AB_Sound3D>),
    element("AB_CompositeEvent", G::AB_CompositeEvent::kHash, &elementOf<G::AB_CompositeEvent>),
    // Buff blocks.
    buff("BB_ConfigMesh", G::BB_ConfigMesh::kHash, &buffOf<G::BB_ConfigMesh>),
    buff("BB_DisableAbility", 0x43b7c084, &buffOf<BB_DisableAbility>),
    buff("BB_DisplayBuffCounter", BB_DisplayBuffCounter::kHash, &buffOf<BB_DisplayBuffCounter>),
    buff("BB_DrawDebugShape", G::BB_DrawDebugShape::kHash, &buffOf<G::BB_DrawDebugShape>),
    buff("BB_DrawDebugString", G::BB_DrawDebugString::kHash, &buffOf<G::BB_DrawDebugString>),
    buff(nullptr, 0xb1569356, &buffOf<G::FogRevealBlock>),
    buff("BB_Haptics", G::BB_Haptics::kHash, &buffOf<G::BB_Haptics>),
    buff("BB_HideMesh", G::BB_HideMesh::kHash, &buffOf<G::BB_HideMesh>),
    buff("BB_HidePlaque", G::BB_HidePlaque::kHash, &buffOf<G::BB_HidePlaque>),
    buff("BB_HighlightHUDElement", BB_HighlightHUDElement::kHash, &buffOf<BB_HighlightHUDElement>),
    buff("BB_HideHUDElement", BB_HideHUDElement::kHash, &buffOf<BB_HideHUDElement>),
    buff("BB_ShowHUDElement", BB_ShowHUDElement::kHash, &buffOf<BB_ShowHUDElement>),
    buff("BB_LockMovement", 0xb66a057c, &G::createLockMovementBlock),
    buff("BB_OverrideAnimation", G::BB_OverrideAnimation::kHash, &buffOf<G::BB_OverrideAnimation>),
    buff("BB_OverrideCamera", G::BB_OverrideCamera::kHash, &buffOf<G::BB_OverrideCamera>),
    buff(nullptr, 0xa5a14ec3, &buffOf<G::IdleReturnAnimationBlock>),
    buff("BB_PlayAnimation", G::BB_PlayAnimation::kHash, &buffOf<G::BB_PlayAnimation>),
    buff("BB_PlayPfx", G::BB_PlayPfx::kHash, &buffOf<G::BB_PlayPfx>),
    buff("BB_AttachPfx", G::BB_AttachPfx::kHash, &buffOf<G::BB_AttachPfx>),
    buff("BB_RequestRoomRewards", 0x9ed362b0, &buffOf<BB_RequestRoomRewards>),
    buff("BB_SetShaderParam", G::BB_SetShaderParam::kHash, &buffOf<G::BB_SetShaderParam>),
    buff("BB_SetPlaqueName", G::BB_SetPlaqueName::kHash, &buffOf<G::BB_SetPlaqueName>),
    buff("BB_SetPlaqueTextOverlay", G::BB_SetPlaqueTextOverlay::kHash, &buffOf<G::BB_SetPlaqueTextOverlay>),
    buff("BB_Sound2D", G::BB_Sound2D::kHash, &buffOf<G::BB_Sound2D>),
    buff("BB_Sound3D", G::BB_Sound3D::kHash, &buffOf<G::BB_Sound3D>),
    buff("BB_ShaderFlash", BB_ShaderFlash::kHash, &buffOf<BB_ShaderFlash>),
    buff("BB_ShakeCamera", G::BB_ShakeCamera::kHash, &buffOf<G::BB_ShakeCamera>),
    buff("BB_SetPlaqueIcon", G::BB_SetPlaqueIcon::kHash, &buffOf<G::BB_SetPlaqueIcon>),
    buff("BB_ControlMusic", BB_ControlMusic::kHash, &buffOf<BB_ControlMusic>),
    buff("BB_ZoomCamera", G::BB_ZoomCamera::kHash, &buffOf<G::BB_ZoomCamera>),
    buff("BB_CompositeEvent", G::BB_CompositeEvent::kHash, &buffOf<G::BB_CompositeEvent>),
    // The shot block.
    shot("SB_Sound3D", G::SB_Sound3D::kHash, &shotOf<G::SB_Sound3D>),
    // Level-logic blocks.
    level("LB_Sound2D", G::LB_Sound2D::kHash, &levelOf<G::LB_Sound2D>),
    level("LB_ShowHUDElement", LB_ShowHUDElement::kHash, &levelOf<LB_ShowHUDElement>),
    level("LB_HideHUDElement", LB_HideHUDElement::kHash, &levelOf<LB_HideHUDElement>),
    level("LB_ShowHUDTutorialMessage", LB_NotifyIdList::kHash, &levelOf<LB_NotifyIdList>),
    level("LB_CloseHUDTutorialMessage", LB_NotifySignal::kHash, &levelOf<LB_NotifySignal>),
    level("LB_TutorialIndicator", LB_NotifyFlag::kHash, &levelOf<LB_NotifyFlag>),
    level("LB_JoystickDemo", LB_JoystickDemo::kHash, &levelOf<LB_JoystickDemo>),
    level("LB_TutorialAnalytics", LB_TutorialAnalytics::kHash, &levelOf<LB_TutorialAnalytics>),
    level(nullptr, 0xfed53738, &levelOf<LB_PublishFloatEvent>),
    level("LB_AnimateCamera", G::LB_AnimateCamera::kHash, &levelOf<G::LB_AnimateCamera>),
    level("LB_CameraFollowActor", G::LB_CameraFollowActor::kHash, &levelOf<G::LB_CameraFollowActor>),
    level("LB_RotateCamera", G::LB_RotateCamera::kHash, &levelOf<G::LB_RotateCamera>),
    level("LB_ShakeCamera", G::LB_ShakeCamera::kHash, &levelOf<G::LB_ShakeCamera>),
    level("LB_ZoomCamera", G::LB_ZoomCamera::kHash, &levelOf<G::LB_ZoomCamera>),
};

// Hashes each row's name again and compares the result with the stored key. This matters most for
// rows whose key is a literal, such as 0x43b7c084 for BB_DisableAbility, where a mistyped digit
// would otherwise register the factory under a key that content does not use.
constexpr bool namedKeysMatch()
{
    // Rows without a name are passed over because there is nothing to hash, so their keys are not
    // covered by this check. Two rows sharing a key are not noticed either.
    for (const Row& row : kRows)
        if (row.mpName && Kiv::Base::hashFnv1a(row.mpName) != row.mKey)
            return false;
    // Reached only when no named row differed; the first mismatch has already returned false.
    return true;
}
// Evaluated by the compiler, so it costs nothing at run time. Changing the text "AB_Haptics" in
// its row while G::AB_Haptics::kHash stays as it is would stop the build here.
static_assert(namedKeysMatch(), "a named block's key is the FNV-1a hash of its name");

// The tutorial analytics block's events by its mode.
void sendTutorialAnalytics(const TutorialAnalyticsParams& record)
{
    // Only mode 0 reads the record's category, step, status and version; modes 1 and 2 send events
    // without arguments. A mode outside 0 to 2 sends nothing, so a new mode needs its own case
    // here.
    switch (record.mMode) {
    case 0:
        AnalyticsEvents::ftuxStepComplete(record.mpCategory, record.mpStep, record.mpStatus, record.mpVersion);
        break;
    case 1:
        AnalyticsEvents::ftuxStarted();
        break;
    case 2:
        AnalyticsEvents::ftuxEnded();
        break;
    default:
        break;
    }
}

} // namespace

void registerAll()
{
    // Set before the factories are registered, so that a tutorial analytics block made through
    // them finds its sender in place.
    LB_TutorialAnalytics::setSender(&sendTutorialAnalytics);
    // Each call carries all four factory pointers, three of them null, together with the kind that
    // tells which one counts. For AB_Haptics that is kTimelineElement with mpElement set.
    for (const Row& row : kRows)
        registerBlockFactory(row.mKind, row.mKey, row.mpElement, row.mpBuff, row.mpLevel, row.mpShot);
}

// The span views the constant array itself, so it stays valid for the whole run and can be read
// before registerAll is called.
std::span<const Row> table() { return kRows; }

} // namespace Kiv::Solvane::ClientBlocks
