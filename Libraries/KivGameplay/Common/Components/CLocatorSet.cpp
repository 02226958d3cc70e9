#include "KivGameplay/Common/Components/CLocatorSet.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cmath>
#include <cstdio>

namespace Kiv::Gameplay {

using Kiv::Math::Matrix4;
using Kiv::Math::Vector3;

uint32_t CLocatorSet::sTypeIndex = kNoTypeIndex;

namespace {

constexpr Matrix4 kIdentity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
constexpr float kRadiansPerDegree = 0.017453294f;

Vector3 positionOf(const Matrix4& transform) { return {transform.m[12], transform.m[13], transform.m[14]}; }

} // namespace

bool LocatorRecord::hasAlias(uint32_t aliasHash) const
{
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
        char name[32];
        std::snprintf(name, sizeof(name), "UnnamedLocator_%d", static_cast<int>(mUnnamedCount));
        ++mUnnamedCount;
        nameHash = Kiv::Base::hashFnv1a(name);
    }
    setLocator(nameHash, transform, definition->mbFollowAim, append);
    for (const char* alias : definition->mpAliases) {
        if (alias)
            addAlias(nameHash, Kiv::Base::hashFnv1a(alias));
    }
}

void CLocatorSet::setLocator(uint32_t nameHash, const Matrix4& transform, uint8_t followAim, bool append)
{
    if (!append) {
        if (LocatorRecord* record = findRecordForWrite(nameHash)) {
            record->mTransform = transform;
            record->mFollowAim = followAim;
            return;
        }
    }
    LocatorRecord record{};
    record.mName = nameHash;
    record.mTransform = transform;
    record.mFollowAim = followAim;
    mLocators.push_back(record);
}

void CLocatorSet::addAlias(uint32_t nameHash, uint32_t aliasHash)
{
    LocatorRecord* record = findRecordForWrite(nameHash);
    if (!record)
        return;
    for (uint32_t& alias : record->mAliases) {
        if (alias == 0) {
            alias = aliasHash;
            break;
        }
    }
    for (AliasGroup& group : mAliasGroups) {
        if (group.mAlias == aliasHash) {
            group.mNames.push_back(nameHash);
            return;
        }
    }
    mAliasGroups.push_back({aliasHash, {nameHash}});
}

// The newest record of a name hides the older ones.
const LocatorRecord* CLocatorSet::findRecord(uint32_t nameHash) const
{
    for (auto record = mLocators.rbegin(); record != mLocators.rend(); ++record) {
        if (record->mName == nameHash)
            return &*record;
    }
    return nullptr;
}

LocatorRecord* CLocatorSet::findRecordForWrite(uint32_t nameHash)
{
    return const_cast<LocatorRecord*>(findRecord(nameHash));
}

const CLocatorSet::AliasGroup* CLocatorSet::findGroup(uint32_t aliasHash) const
{
    for (const AliasGroup& group : mAliasGroups) {
        if (group.mAlias == aliasHash)
            return &group;
    }
    return nullptr;
}

bool CLocatorSet::hasLocator(uint32_t nameHash) const { return findRecord(nameHash) != nullptr; }

bool CLocatorSet::hasAlias(uint32_t aliasHash) const { return findGroup(aliasHash) != nullptr; }

void CLocatorSet::place(Matrix4& transform, bool local) const
{
    if (local)
        return;
    if (const CActor* actor = findActor(const_cast<CLocatorSet*>(this)))
        Matrix4::multiply(transform, transform, actor->mTransform);
}

bool CLocatorSet::getTransform(uint32_t nameHash, Matrix4& out, bool local) const
{
    const LocatorRecord* record = findRecord(nameHash);
    if (!record) {
        out = kIdentity;
        return false;
    }
    out = record->mTransform;
    place(out, local);
    return true;
}

bool CLocatorSet::getPosition(uint32_t nameHash, Vector3& out, bool local) const
{
    Matrix4 transform;
    const bool found = getTransform(nameHash, transform, local);
    if (found)
        out = positionOf(transform);
    return found;
}

bool CLocatorSet::getNearestPositionByAlias(uint32_t aliasHash, const Vector3& point, Vector3& out,
                                            bool local) const
{
    const AliasGroup* group = findGroup(aliasHash);
    if (!group)
        return false;
    const LocatorRecord* nearest = nullptr;
    float nearestDistance = 0.0f;
    uint32_t members = 0;
    for (uint32_t name : group->mNames) {
        if (members++ >= kMaxGroupMembers)
            break;
        const LocatorRecord* record = findRecord(name);
        if (!record)
            continue;
        const Vector3 position = positionOf(record->mTransform);
        const float dx = position.x - point.x, dy = position.y - point.y, dz = position.z - point.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (!nearest || distance < nearestDistance) {
            nearest = record;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return false;
    Matrix4 transform = nearest->mTransform;
    place(transform, local);
    out = positionOf(transform);
    return true;
}

} // namespace Kiv::Gameplay
