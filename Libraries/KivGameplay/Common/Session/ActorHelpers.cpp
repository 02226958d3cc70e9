#include "KivGameplay/Common/Session/ActorHelpers.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/ActorQuerySorter.h"
#include "KivGameplay/Common/World/NavigationManager.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Kiv::Gameplay {

namespace {

// The actors of one collection, per thread: sized by the CActor pool's
// capacity, so it is allocated once and then reused.
class ActorBuffer {
public:
    ~ActorBuffer() { Kiv::Base::memFreeArray(mpActors); }

    Component** reserve(uint32_t capacity)
    {
        if (capacity > mCapacity) {
            auto* actors = static_cast<Component**>(Kiv::Base::memAllocArray(sizeof(Component*) * size_t(capacity)));
            if (!actors) {
                KIV_LOG(Kiv::Base::kLogError, "collectActorsMatching: no memory for %u actors", capacity);
                return nullptr;
            }
            Kiv::Base::memFreeArray(mpActors);
            mpActors = actors;
            mCapacity = capacity;
        }
        return mpActors;
    }

private:
    Component** mpActors = nullptr;
    uint32_t mCapacity = 0;
};

struct LocalPlayerSlot {
    WeakHandle mActor;
    uint8_t mPlayerIndex = ActorHelpers::kNoPlayerIndex;
};

LocalPlayerSlot gLocalPlayers[ActorHelpers::kLocalPlayerSlots];

} // namespace

uint32_t collectActorsMatching(const ActorQuery& filter, CActor** out, uint32_t maximum, ActorQuerySorter* arranger)
{
    if (!out || maximum == 0)
        return 0;
    const ComponentType* type = getComponentType(CActor::sTypeIndex);
    if (!type || !type->hasPool())
        return 0;
    thread_local ActorBuffer buffer;
    Component** actors = buffer.reserve(type->capacity());
    if (!actors)
        return 0;
    const uint32_t live = enumerateComponents(actors, type->capacity(), CActor::sTypeIndex, false);
    // The used part of the slot list is sorted lazily by the world frame;
    // slot order is address order within the pool.
    if (type->needsSort() && !std::is_sorted(actors, actors + live, std::less<Component*>()))
        std::sort(actors, actors + live, std::less<Component*>());

    uint32_t kept = 0;
    for (uint32_t i = 0; i < live; ++i) {
        auto* actor = static_cast<CActor*>(actors[i]);
        if (!filter.matches(actor))
            continue;
        if (!arranger) {
            out[kept++] = actor;
            if (kept == maximum)
                return kept;
            continue;
        }
        actors[kept++] = actor;
    }
    if (!arranger)
        return kept;

    auto** matches = reinterpret_cast<CActor**>(actors);
    const uint32_t sorted = ActorQuerySorter::apply(arranger, matches, kept);
    const uint32_t count = std::min(std::min(sorted, kept), maximum);
    std::copy(matches, matches + count, out);
    return count;
}

namespace ActorHelpers {

void setLocalPlayerActor(CActor* actor, uint32_t slot, uint8_t playerIndex)
{
    if (slot >= kLocalPlayerSlots) {
        KIV_LOG(Kiv::Base::kLogError, "Inconsistency. Slot for local actor out of bounds");
        return;
    }
    gLocalPlayers[slot].mActor.set(actor);
    gLocalPlayers[slot].mPlayerIndex = playerIndex == kNoPlayerIndex ? static_cast<uint8_t>(slot) : playerIndex;
}

void clearLocalPlayers()
{
    for (LocalPlayerSlot& slot : gLocalPlayers)
        slot = LocalPlayerSlot{};
}

CActor* getLocalPlayerActor(uint32_t slot)
{
    if (slot >= kLocalPlayerSlots)
        return nullptr;
    return componentAs<CActor>(gLocalPlayers[slot].mActor.resolve());
}

bool isLocalPlayerActor(const CActor* actor)
{
    if (!actor)
        return false;
    for (uint32_t slot = 0; slot < kLocalPlayerSlots; ++slot) {
        if (getLocalPlayerActor(slot) == actor)
            return true;
    }
    return false;
}

bool isLocallyControlled(uint64_t worldId)
{
    const uint64_t id = worldId & kWorldIdMask;
    if (id == 0)
        return false;
    for (uint32_t slot = 0; slot < kLocalPlayerSlots; ++slot) {
        const CActor* actor = getLocalPlayerActor(slot);
        if (actor && (getWorldId(actor) & kWorldIdMask) == id)
            return true;
    }
    return false;
}

bool isLocallyControlled(const Component* component)
{
    return component && isLocallyControlled(getWorldId(component));
}

bool isMoving(Component* actor)
{
    const MovementController* controller = actor ? findMovementController(actor) : nullptr;
    return controller && controller->isMoving();
}

Kiv::Math::Vector2 reachablePoint(CActor* actor, const Kiv::Math::Vector3& point, float step)
{
    if (!actor)
        return Kiv::Math::Vector2::kZero;
    const Kiv::Math::Vector3 position = actor->getPosition();
    const Kiv::Math::Vector2 fallback{position.x, position.z};
    const MovementController* controller = findMovementController(actor);
    const int32_t mesh = controller ? controller->getNavMeshSlot() : -1;
    NavigationManager* navigation = NavigationManager::current();
    if (!navigation || !navigation->mesh(mesh))
        return fallback;

    Kiv::Math::Vector3 projected;
    if (navigation->projectToNavMesh(mesh, point, &projected, step))
        return {projected.x, projected.z};
    const Kiv::Math::Vector3 toActor{position.x - point.x, position.y - point.y, position.z - point.z};
    const float distance = std::sqrt(toActor.x * toActor.x + toActor.y * toActor.y + toActor.z * toActor.z);
    if (!(step > 0.0f) || !(distance > 0.0f))
        return fallback;
    const Kiv::Math::Vector3 direction{toActor.x / distance, toActor.y / distance, toActor.z / distance};
    for (uint32_t k = 1;; ++k) {
        const float along = step * static_cast<float>(k);
        if (!(along < distance))
            break;
        const Kiv::Math::Vector3 candidate{point.x + direction.x * along, point.y + direction.y * along,
                                           point.z + direction.z * along};
        if (navigation->projectToNavMesh(mesh, candidate, &projected, step))
            return {projected.x, projected.z};
    }
    return fallback;
}

} // namespace ActorHelpers

} // namespace Kiv::Gameplay
