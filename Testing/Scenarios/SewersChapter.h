#pragma once
// The Sewers chapter fixture for the run-flow scenarios: the plan (entry;
// combat 5; break; combat 7; boss), the markers of every room where the
// game's shipped Sewers level places them (entries, crates, boundary lines,
// portals), the rooms' bounds volumes of that level and the break room's
// approach volume as level logics, and the
// two heroes Zevrakin and Praxton with the buffs every hero carries through
// the rooms. Test support only.
#include "Common/Helpers/ChapterPlan.h"
#include "KivBase/Components/WeakHandle.h"

#include "KivGameplay/Common/Components/CBuff.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class CActor;
class CLevelLogic;
class Component;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::Testing {
class RogueFlowWorld;
}

namespace Kiv::Testing {

// Archetype factory of the sewers scenes: an actor without a definition
// record that can carry buffs, at the spawn's place.
Kiv::Gameplay::Component* createBuffCarryingActor(const uint32_t*, const void* record);

class SewersChapter {
public:
    // The rooms the shipped Sewers chapter walks: the entry, combat rooms 5
    // and 7 around the break room, and the boss room.
    static std::vector<Kiv::Solvane::PlannedRoom> plan();
    // One line of the generated plan: each room's type, id, reward and
    // chapter state, and whether types and ids are those of plan().
    static std::string generatedPlanLine();
    // The name of room n's bounds volume ("Sewers_..._Bounds").
    static const char* boundsName(int32_t index);

    explicit SewersChapter(Kiv::Solvane::Testing::RogueFlowWorld& flow);

    // The locators of every room, the bounds volumes and the approach.
    void build();
    // A hero of the kind (its lifetime buff, a text that outlives the
    // fixture) with "Buff_Vonnel",
    // "Buff_Transition_Fade" and "Buff_FailsafeTransition_Controller".
    Kiv::Gameplay::CActor* addHero(const char* lifetimeBuff);
    // Heroes of the kinds, in order: every hero's actor first, then their
    // buffs, so the heroes' world ids do not depend on how many buffs the
    // earlier heroes' buffs apply (a replaying client builds the same
    // heroes and must find them under the host's ids).
    std::vector<Kiv::Gameplay::CActor*> addHeroes(std::initializer_list<const char*> lifetimeBuffs);
    // The room's bounds volume announces the hero (as on stepping in).
    void enterBounds(int32_t index, Kiv::Gameplay::CActor* hero);
    // The break room's approach volume sees the hero step in.
    void enterApproach(Kiv::Gameplay::CActor* hero);

private:
    void fire(Kiv::Gameplay::CLevelLogic* logic, Kiv::Gameplay::CActor* hero);

    Kiv::Solvane::Testing::RogueFlowWorld& mFlow;
    Kiv::Gameplay::WeakHandle mApproach;
    // The lifetime buffs' records live as long as the fixture (the buffs
    // keep them).
    std::deque<Kiv::Gameplay::BuffDescriptor> mKinds;
};

} // namespace Kiv::Testing
