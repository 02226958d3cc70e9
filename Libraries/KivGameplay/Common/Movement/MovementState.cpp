#include "KivGameplay/Common/Movement/MovementState.h"

#include "KivGameplay/Common/World/NavigationManager.h"

namespace Kiv::Gameplay {

void MovementState::init()
{
    clear();
    mPosition = Kiv::Math::Vector3::kZero;
    mFacing = Kiv::Math::Vector3::kZero;
}

void MovementState::setPositionAndFacing(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing)
{
    mPosition = position;
    mFacing = facing;
    clear();
}

bool MovementState::start()
{
    if (mpOrder && mpOrder->start(*this))
        return true;
    clear();
    return false;
}

bool MovementState::advance(int32_t meshSlot, float delta)
{
    if (!mpOrder)
        return false;
    if (!mpOrder->advance(*this, delta))
        return false;
    NavigationManager* manager = NavigationManager::current();
    Kiv::Math::Vector3 projected;
    if (manager && meshSlot >= 0 && manager->projectToNavMesh(meshSlot, mPosition, &projected, kEndProjection))
        mPosition = projected;
    clear();
    return true;
}

Kiv::Math::Vector3 MovementState::info() const
{
    return mpOrder ? mpOrder->info(mPosition) : Kiv::Math::Vector3::kZero;
}

void MovementState::clear()
{
    if (!mpOrder)
        return;
    MoveOrder* order = mpOrder;
    mpOrder = nullptr;
    order->~MoveOrder();
}

} // namespace Kiv::Gameplay
