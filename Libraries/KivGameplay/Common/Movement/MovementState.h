#pragma once
// Where a mover is, where it faces, and the one move order it runs, kept in
// place in the state's own storage. Frame thread only.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Movement/MoveOrder.h"

#include <cstddef>
#include <new>
#include <utility>

namespace Kiv::Gameplay {

class MovementState {
public:
    static constexpr size_t kStorageSize = 128;
    // The horizontal reach of the projection onto the mesh when an order ends.
    static constexpr float kEndProjection = 0.25f;

    MovementState() = default;
    ~MovementState() { clear(); }
    MovementState(const MovementState&) = delete;
    MovementState& operator=(const MovementState&) = delete;

    // No order, zero position and facing.
    void init();
    // Stores both and destroys the current order.
    void setPositionAndFacing(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing);
    // Destroys the current order, builds the new one in the storage and
    // starts it; an order that refuses is destroyed. Answers whether it runs.
    template <class T, class... Args>
    bool begin(Args&&... args)
    {
        static_assert(sizeof(T) <= kStorageSize && alignof(T) <= alignof(std::max_align_t));
        clear();
        mpOrder = new (mStorage) T(std::forward<Args>(args)...);
        return start();
    }
    // Runs one frame of the order. When it ends, the position is projected
    // onto the mesh of the slot (kept when no polygon is near) and the order
    // is destroyed. Answers whether an order ended.
    bool advance(int32_t meshSlot, float delta);
    bool isMoving() const { return mpOrder && (mpOrder->mFlags & MoveOrder::kFlagMoving); }
    bool isHolding() const { return mpOrder && (mpOrder->mFlags & MoveOrder::kFlagHolding); }
    // The order's info with the position; zero without an order.
    Kiv::Math::Vector3 info() const;
    MoveOrder* order() const { return mpOrder; }
    void clear();

    Kiv::Math::Vector3 mPosition = Kiv::Math::Vector3::kZero;
    Kiv::Math::Vector3 mFacing = Kiv::Math::Vector3::kZero;

private:
    bool start();

    alignas(std::max_align_t) unsigned char mStorage[kStorageSize];
    MoveOrder* mpOrder = nullptr;
};

} // namespace Kiv::Gameplay
