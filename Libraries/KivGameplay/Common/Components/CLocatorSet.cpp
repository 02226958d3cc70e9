/*
 * Stores locators in one growing array and answers queries by name or by alias. Two hash
 * registries lead to it: a name gives a record index, an alias gives a group that lists record
 * indices. By-name queries pass through adjusted, which can turn a locator toward the aim; alias
 * queries pick a member by distance or by a random draw and use its stored transform. Both then
 * use place to go from the set's space to the world. The random and aim sources are shared by all
 * sets.
 */
#include "KivGameplay/Common/Components/CLocatorSet.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Kiv::Gameplay {

using Kiv::Math::Matrix4;
using Kiv::Math::Vector3;

uint32_t CLocatorSet::sTypeIndex = kNoTypeIndex;

namespace {

constexpr Matrix4 kIdentity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
constexpr float kRadiansPerDegree = 0.017453294f;
constexpr uint32_t kNoEntry = ~0u;

// Atomic because the sources are process-wide; relaxed order is enough to swap the pointer itself,
// but it does not publish other data a new source may depend on.
std::atomic<CLocatorSet::RandomSource> gRandomSource{nullptr};
std::atomic<CLocatorSet::AimSource> gAimSource{nullptr};

// Translation sits in the fourth row, so vectors are rows and multiply from the left.
Vector3 positionOf(const Matrix4& transform) { return {transform.m[12], transform.m[13], transform.m[14]}; }
Vector3 thirdAxisOf(const Matrix4& transform) { return {transform.m[8], transform.m[9], transform.m[10]}; }

float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 cross(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Unit length; a degenerate vector becomes the default axis (1, 0, 0).
Vector3 normalised(const Vector3& v)
{
    const float squared = dot(v, v);
    const float length = std::sqrt(squared);
    // The first limit applies to the squared length, so a vector shorter than 0.01 already counts
    // as degenerate.
    if (squared < 1e-4f || length < 1.1920929e-7f)
        return {1.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, v.z / length};
}

struct Quaternion {
    float x, y, z, w;
};

// The shortest rotation that turns unit vector `from` onto unit vector `to`.
Quaternion rotationBetween(const Vector3& from, const Vector3& to)
{
    const float cosine = dot(to, from);
    // Rounding can push the dot product of two unit vectors slightly above 1, hence >= for the
    // identity.
    if (cosine >= 1.0f)
        return {0.0f, 0.0f, 0.0f, 1.0f};
    // For nearly opposite vectors both the cross product and 1 + cosine approach zero, and the
    // division below would break down. A half turn about an axis perpendicular to from does the
    // job instead; w is cos(90 degrees) = 0.
    if (cosine <= -0.9999f) {
        Vector3 axis = cross(from, {1.0f, 0.0f, 0.0f});
        // A from along x has no usable cross product with x, so y takes its place.
        if (dot(axis, axis) < 1e-6f)
            axis = cross(from, {0.0f, 1.0f, 0.0f});
        axis = normalised(axis);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // The cross product has length sin(t) and w is 1 + cos(t); scaled to unit length they become
    // sin(t/2) and cos(t/2), so no trigonometric call is needed. From (1,0,0) to (0,1,0) gives
    // (0,0,1,1), then (0,0,0.707,0.707): 90 degrees about z.
    const Vector3 axis = cross(from, to);
    Quaternion q{axis.x, axis.y, axis.z, 1.0f + cosine};
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

// Computes v + 2w(u x v) + 2u x (u x v), which equals the rotation only for a unit quaternion.
Vector3 rotate(const Quaternion& q, const Vector3& v)
{
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = cross(u, v);
    const Vector3 t2{2.0f * t.x, 2.0f * t.y, 2.0f * t.z};
    const Vector3 c = cross(u, t2);
    return {v.x + q.w * t2.x + c.x, v.y + q.w * t2.y + c.y, v.z + q.w * t2.z + c.z};
}

Vector3 anglesOf(const Matrix4& transform)
{
    Vector3 angles;
    Matrix4::toEulerAngles(transform, angles);
    return angles;
}

} // namespace

void CLocatorSet::setRandomSource(RandomSource source) { gRandomSource.store(source, std::memory_order_relaxed); }

void CLocatorSet::setAimSource(AimSource source) { gAimSource.store(source, std::memory_order_relaxed); }

bool LocatorRecord::hasAlias(uint32_t aliasHash) const
{
    // addAlias fills the places from the front, so a 0 ends the list. Asking for hash 0 therefore
    // gives false.
    for (uint32_t alias : mAliases) {
        if (alias == 0)
            return false;
        if (alias == aliasHash)
            return true;
    }
    return false;
}

void CLocatorSet::addLocator(const LocatorDefinition* definition, bool append)
{
    if (!definition)
        return;
    // The angles are stored as x, y, z but read in reverse here: a is about z, b about y and c
    // about x. With row vectors the matrix turns about x first, then y, then z. A rotation of {0,
    // 0, 90} gives the rows (0,1,0), (-1,0,0), (0,0,1).
    const float a = definition->mRotation[2] * kRadiansPerDegree;
    const float b = definition->mRotation[1] * kRadiansPerDegree;
    const float c = definition->mRotation[0] * kRadiansPerDegree;
    const float sa = std::sin(a), ca = std::cos(a);
    const float sb = std::sin(b), cb = std::cos(b);
    const float sc = std::sin(c), cc = std::cos(c);
    const Matrix4 transform{{
        cb * ca, cb * sa, -sb, 0.0f,
        sc * sb * ca - sa * cc, sc * sb * sa + cc * ca, sc * cb, 0.0f,
        cc * sb * ca + sa * sc, cc * sb * sa - sc * ca, cc * cb, 0.0f,
        definition->mPosition[0], definition->mPosition[1], definition->mPosition[2], 1.0f,
    }};

    uint32_t nameHash;
    if (definition->mpName && definition->mpName[0]) {
        nameHash = Kiv::Base::hashFnv1a(definition->mpName);
    } else {
        // The counter gives each unnamed locator a hash of its own; with one shared name and
        // append false they would overwrite each other.
        char name[32];
        std::snprintf(name, sizeof(name), "UnnamedLocator_%d", static_cast<int>(mUnnamedCount));
        ++mUnnamedCount;
        nameHash = Kiv::Base::hashFnv1a(name);
    }
    // The record has to exist before its aliases are added, since addAlias ignores a name it
    // cannot find.
    setLocator(nameHash, transform, definition->mbFollowAim, append);
    for (const char* alias : definition->mpAliases) {
        // A null entry is skipped and does not end the list.
        if (alias)
            addAlias(nameHash, Kiv::Base::hashFnv1a(alias));
    }
}

void CLocatorSet::setLocator(uint32_t nameHash, const Matrix4& transform, uint8_t followAim, bool append)
{
    const uint32_t found = mNameIndex.find(nameHash);
    // Overwriting in place keeps the record's index and aliases, so its groups stay valid without
    // changes.
    if (!append && found != Kiv::Base::HashRegistry::kNone) {
        LocatorRecord& record = mLocators[found];
        record.mTransform = transform;
        record.mFollowAim = followAim;
        return;
    }
    // Taken before the record is pushed, so a failed insert leaves mLocators as it was.
    Kiv::Base::HashPair* pair = mNameIndex.insert(nameHash);
    if (!pair)
        return;
    LocatorRecord record{};
    record.mName = nameHash;
    record.mTransform = transform;
    record.mFollowAim = followAim;
    const uint32_t index = static_cast<uint32_t>(mLocators.size());
    mLocators.push_back(record);
    pair->index = index;
    if (found == Kiv::Base::HashRegistry::kNone)
        return;
    // The name finds the new record from now on, in its groups too.
    for (AliasGroup& group : mAliasGroups) {
        // Groups hold record indices, which must follow the name: if record 2 is replaced by
        // record 5, each 2 in a group becomes 5. mNames needs no change, as the name is the same.
        for (uint32_t& member : group.mRecords) {
            if (member == found)
                member = index;
        }
    }
}

void CLocatorSet::addAlias(uint32_t nameHash, uint32_t aliasHash)
{
    const uint32_t recordIndex = mNameIndex.find(nameHash);
    if (recordIndex == Kiv::Base::HashRegistry::kNone)
        return;
    LocatorRecord& record = mLocators[recordIndex];
    // With all five places taken the loop ends without storing the alias, yet the locator still
    // joins the group below. Group queries find it then, while LocatorRecord::hasAlias does not.
    for (uint32_t& alias : record.mAliases) {
        if (alias == 0) {
            alias = aliasHash;
            break;
        }
    }
    uint32_t groupIndex = mGroupIndex.find(aliasHash);
    if (groupIndex == Kiv::Base::HashRegistry::kNone) {
        Kiv::Base::HashPair* pair = mGroupIndex.insert(aliasHash);
        if (!pair)
            return;
        groupIndex = static_cast<uint32_t>(mAliasGroups.size());
        pair->index = groupIndex;
        mAliasGroups.push_back({aliasHash, {}, {}});
    }
    AliasGroup& members = mAliasGroups[groupIndex];
    // The two lists run in parallel, so both must be appended together. Repeats are not filtered:
    // a locator added twice is listed twice and has twice the chance in a random draw.
    members.mNames.push_back(nameHash);
    members.mRecords.push_back(recordIndex);
}

// The pointer goes into mLocators and can dangle once another locator is added; finish filling the
// set before keeping one.
const LocatorRecord* CLocatorSet::findRecord(uint32_t nameHash) const
{
    const uint32_t index = mNameIndex.find(nameHash);
    return index == Kiv::Base::HashRegistry::kNone ? nullptr : &mLocators[index];
}

const CLocatorSet::AliasGroup* CLocatorSet::findGroup(uint32_t aliasHash) const
{
    const uint32_t index = mGroupIndex.find(aliasHash);
    return index == Kiv::Base::HashRegistry::kNone ? nullptr : &mAliasGroups[index];
}

bool CLocatorSet::hasLocator(uint32_t nameHash) const { return findRecord(nameHash) != nullptr; }

bool CLocatorSet::hasAlias(uint32_t aliasHash) const { return findGroup(aliasHash) != nullptr; }

void CLocatorSet::place(Matrix4& transform, bool local) const
{
    if (local)
        return;
    // Without an actor the transform stays in the set's own space, even though world space was
    // asked for.
    if (const CActor* actor = findActor(const_cast<CLocatorSet*>(this)))
        Matrix4::multiply(transform, transform, actor->mTransform);
}

// Works on a copy, so the stored transform never picks up the aim or the actor's placement. If no
// aim is available, a follow-aim locator is answered as stored.
Matrix4 CLocatorSet::adjusted(const LocatorRecord& record, bool local) const
{
    Matrix4 transform = record.mTransform;
    if (local && !record.mFollowAim)
        return transform;
    const CActor* actor = findActor(const_cast<CLocatorSet*>(this));
    const AimSource aimSource = gAimSource.load(std::memory_order_relaxed);
    Vector3 aim;
    if (record.mFollowAim && actor && aimSource && aimSource(parent(), aim)) {
        const Quaternion q = rotationBetween(normalised(actor->getForward()), normalised(aim));
        // The rotated unit axes become the rows of the matrix, replacing the stored orientation
        // rather than adding to it.
        const Vector3 axes[3] = {rotate(q, {1, 0, 0}), rotate(q, {0, 1, 0}), rotate(q, {0, 0, 1})};
        for (int i = 0; i < 3; ++i) {
            transform.m[i * 4 + 0] = axes[i].x;
            transform.m[i * 4 + 1] = axes[i].y;
            transform.m[i * 4 + 2] = axes[i].z;
            transform.m[i * 4 + 3] = 0.0f;
        }
        // The position swings around the set's origin with the aim: with forward (1,0,0) and aim
        // (0,1,0), a locator at (2,0,0) moves to (0,2,0).
        const Vector3 position = rotate(q, positionOf(transform));
        transform.m[12] = position.x;
        transform.m[13] = position.y;
        transform.m[14] = position.z;
    }
    place(transform, local);
    return transform;
}

bool CLocatorSet::getTransform(uint32_t nameHash, Matrix4& out, bool local) const
{
    const LocatorRecord* record = findRecord(nameHash);
    if (!record) {
        out = kIdentity;
        return false;
    }
    out = adjusted(*record, local);
    return true;
}

bool CLocatorSet::getPosition(uint32_t nameHash, Vector3& out, bool local) const
{
    // Here a missing name leaves the output untouched, unlike getTransform, which writes the
    // identity.
    const LocatorRecord* record = findRecord(nameHash);
    if (!record)
        return false;
    out = positionOf(adjusted(*record, local));
    return true;
}

bool CLocatorSet::getPositionAndRotation(uint32_t nameHash, Vector3& position, Vector3& angles, bool local) const
{
    const LocatorRecord* record = findRecord(nameHash);
    if (!record)
        return false;
    const Matrix4 transform = adjusted(*record, local);
    position = positionOf(transform);
    angles = anglesOf(transform);
    return true;
}

bool CLocatorSet::getLocalPositionAndAxis(uint32_t nameHash, Vector3& position, Vector3& axis) const
{
    const LocatorRecord* record = findRecord(nameHash);
    if (!record)
        return false;
    // Local only skips the actor's transform; a follow-aim locator is still turned toward the aim.
    const Matrix4 transform = adjusted(*record, true);
    position = positionOf(transform);
    axis = thirdAxisOf(transform);
    return true;
}

// The caller's array needs room for kMaxGroupMembers pointers, as no size is passed in.
uint32_t CLocatorSet::collect(uint32_t aliasHash, const LocatorRecord** members) const
{
    const AliasGroup* group = findGroup(aliasHash);
    if (!group)
        return 0;
    uint32_t count = 0;
    for (uint32_t index : group->mRecords) {
        if (count == kMaxGroupMembers)
            break;
        members[count++] = &mLocators[index];
    }
    return count;
}

uint32_t CLocatorSet::getAliasTransforms(uint32_t aliasHash, const Matrix4** transforms, uint32_t maximum) const
{
    return getAliasLocators(aliasHash, transforms, nullptr, maximum);
}

uint32_t CLocatorSet::getAliasLocators(uint32_t aliasHash, const Matrix4** transforms, const LocatorRecord** records,
                                       uint32_t maximum) const
{
    const LocatorRecord* members[kMaxGroupMembers];
    // Both limits apply: of 300 members a maximum of 10 yields 10 and a maximum of 400 yields 256.
    // The pointers handed out refer to the set's own storage, in its own space and without the
    // aim.
    uint32_t count = collect(aliasHash, members);
    if (count > maximum)
        count = maximum;
    for (uint32_t i = 0; i < count; ++i) {
        if (transforms)
            transforms[i] = &members[i]->mTransform;
        if (records)
            records[i] = members[i];
    }
    return count;
}

const LocatorRecord* CLocatorSet::nearest(uint32_t aliasHash, const Vector3& point) const
{
    const AliasGroup* group = findGroup(aliasHash);
    if (!group || group->mRecords.empty())
        return nullptr;
    const size_t count = group->mRecords.size() < kMaxGroupMembers ? group->mRecords.size() : kMaxGroupMembers;
    const uint32_t* indices = group->mRecords.data();
    const LocatorRecord* locators = mLocators.data();
    uint32_t best = kNoEntry;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const float* m = locators[indices[i]].mTransform.m;
        const float dx = m[12] - point.x, dy = m[13] - point.y, dz = m[14] - point.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The first member is taken unconditionally, so best is a real index at the end. The
        // strict comparison keeps the earlier of equals: distances 5, 3, 3 select the second
        // member.
        if (best == kNoEntry || distance < bestDistance) {
            best = indices[i];
            bestDistance = distance;
        }
    }
    return &locators[best];
}

const LocatorRecord* CLocatorSet::random(uint32_t aliasHash) const
{
    const LocatorRecord* members[kMaxGroupMembers];
    const uint32_t count = collect(aliasHash, members);
    if (count == 0)
        return nullptr;
    const RandomSource source = gRandomSource.load(std::memory_order_relaxed);
    const int draw = source ? source() : std::rand();
    // The cast keeps a negative draw within range: -1 becomes 4294967295, which modulo 10 members
    // is 5.
    return members[static_cast<uint32_t>(draw) % count];
}

bool CLocatorSet::findNearestByAlias(uint32_t aliasHash, const Vector3& point, Matrix4& out, bool local) const
{
    const LocatorRecord* record = nearest(aliasHash, point);
    if (!record) {
        out = kIdentity;
        return false;
    }
    out = record->mTransform;
    // The choice is made among stored transforms, so point is in the set's space even when the
    // result is wanted in world space.
    place(out, local);
    return true;
}

bool CLocatorSet::findNearestByAliasWithRecord(uint32_t aliasHash, const Vector3& point, Matrix4& out,
                                               LocatorRecord& record, bool local) const
{
    const LocatorRecord* found = nearest(aliasHash, point);
    if (!found) {
        out = kIdentity;
        return false;
    }
    // A copy of the record as stored: its mTransform stays in the set's space even when out is
    // moved to the world.
    record = *found;
    out = found->mTransform;
    place(out, local);
    return true;
}

bool CLocatorSet::getNearestPositionByAlias(uint32_t aliasHash, const Vector3& point, Vector3& out, bool local) const
{
    Matrix4 transform;
    // The identity written on failure ends up in the local matrix, so the caller's output keeps
    // its old value.
    if (!findNearestByAlias(aliasHash, point, transform, local))
        return false;
    out = positionOf(transform);
    return true;
}

bool CLocatorSet::getNearestPositionAndRotationByAlias(uint32_t aliasHash, const Vector3& point, Vector3& position,
                                                       Vector3& angles, bool local) const
{
    Matrix4 transform;
    if (!findNearestByAlias(aliasHash, point, transform, local))
        return false;
    position = positionOf(transform);
    angles = anglesOf(transform);
    return true;
}

bool CLocatorSet::getNearestLocalPositionAndAxisByAlias(uint32_t aliasHash, const Vector3& point, Vector3& position,
                                                        Vector3& axis) const
{
    Matrix4 transform;
    if (!findNearestByAlias(aliasHash, point, transform, true))
        return false;
    position = positionOf(transform);
    axis = thirdAxisOf(transform);
    return true;
}

bool CLocatorSet::getNearestPositionByAliasWithRecord(uint32_t aliasHash, const Vector3& point, Vector3& position,
                                                      LocatorRecord& record, bool local) const
{
    Matrix4 transform;
    if (!findNearestByAliasWithRecord(aliasHash, point, transform, record, local))
        return false;
    position = positionOf(transform);
    return true;
}

bool CLocatorSet::getRandomPositionByAlias(uint32_t aliasHash, Vector3& out, bool local) const
{
    const LocatorRecord* record = random(aliasHash);
    if (!record)
        return false;
    // Copied because place changes its argument, and the stored record must stay in the set's
    // space.
    Matrix4 transform = record->mTransform;
    place(transform, local);
    out = positionOf(transform);
    return true;
}

bool CLocatorSet::getRandomPositionAndRotationByAlias(uint32_t aliasHash, Vector3& position, Vector3& angles,
                                                      bool local) const
{
    // One draw serves both outputs. Asking for position and angles through separate random queries
    // could mix two different members.
    const LocatorRecord* record = random(aliasHash);
    if (!record)
        return false;
    Matrix4 transform = record->mTransform;
    place(transform, local);
    position = positionOf(transform);
    angles = anglesOf(transform);
    return true;
}

} // namespace Kiv::Gameplay
