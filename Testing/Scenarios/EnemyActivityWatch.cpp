/*
 * Keeps running counts of enemy abilities, hits and deaths from the game's event bus and turns
 * them into trace lines on request. The constructor subscribes three static handlers, with the
 * object itself as the first argument, and the destructor unsubscribes them. onAbility records
 * names under ability ids, and onHeroDamaged later looks those names up to say what a hit came
 * from. write prints the counts for a room and clears them, but keeps the names and last-started
 * abilities for hits that land after the write.
 */
#include "Testing/Scenarios/EnemyActivityWatch.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveDamage.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Kiv::Testing {

namespace G = Kiv::Gameplay;

namespace {

// "name xN" for every entry, the most frequent first, then by name.
template <class Map, class Count>
std::string ranked(const Map& entries, Count count)
{
    std::vector<std::pair<std::string, uint32_t>> list;
    for (const auto& [name, value] : entries)
        list.emplace_back(name, count(value));
    // Counts fall and equal counts go by name, so the text is the same on each run: Bite 2, Claw
    // 5, Axe 2 gives "Claw x5, Axe x2, Bite x2".
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    std::string text;
    for (const auto& [name, n] : list)
        text += (text.empty() ? "" : ", ") + name + " x" + std::to_string(n);
    return text;
}

} // namespace

EnemyActivityWatch::EnemyActivityWatch(ScenarioTrace& trace) : mTrace(trace)
{
    Kiv::Base::EventBus& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(this, G::CAbility::kEventOnAbilityActivate, &onAbility);
    bus.subscribe(this, G::ActionPostReceiveDamage::kEventReceiveDamage, &onHeroDamaged);
    bus.subscribe(this, G::ActorLifecycle::kOnActorDeath, &onDeath);
}

// The bus holds this object's address, so the subscriptions must end with it.
EnemyActivityWatch::~EnemyActivityWatch() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }

void EnemyActivityWatch::onAbility(void* self, void* actor, void* ability)
{
    auto& watch = *static_cast<EnemyActivityWatch*>(self);
    auto* owner = static_cast<G::CActor*>(actor);
    auto* started = static_cast<G::CAbility*>(ability);
    if (!started || !started->mpDefinition || !started->mpDefinition->mpName)
        return;
    // Stored before the local player test, so an ability of a local hero can be named as a hit's
    // source too.
    watch.mNames[started->getId()] = started->mpDefinition->mpName;
    if (owner && G::ActorHelpers::isLocalPlayerActor(owner))
        return;
    if (owner)
        watch.mLastStarted[G::getWorldId(owner)] = started->mpDefinition->mpName;
    // An ability without an owner is counted here but leaves no last-started entry.
    ++watch.mStarted[started->mpDefinition->mpName];
}

void EnemyActivityWatch::onHeroDamaged(void* self, void* record)
{
    auto& watch = *static_cast<EnemyActivityWatch*>(self);
    const auto* damage = static_cast<const G::DamageRecord*>(record);
    if (!damage || damage->amount() <= 0.0f)
        return;
    std::string source = watch.abilityName(damage->mSourceAbilityId);
    if (source.empty() && damage->mpName)
        source = damage->mpName;
    if (source.empty()) {
        // A lasting zone or beam: named after what its source started last.
        G::WeakHandle handle = damage->mSource;
        const G::Component* attacker = handle.resolve();
        // A source that no longer resolves skips the lookup, and the hit is filed under "no
        // ability".
        const auto last = attacker ? watch.mLastStarted.find(G::getWorldId(attacker)) : watch.mLastStarted.end();
        source = last != watch.mLastStarted.end() ? "no ability, its source last started " + last->second
                                                  : "no ability";
    }
    Hits& hits = watch.mHits[source];
    ++hits.mCount;
    hits.mTotal += double(damage->amount());
    hits.mLargest = std::max(hits.mLargest, double(damage->amount()));
}

void EnemyActivityWatch::onDeath(void* self, void* victim, void*, int32_t, float, const void*)
{
    auto& watch = *static_cast<EnemyActivityWatch*>(self);
    auto* dead = static_cast<G::CActor*>(victim);
    if (dead && !G::ActorHelpers::isLocalPlayerActor(dead))
        ++watch.mDeaths;
}

std::string EnemyActivityWatch::abilityName(uint32_t id) const
{
    // Id 0 stands for no ability and is not looked up. The empty result makes onHeroDamaged try
    // its other names.
    const auto found = id != 0 ? mNames.find(id) : mNames.end();
    return found != mNames.end() ? found->second : std::string();
}

void EnemyActivityWatch::write(const std::string& room)
{
    if (!mStarted.empty())
        mTrace.line("  %s, the others' abilities: %s", room.c_str(),
                    ranked(mStarted, [](uint32_t n) { return n; }).c_str());
    for (const auto& [source, hits] : mHits)
        mTrace.line("  %s, hits on the hero by %s: %u, %.1f in all, %.1f at most", room.c_str(), source.c_str(),
                    hits.mCount, hits.mTotal, hits.mLargest);
    if (mDeaths > 0)
        mTrace.line("  %s, the others' deaths: %u", room.c_str(), mDeaths);
    // mNames and mLastStarted stay filled: a zone laid in one room may still hit in the next.
    mStarted.clear();
    mHits.clear();
    mDeaths = 0;
}

} // namespace Kiv::Testing
