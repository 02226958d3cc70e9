#pragma once
// The target a movement controller holds: a fixed position and facing, or a
// provider constructed in place in the target's own storage that updates
// the record frame by frame. The record keeps the last position and facing
// after the provider is gone, so the actor settles there.
#include "KivGameplay/Common/Movement/TargetInfo.h"
#include "KivGameplay/Common/Movement/TargetProvider.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace Kiv::Gameplay {

class MovementTarget {
public:
    static constexpr size_t kProviderStorage = 128;

    // No provider, record zero.
    MovementTarget() { init(); }
    // Destroys the provider in place.
    ~MovementTarget();
    MovementTarget(const MovementTarget&) = delete;
    MovementTarget& operator=(const MovementTarget&) = delete;

    // Provider destroyed and null, record zero.
    void init();
    // Stores the position and facing; destroys the provider.
    void setFixedTarget(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing);
    // Destroys the current provider and constructs a new one in the storage;
    // the caller then calls refresh.
    template <class T, class... Args>
    T* emplaceProvider(Args&&... args)
    {
        static_assert(sizeof(T) <= kProviderStorage && alignof(T) <= alignof(std::max_align_t));
        destroyProvider();
        T* provider = new (mStorage) T(std::forward<Args>(args)...);
        mpProvider = provider;
        return provider;
    }
    // The provider's getTarget on the record; a status other than valid
    // destroys the provider and answers false. False without a provider.
    bool refresh();
    // The provider's advance on the record; a status other than valid
    // projects the position onto the slot's navigation mesh (half-extents
    // 0.25) and destroys the provider. Nothing without a provider.
    void advance(int32_t navMeshSlot);

    Kiv::Math::Vector3* getPosition() { return &mTarget.mPosition; }
    Kiv::Math::Vector3* getFacing() { return &mTarget.mFacing; }
    // Bits 0 and 1 of the provider's flags (false without a provider).
    bool providerFlag0() const { return mpProvider && (mpProvider->getFlags() & kProviderFlag0); }
    bool providerFlag1() const { return mpProvider && (mpProvider->getFlags() & kProviderFlag1); }
    // The provider's speed at the record's position (0 without a provider).
    float getProviderSpeed();

    TargetProvider* provider() const { return mpProvider; }
    const TargetInfo& info() const { return mTarget; }

private:
    void destroyProvider();

    alignas(std::max_align_t) unsigned char mStorage[kProviderStorage];
    TargetProvider* mpProvider = nullptr;
    TargetInfo mTarget;
};

} // namespace Kiv::Gameplay
