/*
 * Makes a world for archetype tests and turns plain C++ values into the design records its actors
 * are built from. A test fills an ActorFixture, writeActor lays it out in a DesignImage under a
 * symbol name, and after the image is loaded ArchetypeWorld spawns actors that refer to the record
 * by the hash of that name. The two capacity globals are read by the registration function given
 * to the world, so they have to be set before the world is constructed and put back afterwards.
 */
#pragma once
// The game's test world with the session's archetypes: a simulating
// session is a host's (the builders and their extensions), a pure client's
// an online client's (the builders only). Actor definitions are written at their offsets into
// definition pool 0. Pool capacities of some classes can be set before the
// world starts.
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/GameModule.h"
#include "Common/Tests/DesignTypesFixture.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/DesignImage.h"

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Kiv::Solvane::Testing {

enum class Session { Simulating, PureClient };

// Capacities the next world gives these classes (0: the game's own).
inline uint32_t gSpawnCampCapacity = 0;
inline uint32_t gAttributeSetCapacity = 0;

// Adds an override for a class whose global is not 0, then applies the capacities shared by the
// test worlds.
inline void registerWithCapacities(Kiv::Gameplay::ComponentRegistry& registry)
{
    if (gSpawnCampCapacity)
        registry.setCapacityOverride(Kiv::Base::hashFnv1a("CSpawnCamp"), gSpawnCampCapacity);
    if (gAttributeSetCapacity)
        registry.setCapacityOverride(Kiv::Base::hashFnv1a("CAttributeSet"), gAttributeSetCapacity);
    setTestCapacities(registry);
}

// An "Actor" record's fields as the archetypes read them.
struct ActorFixture {
    std::string name;
    float radius = 0.5f;
    float scale = 2.0f;
    bool hasAttributes = true;
    float moveSpeed = 4.5f;
    // (pair index, first, second)
    std::vector<std::tuple<uint32_t, float, float>> pairs;
    std::vector<std::pair<std::string, float>> entries;
    std::vector<std::string> locators;
    uint32_t typeIndex = 0;
    uint32_t visionMode = 0;
    std::string behavior, secondBehavior, vision, responder, buff;
    float buffValue = 0.0f;
};

// Writes the record into the image under its name.
inline uint32_t writeActor(Kiv::Testing::DesignImage& image, const ActorFixture& actor)
{
    const uint32_t at = image.record(ActorLayout::kSize);
    image.f32(at + ActorLayout::kBodyRadius, actor.radius);
    image.f32(at + ActorLayout::kBodyScale, actor.scale);
    // The flag is written when attributes are wanted and otherwise left untouched in the record.
    if (actor.hasAttributes)
        image.i32(at + ActorLayout::kHasAttributes, 1);
    image.f32(at + ActorLayout::kMoveSpeed, actor.moveSpeed);
    // Each pair takes one stride: for index 2, the first float lies at kAttributes plus two
    // strides and the second 4 bytes later. Pairs that are not listed are not written.
    for (const auto& [index, first, second] : actor.pairs) {
        image.f32(at + ActorLayout::kAttributes + index * ActorLayout::kAttributeStride, first);
        image.f32(at + ActorLayout::kAttributes + index * ActorLayout::kAttributeStride + 4, second);
    }
    image.i32(at + ActorLayout::kTypeIndex, int32_t(actor.typeIndex));
    image.i32(at + ActorLayout::kVisionMode, int32_t(actor.visionMode));
    image.f32(at + ActorLayout::kBuffValue, actor.buffValue);
    const std::pair<uint32_t, const std::string*> texts[] = {
        {ActorLayout::kBehaviorName, &actor.behavior},   {ActorLayout::kSecondBehaviorName, &actor.secondBehavior},
        {ActorLayout::kVisionName, &actor.vision},       {ActorLayout::kResponderName, &actor.responder},
        {ActorLayout::kBuffName, &actor.buff},
    };
    // An empty name writes no text, so the record's field stays as the image made it. This is how
    // a test leaves out a responder or a buff.
    for (const auto& [offset, text] : texts)
        if (!text->empty())
            image.text(at + offset, *text);
    std::vector<uint32_t> entries;
    // Each named entry becomes a record of its own, and the actor gets the list of their positions
    // in the image once all are written.
    for (const auto& [entryName, value] : actor.entries) {
        entries.push_back(image.record(NamedEntryLayout::kSize));
        image.text(entries.back() + NamedEntryLayout::kName, entryName);
        image.f32(entries.back() + NamedEntryLayout::kValue, value);
    }
    image.list(at + ActorLayout::kNamedEntries, entries);
    std::vector<uint32_t> locators;
    for (size_t i = 0; i < actor.locators.size(); ++i) {
        locators.push_back(image.record(88));
        image.text(locators.back(), actor.locators[i]);
        // The x value counts from 1, so the first locator lies at x = 1 and the second at x = 2.
        image.f32(locators.back() + 48, float(i + 1)); // x
    }
    image.list(at + ActorLayout::kLocators, locators);
    // The name given here is what spawnActor hashes to refer to this definition.
    image.symbol(at, "Actor", actor.name);
    return at;
}

class ArchetypeWorld {
public:
    // A simulating session is the host's; a pure client's session is an
    // online client's (no archetype extensions).
    explicit ArchetypeWorld(Session session) : mWorld(&registerWithCapacities, roleOf(session))
    {
        // The allocator of visibility groups is shared static state. Resetting it here and in the
        // destructor keeps the groups used by one world from counting against another.
        Kiv::Gameplay::CVisibility::resetGroupAllocator();
    }
    ~ArchetypeWorld() { Kiv::Gameplay::CVisibility::resetGroupAllocator(); }
    ArchetypeWorld(const ArchetypeWorld&) = delete;
    ArchetypeWorld& operator=(const ArchetypeWorld&) = delete;

    bool ready() const { return mWorld.ready(); }

    Kiv::Gameplay::Component* spawn(uint32_t archetype, const void* record, Kiv::Gameplay::Component* parent = nullptr)
    {
        Kiv::Gameplay::ArchetypeRegistry* registry = Kiv::Gameplay::getArchetypeRegistry();
        // Without a registry the result is null, the same as for a spawn that was refused.
        return registry ? registry->spawn(archetype, record, parent) : nullptr;
    }
    Kiv::Gameplay::CActor* spawnActor(uint32_t archetype, const std::string& definition)
    {
        const Kiv::Gameplay::ActorSpawnParams params{{1.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f},
                                                     Kiv::Base::hashFnv1a(definition.c_str())};
        // The parameters are a local variable, so they are valid during the spawn call alone.
        return Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(spawn(archetype, &params));
    }

    // The number of direct children of each class name.
    static std::map<std::string, int> childCounts(const Kiv::Gameplay::Component* parent,
                                                  const std::vector<std::string>& names)
    {
        // Every requested name starts at 0, so a class that is absent still has an entry and the
        // whole map can be compared at once.
        std::map<std::string, int> counts;
        for (const std::string& name : names)
            counts[name] = 0;
        // A null parent has no children and leaves all counts at 0. Children of children are not
        // visited.
        for (auto* child = parent ? parent->firstChild() : nullptr; child; child = child->nextSibling()) {
            const Kiv::Gameplay::ComponentType* type = Kiv::Gameplay::Component::typeOf(child);
            for (const std::string& name : names)
                if (type && type->mNameHash == Kiv::Base::hashFnv1a(name.c_str()))
                    ++counts[name];
        }
        return counts;
    }

private:
    static Kiv::Solvane::GameRole roleOf(Session session)
    {
        // The host role stands for a session that simulates, the client role for one that does
        // not.
        return session == Session::Simulating ? Kiv::Solvane::GameRole::kHost : Kiv::Solvane::GameRole::kClient;
    }

    SolvaneWorld mWorld;
};

} // namespace Kiv::Solvane::Testing
