#pragma once
// A design world with the pieces content callbacks look at: actors placed
// with an archetype, a team and a facing; buffs granted by name (a
// descriptor and an empty builder are made for any name on first use);
// abilities placed in an actor's ability set; and the applied gameplay
// actions, recorded by kind.
#include "Common/Tests/DesignWorld.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "KivGameplay/Common/Actions/ActionActorCreate.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Solvane::Testing {

// The cancels, plays and creations the action queue applies, in order.
class AppliedActions : public Kiv::Gameplay::ActionDispatchObserver {
public:
    AppliedActions() { Kiv::Gameplay::ActionQueue::setDispatchObserver(this); }
    ~AppliedActions() override { Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr); }
    AppliedActions(const AppliedActions&) = delete;
    AppliedActions& operator=(const AppliedActions&) = delete;

    void onApplied(const Kiv::Gameplay::GameplayAction& action) override
    {
        if (const auto* cancel = dynamic_cast<const Kiv::Gameplay::ActionCancelBuff*>(&action))
            mCancelled.push_back(cancel->mTag);
        if (const auto* play = dynamic_cast<const Kiv::Gameplay::ActionPlayAbility*>(&action))
            mPlayed.push_back(static_cast<uint32_t>(play->mAbilityId));
        if (const auto* create = dynamic_cast<const Kiv::Gameplay::ActionActorCreate*>(&action))
            mCreated.push_back(*create);
    }

    std::vector<uint32_t> mCancelled;
    std::vector<uint32_t> mPlayed;
    std::vector<Kiv::Gameplay::ActionActorCreate> mCreated;
};

class ContentWorld : public DesignWorld {
public:
    using DesignWorld::DesignWorld;
    ~ContentWorld() { Kiv::Gameplay::clearBuffDefinitions(); }

    Kiv::Gameplay::CActor* addActor(uint32_t archetype = 0, Kiv::Math::Vector3 position = {0.0f, 0.0f, 0.0f},
                                    uint8_t team = 255, Kiv::Math::Vector3 forward = {1.0f, 0.0f, 0.0f})
    {
        using namespace Kiv::Gameplay;
        auto* actor = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
        if (!actor)
            return nullptr;
        actor->setTransformFromFacing(position, forward);
        actor->setArchetypeId(archetype);
        actor->mTeam = team;
        createComponent(actor, CBuffSet::sTypeIndex);
        return actor;
    }

    // A level, a mode of kind 0 and a session on the level, as the lair's
    // fixtures start, with a one-stack descriptor for each named buff;
    // false when the descriptors did not load.
    bool addModeSession(const std::vector<const char*>& buffs)
    {
        addLevel();
        setModeI32(GameModeLayout::kModeKind, 0);
        addMode();
        if (Kiv::Gameplay::CGameSession* session = addSession())
            session->setLevel(mpLevel);
        std::vector<Kiv::Testing::TestBuff> descriptors;
        for (const char* name : buffs)
            descriptors.push_back({name, 0, 1u, true});
        return Kiv::Testing::loadBuffDescriptors(descriptors);
    }

    // Stacks of the named buff on the actor; the buff, or null.
    Kiv::Gameplay::CBuff* grant(Kiv::Gameplay::CActor* actor, const char* name, int32_t stacks = 1)
    {
        addBuff(actor, descriptor(name), stacks);
        Kiv::Gameplay::CBuffSet* set = Kiv::Gameplay::findBuffSet(actor);
        const uint64_t id = set ? set->getNetId(Kiv::Base::hashFnv1a(name)) : 0;
        return id ? set->findByNetId(id) : nullptr;
    }

    // A ready ability with the id in the actor's ability set (made when
    // missing); no definition and no charge.
    Kiv::Gameplay::CAbility* addAbility(Kiv::Gameplay::CActor* actor, uint32_t id)
    {
        using namespace Kiv::Gameplay;
        Component* set = findChildOfType(actor, CAbilitySet::sTypeIndex);
        if (!set)
            set = createComponent(actor, CAbilitySet::sTypeIndex);
        auto* ability = set ? componentAs<CAbility>(createComponent(set, CAbility::sTypeIndex)) : nullptr;
        if (!ability)
            return nullptr;
        setSlotTag(ability, id);
        ability->changeState(CAbility::kStateReady);
        return ability;
    }

private:
    static void buildNothing(Kiv::Gameplay::CBuff*) {}

    // Descriptors and builder links live for the process: the engine's list
    // keeps pointers to the links.
    static const Kiv::Gameplay::BuffDescriptor& descriptor(const char* name)
    {
        static std::deque<std::string> names;
        static std::deque<Kiv::Gameplay::BuffDefinitionLink> links;
        static std::map<std::string, Kiv::Gameplay::BuffDescriptor> descriptors;
        auto found = descriptors.find(name);
        if (found != descriptors.end())
            return found->second;
        names.emplace_back(name);
        links.emplace_back(names.back().c_str(), &buildNothing);
        Kiv::Gameplay::BuffDescriptor made{names.back().c_str(), 0, 9, 0, 0, {}, 0};
        return descriptors.emplace(name, made).first->second;
    }
};

} // namespace Kiv::Solvane::Testing
