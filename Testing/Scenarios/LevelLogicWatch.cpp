/*
 * Writes what changed in a running level to the trace, from two sources. Event bus handlers and
 * the level event observer write a line the moment something happens, while frame compares the
 * present actors, logics, variables and buffs with snapshots kept from the last call and writes
 * the differences. Each snapshot is replaced only after the comparison, so the first call reports
 * everything present as new. Hashes turn into names through maps filled in the constructor or by
 * hashing the scenario's name tables, and print as hexadecimal when no name matches.
 */
#include "Testing/Scenarios/LevelLogicWatch.h"

#include "Testing/Scenarios/ScenarioTrace.h"

#include "Common/Actions/HudActions.h"
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Components/LocalPlayerHandles.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Actions/ActionPlaySoundResponse.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace Kiv::Testing {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;

// Leading zeros are kept, so 0x1a2b gives 00001a2b; eight digits and the terminator fit well
// within the buffer.
std::string hexName(uint32_t hash)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

// The names are spans copied as views, and some are read again on later frames, so the tables
// behind them must outlive the watch.
LevelLogicWatch::LevelLogicWatch(ScenarioTrace& trace, const LevelLogicNames& names) : mTrace(trace), mNames(names)
{
    for (const char* name : mNames.mVariables)
        mVariableNames[Kiv::Base::hashFnv1a(name)] = name;
    // Entered after the hashed labels, so a keyed name replaces a label that has the same hash.
    for (const KeyedName& keyed : mNames.mKeyedVariables)
        mVariableNames[keyed.mKey] = keyed.mpName;
    for (const char* name : mNames.mEvents)
        mEventNames[Kiv::Base::hashFnv1a(name)] = name;
    for (const KeyedName& keyed : mNames.mKeyedEvents)
        mEventNames[keyed.mKey] = keyed.mpName;
    // The observer is a plain function with no object argument, so the watch is reached through a
    // static pointer. A second watch with event names takes over from the first.
    if (!mEventNames.empty()) {
        spWatching = this;
        G::CLevelLogic::setFireObserver(&onLevelEvent);
    }
    for (const G::DefinitionListNode* node = G::LevelLogicDefinitionRegistry::list(); node; node = node->mpNext)
        if (node->mpName && *node->mpName)
            mLogicNames[Kiv::Base::hashFnv1a(node->mpName)] = node->mpName;
    // The watch itself is the subscriber key: the handlers get it back as self, and the destructor
    // removes all its subscriptions with one call.
    Kiv::Base::EventBus& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(this, S::kEventHudElementVisibility, &onVisibility);
    bus.subscribe(this, S::kOnHighlightHUDElement, &onHighlight);
    bus.subscribe(this, S::kOnCloseHUDElement, &onClose);
    bus.subscribe(this, S::kOnAnnouncement, &onAnnouncement);
    bus.subscribe(this, G::ActionModifyAbilityCharge::kEventOnAnimateChargeGained, &onChargeGained);
    bus.subscribe(this, G::kEventOnPlaySoundResponse, &onVoiceLine);
}

LevelLogicWatch::~LevelLogicWatch()
{
    // Only the watch that currently receives level events clears the observer, so destroying an
    // older one does not silence its successor.
    if (spWatching == this) {
        G::CLevelLogic::setFireObserver(nullptr);
        spWatching = nullptr;
    }
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
}

void LevelLogicWatch::onLevelEvent(uint32_t event)
{
    if (!spWatching)
        return;
    const auto named = spWatching->mEventNames.find(event);
    // The temporary string from hexName lives until the end of the whole statement, so its pointer
    // stays valid during the call.
    spWatching->mTrace.line("  level event: %s",
                            named != spWatching->mEventNames.end() ? named->second.c_str() : hexName(event).c_str());
}

// The order of these calls is the order of lines within a frame. Event lines raised since the last
// call already stand above them.
void LevelLogicWatch::frame()
{
    writeActors();
    writeLogics();
    writeVariables();
    writeHeroBuffs();
    writeWornBuffs();
}

void LevelLogicWatch::onVisibility(void* self, int32_t element, bool visible)
{
    as(self).mTrace.line("  hud: element %d %s", int(element), visible ? "shown" : "hidden");
}

void LevelLogicWatch::onHighlight(void* self, uint8_t highlight, uint32_t element, uint32_t)
{
    as(self).mTrace.line("  hud: element %u highlight %u", element, unsigned(highlight));
}

void LevelLogicWatch::onClose(void* self, uint32_t element, G::CActor*)
{
    as(self).mTrace.line("  hud: element %u closed", element);
}

void LevelLogicWatch::onAnnouncement(void* self, uint32_t id, G::CActor*, G::CActor*, int8_t, uint32_t, uint32_t,
                                     uint32_t, uint8_t)
{
    // The id is a hash, so each known name is hashed until one matches; an id without a match
    // falls through to the hexadecimal line.
    for (const char* name : as(self).mNames.mAnnouncements)
        if (Kiv::Base::hashFnv1a(name) == id) {
            as(self).mTrace.line("  announcement %s", name);
            return;
        }
    as(self).mTrace.line("  announcement %08x", id);
}

void LevelLogicWatch::onVoiceLine(void* self, const char* sound, uint32_t caption, double, double)
{
    // A null sound prints as an empty pair of quotes.
    as(self).mTrace.line("  voice line \"%s\" caption %08x", sound ? sound : "", caption);
}

void LevelLogicWatch::onChargeGained(void* self, int32_t code)
{
    as(self).mTrace.line("  hud: charge gained, code %d", int(code));
}

std::string LevelLogicWatch::logicName(uint32_t hash) const
{
    const auto found = mLogicNames.find(hash);
    return found != mLogicNames.end() ? found->second : hexName(hash);
}

std::string LevelLogicWatch::actorName(uint32_t definition) const
{
    for (const char* symbol : mNames.mActors)
        if (Kiv::Base::hashFnv1a(symbol) == definition)
            return symbol;
    return hexName(definition);
}

// The actors that came or went since the last frame, by world id.
void LevelLogicWatch::writeActors()
{
    std::map<uint64_t, uint32_t> now;
    std::vector<G::Component*> actors(512);
    // The buffer offers room for 512 and is then cut to the number returned, so the loop meets
    // only filled entries.
    actors.resize(G::enumerateComponents(actors.data(), uint32_t(actors.size()), G::CActor::sTypeIndex, false));
    for (G::Component* component : actors) {
        auto* actor = static_cast<G::CActor*>(component);
        // An actor without a definition id is left out of the snapshot, so it gets neither a spawn
        // line nor a line when it goes.
        if (actor->mDefinitionId == 0)
            continue;
        const uint64_t id = G::getWorldId(actor);
        now[id] = actor->mDefinitionId;
        if (!mActors.count(id))
            mTrace.line("  spawns: %s on team %d at (%.1f, %.1f)", actorName(actor->mDefinitionId).c_str(),
                        int(actor->getTeam()), double(actor->getPosition().x), double(actor->getPosition().z));
    }
    // The actor may no longer exist here, so its name comes from the definition id saved in the
    // last snapshot.
    for (const auto& [id, definition] : mActors)
        if (!now.count(id))
            mTrace.line("  goes: %s", actorName(definition).c_str());
    mActors = std::move(now);
}

// The level logics running now against the last frame's.
void LevelLogicWatch::writeLogics()
{
    std::vector<G::Component*> logics(512);
    logics.resize(G::enumerateComponents(logics.data(), uint32_t(logics.size()), G::CLevelLogic::sTypeIndex, false));
    // Keyed by the component's address, which is only compared and not followed once the logic has
    // gone. The tag is saved beside it so that the ending can still be named.
    std::map<const G::Component*, uint32_t> now;
    for (G::Component* logic : logics)
        now[logic] = G::getSlotTag(logic);
    // Endings come before starts, so a step that hands over to another within one frame reads in
    // that order.
    for (const auto& [logic, tag] : mLogics)
        if (!now.count(logic))
            mTrace.line("  step ends: %s", logicName(tag).c_str());
    for (const auto& [logic, tag] : now)
        if (!mLogics.count(logic))
            mTrace.line("  step starts: %s", logicName(tag).c_str());
    mLogics = std::move(now);
}

// The level's variables whose first word changed.
void LevelLogicWatch::writeVariables()
{
    // With no live level the last values are kept, and the next level found is compared against
    // them.
    G::CLevel* level = G::CLevel::findLive();
    if (!level)
        return;
    std::map<uint32_t, int32_t> now;
    level->mVariables.forEach([&now](uint32_t key, const void* stored) {
        int32_t value = 0;
        // The stored type is unknown here, so four bytes are copied as an integer. A float of 1.0
        // would print as 1065353216, and a change beyond the first four bytes gives no line.
        std::memcpy(&value, stored, sizeof value);
        now[key] = value;
    });
    for (const auto& [key, value] : now) {
        const auto old = mVariables.find(key);
        // A key seen for the first time is traced even when its value is 0; one that stays at 3 is
        // not. A key that disappears gives no line.
        if (old != mVariables.end() && old->second == value)
            continue;
        const auto name = mVariableNames.find(key);
        mTrace.line("  variable %s = %d", name != mVariableNames.end() ? name->second.c_str() : hexName(key).c_str(),
                    int(value));
    }
    mVariables = std::move(now);
}

namespace {

// The names of the active buffs an actor wears.
std::set<std::string> activeBuffs(G::CActor* actor)
{
    // A null actor or one without a buff set gives an empty result, so the caller reports the
    // buffs it had as cancelled.
    const G::CBuffSet* set = actor ? G::findChild<G::CBuffSet>(actor) : nullptr;
    std::set<std::string> now;
    for (G::CBuff* buff : set ? set->listBuffs() : std::vector<G::CBuff*>{})
        if (buff->isActive())
            now.insert(buff->getName() ? buff->getName() : "(unnamed)");
    return now;
}

// With `since` not negative, each line tells the seconds since then.
void writeBuffChanges(ScenarioTrace& trace, const char* who, const std::set<std::string>& before,
                      const std::set<std::string>& now, float since = -1.0f)
{
    char when[48] = "";
    // With since at 12.0 and the world time at 13.5 this adds ", 1.50 s after its spawn"; a
    // negative since leaves the text empty.
    if (since >= 0.0f)
        std::snprintf(when, sizeof when, ", %.2f s after its spawn", double(G::getWorldTime() - since));
    // Cancelled buffs come first, and each group is in alphabetical order because the sets are
    // sorted. That keeps the trace independent of the order in the buff set.
    for (const std::string& name : before)
        if (!now.count(name))
            trace.line("  %s: %s cancelled%s", who, name.c_str(), when);
    for (const std::string& name : now)
        if (!before.count(name))
            trace.line("  %s: %s applied%s", who, name.c_str(), when);
}

} // namespace

// The local hero's buffs applied and cancelled since the last frame.
void LevelLogicWatch::writeHeroBuffs()
{
    // When the local hero can't be resolved the set is empty, so the buffs from the last frame are
    // traced as cancelled.
    std::set<std::string> now = activeBuffs(G::componentAs<G::CActor>(S::LocalActorHandle::resolve()));
    writeBuffChanges(mTrace, "hero", mHeroBuffs, now);
    mHeroBuffs = std::move(now);
}

// The buffs of the actors named as worn, applied and cancelled since the
// last frame; an actor's buffs are forgotten with the actor.
void LevelLogicWatch::writeWornBuffs()
{
    if (mNames.mWornBy.empty())
        return;
    std::map<uint64_t, std::set<std::string>> now;
    std::vector<G::Component*> actors(512);
    actors.resize(G::enumerateComponents(actors.data(), uint32_t(actors.size()), G::CActor::sTypeIndex, false));
    for (G::Component* component : actors) {
        auto* actor = static_cast<G::CActor*>(component);
        for (const char* symbol : mNames.mWornBy) {
            if (Kiv::Base::hashFnv1a(symbol) != actor->mDefinitionId)
                continue;
            const uint64_t id = G::getWorldId(actor);
            now[id] = activeBuffs(actor);
            const auto before = mWorn.find(id);
            // The emplace stores the time only on first sight and otherwise returns the stored
            // one. An actor first seen at 10.0 shows 0.00 s on that frame and 2.50 s at 12.5.
            const float since = mWornSince.emplace(id, G::getWorldTime()).first->second;
            writeBuffChanges(mTrace, symbol, before != mWorn.end() ? before->second : std::set<std::string>{},
                             now[id], since);
        }
    }
    // Drops the first-seen time of actors that have gone. Their buffs get no cancelled lines,
    // because only actors still present are compared.
    std::erase_if(mWornSince, [&now](const auto& entry) { return !now.count(entry.first); });
    mWorn = std::move(now);
}

} // namespace Kiv::Testing
