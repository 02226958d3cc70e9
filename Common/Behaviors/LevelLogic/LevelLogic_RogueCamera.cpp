/*
 * Gives a couch co-op session its shared camera actor and builds the camera flight that opens the
 * Docks boss room. The controller waits for a ready hero, searches for an actor already carrying
 * the camera buff and spawns one at the hero's position if there is none; the buff put on the new
 * actor is what the next search finds. The intro is separate: it returns a block list for a caller
 * to append, tests mode and room when that list runs, and points its camera block at a static byte
 * table of keyframes. Both level logics are registered during static initialisation.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueCamera.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/RoomQueries.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <array>
#include <cstring>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using namespace RogueSteps;

namespace SessionHelpers {
bool isLocalCoopAuthority()
{
    // The session test comes first and && stops there, so the authority, network and player-count
    // questions are not asked while no session is live.
    return G::CGameSession::findLive() != nullptr && isAuthority() && !G::isNetworkedNonHost() &&
           G::ActorHelpers::localPlayerCount() > 1;
}
} // namespace SessionHelpers

namespace CameraController {

void cameraActorFilter(G::BlockContextRef, G::ActorQuery& query)
{
    // The camera actor is recognised by this buff alone. The controller applies it right after the
    // spawn; if the two names differed, each ready hero would bring in a further camera.
    query.addRequiredBuff(hashFnv1a("Buff_CouchCoopCameraControl"), false);
    // The camera actor is found whatever its state: intangible or flagged
    // dead, it still stands for the one camera.
    query.includeStateFlag11();
    query.includeStateFlag14();
}

Kiv::Math::Vector3 spawnPosition(G::LevelLogicRunContext* first, G::LevelLogicRunContext* second)
{
    G::LevelLogicRunContext* run = first ? first : second;
    auto* hero = run ? G::componentAs<G::CActor>(run->mArgs.mActorA.resolve()) : nullptr;
    if (!hero)
        return {0.0f, 0.0f, 0.0f};
    // The hero's height is dropped: a hero at (12, 3.5, -40) gives (12, 0, -40).
    const Kiv::Math::Vector3 at = hero->getPosition();
    return {at.x, 0.0f, at.z};
}

} // namespace CameraController

namespace CameraIntro {

namespace {

struct Keyframe {
    float mTime;
    int32_t mInterpolation;
    float mX, mY, mZ;
    float mDistance;
};
// The view closes in from distance 220 to 35 between times 0 and 3. The last two rows share
// position and distance, so it then holds still until time 4.
constexpr Keyframe kKeyframes[kKeyframeCount] = {
    {0.0f, 0, -623.28296f, 0.000031f, -133.227f, 220.0f},
    {3.0f, 7, -624.5f, -4.61f, -85.7f, 35.0f},
    {4.0f, 7, -624.5f, -4.61f, -85.7f, 35.0f},
};
constexpr uint8_t kKeyframeFlags = 0x12;

// Packs the rows into the 80-byte records the camera block reads, whose field offsets differ from
// Keyframe's own layout. Record 2 starts at byte 160 and has its distance at byte 216. Bytes not
// written stay 0 from the array's initialisation. The table is static, so a pointer to it remains
// valid after the block list is returned.
const std::array<uint8_t, kKeyframeSize * kKeyframeCount>& keyframes()
{
    static const std::array<uint8_t, kKeyframeSize * kKeyframeCount> bytes = [] {
        std::array<uint8_t, kKeyframeSize * kKeyframeCount> out{};
        for (uint32_t i = 0; i < kKeyframeCount; ++i) {
            uint8_t* at = out.data() + i * kKeyframeSize;
            const Keyframe& k = kKeyframes[i];
            const float position[3] = {k.mX, k.mY, k.mZ};
            std::memcpy(at + 0, &k.mTime, 4);
            at[4] = 0; // no actor target
            std::memcpy(at + 8, &k.mInterpolation, 4);
            std::memcpy(at + 24, position, 12);
            std::memcpy(at + 56, &k.mDistance, 4);
            at[72] = kKeyframeFlags;
        }
        return out;
    }();
    return bytes;
}

// The same elements in the same order as ZorvaEncounter::kHudElements, which lists what is shown
// once the heroes may move. Keep the two in step, or an element hidden here has no counterpart
// there.
constexpr int32_t kHiddenHud[] = {4, 2, 3, 5, 1, 19, 18};

G::ValueWord kindIsDocks() { return G::ValueWord::ofInt(GameModeHelpers::currentKind() == 2 ? 1 : 0); }
G::ValueWord inBossRoom() { return G::ValueWord::ofInt(RoomQueries::isBossRoom() ? 1 : 0); }

} // namespace

std::span<const uint8_t> keyframeBytes() { return keyframes(); }

G::BuildingBlockList bossRoomIntroBlocks()
{
    StepList intro;
    intro << raise(NarrativeControl::RogueEvent_OnNarrativeLock, true);
    for (int32_t element : kHiddenHud) {
        HudElementParams hide;
        hide.mElement = element;
        intro << G::LevelLogicBlockRegistry::create(LB_HideHUDElement::kHash, "LB_HideHUDElement", &hide);
    }
    G::AnimateCameraParams camera;
    camera.mpKeyframes = keyframes().data();
    camera.mKeyframeCount = kKeyframeCount;
    camera.mFirst = 2;
    camera.mSecond = 2;
    camera.mThird = 0;
    intro << selectFiltered(&ActorQueryPresets::livingHeroes)
          << G::LevelLogicBlockRegistry::create(G::LB_AnimateCamera::kHash, "LB_AnimateCamera", &camera)
          << clearSelection();
    StepList boss;
    boss << ifThen(callbackIsSet(&inBossRoom), intro.take());
    StepList list;
    list << ifThen(callbackIsSet(&kindIsDocks), boss.take());
    return list.take();
}

} // namespace CameraIntro

namespace {

// The actor definition of the camera the controller spawns.
constexpr const char* kCameraActor = "*CameraActor*";

G::ValueWord localCoopWord() { return G::ValueWord::ofInt(SessionHelpers::isLocalCoopAuthority() ? 1 : 0); }

// For the first ready hero the search finds no camera, so one is spawned and given the buff. For a
// second hero the search finds one actor, selectionAbove(0) holds and the empty branch runs.
void buildCameraController(G::CLevelLogic* logic)
{
    auto* ready = G::createCallback<G::LevelLogicCallback_HeroReady>(logic);
    if (!ready)
        return;
    G::LevelSpawnActorParams spawn;
    spawn.setActor(0, kCameraActor);
    G::TypedVec3 position;
    G::setLevelLogicCallback(position, G::kValueCallbackContext,
                             G::LevelLogicValueFn<Kiv::Math::Vector3>(&CameraController::spawnPosition));
    spawn.setPosition(position);
    spawn.addToActorSet();
    G::ApplyBuffParams control("Buff_CouchCoopCameraControl");
    control.mDuration = G::makeFloatValue(-1.0f);
    control.mDurationScale = G::makeFloatValue(1.0f);
    control.mStacks = G::makeIntValue(1);
    for (G::TypedValue32* value : {&control.mFloatParam1, &control.mFloatParam2, &control.mFloatParam3,
                                   &control.mIntParam1, &control.mIntParam2, &control.mIntParam3, &control.mIntParam4})
        *value = G::makeIntValue(0);
    // The buff goes to the selection, so the spawned actor has to be in it by then.
    control.mTarget = G::kLevelTargetSelection;
    StepList create;
    create << clearSelection() << G::LevelLogicBlockRegistry::create(hashFnv1a("LB_SpawnActor"), "LB_SpawnActor", &spawn)
           << G::LevelLogicBlockRegistry::create(hashFnv1a("LB_ApplyBuff"), "LB_ApplyBuff", &control);
    StepList coop;
    coop << selectFiltered(&CameraController::cameraActorFilter)
         << ifThenElse(selectionAbove(0), G::BuildingBlockList{}, create.take());
    append(ready, ifThen(callbackIsSet(&localCoopWord), coop.take()));
}

void buildNothing(G::CLevelLogic*) {}

std::array<G::DefinitionListNode, 2> gLinks{{
    {"Rogue_CameraController", &levelLogicThunk<&buildCameraController>, nullptr},
    {"RogueCamera", &levelLogicThunk<&buildNothing>, nullptr},
}};

struct Linker {
    Linker() { linkDefinitions(std::span<G::DefinitionListNode>(gLinks)); }
};
// Defined after gLinks, as objects in one source file are initialised in the order of their
// definitions.
const Linker gLinker;

} // namespace

std::span<const char* const> CameraController::spawnedActors()
{
    static constexpr const char* kNames[] = {kCameraActor};
    return kNames;
}

} // namespace Kiv::Solvane
