#pragma once
// Gives an actor an observer group (0-255) and the set of groups it is
// visible to. By the default rule an actor is visible to a viewer when
// either has no CVisibility child, else when the viewer's group is in the
// actor's set.
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;

class CVisibility : public NetComponent, public WeakTarget {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kGroupCount = 256;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Whether the group (0-255) is in the set; false for other values.
    bool isVisibleToGroup(int32_t group) const;
    void setVisibleToGroup(int32_t group, bool visible);

    // The default rule of the class comment.
    static bool isActorVisibleTo(CActor* actor, CActor* viewer);

    int32_t mGroupIndex = -1;
    uint64_t mVisibleTo[kGroupCount / 64] = {};
};

} // namespace Kiv::Gameplay
