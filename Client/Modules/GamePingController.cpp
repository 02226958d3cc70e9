/*
 * Handles pings in both directions: a request made here leaves as an action, and pings heard on
 * the game event bus are shown. Going out, setPendingKind arms a kind, placePendingPing spends it
 * on a point, and requestPing applies the flag, the rate limit and the ground height before it
 * executes the action. Coming in, onPing unpacks the event for showPing, which starts the effect,
 * marker and sound. A request draws nothing itself; the display hangs on the bus event alone.
 * create must run before any ping can be heard.
 */
#include "Client/Modules/GamePingController.h"

#include "Client/Components/CPingPlaqueAttachment.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Common/Actions/PingKinds.h"
#include "Common/Actions/PingPetActions.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Matrix4.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Client/Presentation/SoundBlocks.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivServices/DeviceServices.h"

#include <algorithm>

namespace Kiv::Solvane {

namespace {

GamePingController* gpInstance = nullptr;

// The height of the nearest point of navigation mesh 0 within the default
// half-extents; the point's own height when there is none.
float groundHeight(const Kiv::Math::Vector3& point)
{
    Kiv::Gameplay::NavigationManager* navigation = Kiv::Gameplay::NavigationManager::current();
    // Preset to the point's own height, so this is the answer without a navigation manager.
    float height = point.y;
    if (navigation)
        navigation->getHeight(0, point, &height, nullptr, &Kiv::Gameplay::NavigationManager::kDefaultHalfExtents);
    return height;
}

} // namespace

GamePingController* GamePingController::create()
{
    if (gpInstance)
        return gpInstance;
    gpInstance = new GamePingController();
    Kiv::Base::gGameEventBus.subscribe(gpInstance, Kiv::Base::hashFnv1a(kEventPing), &GamePingController::onPing, 0,
                                       kSubscriberName, kEventPing);
    return gpInstance;
}

void GamePingController::destroy()
{
    if (!gpInstance)
        return;
    // The bus holds the raw instance pointer, so the subscription has to go before the delete.
    Kiv::Base::gGameEventBus.unsubscribeAll(gpInstance);
    delete gpInstance;
    // Clearing the pointer lets a later create build and subscribe a fresh instance.
    gpInstance = nullptr;
}

GamePingController* GamePingController::instance() { return gpInstance; }

void GamePingController::setPendingKind(uint8_t kind) { mPendingKind = kind >= 1 && kind <= 4 ? kind : 0; }

void GamePingController::placePendingPing(const Kiv::Math::Vector3& point)
{
    requestPing(mPendingKind, point);
    mPendingKind = 0;
}

bool GamePingController::requestPing(uint8_t kind, const Kiv::Math::Vector3& point)
{
    // Tested before the limiter, so a switched-off feature costs no credit.
    if (Kiv::Services::serviceGetFeatureFlag(kFeatureFlag, 1) == 0)
        return false;
    const float now = Kiv::Gameplay::getWorldTime();
    // Raising the stored time to at least now - 20 caps the saved credit. At time 100 with 0
    // stored it becomes 80, and three pings move it to 90, 100 and 110; the fourth is refused
    // until time 110. Credit also has to build up after time 0: at time 5 the stored 0 stays, so
    // one ping moves it to 10 and the next must wait.
    mNextFreeTime = std::max(mNextFreeTime, now - kCreditWindow);
    // Equality passes, which is what lets the third ping of a full credit through.
    if (mNextFreeTime - now > 0.0f)
        return false;
    mNextFreeTime += kPingCost;
    Kiv::Gameplay::CActor* actor = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(getKeyboardPlayerSlot());
    if (!actor)
        return false;
    Kiv::Math::Vector3 placed = point;
    // Only the height is replaced; x and z stay as clicked.
    placed.y = groundHeight(point);
    ActionRequestGamePing(kind, placed, ActorRef(actor)).execute(false);
    return true;
}

void GamePingController::onPing(void* self, Kiv::Gameplay::CActor* actor, uint8_t kind, uint8_t,
                                const Kiv::Math::Vector3* point, float lifetime, uint8_t playSound)
{
    // The event carries its point by pointer, and without one there is no place to show anything,
    // so the whole ping is dropped, sound included.
    if (!point)
        return;
    static_cast<GamePingController*>(self)->showPing(actor, kind, *point, playSound != 0, lifetime);
}

void GamePingController::showPing(Kiv::Gameplay::CActor* actor, uint8_t kind, const Kiv::Math::Vector3& point,
                                  bool playSound, float lifetime)
{
    // Effect, marker and sound are decided separately, so a ping without an actor still gets its
    // effect and sound.
    const PingKindInfo& info = pingKindInfo(kind);
    if (info.mpEffect)
        spawnPingEffect(info.mpEffect, point, lifetime);
    // A second ping of an actor whose marker lives does not restart it; a
    // full pool shows no marker.
    if (actor && info.mbMarker && !Kiv::Gameplay::findChild<CPingPlaqueAttachment>(actor)) {
        if (auto* marker = Kiv::Gameplay::componentAs<CPingPlaqueAttachment>(
                Kiv::Gameplay::createComponent(actor, CPingPlaqueAttachment::sTypeIndex)))
            marker->setUp();
    }
    if (playSound && info.mpSound)
        Kiv::Gameplay::playSound2D(info.mpSound, false, 1.0f);
}

void GamePingController::spawnPingEffect(const char* path, const Kiv::Math::Vector3& point, float lifetime)
{
    using namespace Kiv::Gameplay;
    CParticleFX* effect = CParticleFX::spawnInLevel();
    if (!effect)
        return;
    effect->setEffect(path, 0);
    effect->setDuration(lifetime);
    // Identity axes with the point in the last row as the translation.
    const Kiv::Math::Matrix4 at{{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, point.x,
                                 point.y, point.z, 1.0f}};
    effect->setTransform(at);
    // Started last, once effect, duration and place are set.
    effect->start();
}

} // namespace Kiv::Solvane
