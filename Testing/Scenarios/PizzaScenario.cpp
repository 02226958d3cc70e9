// The pizza slices on a host with one remote peer, on the fake clock
// ("pizza"): the shipped heroes Praxton and Kettlejaw (the hero tag on their
// records) and pizzas lying in the room with their level logics; a touch is
// reported as the pickup's volume reports it. A hero at full health leaves
// a slice; a touch during the lockout does nothing and the same touch one
// second after the lockout began takes the slice; a touch by an actor that
// is no hero does nothing; a large pizza heals every hero; at the chapter's
// end a large pizza flies to the heroes (seeded draws) and goes, and with no
// hero about it stays. Every packet the peer gets is traced in hex. The
// replay feeds the frames into a client world whose hero is the remote one.
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "Common/Behaviors/Upgrades/CombatUpgrades.h"
#include "Common/Behaviors/Upgrades/PizzaSlices.h"
#include "Common/Components/CPickup.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/HeroStepScene.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/MatchSetup.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RoomReplay.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/TrackedCast.h"

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::CPickup;
using Kiv::Solvane::Testing::CastSpot;
using Kiv::Solvane::Testing::LifeCycleWorld;

constexpr float kDelta = 0.05f;
constexpr uint32_t kSeed = 7;
constexpr const char* kLockout = "Buff_PizzaSliceActor_Lockout";
constexpr const char* kSlice = "PizzaSliceActor";
constexpr const char* kLarge = "PizzaSliceActor_Large";
constexpr const char* kHeroes[] = {"Praxton", "Kettlejaw"};

bool linkPizzaContent()
{
    Kiv::Solvane::CombatUpgrades::linkDefinitions();
    LevelLogicDefinitionRegistry::registerAll();
    return true;
}

struct PizzaRoom {
    PizzaRoom(ScenarioTrace& trace, bool host)
        : log(), linked(linkPizzaContent()),
          world({bodilessActor("Pizza"), bodilessActor("Grunt")},
                {kLockout, "Buff_Vonnel", "Buff_ShootPizzaSlice", "Buff_Praxton_LifetimeBuff",
                 "Buff_Kettlejaw_LifetimeBuff"},
                host, {}, true),
          cast(trace), mTrace(trace)
    {
        if (!world.ready())
            return;
        // The shipped heroes, made and placed as the run's respawn does (their
        // spawn buffs come with it).
        for (const auto& [symbol, name, z] : {std::tuple{"*Praxton*", "Praxton", 0.0f},
                                              std::tuple{"*Kettlejaw_Hero*", "Kettlejaw", 4.0f}}) {
            CActor* hero = HeroStep::spawnHero(symbol, {0.0f, 0.0f, z}, {0.0f, 0.0f, 1.0f});
            if (!hero)
                return;
            hero->mTeam = 1;
            ActionActorSpawn(ActorReference(hero), {0.0f, 0.0f, z}, {0.0f, 0.0f, 1.0f},
                             ActionActorSpawn::kSpawnFlagRevive)
                .execute(false);
            if (CAttributeSet* set = equipFighter(hero)) {
                set->setBase(1, 1000.0f);
                set->setBase(0, 1000.0f);
            }
            cast.track(hero, name);
        }
        struct PizzaSpot : CastSpot {
            const char* logic;
        };
        const PizzaSpot layout[] = {
            {{"Grunt", "Grunt", {0, 0, -4}, 1}, nullptr},
            {{"Pizza", "Slice1", {2, 0, 0}, 3}, kSlice},
            {{"Pizza", "Slice2", {3, 0, 0}, 3}, kSlice},
            {{"Pizza", "Large1", {4, 0, 0}, 3}, kLarge},
            {{"Pizza", "Large2", {5, 0, 0}, 3}, kLarge},
            {{"Pizza", "Large3", {6, 0, 0}, 3}, kLarge},
        };
        const auto dress = [](CActor* actor, const PizzaSpot& spot) {
            if (!spot.logic) {
                CAttributeSet* set = equipFighter(actor);
                if (set) {
                    set->setBase(1, 1000.0f);
                    set->setBase(0, 1000.0f);
                }
                return set != nullptr;
            }
            auto* pickup = static_cast<CPickup*>(createComponent(actor, CPickup::sTypeIndex));
            if (pickup)
                pickup->init(spot.logic, actor, 1.0f);
            return pickup != nullptr;
        };
        if (!spawnCast(world, cast, layout, dress))
            return;
        ready = true;
    }
    ~PizzaRoom() = default;
    PizzaRoom(const PizzaRoom&) = delete;
    PizzaRoom& operator=(const PizzaRoom&) = delete;

    void frames(ScenarioTrace& trace, int count)
    {
        for (int i = 0; i < count; ++i) {
            world.frame(kDelta);
            ActionQueue::flush();
            trace.line("frame at %.2f s", double(getWorldTime()));
            cast.listChanges();
        }
    }

    void healths(ScenarioTrace& trace)
    {
        for (const char* hero : kHeroes) {
            CActor* actor = cast.find(hero);
            const auto* set = actor ? findChild<CAttributeSet>(actor) : nullptr;
            trace.line("  %s health %.1f", hero, double(set ? set->getValue(0) : -1.0f));
        }
        for (const char* pizza : {"Slice1", "Slice2", "Large1", "Large2", "Large3"})
            trace.line("  %s %s", pizza, cast.find(pizza) ? "lies in the room" : "is gone");
    }

    void setHealth(const char* hero, float value)
    {
        if (auto* set = findChild<CAttributeSet>(cast.find(hero)))
            set->setBase(0, value);
    }

    void touch(ScenarioTrace& trace, const char* by, const char* pizzaName)
    {
        CActor* actor = cast.find(pizzaName);
        auto* pickup = actor ? findChild<CPickup>(actor) : nullptr;
        trace.line("  -- %s touches %s", by, pizzaName);
        CActor* toucher = cast.find(by);
        if (!pickup || !toucher)
            return;
        changeWorldFlags(toucher, CPickup::kTouchFlag, true);
        WeakHandle occupant;
        occupant.set(toucher);
        CPickup::onTouch(nullptr, &occupant, pickup);
    }

    void chapterComplete(ScenarioTrace& trace, const char* pizzaName)
    {
        trace.line("  -- the chapter completes (%s)", pizzaName);
        CActor* actor = cast.find(pizzaName);
        auto* pickup = actor ? findChild<CPickup>(actor) : nullptr;
        if (pickup && pickup->mpLevelLogic)
            pickup->mpLevelLogic->fire(Kiv::Solvane::BossEvents::LogicEvent_OnChapterComplete, nullptr);
    }

    void traceLog(ScenarioTrace& trace)
    {
        for (const LoggedMessage& message : log.messages())
            trace.line("  log: %s", message.text.c_str());
        log.clear();
    }

    LogCapture log;
    bool linked;
    LifeCycleWorld world;
    TrackedCast cast;
    ScenarioTrace& mTrace;
    bool ready = false;
};

void applyFor(ScenarioTrace& trace, CActor* target, const char* buff, float duration)
{
    trace.line("  -- apply %s for %.1f s", buff, double(duration));
    ActionApplyBuff action(ActorReference{target}, ActorReference{target}, hashFnv1a(buff), 0, 0, 0, 0, duration, 1,
                           0.0f, 0.0f, 0.0f, 0, 0);
    action.execute(false);
}

void runPizzaSteps(ScenarioTrace& trace, PizzaRoom& room)
{
    std::srand(kSeed);
    trace.line("a slice heals %.1f, a large pizza %.1f", double(Kiv::Solvane::PizzaSlices::healFor(nullptr)),
               double(Kiv::Solvane::PizzaSlices::largeHealFor(nullptr)));
    for (const char* hero : kHeroes)
        trace.line("  %s carries Buff_Vonnel x%d and its lifetime buff x%d", hero,
                   int(LifeCycleWorld::stacks(room.cast.find(hero), "Buff_Vonnel")),
                   int(LifeCycleWorld::stacks(room.cast.find(hero), (std::string("Buff_") + hero + "_LifetimeBuff").c_str())));
    room.frames(trace, 1);

    trace.line("a hero at full health walks over a slice: it stays");
    room.touch(trace, "Praxton", "Slice1");
    room.frames(trace, 2);
    room.healths(trace);

    trace.line("a hurt hero's touch during the lockout does nothing; the same touch 1.0 s after it began takes it");
    room.setHealth("Praxton", 100.0f);
    applyFor(trace, room.cast.find("Slice1"), kLockout, -1.0f);
    room.frames(trace, 1);
    room.touch(trace, "Praxton", "Slice1");
    room.frames(trace, 2);
    room.healths(trace);
    room.frames(trace, 17);
    room.touch(trace, "Praxton", "Slice1");
    room.frames(trace, 2);
    room.healths(trace);

    trace.line("an actor that is no hero touches a slice: nothing");
    room.touch(trace, "Grunt", "Slice2");
    room.frames(trace, 2);
    room.healths(trace);

    trace.line("a large pizza heals every hero, full or not (the last heal's 0.2 s over first)");
    room.frames(trace, 6);
    room.setHealth("Praxton", 100.0f);
    room.setHealth("Kettlejaw", 50.0f);
    room.touch(trace, "Kettlejaw", "Large1");
    room.frames(trace, 6);
    room.healths(trace);

    trace.line("at the chapter's end a large pizza flies to each hero in 0.3 s and goes");
    room.setHealth("Praxton", 100.0f);
    room.setHealth("Kettlejaw", 50.0f);
    room.chapterComplete(trace, "Large2");
    room.frames(trace, 10);
    room.healths(trace);

    trace.line("with no hero about (the hero buff gone) the last large pizza stays");
    for (int pass = 0; pass < 3; ++pass) {
        for (const char* hero : kHeroes)
            if (CBuff* buff = LifeCycleWorld::buffOf(room.cast.find(hero), "Buff_Vonnel"))
                buff->cancel();
        room.frames(trace, 1);
    }
    room.chapterComplete(trace, "Large3");
    room.frames(trace, 10);
    room.healths(trace);
    room.traceLog(trace);
}

} // namespace

void runPizza(ScenarioTrace& trace)
{
    // This machine controls Praxton; Kettlejaw is the remote peer's.
    PizzaRoom room(trace, true);
    runRoomForPeer(trace, room, "pizza", [&] { runPizzaSteps(trace, room); });
}

void replayPizza(ScenarioTrace& trace, const std::string& recorded)
{
    {
        PizzaRoom room(trace, false);
        replayIntoRoom(trace, room, recorded, kDelta);
        room.healths(trace);
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
