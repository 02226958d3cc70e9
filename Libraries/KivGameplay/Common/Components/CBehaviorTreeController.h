#pragma once
// Runs one behaviour tree for its actor. All controllers are evaluated by
// one time-sliced pass in world phase 4: each frame grants frame delta x
// controllers x 10 evaluations (so each tree runs about ten times a second),
// carries the fraction over, continues where the previous frame stopped,
// and stops early once 0.5 ms have passed (checked after every fifth
// controller). Frame thread only.
#include "KivBase/Components/Component.h"
#include "KivGameplay/Common/Behavior/BehaviorTree.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class ComponentRegistry;

class CBehaviorTreeController : public Component {
public:
    static uint32_t sTypeIndex;
    // Message with one integer argument: not 0 enables the controller, 0
    // disables it.
    static constexpr uint32_t kMsgSetBehaviorTreeEnabled = 0x1a0303f8;
    static constexpr uint32_t kDefaultCapacity = 256;
    // Evaluations granted per controller and second.
    static constexpr float kEvaluationsPerSecond = 10.0f;
    // Wall-clock limit of one pass, checked after every fifth controller.
    static constexpr double kPassTimeLimit = 0.0005;

    // Stores the owner, binds the context to it and the tree, points the
    // tree at the context and builds the named behaviour with the argument
    // (an unknown name leaves the tree without a root). Answers whether a
    // builder of that name was found.
    bool setBehavior(CActor* owner, const char* name, const char* argument);
    void setEnabled(bool enabled) { mbEnabled = enabled ? 1 : 0; }
    bool isEnabled() const { return mbEnabled != 0; }

    // The phase-4 pass over the used controllers in slot order.
    static void tickAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount);
    // Cursor and carried grant back to 0, as for a new world.
    static void resetTickPass();

    CActor* mpActor = nullptr;
    BehaviorTree mTree;
    BehaviorTreeContext mContext;
    uint8_t mbEnabled = 1;
};

// Registers the class ("CBehaviorTreeController", pool 256) with its
// enable message and its phase-4 pass.
void registerBehaviorTreeController(ComponentRegistry& registry);

} // namespace Kiv::Gameplay
