#pragma once
// The locomotion animation of an actor: each frame it starts a run on the
// actor's animation set when the actor begins to move, stops it when the
// actor halts and otherwise keeps an idle playing, without cutting into
// other animations (attacks, hits, taunts) that are still busy. A scale
// change rescales the movement slots; a freeze holds both the controller
// and the set for a while.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CAnimSet;
class ComponentRegistry;

class CAnimController : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 256;
    // (double scale): the actor's scale changed.
    static constexpr uint32_t kMsgScaleChanged = 0x19ce03f2;
    // (int32_t freeze flag, double seconds): with the flag nothing is chosen
    // and the set does not advance until the seconds have passed; without
    // it both run again at once.
    static constexpr uint32_t kMsgFreezeAnimation = 0x357c0607;

    // The slots and chain rules it plays, by the hashes of their names.
    static constexpr uint32_t kIdle = Kiv::Base::hashFnv1a("idle");
    static constexpr uint32_t kRunStart = Kiv::Base::hashFnv1a("run_start");
    static constexpr uint32_t kRunStop = Kiv::Base::hashFnv1a("run_stop");
    static constexpr uint32_t kWalk = Kiv::Base::hashFnv1a("walk");
    static constexpr uint32_t kRun = Kiv::Base::hashFnv1a("run");
    static constexpr uint32_t kSprint = 0xb44ba843;
    static constexpr uint32_t kTaunt = Kiv::Base::hashFnv1a("taunt");
    static constexpr uint32_t kIdleToRun = Kiv::Base::hashFnv1a("idle_to_run");
    static constexpr uint32_t kRunToIdle = Kiv::Base::hashFnv1a("run_to_idle");
    static constexpr uint32_t kMovementSlots[4] = {kWalk, kRun, kRunStart, kSprint};
    static_assert(kIdle == 0xc301cf93 && kRunStart == 0x1c3f0025 && kRunStop == 0xabdd9ef7);
    static_assert(kWalk == 0xa0262210 && kRun == 0x2acd4eca && kTaunt == 0xbc9c8463);
    static_assert(kIdleToRun == 0x91377baf && kRunToIdle == 0xe888ba1d);

    // World flags of the actor: the controller is skipped; the local
    // player's own actor gets no idle.
    static constexpr uint64_t kFlagSkipController = 0x400000;
    static constexpr uint64_t kFlagOwnActor = 0x800;

    // Registers the type, its phase-5 handler and its messages; answers its
    // index.
    static uint32_t registerClass(ComponentRegistry& registry);
    static void onMessage(Component* component, uint32_t hash, ...);
    // Phase 5: chooses the locomotion animation.
    static void update(Component* component);

    // Binds the first CAnimSet among the parent's children and plays "idle"
    // on it, looping; then keeps the nearest actor above. Run again when
    // the actor is complete.
    void attach();
    // Forgets the set.
    void detach() { mpSet = nullptr; }
    void onDetached() override { detach(); }

    void onScaleChanged(float scale);
    void onFreeze(bool freeze, float seconds);

    WeakHandle mActor;
    CAnimSet* mpSet = nullptr;
    float mLockedUntil = 0.0f;
};

} // namespace Kiv::Gameplay
