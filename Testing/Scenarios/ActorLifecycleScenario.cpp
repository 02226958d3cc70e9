// Actors from the standard archetype, frame by frame on the fake clock: their
// creation and destruction events, an early and a late timer, a
// whole-millisecond timer, an update delegate, the attribute and scale
// messages their changes send, and an actor set and an owner link that
// outlive one of the actors.
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/COwner.h"
#include "KivGameplay/Common/Components/CTimer.h"
#include "KivGameplay/Common/Components/CUpdateDelegate.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/FixtureAttributes.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <string>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;

// The game's maximum health (over the four-slot formula) and move speed.
constexpr uint32_t kHealth = Kiv::Solvane::kAttributeHealthMax;
constexpr uint32_t kSpeed = Kiv::Solvane::kAttributeMoveSpeed;
constexpr float kDelta = 0.5f;

struct TimerOwner {
    ScenarioTrace* mpTrace;
    const char* mpName;
};

void traceTimer(TimerCallback* callback, CTimer* timer, float remaining, float previous)
{
    auto* owner = static_cast<TimerOwner*>(callback->mpTarget);
    owner->mpTrace->line("  %s timer %s of %s fired remaining %g previous %g", ScenarioWatch::phase(), owner->mpName,
                         owner->mpTrace->nameOf(findActor(timer)).c_str(), remaining, previous);
}

// The early timer starts over each time it fires.
void restartingTimer(TimerCallback* callback, CTimer* timer, float remaining, float previous)
{
    traceTimer(callback, timer, remaining, previous);
    timer->restart();
}

// The late timer destroys the actor kept in the callback's word, then pauses.
void destroyingTimer(TimerCallback* callback, CTimer* timer, float remaining, float previous)
{
    traceTimer(callback, timer, remaining, previous);
    if (auto* victim = reinterpret_cast<CActor*>(callback->mWord))
        victim->destroy(0);
    timer->setPaused(true);
}

// Phase 4 work of the first actor: attribute changes in frame 2, a new scale
// in frame 4, and each frame what its actor set and the owner link hold.
class Coach : public UpdateDelegateListener {
public:
    Coach(ScenarioTrace& trace, CActorSet* set, COwner* owner) : mTrace(trace), mpSet(set), mpOwner(owner) {}

    void update(CUpdateDelegate* delegate) override
    {
        ++mUpdates;
        CActor* actor = findActor(delegate);
        mTrace.line("  %s update delegate of %s, update %u", ScenarioWatch::phase(), mTrace.nameOf(actor).c_str(),
                    mUpdates);
        CAttributeSet* attributes = findChild<CAttributeSet>(actor);
        if (mUpdates == 2 && attributes) {
            attributes->addToBase(kHealth, -25.0f);
            attributes->setSlot(kHealth, 1, 0.2f);
            attributes->setOverride(kSpeed, attributes->getValue(kSpeed)); // unchanged: no message
            attributes->setOverride(kSpeed, 8.0f);
            attributes->setSlot(kHealth, 9, 1.0f); // no such slot: nothing
        }
        if (mUpdates == 4)
            actor->setScale(2.0f);
        std::string members;
        for (uint32_t i = 0; i < mpSet->getCount(); ++i) {
            CActor* member = mpSet->get(i);
            members += " " + (member ? mTrace.nameOf(member) : std::string("-"));
        }
        Component* owner = mpOwner ? mpOwner->getOwner() : nullptr;
        mTrace.line("  %s set of %u:%s; owner link %s", ScenarioWatch::phase(), mpSet->getCount(), members.c_str(),
                    owner ? mTrace.nameOf(owner).c_str() : "-");
    }

private:
    ScenarioTrace& mTrace;
    CActorSet* mpSet;
    COwner* mpOwner;
    uint32_t mUpdates = 0;
};

template <class T>
T* addTo(Component* parent)
{
    return static_cast<T*>(createComponent(parent, T::sTypeIndex));
}

} // namespace

void runActorLifecycle(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    ActorScene scene({{"Knight", 0.5f, {}, {}, ""}, {"Imp", 0.25f, {}, {}, ""}}, Kiv::Testing::SceneRole{&registerScenarioProbe});
    if (!scene.loaded()) {
        trace.line("world not loaded");
        return;
    }
    ScenarioWatch watch(trace);

    trace.line("setup");
    CActor* knight = scene.spawnStandard("Knight", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    CActor* imp = scene.spawnStandard("Imp", {3.0f, 0.0f, 4.0f}, {-1.0f, 0.0f, 0.0f});
    if (!knight || !imp) {
        trace.line("spawn failed");
        return;
    }
    for (CActor* actor : {knight, imp}) {
        addTo<CScenarioProbe>(actor);
        // Health 100 and speed 5.
        giveAttributes(actor, {{kHealth, 100.0f}, {kSpeed, 5.0f}});
    }

    TimerOwner early{&trace, "early"};
    TimerOwner late{&trace, "late"};
    TimerOwner whole{&trace, "whole-ms"};
    CTimer* earlyTimer = addTo<CTimer>(knight);
    earlyTimer->setEarly(true);
    earlyTimer->start({&early, 0, &restartingTimer}, 1.0f);
    addTo<CTimer>(knight)->start({&late, reinterpret_cast<uint64_t>(imp), &destroyingTimer}, 1.5f);
    addTo<CTimer>(imp)->startWholeMilliseconds({&whole, 0, &traceTimer}, 0.75f);
    // The knight remembers both actors; a link below the knight names the imp
    // as its owner.
    auto* set = addTo<CActorSet>(knight);
    set->add(knight);
    set->add(imp);
    auto* owner = addTo<COwner>(knight);
    owner->setOwner(imp);
    Coach coach(trace, set, owner);
    addTo<CUpdateDelegate>(knight)->mpDelegate = &coach;

    for (uint32_t frame = 1; frame <= 5; ++frame)
        watch.runFrame(scene, frame, kDelta);

    trace.line("destroy %s", trace.nameOf(knight).c_str());
    knight->destroy(0);
    watch.runFrame(scene, 6, kDelta);
    trace.line("end");
}

} // namespace Kiv::Testing
