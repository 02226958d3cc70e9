// The rooftops tutorial's first room on the shipped data ("tutorial-room1"):
// the shipped run's host started in the tutorial's mode, with local player
// 0's device sending only what a device sends (moves, ability presses, the
// reward choice). Besides the shipped run's per-second lines, each frame
// prints what changed: the actors spawned and gone, the steps (level logics)
// that started and ended, the level's variables written, the hero's buffs
// applied and cancelled; and as they happen the HUD's elements shown,
// hidden, highlighted and closed, the charge notices, the announcements, the
// voice lines offered (and their ends, which the device reports), every
// packet the joined peer is sent, in hex; at the end the analytics records
// the run cached. The run ends once the hero stands by the exit pointer; the
// replay feeds the frames into a client world, which ends in the host's
// state.
#include "Testing/Scenarios/ScenarioTrace.h"

#include "Client/Analytics/Analytics.h"
#include "Common/Actions/HudActions.h"
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Components/LocalPlayerHandles.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Actions/ActionPlaySoundResponse.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivServices/AnalyticsClient.h"
#include "Testing/ScopedEnv.h"
#include "Testing/Scenarios/AnalyticsLines.h"
#include "Testing/TempDir.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;

constexpr const char* kTutorialMode = "*GameMode_Rogue_Tutorial*";
constexpr float kPointerReach = 1.5f;

// The level variables the tutorial's steps talk through, by name; others
// print as their hash.
constexpr const char* kVariableNames[] = {
    "kRogueVar_TutorialPrimaryCount", "kRogueVar_TutorialDashDone", "kRogueVar_TutorialSpecialDone",
    "kRogueVar_TutorialToolDone",     "kRogueVar_TutorialRoom1PointerSpawned",
    "kRogueVar_RoomState",            "kRogueVar_RoomType",
    "kRogueVar_CurrentRoomSequenceIndex",
};

// The first room's announcements, by key.
constexpr const char* kAnnouncementNames[] = {
    "Tutorial_Move",       "Tutorial_Attack",        "Tutorial_Dash",
    "Tutorial_Attack_To_Charge_Special", "Tutorial_Use_Special", "Tutorial_Attack_To_Charge_Tool",
    "Tutorial_Use_Tool",
};

// The actors the first room spawns, by symbol.
constexpr const char* kActorNames[] = {
    "*TutorialDummy*", "*ThornSoldier_Sword*", "*ThornSoldier_Shuriken*", "*GenericRewardPickup*", "*Zevrakin*",
};

std::string hexName(uint32_t hash)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

// The room's end: its exit pointer stands and the hero has walked to it
// (the island's exit takes over from there).
const char* pointerReached()
{
    if (S::LevelVariables::getInt(S::kRogueVar_TutorialRoom1PointerSpawned, 0) != 1)
        return nullptr;
    G::CActor* hero = G::componentAs<G::CActor>(S::LocalActorHandle::resolve());
    G::CActorSet* pointers = G::findTrackedSet(Kiv::Base::hashFnv1a("Tutorial_PointerActor"));
    G::CActor* pointer = pointers && pointers->getCount() > 0 ? pointers->get(0) : nullptr;
    if (!hero || !pointer)
        return nullptr;
    const float dx = pointer->getPosition().x - hero->getPosition().x;
    const float dz = pointer->getPosition().z - hero->getPosition().z;
    return dx * dx + dz * dz < kPointerReach * kPointerReach ? "the hero stands by the exit pointer" : nullptr;
}

class TutorialWatch {
public:
    explicit TutorialWatch(ScenarioTrace& trace) : mTrace(trace)
    {
        for (const char* name : kVariableNames)
            mVariableNames[Kiv::Base::hashFnv1a(name)] = name;
        for (const G::DefinitionListNode* node = G::LevelLogicDefinitionRegistry::list(); node; node = node->mpNext)
            if (node->mpName && *node->mpName)
                mLogicNames[Kiv::Base::hashFnv1a(node->mpName)] = node->mpName;
        Kiv::Base::EventBus& bus = Kiv::Base::gGameEventBus;
        bus.subscribe(this, S::kEventHudElementVisibility, &onVisibility);
        bus.subscribe(this, S::kOnHighlightHUDElement, &onHighlight);
        bus.subscribe(this, S::kOnCloseHUDElement, &onClose);
        bus.subscribe(this, S::kOnAnnouncement, &onAnnouncement);
        bus.subscribe(this, G::ActionModifyAbilityCharge::kEventOnAnimateChargeGained, &onChargeGained);
        bus.subscribe(this, G::kEventOnPlaySoundResponse, &onVoiceLine);
    }
    ~TutorialWatch() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    TutorialWatch(const TutorialWatch&) = delete;
    TutorialWatch& operator=(const TutorialWatch&) = delete;

    void frame()
    {
        writeActors();
        writeLogics();
        writeVariables();
        writeHeroBuffs();
    }

private:
    static TutorialWatch& as(void* self) { return *static_cast<TutorialWatch*>(self); }
    static void onVisibility(void* self, int32_t element, bool visible)
    {
        as(self).mTrace.line("  hud: element %d %s", int(element), visible ? "shown" : "hidden");
    }
    static void onHighlight(void* self, uint8_t highlight, uint32_t element, uint32_t)
    {
        as(self).mTrace.line("  hud: element %u highlight %u", element, unsigned(highlight));
    }
    static void onClose(void* self, uint32_t element, G::CActor*)
    {
        as(self).mTrace.line("  hud: element %u closed", element);
    }
    static void onAnnouncement(void* self, uint32_t id, G::CActor*, G::CActor*, int8_t, uint32_t, uint32_t, uint32_t,
                               uint8_t)
    {
        for (const char* name : kAnnouncementNames)
            if (Kiv::Base::hashFnv1a(name) == id) {
                as(self).mTrace.line("  announcement %s", name);
                return;
            }
        as(self).mTrace.line("  announcement %08x", id);
    }
    static void onVoiceLine(void* self, const char* sound, uint32_t caption, double, double)
    {
        as(self).mTrace.line("  voice line \"%s\" caption %08x", sound ? sound : "", caption);
    }
    static void onChargeGained(void* self, int32_t code)
    {
        as(self).mTrace.line("  hud: charge gained, code %d", int(code));
    }

    std::string logicName(uint32_t hash) const
    {
        const auto found = mLogicNames.find(hash);
        return found != mLogicNames.end() ? found->second : hexName(hash);
    }

    // The actors that came or went since the last frame, by world id.
    void writeActors()
    {
        std::map<uint64_t, uint32_t> now;
        std::vector<G::Component*> actors(512);
        actors.resize(G::enumerateComponents(actors.data(), uint32_t(actors.size()), G::CActor::sTypeIndex, false));
        for (G::Component* component : actors) {
            auto* actor = static_cast<G::CActor*>(component);
            if (actor->mDefinitionId == 0)
                continue;
            const uint64_t id = G::getWorldId(actor);
            now[id] = actor->mDefinitionId;
            if (!mActors.count(id))
                mTrace.line("  spawns: %s on team %d at (%.1f, %.1f)", actorName(actor->mDefinitionId).c_str(),
                            int(actor->getTeam()), double(actor->getPosition().x), double(actor->getPosition().z));
        }
        for (const auto& [id, definition] : mActors)
            if (!now.count(id))
                mTrace.line("  goes: %s", actorName(definition).c_str());
        mActors = std::move(now);
    }

    static std::string actorName(uint32_t definition)
    {
        for (const char* symbol : kActorNames)
            if (Kiv::Base::hashFnv1a(symbol) == definition)
                return symbol;
        return hexName(definition);
    }

    // The level logics running now against the last frame's.
    void writeLogics()
    {
        std::vector<G::Component*> logics(512);
        logics.resize(
            G::enumerateComponents(logics.data(), uint32_t(logics.size()), G::CLevelLogic::sTypeIndex, false));
        std::map<const G::Component*, uint32_t> now;
        for (G::Component* logic : logics)
            now[logic] = G::getSlotTag(logic);
        for (const auto& [logic, tag] : mLogics)
            if (!now.count(logic))
                mTrace.line("  step ends: %s", logicName(tag).c_str());
        for (const auto& [logic, tag] : now)
            if (!mLogics.count(logic))
                mTrace.line("  step starts: %s", logicName(tag).c_str());
        mLogics = std::move(now);
    }

    // The level's variables whose first word changed.
    void writeVariables()
    {
        G::CLevel* level = G::CLevel::findLive();
        if (!level)
            return;
        std::map<uint32_t, int32_t> now;
        level->mVariables.forEach([&now](uint32_t key, const void* stored) {
            int32_t value = 0;
            std::memcpy(&value, stored, sizeof value);
            now[key] = value;
        });
        for (const auto& [key, value] : now) {
            const auto old = mVariables.find(key);
            if (old != mVariables.end() && old->second == value)
                continue;
            const auto name = mVariableNames.find(key);
            mTrace.line("  variable %s = %d", name != mVariableNames.end() ? name->second.c_str() : hexName(key).c_str(),
                        int(value));
        }
        mVariables = std::move(now);
    }

    // The local hero's buffs applied and cancelled since the last frame.
    void writeHeroBuffs()
    {
        G::CActor* hero = G::componentAs<G::CActor>(S::LocalActorHandle::resolve());
        const G::CBuffSet* set = hero ? G::findChild<G::CBuffSet>(hero) : nullptr;
        std::set<std::string> now;
        for (G::CBuff* buff : set ? set->listBuffs() : std::vector<G::CBuff*>{})
            if (buff->isActive())
                now.insert(buff->getName() ? buff->getName() : "(unnamed)");
        for (const std::string& name : mHeroBuffs)
            if (!now.count(name))
                mTrace.line("  hero: %s cancelled", name.c_str());
        for (const std::string& name : now)
            if (!mHeroBuffs.count(name))
                mTrace.line("  hero: %s applied", name.c_str());
        mHeroBuffs = std::move(now);
    }

    ScenarioTrace& mTrace;
    std::map<uint32_t, std::string> mVariableNames;
    std::map<uint32_t, std::string> mLogicNames;
    std::map<uint64_t, uint32_t> mActors;
    std::map<const G::Component*, uint32_t> mLogics;
    std::map<uint32_t, int32_t> mVariables;
    std::set<std::string> mHeroBuffs;
};

} // namespace

void runTutorialRoom1(ScenarioTrace& trace)
{
    // The analytics cache in a folder of this run's own; the client's
    // start-up with analytics on starts the uploader's provider.
    Kiv::Testing::TempDir home;
    Kiv::Testing::ScopedEnv data("XDG_DATA_HOME", home.path().c_str());
    Kiv::Services::serviceAnalyticsClearRecords();
    S::Analytics::start(S::Analytics::kProviderUploader);
    {
        TutorialWatch* watch = nullptr;
        const auto perFrame = [&trace, &watch] {
            // The watch starts with the session (the level logics' names
            // are registered by then).
            if (!watch)
                watch = new TutorialWatch(trace);
            watch->frame();
        };
        playModeRun(trace, kTutorialMode, "tutorial-room1", perFrame, &pointerReached);
        delete watch;
    }
    for (const std::string& text : Kiv::Services::serviceAnalyticsCachedEvents()) {
        const std::vector<std::string> lines = analyticsLines(text);
        trace.line("analytics %s", lines.front().c_str());
        for (size_t i = 1; i < lines.size(); ++i)
            trace.line("%s", lines[i].c_str());
    }
    Kiv::Services::serviceAnalyticsDestroy();
    Kiv::Services::serviceAnalyticsShutdownUploader();
    Kiv::Services::serviceAnalyticsClearRecords();
}

void replayTutorialRoom1(ScenarioTrace& trace, const std::string& frames) { replayShippedRunPeer(trace, frames); }

} // namespace Kiv::Testing
