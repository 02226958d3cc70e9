// A level with a response manager, a delegate that traces what it plays and
// whether it is busy, and two speakers (Hero and Boss), over a small
// response document: a concept raised while the delegate is busy is retried
// until it plays; an important response drops a queued ordinary one but
// keeps an important head; a delayed follow-up whose speaker nobody plays
// completes with 0; remembered facts expire or stay; a transient fact
// reaches one query; the random roll stays within 0 to 100.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CResponder.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/ResponseManagerDelegate.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/DialogueDocument.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// Stands in for playback: each play call writes a line and returns at once, so nothing played here
// takes time or makes the delegate busy. Just the scenario does that, by setting mbBusy.
class TracingDelegate : public ResponseManagerDelegate {
public:
    explicit TracingDelegate(ScenarioTrace& trace) : mTrace(trace) {}

    uint64_t prepare(CResponseManager&, ResponseFactSet&, const ResponseCallbacks&, uint64_t extra) override
    {
        mTrace.line("  delegate prepares");
        return extra;
    }
    void playEvent(CResponseManager&, uint32_t nameHash) override { mTrace.line("  play event %08x", nameHash); }
    void playScene(CResponseManager&, const char* resource, uint32_t line) override
    {
        mTrace.line("  play scene %s line %u", resource, line);
    }
    void playSound(CResponseManager&, const char* resource, float volume, uint32_t line) override
    {
        mTrace.line("  play sound %s volume %g line %u", resource, double(volume), line);
    }
    void playVoice(CResponseManager&, const char* resource, const char* caption, float volume,
                   uint32_t line) override
    {
        mTrace.line("  play vo %s \"%s\" volume %g line %u", resource, caption, double(volume), line);
    }
    bool isBusy(CResponseManager&) override { return mbBusy; }

    bool mbBusy = false;

private:
    ScenarioTrace& mTrace;
};

// A completion callback gets a single user pointer, and that one carries the name to print, so the
// trace has to come from here. It is set for the length of runResponses, and traceCompletion uses
// it without a check.
ScenarioTrace* gpTrace = nullptr;

// The user pointer is the text given to fire(). It must outlive the response, as the completion
// can come frames later; the scenario passes a string literal.
void traceCompletion(void* user, bool value)
{
    gpTrace->line("  completion of %s: %d", static_cast<const char*>(user), value ? 1 : 0);
}

// Adds each visited fact to one line of text as name, value and time left, so a Count of 4 begins
// " Count=4 (". The text is never cleared, so each listing needs a new printer.
class MemoryPrinter : public ResponseMemoryVisitor {
public:
    void visitFloat(const RememberedFact& fact, float value, float timeLeft) override
    {
        mText += " " + name(fact.mKey) + "=" + number(value) + " (" + number(timeLeft) + ")";
    }
    void visitInt(const RememberedFact& fact, const int32_t* value, float timeLeft) override
    {
        mText += " " + name(fact.mKey) + "=" + std::to_string(*value) + " (" + number(timeLeft) + ")";
    }
    std::string mText;

private:
    static std::string number(float value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(value));
        return text;
    }
    static std::string name(uint32_t key)
    {
        // A fact carries just the hash of its name, so the known names are hashed and compared.
        // Any other key prints as a decimal number; a new fact needs its name in this list to be
        // readable.
        for (const char* known : {"Noted", "Forever", "Count"})
            if (hashFnv1a(known) == key)
                return known;
        return std::to_string(key);
    }
};

// Drives the response manager by hand and not through a world update, so each manager step in the
// trace comes from a call to frames().
struct ResponsesWorld {
    ActorScene scene{{TestActor{"Speaker", 0.5f, {}, {}, ""}}, Kiv::Testing::SceneRole{}};
    CResponseManager* manager = nullptr;
    CResponder* hero = nullptr;
    CResponder* boss = nullptr;
    uint32_t frame = 0;

    // The responder is known by the hash of the name, as the concepts are. A failed spawn gives
    // null, which runResponses checks before anything is raised.
    CResponder* speaker(const char* who)
    {
        CActor* actor = scene.spawnStandard("Speaker");
        auto* responder = actor ? static_cast<CResponder*>(createComponent(actor, CResponder::sTypeIndex)) : nullptr;
        if (responder)
            responder->init(hashFnv1a(who));
        return responder;
    }

    void frames(ScenarioTrace& trace, int count, float dt)
    {
        for (int i = 0; i < count; ++i) {
            // Incremented before printing, so the first frame is 1, and the count runs on over all
            // calls: runAll reaches frame 17.
            trace.line("frame %u dt %g", ++frame, double(dt));
            manager->update(dt);
            CResponseManager::onLateUpdate(manager);
            trace.line("  queued %u, retries %u, waiting %u", manager->queuedCount(), manager->retryCount(),
                       manager->delayedCount());
        }
    }
};

bool fire(ScenarioTrace& trace, CResponder* responder, const char* who, const char* conceptName,
          const char* completion = nullptr)
{
    // The callback takes a pointer to non-const, hence the cast; traceCompletion just reads the
    // text. Without a completion text the response gets an empty completion.
    const ResponseCompletion done =
        completion ? ResponseCompletion{&traceCompletion, const_cast<char*>(completion)} : ResponseCompletion{};
    const bool result = responder->fireResponse(hashFnv1a(conceptName), ResponsePreQuery{}, done);
    // Written after the call returns, so lines traced during fireResponse stand above it.
    trace.line("%s raises %s: %s", who, conceptName, result ? "true" : "false");
    return result;
}

// Goes to the manager directly, so the concept has no speaker, and it carries no completion.
bool raise(ScenarioTrace& trace, CResponseManager* manager, const char* conceptName)
{
    const bool result = manager->dispatchConcept(hashFnv1a(conceptName), ResponsePreQuery{}, ResponseCompletion{});
    trace.line("the level raises %s: %s", conceptName, result ? "true" : "false");
    return result;
}

// The parts share one manager, and its queue and memory carry over from one to the next.
// Reordering them or changing their frame counts can alter the lines of later parts.
void runAll(ScenarioTrace& trace, ResponsesWorld& world, TracingDelegate& delegate)
{
    CResponseManager* manager = world.manager;

    trace.line("the delegate is busy");
    delegate.mbBusy = true;
    fire(trace, world.boss, "Boss", "Taunt");
    fire(trace, world.boss, "Boss", "Taunt");
    // Read before any frame runs, so these counts show what raising the two taunts did by itself.
    // The three busy frames after it give the retries 0.75 s in which nothing may play.
    trace.line("  queued %u, retries %u", manager->queuedCount(), manager->retryCount());
    world.frames(trace, 3, 0.25f);
    trace.line("the delegate is free");
    delegate.mbBusy = false;
    world.frames(trace, 3, 0.25f);

    trace.line("an ordinary response, then two important ones");
    fire(trace, world.hero, "Hero", "Pickup");
    // No frame runs between the three raises, so the queue counts show what each arrival does to
    // the queue and not what playing takes from it.
    raise(trace, manager, "Alarm");
    trace.line("  queued %u", manager->queuedCount());
    raise(trace, manager, "Alarm");
    trace.line("  queued %u", manager->queuedCount());
    world.frames(trace, 2, 0.25f);

    trace.line("a call whose follow-up names Ghost, whom nobody plays");
    fire(trace, world.hero, "Hero", "Call", "the call");
    // Four frames of 0.25 s give the delayed follow-up one second to come due.
    world.frames(trace, 4, 0.25f);

    trace.line("a note remembers Noted for 2 s and Forever");
    raise(trace, manager, "Note");
    manager->rememberInt(hashFnv1a("Count"), 4);
    // Four steps of 0.5 s add up to the 2 s that Noted is kept, so the listings show its time
    // running down beside facts that stay. Count is stored by the code, not by the document.
    for (int i = 0; i < 4; ++i) {
        world.frames(trace, 1, 0.5f);
        MemoryPrinter printer;
        manager->visitMemory(printer);
        trace.line("  memory:%s", printer.mText.c_str());
    }

    trace.line("a transient Mood of Calm");
    manager->setTransientFactString(hashFnv1a("Mood"), hashFnv1a("Calm"));
    // The same concept is raised twice, but the mood is set just once, so a difference between the
    // two answers comes from the transient fact being used up.
    raise(trace, manager, "Check");
    world.frames(trace, 1, 0.25f);
    raise(trace, manager, "Check");

    trace.line("RandomRoll over 10000 draws, seeded");
    std::srand(1234);
    // The bounds start crossed over, so the first draw sets both: a roll of 37 gives lowest 37 and
    // highest 37. A roll above 100 would raise the highest and also be counted as outside.
    uint32_t low = 100;
    uint32_t high = 0;
    uint32_t outside = 0;
    for (int i = 0; i < 10000; ++i) {
        const uint32_t roll = CResponseManager::drawRoll();
        low = roll < low ? roll : low;
        high = roll > high ? roll : high;
        outside += roll > 100 ? 1 : 0;
    }
    trace.line("  lowest %u, highest %u, outside 0..100: %u", low, high, outside);
}

} // namespace

void runResponses(ScenarioTrace& trace)
{
    gpTrace = &trace;
    {
        ResponsesWorld world;
        ResponseRuleSystem* system = ResponseRuleSystem::create();
        // The rules are loaded before the manager and the speakers are created.
        const bool loaded = system && system->loadDocument("dialogue.response", kDialogueDocument,
                                                           std::strlen(kDialogueDocument));
        TracingDelegate delegate(trace);
        auto* level = world.scene.loaded() ? static_cast<CLevel*>(spawnComponent(CLevel::sTypeIndex, nullptr))
                                           : nullptr;
        world.manager =
            level ? static_cast<CResponseManager*>(createComponent(level, CResponseManager::sTypeIndex)) : nullptr;
        if (world.manager)
            world.manager->setDelegate(&delegate);
        world.hero = world.speaker("Hero");
        world.boss = world.speaker("Boss");
        trace.line("setup: document %s", loaded ? "loaded" : "NOT LOADED");
        // runAll and frames() use these pointers without checking them, so every part of the setup
        // must have worked.
        if (loaded && world.manager && world.hero && world.boss)
            runAll(trace, world, delegate);
        else
            trace.line("setup failed");
        // The level is freed at once, together with the manager made under it, while the delegate
        // that the manager points to is still alive. Left to the end of the block, the delegate
        // would go first, since it is declared after the world.
        if (level)
            freeComponentNow(level);
        ResponseRuleSystem::destroy();
    }
    // Traced after the block closes, so anything written during the teardown stands above it. The
    // global is cleared last because a completion could still arrive during that teardown.
    trace.line("end");
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
