#pragma once
// Record-and-replay of a room's enemies for the encounter baselines: one run
// of the encounter notes each enemy as it arrives (the frame, its
// definition, place, facing and team, and the buffs it carried then); the
// baseline room, which runs no level logic of the fight, places the same
// enemies on the same frames as a fixture would.
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Bench {

// An enemy as it arrived: the frame of the timed run it came in (0: there
// at the start), its definition, place, facing and team, and its buffs.
struct Arrival {
    uint32_t mFrame;
    uint32_t mDefinition;
    Kiv::Math::Vector3 mAt;
    Kiv::Math::Vector3 mFacing;
    uint8_t mTeam;
    std::vector<std::string> mBuffs;
};

// Applies the named buff to the actor, from nobody, for good.
inline void giveBuff(Kiv::Gameplay::CActor* actor, const char* buff)
{
    namespace G = Kiv::Gameplay;
    G::ActionApplyBuff(G::ActorReference(), G::ActorReference(actor), Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, -1.0f,
                       1, 0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
}

// The active buffs an actor carries, by name; a buff's internal companion
// comes with the buff itself.
inline std::vector<std::string> carriedBuffs(const Kiv::Gameplay::CActor& actor)
{
    namespace G = Kiv::Gameplay;
    std::vector<std::string> names;
    const G::CBuffSet* set = G::findChild<G::CBuffSet>(&actor);
    for (const G::CBuff* buff = set ? set->mpFirst : nullptr; buff; buff = buff->mpNext) {
        const std::string name = buff->isActive() && buff->getName() ? buff->getName() : "";
        if (!name.empty() && !name.ends_with("_Internal"))
            names.push_back(name);
    }
    return names;
}

// An actor that carries the enemies' mark.
inline bool isEnemy(const Kiv::Gameplay::CActor& actor)
{
    namespace G = Kiv::Gameplay;
    static const uint32_t kMark = Kiv::Base::hashFnv1a("Buff_EnemyActor");
    const G::CBuffSet* buffs = G::findBuffSet(const_cast<G::CActor*>(&actor));
    return buffs && buffs->hasBuff(kMark);
}

// The enemies of a run, each noted once, when first seen.
class ArrivalLog {
public:
    // The enemies not seen before, as arriving at this frame.
    void note(uint32_t frame)
    {
        namespace G = Kiv::Gameplay;
        G::findLiveInstance<G::CActor>([&](const G::CActor& actor) {
            if (!isEnemy(actor) || !mSeen.insert(G::getWorldId(const_cast<G::CActor*>(&actor))).second)
                return false;
            mArrived.push_back({frame, actor.mDefinitionId, actor.getPosition(), actor.getForward(), actor.mTeam,
                                carriedBuffs(actor)});
            return false;
        });
    }
    const std::vector<Arrival>& arrivals() const { return mArrived; }

private:
    std::set<uint64_t> mSeen;
    std::vector<Arrival> mArrived;
};

// The noted enemies placed again, each on its frame.
class ArrivalReplay {
public:
    explicit ArrivalReplay(const std::vector<Arrival>* arrivals) : mpArrivals(arrivals) {}

    // Spawns every arrival due by this frame not spawned yet.
    void spawnUpTo(uint32_t frame)
    {
        namespace G = Kiv::Gameplay;
        G::ArchetypeRegistry* registry = G::getArchetypeRegistry();
        for (; registry && mpArrivals && mNext < mpArrivals->size() && (*mpArrivals)[mNext].mFrame <= frame; ++mNext) {
            const Arrival& arrival = (*mpArrivals)[mNext];
            const G::ActorSpawnParams params{arrival.mAt, arrival.mFacing, arrival.mDefinition};
            auto* actor =
                G::componentAs<G::CActor>(registry->spawn(Kiv::Solvane::Archetype::kAIActor, &params, nullptr));
            if (!actor)
                continue;
            actor->mTeam = arrival.mTeam;
            const G::CBuffSet* buffs = G::findChild<G::CBuffSet>(actor);
            for (const std::string& buff : arrival.mBuffs)
                if (!buffs || !buffs->hasBuffNamed(buff.c_str()))
                    giveBuff(actor, buff.c_str());
            ++mSpawned;
        }
    }
    uint32_t spawned() const { return mSpawned; }

private:
    const std::vector<Arrival>* mpArrivals;
    size_t mNext = 0;
    uint32_t mSpawned = 0;
};

} // namespace Kiv::Bench
