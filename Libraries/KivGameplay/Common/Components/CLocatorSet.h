#pragma once
// The locators of an actor (or of the level): named points with an
// orientation in the set's own space, found by the FNV-1a hash of their name
// or as a group by the hash of an alias several of them share. Queries
// answer in the set's own space (local) or in world space (through the
// owning actor's transform).
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Matrix4.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

struct LocatorDefinition;

// A stored locator: rows first, second and third axis, then position.
struct LocatorRecord {
    static constexpr uint32_t kMaxAliases = 5;

    uint32_t mName;
    uint32_t mAliases[kMaxAliases]; // from the front, 0 = free
    Kiv::Math::Matrix4 mTransform;
    uint8_t mFollowAim;

    bool hasAlias(uint32_t aliasHash) const;
};

class CLocatorSet : public NetComponent, public WeakTarget {
public:
    static uint32_t sTypeIndex;
    // Members of an alias group a query looks at.
    static constexpr uint32_t kMaxGroupMembers = 256;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Adds a locator of a definition: its transform from the position and
    // the rotation angles (degrees about x, y and z), its name (an unnamed
    // locator is called "UnnamedLocator_<n>", n counting from 0), its aliases.
    void addLocator(const LocatorDefinition* definition, bool append);
    // With append false and the name present, the record is overwritten;
    // otherwise a new record is added and the name now finds it.
    void setLocator(uint32_t nameHash, const Kiv::Math::Matrix4& transform, uint8_t followAim, bool append);
    // Records the alias on the named locator (five at most) and appends the
    // name to the alias's group. Nothing for a name that is not there.
    void addAlias(uint32_t nameHash, uint32_t aliasHash);

    bool hasLocator(uint32_t nameHash) const;
    bool hasAlias(uint32_t aliasHash) const;
    // False, with the identity, when the name is missing.
    bool getTransform(uint32_t nameHash, Kiv::Math::Matrix4& out, bool local) const;
    bool getPosition(uint32_t nameHash, Kiv::Math::Vector3& out, bool local) const;
    // The member of the alias group whose position is nearest to the point
    // (given in the set's own space; the first wins a tie). False when the
    // alias has no members.
    bool getNearestPositionByAlias(uint32_t aliasHash, const Kiv::Math::Vector3& point, Kiv::Math::Vector3& out,
                                   bool local) const;

    // The record a name finds, or null.
    const LocatorRecord* findRecord(uint32_t nameHash) const;

    std::vector<LocatorRecord> mLocators;
    struct AliasGroup {
        uint32_t mAlias;
        std::vector<uint32_t> mNames;
    };
    std::vector<AliasGroup> mAliasGroups;
    uint32_t mUnnamedCount = 0;

private:
    LocatorRecord* findRecordForWrite(uint32_t nameHash);
    const AliasGroup* findGroup(uint32_t aliasHash) const;
    // The transform in world space when local is false.
    void place(Kiv::Math::Matrix4& transform, bool local) const;
};

} // namespace Kiv::Gameplay
