#pragma once
// The pizza slices: the pickup logics of the slice and of the large pizza
// (a hurt hero takes a slice and is healed; any hero takes a large pizza and
// every hero is healed), the large pizza's flight to the heroes when a
// chapter ends, and the values and conditions they run on.
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CBuff;
class CLevelLogic;
class CShot;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

// True when the run's first actor still exists and its design record lists
// the tag; false once it is gone.
class ActorTagCondition : public Kiv::Gameplay::BlockCondition {
public:
    explicit ActorTagCondition(int32_t tag) : mTag(tag) {}
    // In the open scratch scope; null without one.
    static ActorTagCondition* create(int32_t tag);

    using Kiv::Gameplay::BlockCondition::evaluate;
    bool evaluate(Kiv::Gameplay::LevelLogicRunContext& context) override;

    int32_t mTag;
};

namespace PizzaSlices {

// The slice heal record (a "PowerStats" row): its entry 16 is the base heal.
constexpr uint32_t kSliceHealRecord = 0x7cafb82b;
constexpr uint32_t kSliceHealEntry = 16;
constexpr int32_t kTagHero = 14;
constexpr float kLargeFactor = 3.2f;

// The custom level events a hero's taking of a large pizza raises, by the
// hero's lifetime buff; the chapter controller answers each.
struct LargePizzaEvent {
    const char* mpLifetimeBuff;
    uint32_t mEvent;
};
inline constexpr LargePizzaEvent kLargePizzaEvents[] = {
    {"Buff_Zevrakin_LifetimeBuff", 0xdec13bb1},   {"Buff_Praxton_LifetimeBuff", 0x7ddfa7ba},
    {"Buff_Yuskavarin_LifetimeBuff", 0x9034e0d5}, {"Buff_Jexamunde_LifetimeBuff", 0x4471b8ec},
    {"Buff_UlveyDorsk_LifetimeBuff", 0xb3998b8e}, {"Buff_Kettlejaw_LifetimeBuff", 0xbe2dca54},
};

// The first actor of the run's selection exists and carries the lockout.
bool isLockedOut(Kiv::Gameplay::LevelLogicRunContext& context);
// The first actor of the run's selection has less health than its maximum.
bool isHurt(Kiv::Gameplay::LevelLogicRunContext& context);

// ((V x L + 1) x h) x B for the actor: V the flavour upgrade's value, L its
// level on the actor, h 0.5 while the plundered-pizza portal is active,
// B the slice record's base heal. The large pizza's is 3.2 times that.
float healFor(Kiv::Gameplay::CActor* actor);
float largeHealFor(Kiv::Gameplay::CActor* actor);
// The same of the first actor of the run's selection, as run callbacks.
Kiv::Gameplay::ValueWord healAmount(Kiv::Gameplay::LevelLogicRunContext* first,
                                    Kiv::Gameplay::LevelLogicRunContext* second);
Kiv::Gameplay::ValueWord largeHealAmount(Kiv::Gameplay::LevelLogicRunContext* first,
                                         Kiv::Gameplay::LevelLogicRunContext* second);

// "LB_ClearSelection", "LB_Pickup", "LB_SelectActorsFromFilter",
// "LB_ApplyBuff", "LB_ClearSelection", "LB_SelectActorOfInterest", six
// "LB_If", "LB_ClearSelection" made from the records, appended in order; a
// kind without a factory appends nothing. Answers the blocks appended.
uint32_t appendLargePickupBlocks(Kiv::Gameplay::BuildingBlockList& list, const void* const (&params)[13]);
// "LB_ApplyBuff", "LB_SelectActorsFromFilter", "LB_ApplyBuff",
// "LB_ClearSelection".
uint32_t appendChapterEndBlocks(Kiv::Gameplay::BuildingBlockList& list, const void* const (&params)[4]);

// The definitions' builders (registered with the combat upgrades).
void buildSliceLogic(Kiv::Gameplay::CLevelLogic* logic);
void buildLargeLogic(Kiv::Gameplay::CLevelLogic* logic);
void buildShootPizzaSlice(Kiv::Gameplay::CBuff* buff);
void buildPizzaShot(Kiv::Gameplay::CShot* shot, void* presentation);

} // namespace PizzaSlices

} // namespace Kiv::Solvane
