#pragma once
// The locators of an actor (or of the level): named points with an
// orientation in the set's own space, found by the FNV-1a hash of their name
// or as a group by the hash of an alias several of them share. Queries
// answer in the set's own space (local) or in world space (through the
// owning actor's transform). A set is filled once and read afterwards;
// nothing removes single locators.
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Hash/HashRegistry.h"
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

    // The random group queries draw from this source (default: std::rand,
    // so std::srand seeds it); null puts the default back.
    using RandomSource = int (*)();
    static void setRandomSource(RandomSource source);
    // Where follow-aim locators learn the aim: given the set's parent, the
    // aim direction of the aim handler beside the set while it aims. Without
    // a source (the default) nobody aims.
    using AimSource = bool (*)(const Component* parent, Kiv::Math::Vector3& direction);
    static void setAimSource(AimSource source);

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

    // Queries by name. A follow-aim locator turns toward the aim while its
    // actor aims. False, with the identity where a matrix is asked for, when
    // the name is missing. Angles are radians about x, y and z.
    bool getTransform(uint32_t nameHash, Kiv::Math::Matrix4& out, bool local) const;
    bool getPosition(uint32_t nameHash, Kiv::Math::Vector3& out, bool local) const;
    bool getPositionAndRotation(uint32_t nameHash, Kiv::Math::Vector3& position, Kiv::Math::Vector3& angles,
                                bool local) const;
    bool getLocalPositionAndAxis(uint32_t nameHash, Kiv::Math::Vector3& position, Kiv::Math::Vector3& axis) const;

    // The stored transforms (and records) of the alias group's members, in
    // the order they were added; at most `maximum` and 256. Either output
    // may be null.
    uint32_t getAliasTransforms(uint32_t aliasHash, const Kiv::Math::Matrix4** transforms, uint32_t maximum) const;
    uint32_t getAliasLocators(uint32_t aliasHash, const Kiv::Math::Matrix4** transforms,
                              const LocatorRecord** records, uint32_t maximum) const;

    // The member of the alias group whose position is nearest to the point
    // (given in the set's own space; the first wins a tie), without the aim
    // adjustment. False (identity where a matrix is asked for) when the
    // alias has no members.
    bool findNearestByAlias(uint32_t aliasHash, const Kiv::Math::Vector3& point, Kiv::Math::Matrix4& out,
                            bool local) const;
    bool findNearestByAliasWithRecord(uint32_t aliasHash, const Kiv::Math::Vector3& point, Kiv::Math::Matrix4& out,
                                      LocatorRecord& record, bool local) const;
    bool getNearestPositionByAlias(uint32_t aliasHash, const Kiv::Math::Vector3& point, Kiv::Math::Vector3& out,
                                   bool local) const;
    bool getNearestPositionAndRotationByAlias(uint32_t aliasHash, const Kiv::Math::Vector3& point,
                                              Kiv::Math::Vector3& position, Kiv::Math::Vector3& angles,
                                              bool local) const;
    bool getNearestLocalPositionAndAxisByAlias(uint32_t aliasHash, const Kiv::Math::Vector3& point,
                                               Kiv::Math::Vector3& position, Kiv::Math::Vector3& axis) const;
    bool getNearestPositionByAliasWithRecord(uint32_t aliasHash, const Kiv::Math::Vector3& point,
                                             Kiv::Math::Vector3& position, LocatorRecord& record, bool local) const;
    // A member drawn from the random source (index = draw modulo members).
    bool getRandomPositionByAlias(uint32_t aliasHash, Kiv::Math::Vector3& out, bool local) const;
    bool getRandomPositionAndRotationByAlias(uint32_t aliasHash, Kiv::Math::Vector3& position,
                                             Kiv::Math::Vector3& angles, bool local) const;

    // The record a name finds, or null.
    const LocatorRecord* findRecord(uint32_t nameHash) const;

    // Every record ever added; a record hidden by a newer one of its name
    // stays here, unreachable by name.
    std::vector<LocatorRecord> mLocators;
    struct AliasGroup {
        uint32_t mAlias;
        std::vector<uint32_t> mNames;   // in the order added; repeats kept
        std::vector<uint32_t> mRecords; // the record each name finds
    };
    std::vector<AliasGroup> mAliasGroups;
    uint32_t mUnnamedCount = 0;

private:
    const AliasGroup* findGroup(uint32_t aliasHash) const;
    // The record's transform as the by-name queries answer it.
    Kiv::Math::Matrix4 adjusted(const LocatorRecord& record, bool local) const;
    // The transform in world space when local is false.
    void place(Kiv::Math::Matrix4& transform, bool local) const;
    // The group's member records (at most 256); 0 without the group.
    uint32_t collect(uint32_t aliasHash, const LocatorRecord** members) const;
    const LocatorRecord* nearest(uint32_t aliasHash, const Kiv::Math::Vector3& point) const;
    const LocatorRecord* random(uint32_t aliasHash) const;

    // Pairs only: a pair's index is the record (or group) itself.
    Kiv::Base::HashRegistry mNameIndex{4};  // name -> record
    Kiv::Base::HashRegistry mGroupIndex{4}; // alias -> group
};

} // namespace Kiv::Gameplay
