#pragma once
// Fog of war. Every taking-part actor has a CVisibility with an observer
// group (0-255, from the process-wide allocator; the game gives each actor
// its own). Once per frame (phase 5) one pass over all instances works out
// which groups have each actor in range and line of sight, applies reveals,
// volumes (bushes) and the per-actor tests, and announces every change of
// "group g sees actor X" with a replicated ActionModifyVisibility, which
// only the peer controlling the observer receives.
//
// An instance whose group is -1 (not initialised, or no group was left)
// takes no part in the pass and counts as an actor without CVisibility:
// visible to all and never announced. Frame thread only.
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class CVisibilityVolume;

class CVisibility : public NetComponent, public WeakTarget {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kGroupCount = 256;
    // The attribute holding an actor's vision range.
    static constexpr uint32_t kVisionRangeAttribute = 17;

    // (observer, target) -> whether the observer sees the target.
    using Test = bool (*)(CActor* observer, CActor* target);

    // A set of 256 groups.
    struct GroupSet {
        uint64_t mWords[kGroupCount / 64] = {};

        bool has(int32_t group) const
        {
            return group >= 0 && group < int32_t(kGroupCount) && ((mWords[group / 64] >> (group % 64)) & 1u);
        }
        void add(int32_t group);
        void remove(int32_t group);
        void clear();
    };

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // The most recently released group (marked as handed out again this
    // frame), else the next never-used one; -1 with an Error line when all
    // 256 groups are live.
    static int32_t allocateGroupIndex();
    static void releaseGroupIndex(int32_t group);
    // Forgets every group, as for a new process.
    static void resetGroupAllocator();
    // The destroy handler: the group of a component that goes goes back,
    // however its actor went (children may be swept before their actor).
    static void onDestroyed(Component* component);

    // Stores the group, keeps a handle to the live CNavMesh named by the
    // hash (line of sight; none when 0 or not found), stores both tests
    // (null for none) and clears the visible-to set.
    void init(int32_t group, uint32_t navMeshNameHash, Test visibilityTest, Test forceVisibleTest);

    void setVisibilityTest(Test test) { mpfnVisibilityTest = test; }
    // Saves the current test and installs the given one; pop restores the
    // saved one (nothing when none was saved).
    void pushVisibilityTest(Test test);
    void popVisibilityTest();
    void setForceVisibleTest(Test test) { mpfnForceVisible = test; }
    void pushForceVisibleTest(Test test);
    void popForceVisibleTest();

    void setSeesAllies(uint8_t value) { mbSeesAllies = value; }
    uint8_t getSeesAllies() const { return mbSeesAllies; }

    // Stores the volume and tells every peer (replicated enter action).
    void enterVolume(CVisibilityVolume* volume);
    // Clears the volume and tells every peer (replicated leave action).
    void leaveVolume();
    // The volume the actor is in, or null (a stale handle is cleared).
    CVisibilityVolume* getVolume();

    // Whether the observer's group is in the target's visible-to set (false
    // when either has no initialised CVisibility).
    static bool isVisibleToGroupOf(CActor* target, CActor* observer);
    // True when either actor has no CVisibility child (or one without a
    // group), else whether the viewer's group is in the actor's set.
    static bool isActorVisibleTo(CActor* actor, CActor* viewer);

    bool isVisibleToGroup(int32_t group) const { return mVisibleTo.has(group); }
    void setVisibleToGroup(int32_t group, bool visible);

    // The phase-5 pass over all instances in slot order.
    static void updateAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount);
    // The same over a list of instances (null entries are skipped).
    static void updateInstances(CVisibility* const* instances, uint32_t count);

    int32_t mGroupIndex = -1;
    uint8_t mbComputed = 0;
    uint8_t mbAlwaysNotify = 0;
    GroupSet mVisibleTo;
    GroupSet mSeenBy;
    WeakHandle mVolume;
    Test mpfnVisibilityTest = nullptr;
    Test mpfnForceVisible = nullptr;
    Test mpfnSavedVisibilityTest = nullptr;
    Test mpfnSavedForceVisible = nullptr;
    uint8_t mbHasSavedVisibilityTest = 0;
    uint8_t mbHasSavedForceVisible = 0;
    WeakHandle mNavMesh;
    float mVisionRangeSq = 0.0f;
    uint8_t mbNotifies = 1;
    uint8_t mbSeesAllies = 0;
    uint8_t mbSeesAll = 0;
};

} // namespace Kiv::Gameplay
