/*
 * Works out once per frame which observer groups see which actors and announces the changes. Sight
 * belongs to groups, not single observers: each component carries a group index, and the sets are
 * bit masks over those indices. updateInstances first fills mSeenBy from range and line of sight,
 * then finalPass applies volumes, reveals and custom tests, compares the result with mVisibleTo
 * and sends ActionModifyVisibility where it differs. Group numbers come from a process-wide
 * allocator, which remembers the numbers handed out again since the last pass so that a new holder
 * does not inherit what the old one was told.
 */
#include "KivGameplay/Common/Components/CVisibility.h"

#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Actions/ActionEnterVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ActionLeaveVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ActionModifyVisibility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/CVisibilityTempReveal.h"
#include "KivGameplay/Common/Components/CVisibilityVolume.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/NavigationManager.h"

#include <algorithm>
#include <vector>

namespace Kiv::Gameplay {

uint32_t CVisibility::sTypeIndex = kNoTypeIndex;

namespace {

using GroupSet = CVisibility::GroupSet;

// The process-wide group allocator.
struct GroupAllocator {
    // Used as a stack: the number released last is handed out first.
    std::vector<int32_t> mReleased;
    int32_t mNextUnused = 0;
    // Filled by allocateGroupIndex, read by the announcements and emptied at the end of each pass.
    GroupSet mReusedThisFrame;
    GroupSet mLive;
};

GroupAllocator& allocator()
{
    static GroupAllocator instance;
    return instance;
}

// One instance's view for the pass: its actor and planar position.
struct PassEntry {
    CVisibility* mpVisibility;
    CActor* mpActor;
    float mX;
    float mZ;
    // A copy of the component's squared range, so that the pair loop reads it from the entries.
    float mRangeSq;
    int32_t mGroup;
};

// What the whole pass shares: the groups of observers that see everything,
// and whether any observer sees its allies or wants every state repeated.
struct PassSummary {
    // Kept per group, since one observer that sees everything is enough for its whole group.
    GroupSet mSeesAll;
    bool mbAnySeesAllies = false;
    bool mbAnyAlwaysNotify = false;
};

// Scratch of the pass, reused from frame to frame.
std::vector<PassEntry>& passEntries()
{
    static std::vector<PassEntry> entries;
    return entries;
}

std::vector<CVisibility*>& passInstances()
{
    static std::vector<CVisibility*> instances;
    return instances;
}

// Entries without an actor are nobody's ally, not even each other's.
bool sameTeam(const CActor* a, const CActor* b) { return a && b && a->mTeam == b->mTeam; }

// The engine's own test of the target X against the observer Y.
bool defaultTest(CVisibility& target, const PassEntry& targetEntry, CVisibility& observer,
                 const PassEntry& observerEntry)
{
    // The order matters: seeing everything and seeing allies both win over range, line of sight
    // and volumes.
    if (observer.mbSeesAll)
        return true;
    if (observer.mbSeesAllies && sameTeam(observerEntry.mpActor, targetEntry.mpActor))
        return true;
    if (!target.mSeenBy.has(observer.mGroupIndex))
        return false;
    // A target in a volume is hidden from observers outside it. The reverse does not hold: an
    // observer inside a volume still sees targets in the open. A volume that no longer resolves
    // hides nothing.
    if (target.mVolume.target()) {
        CVisibilityVolume* volume = target.getVolume();
        if (volume)
            return observer.getVolume() == volume;
    }
    return true;
}

// A reveal without a group goes by team, or to everyone with kAnyTeam. With a group, either match
// is enough: group 5 and team 2 reveal the target to group 5 whatever its team, and to all of team
// 2.
bool revealApplies(const CVisibilityTempReveal& reveal, CVisibility& target, CVisibility& observer,
                   const CActor* observerActor)
{
    const uint8_t observerTeam = observerActor ? observerActor->mTeam : 0xff;
    if (reveal.mGroupIndex == -1) {
        if (reveal.mTeam != CVisibilityTempReveal::kAnyTeam && observer.mGroupIndex != -1 &&
            observerTeam != reveal.mTeam)
            return false;
    } else if (observer.mGroupIndex != reveal.mGroupIndex && observerTeam != reveal.mTeam) {
        return false;
    }
    // Narrows the match above; a target outside any volume is revealed regardless of where the
    // observer is.
    if (reveal.mbSameVolumeOnly) {
        CVisibilityVolume* volume = target.getVolume();
        if (volume && observer.getVolume() != volume)
            return false;
    }
    return true;
}

// Whether the line from a to b stays on a's navigation mesh; true when a has
// no usable mesh (no test is made).
bool hasLineOfSight(CVisibility& observer, const PassEntry& a, const PassEntry& b)
{
    if (!observer.mNavMesh.target())
        return true;
    auto* mesh = static_cast<CNavMesh*>(observer.mNavMesh.resolve());
    NavigationManager* manager = NavigationManager::current();
    if (!mesh || mesh->getSlot() < 0 || !manager)
        return true;
    return manager->raycast2D(mesh->getSlot(), {a.mX, a.mZ}, {b.mX, b.mZ}, nullptr, nullptr, nullptr);
}

// Whether some group of the set needs an announcement: gained, lost (unless
// handed out again) or kept but handed out again.
bool anyChange(const GroupSet& was, const GroupSet& now, const GroupSet& reused)
{
    // With was = {1, 2, 3}, now = {2, 3, 4} and reused = {3}, group 4 is gained, 1 is lost and 3
    // is renewed, because its new holder has not been told yet. Had 3 dropped out of now, it would
    // need nothing: the new holder never saw the target.
    uint64_t changed = 0;
    for (uint32_t w = 0; w < CVisibility::kGroupCount / 64; ++w) {
        const uint64_t gained = now.mWords[w] & ~was.mWords[w];
        const uint64_t lost = was.mWords[w] & ~now.mWords[w] & ~reused.mWords[w];
        const uint64_t renewed = was.mWords[w] & now.mWords[w] & reused.mWords[w];
        changed |= gained | lost | renewed;
    }
    return changed != 0;
}

// Builds the set of groups that see the target x, then tells the observers what changed. It needs
// the finished mSeenBy of the target and the summary of all entries, so it may only run after the
// pair loop.
void finalPass(PassEntry& x, std::vector<PassEntry>& entries, const PassSummary& summary)
{
    CVisibility& target = *x.mpVisibility;
    if (!x.mpActor || x.mpActor->isPendingDestroy())
        return;
    Component* found[64];
    const uint32_t revealCount =
        x.mpActor->findChildrenOfType(found, 64, CVisibilityTempReveal::sTypeIndex);
    const GroupSet& reused = allocator().mReusedThisFrame;

    CVisibility::GroupSet now;
    // True when defaultTest can come down to its mbSeesAll and mSeenBy checks for every observer.
    // A new rule in defaultTest or a new hook needs its condition here too, or the short way would
    // skip it.
    const bool plain = revealCount == 0 && !target.mpfnForceVisible && !target.mpfnVisibilityTest &&
                       !target.mVolume.target() && !summary.mbAnySeesAllies;
    if (plain) {
        // The engine's rule alone, for every observer at once: its own
        // group, the groups that see everything and those that saw it.
        for (uint32_t w = 0; w < CVisibility::kGroupCount / 64; ++w)
            now.mWords[w] = target.mSeenBy.mWords[w] | summary.mSeesAll.mWords[w];
        now.add(target.mGroupIndex);
    }
    // In the plain case i starts at 0 and the body never runs. Otherwise it goes backwards, with 3
    // entries 2, 1, 0; the test reads i before lowering it, so the unsigned index is never used
    // after wrapping.
    for (size_t i = plain ? 0 : entries.size(); i-- > 0;) {
        PassEntry& y = entries[i];
        CVisibility& observer = *y.mpVisibility;
        const int32_t group = observer.mGroupIndex;
        if (group == target.mGroupIndex) {
            now.add(group);
            continue;
        }
        // One observer that sees the target settles it for its group, so the tests and callbacks
        // are not run for the remaining members.
        if (now.has(group))
            continue;
        bool visible = false;
        // Reveals come first, then the force test; either can only make the target visible. Only
        // when both leave it hidden does the visibility test decide.
        for (uint32_t r = 0; r < revealCount && !visible; ++r) {
            auto* reveal = static_cast<CVisibilityTempReveal*>(found[r]);
            visible = !reveal->isPendingDestroy() && revealApplies(*reveal, target, observer, y.mpActor);
        }
        if (!visible && target.mpfnForceVisible)
            visible = target.mpfnForceVisible(y.mpActor, x.mpActor);
        if (!visible) {
            // A custom test replaces the engine's rule completely, including mbSeesAll,
            // mbSeesAllies and the volume check.
            visible = target.mpfnVisibilityTest ? target.mpfnVisibilityTest(y.mpActor, x.mpActor)
                                                : defaultTest(target, x, observer, y);
        }
        if (visible)
            now.add(group);
    }

    // The new set is stored even without an announcement, because a reused group may have dropped
    // out silently.
    if (!target.mbAlwaysNotify && !summary.mbAnyAlwaysNotify && !anyChange(target.mVisibleTo, now, reused)) {
        target.mVisibleTo = now;
        return;
    }
    for (PassEntry& y : entries) {
        CVisibility& observer = *y.mpVisibility;
        if (!observer.mbNotifies || !y.mpActor || y.mpActor->isPendingDestroy())
            continue;
        const int32_t group = observer.mGroupIndex;
        const bool was = target.mVisibleTo.has(group);
        const bool is = now.has(group);
        const bool handedOutAgain = reused.has(group);
        // Repeats the cases of anyChange for a single group. The two flags add a repeat of the
        // current state, also when that state is hidden.
        const bool announce = target.mbAlwaysNotify || observer.mbAlwaysNotify || (!was && is) ||
                              (was && !is && !handedOutAgain) || (was && is && handedOutAgain);
        if (announce)
            ActionModifyVisibility(y.mpActor, x.mpActor, is ? 1 : 0).execute(false);
    }
    // Stored after the loop, since every observer of a group still needs the old set to see the
    // change.
    target.mVisibleTo = now;
}

} // namespace

void CVisibility::GroupSet::add(int32_t group)
{
    // The range check makes the -1 of a component without a group harmless. Group 70 is bit 6 of
    // word 1; the constant has to be 64 bits wide for shifts beyond 31.
    if (group >= 0 && group < int32_t(kGroupCount))
        mWords[group / 64] |= uint64_t(1) << (group % 64);
}

void CVisibility::GroupSet::remove(int32_t group)
{
    if (group >= 0 && group < int32_t(kGroupCount))
        mWords[group / 64] &= ~(uint64_t(1) << (group % 64));
}

void CVisibility::GroupSet::clear()
{
    for (uint64_t& word : mWords)
        word = 0;
}

// Released numbers are used up before new ones, so mNextUnused never passes kGroupCount. Returns
// -1 when all are taken, and a component with that index is left out of the pass.
int32_t CVisibility::allocateGroupIndex()
{
    GroupAllocator& groups = allocator();
    int32_t group = -1;
    if (!groups.mReleased.empty()) {
        group = groups.mReleased.back();
        groups.mReleased.pop_back();
        // Bits of this number in the mVisibleTo sets may still stem from the previous holder; the
        // mark lets the next pass account for that.
        groups.mReusedThisFrame.add(group);
    } else if (groups.mNextUnused < int32_t(kGroupCount)) {
        group = groups.mNextUnused++;
    } else {
        KIV_LOG(Kiv::Base::kLogError, "CVisibility: all %u observer groups are in use", kGroupCount);
        return -1;
    }
    groups.mLive.add(group);
    return group;
}

void CVisibility::releaseGroupIndex(int32_t group)
{
    GroupAllocator& groups = allocator();
    // Only a live group goes back: a second release would hand it out twice.
    if (!groups.mLive.has(group))
        return;
    groups.mLive.remove(group);
    // Doubles the capacity explicitly: 0 grows to 1, then 2, then 4. The size + 1 term covers the
    // empty vector, where doubling would stay at 0.
    if (groups.mReleased.size() == groups.mReleased.capacity())
        groups.mReleased.reserve(std::max(2 * groups.mReleased.capacity(), groups.mReleased.size() + 1));
    groups.mReleased.push_back(group);
}

void CVisibility::onDestroyed(Component* component)
{
    auto* visibility = static_cast<CVisibility*>(component);
    if (visibility->mGroupIndex < 0)
        return;
    releaseGroupIndex(visibility->mGroupIndex);
    // Without an index the component is skipped by a later pass and cannot release the group
    // again.
    visibility->mGroupIndex = -1;
}

// Numbering starts again at 0, but indices held by components are not touched. It must therefore
// run while none is in use, or two holders would share a group.
void CVisibility::resetGroupAllocator()
{
    GroupAllocator& groups = allocator();
    groups.mReleased.clear();
    groups.mNextUnused = 0;
    groups.mReusedThisFrame.clear();
    groups.mLive.clear();
}

// The component takes over the group and gives it back in onDestroyed. A name hash of 0, or one no
// mesh has, leaves the mesh handle empty, and this observer's line-of-sight test is then skipped.
void CVisibility::init(int32_t group, uint32_t navMeshNameHash, Test visibilityTest, Test forceVisibleTest)
{
    mGroupIndex = group;
    mNavMesh.reset();
    if (navMeshNameHash != 0) {
        if (CNavMesh* mesh = CNavMesh::findByName(navMeshNameHash))
            mNavMesh.set(mesh);
    }
    mpfnVisibilityTest = visibilityTest;
    mpfnForceVisible = forceVisibleTest;
    // Starting from an empty set makes the next pass treat every group that sees the actor as
    // gained.
    mVisibleTo.clear();
}

// There is room for one saved test, so pushes do not nest: a second push before the pop would
// replace the saved original.
void CVisibility::pushVisibilityTest(Test test)
{
    mpfnSavedVisibilityTest = mpfnVisibilityTest;
    // A separate flag is needed because the saved test may be null, which stands for the engine's
    // rule.
    mbHasSavedVisibilityTest = 1;
    mpfnVisibilityTest = test;
}

void CVisibility::popVisibilityTest()
{
    if (!mbHasSavedVisibilityTest)
        return;
    mpfnVisibilityTest = mpfnSavedVisibilityTest;
    mpfnSavedVisibilityTest = nullptr;
    mbHasSavedVisibilityTest = 0;
}

// Works like pushVisibilityTest with a saved slot of its own, so one test of each kind can be
// pushed at the same time.
void CVisibility::pushForceVisibleTest(Test test)
{
    mpfnSavedForceVisible = mpfnForceVisible;
    mbHasSavedForceVisible = 1;
    mpfnForceVisible = test;
}

void CVisibility::popForceVisibleTest()
{
    if (!mbHasSavedForceVisible)
        return;
    mpfnForceVisible = mpfnSavedForceVisible;
    mpfnSavedForceVisible = nullptr;
    mbHasSavedForceVisible = 0;
}

void CVisibility::enterVolume(CVisibilityVolume* volume)
{
    // Set before the action runs, so that whatever it triggers already finds the actor inside.
    mVolume.set(volume);
    ActionEnterVisibilityVolume(findActor(this)).execute(false);
}

void CVisibility::leaveVolume()
{
    // Cleared before the action for the same reason: getVolume is already null when it runs.
    mVolume.reset();
    ActionLeaveVisibilityVolume(findActor(this)).execute(false);
}

CVisibilityVolume* CVisibility::getVolume()
{
    return static_cast<CVisibilityVolume*>(mVolume.resolve());
}

// Reads the result of the last pass and answers false when either side has no visibility
// component; isActorVisibleTo answers true in that case.
bool CVisibility::isVisibleToGroupOf(CActor* target, CActor* observer)
{
    const CVisibility* targetVisibility = findChild<CVisibility>(target);
    const CVisibility* observerVisibility = findChild<CVisibility>(observer);
    return targetVisibility && observerVisibility && targetVisibility->isVisibleToGroup(observerVisibility->mGroupIndex);
}

bool CVisibility::isActorVisibleTo(CActor* actor, CActor* viewer)
{
    const CVisibility* target = findChild<CVisibility>(actor);
    const CVisibility* observer = findChild<CVisibility>(viewer);
    // Actors that take no part in the visibility system count as visible, and so do viewers
    // without a group.
    if (!target || !observer || target->mGroupIndex < 0 || observer->mGroupIndex < 0)
        return true;
    return target->isVisibleToGroup(observer->mGroupIndex);
}

// Announces nothing itself. The next pass computes the set anew and compares it with this one, so
// a group added here that does not really see the actor is then announced as lost.
void CVisibility::setVisibleToGroup(int32_t group, bool visible)
{
    if (visible)
        mVisibleTo.add(group);
    else
        mVisibleTo.remove(group);
}

void CVisibility::updateAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount)
{
    const ComponentType* type = getComponentType(sTypeIndex);
    std::vector<CVisibility*>& instances = passInstances();
    instances.clear();
    if (poolBase && usedSlots && type) {
        for (uint32_t i = 0; i < usedCount; ++i)
            instances.push_back(static_cast<CVisibility*>(type->instanceAt(usedSlots[i])));
    }
    updateInstances(instances.data(), uint32_t(instances.size()));
}

void CVisibility::updateInstances(CVisibility* const* instances, uint32_t count)
{
    std::vector<PassEntry>& entries = passEntries();
    entries.clear();
    for (uint32_t i = 0; i < count; ++i) {
        CVisibility* visibility = instances[i];
        // The index addresses bits in the sets, so entries outside the range must not get into the
        // pass.
        if (!visibility || visibility->mGroupIndex < 0 || visibility->mGroupIndex >= int32_t(kGroupCount))
            continue;
        CActor* actor = findActor(visibility);
        const Kiv::Math::Vector3 position = actor ? actor->getPosition() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f};
        entries.push_back({visibility, actor, position.x, position.z, 0.0f, visibility->mGroupIndex});
    }

    // 1. Fresh seen-by sets and vision ranges.
    PassSummary summary;
    for (PassEntry& entry : entries) {
        CVisibility& visibility = *entry.mpVisibility;
        visibility.mSeenBy.clear();
        // Without an attribute set the component keeps its present range. Ranges are stored
        // squared, 12 as 144, so the pair loop needs no square root.
        if (CAttributeSet* attributes = entry.mpActor ? findChild<CAttributeSet>(entry.mpActor) : nullptr) {
            const float range = attributes->getValue(kVisionRangeAttribute);
            visibility.mVisionRangeSq = range * range;
        }
        entry.mRangeSq = visibility.mVisionRangeSq;
        if (visibility.mbSeesAll)
            summary.mSeesAll.add(entry.mGroup);
        summary.mbAnySeesAllies |= visibility.mbSeesAllies != 0;
        summary.mbAnyAlwaysNotify |= visibility.mbAlwaysNotify != 0;
    }

    // 2. Range and line of sight of every pair of different groups.
    const size_t n = entries.size();
    // Visits each pair once and fills both directions.
    for (size_t i = 0; i < n; ++i) {
        PassEntry& a = entries[i];
        CVisibility& va = *a.mpVisibility;
        const bool aHasMesh = va.mNavMesh.target() != nullptr;
        for (size_t j = i + 1; j < n; ++j) {
            PassEntry& b = entries[j];
            if (a.mGroup == b.mGroup)
                continue;
            CVisibility& vb = *b.mpVisibility;
            const float dx = a.mX - b.mX;
            const float dz = a.mZ - b.mZ;
            const float distanceSq = dx * dx + dz * dz;
            // A cheap rejection before the ray: the pair goes on only if at least one of the two
            // may reach the other. A NaN distance fails both comparisons and is dropped here too.
            if (!(distanceSq <= a.mRangeSq || distanceSq <= b.mRangeSq))
                continue;
            // Other members of the two groups have already established sight both ways, so the ray
            // cannot add anything.
            if (vb.mSeenBy.has(a.mGroup) && va.mSeenBy.has(b.mGroup))
                continue;
            if (aHasMesh && !hasLineOfSight(va, a, b))
                continue;
            // With 10 between them and ranges of 12 and 8, 100 < 144 adds a's group to b's set,
            // while 100 < 64 fails and a stays unseen by b's group. A distance equal to the range
            // does not count.
            if (distanceSq < a.mRangeSq)
                vb.mSeenBy.add(a.mGroup);
            if (distanceSq < b.mRangeSq)
                va.mSeenBy.add(b.mGroup);
        }
    }

    // 3. Visible-to sets and announcements.
    for (PassEntry& entry : entries)
        finalPass(entry, entries, summary);

    // 4. Done for this frame.
    for (PassEntry& entry : entries) {
        entry.mpVisibility->mbComputed = 1;
        // A request to repeat lasts for one pass. It is cleared only after all targets are done,
        // because each finalPass reads the flags of every observer.
        entry.mpVisibility->mbAlwaysNotify = 0;
    }
    // Emptied last, as each finalPass above still needs it.
    allocator().mReusedThisFrame.clear();
}

} // namespace Kiv::Gameplay
