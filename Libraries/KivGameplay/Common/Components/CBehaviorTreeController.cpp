/*
 * Spreads the evaluation of the behaviour trees over frames. The pass is registered as a batch
 * handler, so one call gets the used slots of the whole pool; it resumes at a cursor and spends a
 * grant, both kept in process-wide state. That state outlives the controllers, which is why
 * resetTickPass exists.
 */
#include "KivGameplay/Common/Components/CBehaviorTreeController.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Time/Clock.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeRegistry.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <algorithm>
#include <cstdarg>

namespace Kiv::Gameplay {

uint32_t CBehaviorTreeController::sTypeIndex = kNoTypeIndex;

namespace {

// The pass's process-wide state: where the next pass starts and the
// evaluations granted but not yet used.
uint32_t gCursor = 0;
float gGrant = 0.0f;

// (component, hash, int flag)
void onSetEnabled(Component* component, uint32_t hash, ...)
{
    va_list arguments;
    va_start(arguments, hash);
    const int flag = va_arg(arguments, int);
    va_end(arguments);
    static_cast<CBehaviorTreeController*>(component)->setEnabled(flag != 0);
}

} // namespace

// The tree keeps a pointer to this component's own context, so the controller must stay at its
// address afterwards. Both are linked before the build starts.
bool CBehaviorTreeController::setBehavior(CActor* owner, const char* name, const char* argument)
{
    mpActor = owner;
    mContext.bind(owner, &mTree);
    mTree.mpContext = &mContext;
    return BehaviorTreeRegistry::build(&mTree, name, argument);
}

void CBehaviorTreeController::tickAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount)
{
    const ComponentType* type = getComponentType(sTypeIndex);
    if (!poolBase || !usedSlots || usedCount == 0 || !type)
        return;
    const uint32_t count = usedCount;
    // The cursor is a position in usedSlots, not a slot number, and the used count may have shrunk
    // since the last pass.
    if (gCursor >= count)
        gCursor = 0;
    // With 10 controllers and a 0.016 s frame the grant grows by 1.6: the first pass visits one
    // and carries 0.6, the second has 2.2, visits two and carries 0.2. The cap at count stops a
    // long frame from visiting a controller twice in a pass.
    gGrant = std::min(gGrant + getFrameDelta() * static_cast<float>(count) * kEvaluationsPerSecond,
                      static_cast<float>(count));
    if (gGrant < 1.0f)
        return;

    uint64_t start = 0;
    Kiv::Base::highResTicks(start);
    const uint32_t first = gCursor;
    for (uint32_t visited = 1; visited <= count; ++visited) {
        const uint32_t index = (first + visited - 1) % count;
        auto* controller = static_cast<CBehaviorTreeController*>(type->instanceAt(usedSlots[index]));
        if (controller->mbEnabled)
            controller->mTree.tick();
        // A disabled controller uses up an evaluation too.
        gGrant -= 1.0f;
        if (!(gGrant > 1.0f)) {
            // This may equal count; the next pass then wraps it to 0.
            gCursor = index + 1;
            return;
        }
        if (visited % 5 == 0) {
            uint64_t now = 0;
            Kiv::Base::highResTicks(now);
            if (Kiv::Base::ticksToSeconds(now - start) >= kPassTimeLimit) {
                // The unspent grant is kept, so later passes catch up within the cap.
                gCursor = index + 1;
                return;
            }
        }
    }
}

void CBehaviorTreeController::resetTickPass()
{
    gCursor = 0;
    gGrant = 0.0f;
}

void registerBehaviorTreeController(ComponentRegistry& registry)
{
    registerComponentClass<CBehaviorTreeController>(registry, "CBehaviorTreeController",
                                                    CBehaviorTreeController::kDefaultCapacity);
    registry.addMessageHandler(CBehaviorTreeController::kMsgSetBehaviorTreeEnabled, &onSetEnabled);
    registry.setBatchHandler(4, &CBehaviorTreeController::tickAll);
}

} // namespace Kiv::Gameplay
