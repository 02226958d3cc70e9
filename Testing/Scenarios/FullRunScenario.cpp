// A run from chapter to chapter on a host with one remote peer. Each
// chapter is the level its mode switch leads to, rebuilt from the saved
// state the switch leaves (as a client does on a mode switch), with two
// heroes, Zevrakin on the host and Praxton on the peer, on the shipped data
// and the chapter's shipped mode (its encounter chapter map, scripted rooms,
// room bags, enemy currency and save compatibility). In the entry room:
// the room's music, each hero ready (categories and tags, the chapter's
// zone entry, and in the Sewers alone the run's start clearing the run
// statistics the heroes carry); the exits open. In the Sewers the heroes
// walk the fixture's rooms (entry; combat; break; combat; boss): the driver
// stands in for the transitions, encounters, boss, rewards and portals, and
// each room's entry plays its music. In the later chapters the walk is not
// played: the heroes stand in the boss room and the music follows. Then
// the chapter's completion (0.4 s, the fade-out, 0.3 s, the clears, the
// save and the switch): the Sewers lead to the Docks, the Docks to the
// Streets, the Streets through the Junkyard portal to the Junkyard, the
// Junkyard to the Rooftops. The Rooftops' last room, with no final boss and
// 8 narrative victories, plays its end sequence when its exits open (the
// mentor, his farewell 5.3 s later, played by the room's responder as a
// line of 2 s whose end leads on, the finale, the lock, the chapter's
// completion); the run ends with the victory screen on both devices, and
// the remote player's close request takes everyone to the home lair.
// Per frame of 0.05 s: the room variables, the heroes' clears, buffs, run
// statistics, categories and tags, the opening's and the end sequence's
// events, the spawned actors, the presentation (fades), the saves with the
// level they hold, the switch, the music engine's track and section, the
// HUD element mask and the peer's frames in hex. The replay feeds the
// frames to a client world that rebuilds its chapter on each switch as an
// online client's session (only the blocks a client may run, the actors the
// host creates joining its level: the mentor comes and goes there too) and
// ends with the same variables, buffs and pending switch, sending nothing.
#include "Client/App/GamePackets.h"
#include "Client/App/SolvaneCompositeAudioEngine.h"
#include "Testing/Scenarios/MusicEngineScope.h"
#include "Client/Flows/InGame/InGameHUDMC.h"
#include "Common/Actions/HudActions.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterController.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterRooms.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterSetup.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueEvents.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueMusic.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameStateStore.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/EventListener.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/RunSeeds.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/ChapterRecords.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/LevelProbe.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/MainQueueScope.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RoomFlowDriver.h"
#include "Testing/Scenarios/SaveAndModeWatch.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/SewersChapter.h"
#include "Testing/Scenarios/FixtureAttributes.h"
#include "Testing/TimeHooks.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/ResponseManagerDelegate.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Session/ResponseDatabase.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace G = Kiv::Gameplay;
namespace CC = Kiv::Solvane::ChapterController;
using S::Testing::DesignWorld;
using S::Testing::RogueFlowWorld;

struct Chapter {
    const char* mpName;
    int32_t mKind;
    int32_t mPortalType; // -1: not set
    // The chapter's flow runs its last room's end sequence (the heroes'
    // narrative victories over the final boss); otherwise the boss room's
    // completion is raised.
    int32_t mEndSequenceVictories; // -1: no end sequence
    // The heroes walk from the entry room through every room to the boss
    // room (the Sewers fixture's plan); otherwise the plan is the entry
    // room and the boss room, and the heroes are put in the boss room.
    bool mbWalk;
};

const Chapter kChapters[] = {
    {"Sewers", 1, -1, -1, true}, {"Docks", 2, -1, -1, false}, {"Streets", 3, 16, -1, false},
    {"Junkyard", 4, -1, -1, false}, {"Rooftops", 5, -1, 8, false},
};

// The lifetime statistic of the narrative victories over the final boss.
constexpr uint32_t kStatNarrativeVictories = 257;

// The run statistics (key 0) a new run clears.
constexpr uint32_t kRunStartStatistics[] = {0, 1, 29, 30};

// The power categories a hero holds: run statistics (key 0) at 1.
const struct {
    uint32_t mStatistic;
    const char* mpName;
} kCategories[] = {
    {251, "flame"}, {252, "ooze"}, {253, "astral"}, {254, "water"}, {255, "zhelk"}, {256, "ninja"}, {328, "metal"},
};

// " categories: ... tags: ..." of the hero.
std::string categoriesAndTags(G::CActor* hero)
{
    const S::CPlayerInfo* info = hero ? G::findChild<S::CPlayerInfo>(hero) : nullptr;
    std::string text = " run statistics";
    for (uint32_t statistic : kRunStartStatistics)
        text += " " + std::to_string(info ? static_cast<int>(info->mRunStats.getValue(statistic, 0)) : -1);
    text += "; categories:";
    for (const auto& category : kCategories)
        if (info && info->mRunStats.getValue(category.mStatistic, 0) == 1.0f)
            text += std::string(" ") + category.mpName;
    text += "; tags:";
    const S::CSolvaneTagManager* tags = hero ? S::CSolvaneTagManager::findOn(hero) : nullptr;
    for (int32_t tag = 0; tags && tag < static_cast<int32_t>(S::CSolvaneTagManager::kTagCount); ++tag)
        if (tags->count(tag) > 0)
            text += " " + std::to_string(tag) + (tags->count(tag) > 1 ? "x" + std::to_string(tags->count(tag)) : "");
    return text;
}

// The events of the chapter's opening and of the last room's end sequence,
// as the listener hears them.
const struct {
    uint32_t mEvent;
    const char* mpName;
} kEndEvents[] = {
    {CC::RogueEvent_ShowZoneEntry_Sewers, "zone entry Sewers"},
    {CC::RogueEvent_ShowZoneEntry_Docks, "zone entry Docks"},
    {CC::RogueEvent_ShowZoneEntry_Streets, "zone entry Streets"},
    {CC::RogueEvent_ShowZoneEntry_Junkyard, "zone entry Junkyard"},
    {CC::RogueEvent_ShowZoneEntry_Rooftops, "zone entry Rooftops"},
    {S::ChapterFlowEvents::RogueEvent_OnRoomRewardsSpawned, "rewards spawned"},
    {S::ChapterFlowEvents::RogueEvent_OnChapterEndSequence, "end sequence"},
    {S::ChapterFlowEvents::RogueEvent_OnOstravelGreetingDone, "mentor greeting done"},
    {S::ChapterFlowEvents::RogueEvent_OnOstravelFarewellDone, "mentor farewell done"},
    {S::ChapterFlowEvents::RogueEvent_OnChapterFinale, "finale"},
    {S::ChapterFlowEvents::RogueEvent_OnNarrativeLock, "narrative lock"},
    {S::ChapterFlowEvents::LogicEvent_OnChapterComplete, "chapter complete"},
};
// Where the last room places the mentor.
constexpr uint32_t kMentorLocator = 0x0fd683c3;
constexpr uint32_t kEndListener = Kiv::Base::hashFnv1a("Test_FullRunEndListener");

void buildEndListener(G::CLevelLogic* logic)
{
    Kiv::Gameplay::ScratchArena scope;
    Kiv::Gameplay::ScratchArena::open(&scope, &logic->mArena);
    for (const auto& row : kEndEvents)
        S::Testing::appendEventCallback(logic, row.mEvent, &S::Testing::noteHeardEvent, static_cast<int32_t>(row.mEvent));
    Kiv::Gameplay::ScratchArena::close(&scope);
}

const char* endEventName(uint32_t event)
{
    for (const auto& row : kEndEvents)
        if (row.mEvent == event)
            return row.mpName;
    return "?";
}
constexpr size_t kChapterCount = std::size(kChapters);

// The victory screen's element.
constexpr int32_t kVictoryScreen = 26;
// Both machines give the chapter's heroes the same world ids.
constexpr uint64_t kHeroIdBase = 0x40000;

struct Variable {
    const char* mpName;
    uint32_t mKey;
};
// The registered ones reach the peer.
const Variable kRegistered[] = {
    {"state", S::kRogueVar_RoomState},
    {"index", S::kRogueVar_CurrentRoomSequenceIndex},
    {"chapter", S::RogueVar_CurrentChapter},
};

// The chapter's level in its boss room (entry; boss) with its two heroes,
// as both machines build it.
struct ChapterStage {
    ChapterStage(const Chapter& chapter, size_t number, S::GameRole role)
        : mpFlow(std::make_unique<RogueFlowWorld>(chapter.mpName, chapter.mKind, role, true)), mFixture(*mpFlow)
    {
        if (!mpFlow->ready() || !useShippedChapter(mpFlow->world(), chapter.mpName))
            return;
        // The buffs the rooms (the heroes' shield between a room's clear
        // and the next room, the exit portals' buff) and the run's end apply
        // through actions need their records.
        loadBuffDescriptors({{"Buff_ShowVictoryScreen", 0, 1, false, true},
                             {"Buff_Rogue_Portal_Exit", 0, 1, false, true},
                             {"Buff_EveryoneLookAtMe"},
                             {"Ostravel_Narrative_Portal"},
                             {"Buff_HidePlaque"},
                             {"Buff_VonnelPortalOnRunComplete"},
                             {"Buff_Invulnerability", 0, 1, false, true}});
        G::foldBuffDefinitions();
        if (chapter.mbWalk)
            mpFlow->at(SewersChapter::plan(), 0);
        else
            mpFlow->at({RogueFlowWorld::room(0, 2), RogueFlowWorld::room(5, 6)}, 0);
        // The saved state of the entry room, as the level is rebuilt from it.
        DesignWorld& world = mpFlow->world();
        world.setLevelInt(S::RogueVar_CurrentGeneratedChapter, chapter.mKind);
        // The run was saved by the chapter before, under the same chapter
        // modes' save compatibility.
        const S::GameModeDefinition* mode = S::GameModeHelpers::currentMode();
        world.setLevelInt(S::RogueVar_GeneratedRunRevision,
                          mode ? mode->record().readI32(S::GameModeLayout::kSaveCompatibility) : 0);
        world.setLevelInt(S::RogueVar_CurrentChapter, chapter.mKind);
        world.setLevelInt(S::kRogueVar_RoomState, 3);
        world.setLevelInt(S::kRogueVar_RoomType, 2);
        if (chapter.mPortalType >= 0)
            world.setLevelInt(S::kScriptVar_Transitions_PortalType, chapter.mPortalType);
        G::setNextWorldId(kHeroIdBase * (number + 1));
        // The heroes' saved data is loaded.
        const std::vector<G::CActor*> heroes = mFixture.addHeroes({"Buff_Zevrakin_LifetimeBuff", "Buff_Praxton_LifetimeBuff"});
        for (size_t i = 0; i < heroes.size() && i < 2; ++i)
            mHeroes[i] = heroes[i];
        mbReady = mHeroes[0] && mHeroes[1];
        for (G::CActor* hero : mHeroes) {
            // The game's attributes, with the saved data loaded.
            G::CAttributeSet* attributes = giveAttributes(hero, {{S::SavePoint::kDataLoadedAttribute, 1.0f}});
            // The hero's tags.
            if (hero)
                G::createComponent(hero, S::CSolvaneTagManager::sTypeIndex);
            mbReady = mbReady && attributes;
        }
    }
    ~ChapterStage() = default;
    ChapterStage(const ChapterStage&) = delete;
    ChapterStage& operator=(const ChapterStage&) = delete;
    RogueFlowWorld& flow() { return *mpFlow; }

    // Built before the fixture, which keeps a reference to it.
    std::unique_ptr<RogueFlowWorld> mpFlow;
    SewersChapter mFixture;
    G::CActor* mHeroes[2] = {nullptr, nullptr};
    bool mbReady = false;
};

const char* packetName(const std::vector<uint8_t>& bytes)
{
    if (const char* name = enginePacketName(bytes))
        return name;
    if (bytes.size() < 2)
        return nullptr;
    const uint32_t id = Kiv::Base::readU16(bytes.data());
    uint32_t count = 0;
    const S::GamePacketRow* rows = S::gamePacketRows(count);
    for (uint32_t i = 0; i < count; ++i)
        if (rows[i].mId == id)
            return rows[i].mpName;
    return nullptr;
}

// What either machine shows of the run, line by line as it changes.
class RunView {
public:
    // `host`: the saves are this machine's own, with the level they hold;
    // a client only hears of the saves it is sent.
    RunView(ScenarioTrace& trace, const S::SolvaneCompositeAudioEngine& engine, const S::InGameHUDMC& hud, bool host)
        : mTrace(trace), mEngine(engine), mHud(hud), mbHost(host)
    {
        G::PresentationLog::setSink(&present, this);
        Kiv::Base::gGameEventBus.subscribe(this, S::ProgressionStore::kSaveGameState, &onSave);
    }
    ~RunView()
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
        G::PresentationLog::setSink(nullptr, nullptr);
    }
    RunView(const RunView&) = delete;
    RunView& operator=(const RunView&) = delete;

    void startChapter(ChapterStage& stage, uint32_t kind)
    {
        mpStage = &stage;
        mKind = kind;
        mLast.clear();
        for (std::string& buffs : mBuffs)
            buffs.clear();
        for (std::string& powers : mPowers)
            powers.clear();
        mEvents = 0;
        S::Testing::heardEvents().clear();
        mHeard = 0;
        mActors.clear();
    }
    // `when` heads each line.
    void show(const char* when)
    {
        if (!mpStage)
            return;
        RogueFlowWorld& flow = mpStage->flow();
        std::string now;
        for (const Variable& variable : kRegistered)
            now += std::string(now.empty() ? "" : " ") + variable.mpName + " " + flow.levelText(variable.mKey);
        now += " clears";
        for (G::CActor* hero : mpStage->mHeroes) {
            const S::CPlayerInfo* info = hero ? G::findChild<S::CPlayerInfo>(hero) : nullptr;
            now += " " + std::to_string(info ? static_cast<int>(info->mRunStats.getValue(11, mKind)) : -1);
        }
        if (now != mLast)
            mTrace.line("%s %s", when, now.c_str());
        mLast = now;
        const std::vector<std::string> events = flow.events();
        for (; mEvents < events.size(); ++mEvents)
            mTrace.line("%s event %s", when, events[mEvents].c_str());
        for (int i = 0; i < 2; ++i) {
            const std::string buffs = activeBuffNames(mpStage->mHeroes[i]);
            if (buffs != mBuffs[i])
                mTrace.line("%s hero %d buffs:%s", when, i + 1, buffs.c_str());
            mBuffs[i] = buffs;
            const std::string powers = categoriesAndTags(mpStage->mHeroes[i]);
            if (powers != mPowers[i])
                mTrace.line("%s hero %d%s", when, i + 1, powers.c_str());
            mPowers[i] = powers;
        }
        const std::vector<uint32_t>& heard = S::Testing::heardEvents();
        for (; mHeard < heard.size(); ++mHeard)
            mTrace.line("%s event %s", when, endEventName(heard[mHeard]));
        const std::vector<std::string> actors = otherActors();
        for (const std::string& actor : actors)
            if (std::find(mActors.begin(), mActors.end(), actor) == mActors.end())
                mTrace.line("%s %s", when, actor.c_str());
        // A destroyed actor: its world id is gone.
        for (const std::string& actor : mActors) {
            const std::string head = actor.substr(0, actor.find(':'));
            if (std::none_of(actors.begin(), actors.end(),
                             [&](const std::string& line) { return line.rfind(head + ":", 0) == 0; }))
                mTrace.line("%s %s gone", when, head.c_str());
        }
        mActors = actors;
        for (; mPresented < mPresentation.size(); ++mPresented)
            mTrace.line("%s presentation: %s", when, mPresentation[mPresented].c_str());
        for (; mNotes < mWatch.mNotes.size(); ++mNotes) {
            if (mWatch.mNotes[mNotes] == "save") {
                const std::string saved = mSaved < mSavedLevels.size() ? mSavedLevels[mSaved] : "?";
                ++mSaved;
                if (mbHost)
                    mTrace.line("%s save: %s", when, saved.c_str());
                else
                    mTrace.line("%s save received", when);
            } else {
                mTrace.line("%s %s", when, mWatch.mNotes[mNotes].c_str());
            }
        }
        const std::string music = "music " + quoted(mEngine.playingTrack()) + " section " + quoted(mEngine.section());
        if (music != mMusic)
            mTrace.line("%s %s", when, music.c_str());
        mMusic = music;
        const uint64_t mask = hudMask();
        if (mask != mMask)
            mTrace.line("%s HUD mask %016llx", when, static_cast<unsigned long long>(mask));
        mMask = mask;
    }
    // The node's 48 element bits, element n at bit n.
    uint64_t hudMask() const
    {
        const uint8_t* bytes = mHud.getViewController().getElementMask();
        uint64_t mask = 0;
        for (uint32_t i = 0; i < S::InGameHUDVC::kElementBytes; ++i)
            mask |= uint64_t(bytes[i]) << (8 * i);
        return mask;
    }
    size_t switches() const
    {
        size_t count = 0;
        for (const std::string& note : mWatch.mNotes)
            count += note.rfind("switch", 0) == 0 ? 1 : 0;
        return count;
    }
    std::string lastSwitch() const
    {
        for (auto note = mWatch.mNotes.rbegin(); note != mWatch.mNotes.rend(); ++note)
            if (note->rfind("switch ", 0) == 0)
                return note->substr(7);
        return "";
    }
    std::string variables() const
    {
        std::string text;
        for (const Variable& variable : kRegistered)
            text += std::string(" ") + variable.mpName + " " + mpStage->flow().levelText(variable.mKey);
        return text;
    }

private:
    // The actors besides the heroes (the level's own and the spawned ones):
    // world id (the same on both machines), definition and buffs.
    std::vector<std::string> otherActors() const
    {
        std::vector<G::Component*> all(512);
        const uint32_t n = G::enumerateComponents(all.data(), 512, G::CActor::sTypeIndex, false);
        std::vector<std::string> lines;
        for (uint32_t i = 0; i < n; ++i) {
            auto* actor = G::componentAs<G::CActor>(all[i]);
            if (!actor || actor == mpStage->mHeroes[0] || actor == mpStage->mHeroes[1])
                continue;
            char head[64];
            std::snprintf(head, sizeof head, "actor %llx %08x:", static_cast<unsigned long long>(G::getWorldId(actor)),
                          actor->mDefinitionId);
            lines.push_back(head + activeBuffNames(actor));
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    // The level state the save holds.
    static void onSave(void* self, S::GameStateRecord* state, int32_t, uint32_t)
    {
        const S::RunRecord* level = state ? &state->mLevel : nullptr;
        static_cast<RunView*>(self)->mSavedLevels.push_back(
            level ? "index " + std::to_string(level->mCurrentRoomSequenceIndex) + " chapter " +
                        std::to_string(level->mCurrentChapter)
                  : std::string("no state"));
        if (state) {
            auto& saved = static_cast<RunView*>(self)->mpLastSaved;
            saved = std::make_unique<S::GameStateRecord>();
            saved->assign(*state);
        }
    }
    static std::string quoted(const std::string& text) { return "\"" + text + "\""; }
    static void present(void* self, const char* line)
    {
        if (!std::strstr(line, "v_Hero_Indicator"))
            static_cast<RunView*>(self)->mPresentation.push_back(line);
    }

    ScenarioTrace& mTrace;
    const S::SolvaneCompositeAudioEngine& mEngine;
    const S::InGameHUDMC& mHud;
    const bool mbHost;
    SaveAndModeWatch mWatch;
    ChapterStage* mpStage = nullptr;
    uint32_t mKind = 0;
    std::string mLast;
    std::string mBuffs[2];
    std::string mPowers[2];
    size_t mEvents = 0;
    size_t mHeard = 0;
    std::vector<std::string> mActors;
    std::vector<std::string> mPresentation;
    size_t mPresented = 0;
    size_t mNotes = 0;
    std::vector<std::string> mSavedLevels;

public:
    // The game state the last save held.
    std::unique_ptr<S::GameStateRecord> mpLastSaved;

private:
    size_t mSaved = 0;
    std::string mMusic;
    uint64_t mMask = 0;
};

void traceSent(ScenarioTrace& trace, const RecordingConnection& peer, size_t& sent, const char* when)
{
    const std::vector<SentPacket> packets = peer.packets();
    for (; sent < packets.size(); ++sent) {
        const char* name = packetName(packets[sent].bytes);
        trace.line("%s sent %s (%zu bytes): %s", when, name ? name : packets[sent].name.c_str(),
                   packets[sent].bytes.size(), hexPacked(packets[sent].bytes).c_str());
    }
}

// The remote player closes the victory screen: its machine sends the close
// request. The game registers no receiver for it (the receiving side is a
// dedicated server's), so the host applies the packet's element and actor
// here as a receiver would, on this machine only.
void remoteClosesScreen(ScenarioTrace& trace, G::CActor* remoteHero)
{
    std::vector<uint8_t> packet(S::ActionCloseHUDElement::kPacketSize, 0);
    Kiv::Base::writeU16(packet.data(), S::ActionCloseHUDElement::kPacketId);
    packet[2] = static_cast<uint8_t>(kVictoryScreen);
    Kiv::Base::writeU64(packet.data() + 3, G::getWorldId(remoteHero));
    trace.line("remote player sends PktCloseHUDElement: %s", hexPacked(packet).c_str());
    S::ActionCloseHUDElement(packet[2], G::ActorReference::fromGuid(Kiv::Base::readU64(packet.data() + 3)))
        .execute(true);
}

// What the last room spawns (the mentor) is a standard actor on both machines.
void registerSpawnedActors()
{
    if (G::ArchetypeRegistry* registry = G::getArchetypeRegistry())
        if (!registry->findFactory(S::ChapterFlow::kPizzaSpawnValue))
            registry->registerFactory(S::ChapterFlow::kPizzaSpawnValue, &createBuffCarryingActor);
}

// The level's session, which the spawned actors join, on the host as on
// the client, which builds the actors the host creates. A walked chapter
// has the Sewers fixture's rooms: their markers, the break room's approach,
// and what the rooms spawn (crates, lines, portals); what the last room
// spawns (the mentor) is a standard actor too.
void joinLevel(ChapterStage& stage, const Chapter& chapter)
{
    G::CLevel* level = G::CLevel::findLive();
    if (!level)
        return;
    if (chapter.mbWalk) {
        stage.mFixture.build();
    } else if (G::CGameSession* session = stage.flow().world().addSession()) {
        session->setLevel(level);
    }
    registerSpawnedActors();
}

// The mentor's place in the last room.
void placeMentorPortal()
{
    G::CLevel* level = G::CLevel::findLive();
    G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    if (!locators)
        return;
    Kiv::Math::Matrix4 at{};
    at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
    locators->setLocator(kMentorLocator, at, 0, true);
}

// The last room's responder knows one line, the mentor's farewell: a sound
// of 2 s. The other lines find no rule and lead on at once.
constexpr uint32_t kFarewellConcept = 0xfc567f58;
constexpr float kFarewellSeconds = 2.0f;
constexpr const char* kFarewellDocument = R"({
  "responses": {"farewell": {"name": "OstravelFarewellLines",
                             "lines": [{"type": "sound", "resource": "VO/Ostravel_Farewell"}]}},
  "rules": {}
})";

class FarewellVoice : public G::ResponseManagerDelegate {
public:
    // What it played since asked last.
    std::vector<std::string> takeNotes() { return std::exchange(mNotes, {}); }
    uint64_t prepare(G::CResponseManager&, G::ResponseFactSet&, const G::ResponseCallbacks&, uint64_t extra) override
    {
        return extra;
    }
    void playEvent(G::CResponseManager&, uint32_t) override {}
    void playScene(G::CResponseManager&, const char*, uint32_t) override {}
    void playSound(G::CResponseManager&, const char* resource, float, uint32_t) override
    {
        char note[96];
        std::snprintf(note, sizeof note, "responder plays %s for %.1f s", resource, double(kFarewellSeconds));
        mNotes.push_back(note);
        mEnd = Kiv::Gameplay::getWorldTime() + kFarewellSeconds;
    }
    void playVoice(G::CResponseManager&, const char*, const char*, float, uint32_t) override {}
    bool isBusy(G::CResponseManager&) override { return Kiv::Gameplay::getWorldTime() < mEnd - 0.001f; }

private:
    std::vector<std::string> mNotes;
    float mEnd = 0.0f;
};

// The responder of the last room, with its one rule, for as long as the
// chapter lasts.
class FarewellResponder {
public:
    FarewellResponder()
    {
        G::CLevel* level = G::CLevel::findLive();
        mpSystem = G::ResponseRuleSystem::create();
        if (!level || !mpSystem ||
            !mpSystem->loadDocument("fullrun.response", kFarewellDocument, std::strlen(kFarewellDocument)))
            return;
        G::ResponseRule rule;
        rule.mName = Kiv::Base::hashFnv1a("OstravelFarewellRule");
        rule.mEvent = kFarewellConcept;
        rule.mResponse = Kiv::Base::hashFnv1a("OstravelFarewellLines");
        mpSystem->database().addRule(rule);
        mpManager = G::componentAs<G::CResponseManager>(G::createComponent(level, G::CResponseManager::sTypeIndex));
        if (mpManager)
            mpManager->setDelegate(&mVoice);
    }
    ~FarewellResponder()
    {
        if (mpManager)
            G::freeComponentNow(mpManager);
        if (mpSystem)
            G::ResponseRuleSystem::destroy();
    }
    FarewellResponder(const FarewellResponder&) = delete;
    FarewellResponder& operator=(const FarewellResponder&) = delete;
    FarewellVoice& voice() { return mVoice; }

private:
    FarewellVoice mVoice;
    G::ResponseRuleSystem* mpSystem = nullptr;
    G::CResponseManager* mpManager = nullptr;
};

class HostRun {
public:
    explicit HostRun(ScenarioTrace& trace) : mTrace(trace), mView(trace, mMusic.mEngine, mHud, true)
    {
        mPeer.recordFramesOf(trace, "full-run");
    }

    void chapter(size_t number)
    {
        const Chapter& chapter = kChapters[number];
        mTrace.line("-- %s: entry room from the saved state", chapter.mpName);
        ChapterStage stage(chapter, number, S::GameRole::kHost);
        if (!stage.mbReady) {
            mTrace.line("world not ready");
            return;
        }
        // The game's mode switch keeps the device's game state in its world;
        // each chapter here is a world of its own, which starts with the
        // state the chapter before saved as it switched.
        if (mView.mpLastSaved)
            S::GameStateRecord::instance()->assign(*mView.mpLastSaved);
        RogueFlowWorld& flow = stage.flow();
        G::CActor* local = stage.mHeroes[0];
        G::CActor* remote = stage.mHeroes[1];
        S::PlayerSlots::assign(local, 0);
        G::ActorHelpers::setLocalPlayerActor(local, 0, 0);
        G::changeWorldFlags(local, G::kActorFlagLocalPlayer, true);
        G::PeerInfoManager::removeAll();
        G::PeerInfo peer;
        peer.mActor = G::getWorldId(remote);
        G::PeerInfoManager::addPeer(mPeer.id(), peer);
        // A new level leaves the roles as a fresh world has them.
        G::setServer(true);
        S::ProgressionStore::captureLevelState();
        mView.startChapter(stage, static_cast<uint32_t>(chapter.mKind));

        joinLevel(stage, chapter);
        mTrace.line("instantiate RogueMusic; the heroes enter the entry room");
        flow.instantiate("RogueMusic");
        flow.raiseOnAll(S::RoomEvents::RogueEvent_OnRoomEnterStart);
        const bool ending = chapter.mEndSequenceVictories >= 0;
        std::unique_ptr<FarewellResponder> responder;
        if (ending) {
            mTrace.line("narrative victories %d; the last room has no Morthane", chapter.mEndSequenceVictories);
            S::GameStateRecord::instance()->mLifetime.mStats.setValue(
                kStatNarrativeVictories, 0, static_cast<float>(chapter.mEndSequenceVictories));
            placeMentorPortal();
            responder = std::make_unique<FarewellResponder>();
            mpVoice = &responder->voice();
        }
        G::LevelLogicDefinitionRegistry::registerDefinition(kEndListener, &buildEndListener);
        flow.instantiate("Test_FullRunEndListener");
        // What the heroes carry from earlier chapters: coins, coins spent
        // and two run counters.
        for (G::CActor* hero : stage.mHeroes)
            if (S::CPlayerInfo* info = G::findChild<S::CPlayerInfo>(hero))
                for (uint32_t statistic : kRunStartStatistics)
                    info->mRunStats.setValue(statistic, 0, 5.0f);
        mTrace.line("instantiate Rogue_ChapterController");
        G::WeakHandle handle = flow.instantiate("Rogue_ChapterController");
        mView.show("at 0.00 s");
        int frame = 0;
        for (G::CActor* hero : stage.mHeroes) {
            mTrace.line("hero %d ready", hero == local ? 1 : 2);
            Kiv::Base::gGameEventBus.publish(G::kEventOnHeroReady, hero);
            step(flow, "at", ++frame);
        }
        // The entry room's exits open and their portals get ready.
        while (frame < 60 && flow.levelInt(S::kRogueVar_ExitPortalsReady, 0) != 1)
            step(flow, "at", ++frame);

        if (chapter.mbWalk) {
            walk(stage, frame);
        } else {
            // The walk is not played here: the heroes take the portal and
            // stand in the boss room, and the music follows.
            mTrace.line("the heroes reach the boss room");
            flow.world().setLevelInt(S::kRogueVar_ExitPortalsReady, 0);
            G::ScriptVariables::modifyLevelVariable(G::ScriptVariables::kOpSet, S::kRogueVar_CurrentRoomSequenceIndex,
                                                    int32_t(1));
            G::ScriptVariables::modifyLevelVariable(G::ScriptVariables::kOpSet, S::kRogueVar_RoomType, int32_t(6));
            flow.raiseOnAll(S::RunMusic::kEventRefresh);
            for (int more = 0; more < 2; ++more)
                step(flow, "at", ++frame);
        }
        if (ending) {
            mTrace.line("the boss room's exits open");
            flow.raiseOnAll(S::RoomEvents::RogueEvent_OnRoomExitsEnabledComplete);
        }

        if (!ending) {
            mTrace.line("chapter complete");
            flow.raiseOnAll(CC::kChapterCompleteEvent);
        }
        const size_t switches = mView.switches();
        bool alive = true, closed = false;
        bool switched = false;
        const char* phase = ending ? "at" : "+";
        const int base = ending ? frame : 0;
        for (int more = 1; more <= 400 && !switched; ++more) {
            const int frame = base + more;
            step(flow, phase, frame);
            switched = mView.switches() > switches;
            if (alive && !handle.resolve()) {
                mTrace.line("%s%s%.2f s controller gone", phase, ending ? " " : "", 0.05 * frame);
                alive = false;
            }
            if (!closed && !alive && mHud.getViewController().isElementVisible(kVictoryScreen)) {
                remoteClosesScreen(mTrace, remote);
                closed = true;
            }
        }
        if (ending)
            S::GameStateRecord::instance()->mLifetime.mStats.setValue(kStatNarrativeVictories, 0, 0.0f);
        mpVoice = nullptr;
        S::PlayerSlots::assign(nullptr, 0);
        G::ActorHelpers::setLocalPlayerActor(nullptr, 0, G::ActorHelpers::kNoPlayerIndex);
        G::PeerInfoManager::removeAll();
    }

    void finish()
    {
        mTrace.line("peer received %zu packets", mPeer.count());
    }

private:
    // From the entry room's open portals through every room of the plan to
    // the boss room's open portals. The driver stands in for the transition
    // logic, the encounters, the boss, the rewards and the portal; in the
    // break room the heroes step into the approach, which opens its portals.
    void walk(ChapterStage& stage, int& frame)
    {
        RogueFlowWorld& flow = stage.flow();
        const std::vector<S::PlannedRoom> plan = SewersChapter::plan();
        const int32_t last = static_cast<int32_t>(plan.size()) - 1;
        auto typeAt = [&](int32_t index) {
            return index >= 0 && index <= last ? plan[static_cast<size_t>(index)].mRoomType : 0;
        };
        RoomFlowDriver driver;
        const std::vector<uint32_t>& heard = S::Testing::heardEvents();
        size_t seen = flow.events().size(), seenHeard = heard.size();
        int32_t left = -1, approached = -1;
        for (int more = 0; more < 1200; ++more) {
            const int32_t index = flow.levelInt(S::kRogueVar_CurrentRoomSequenceIndex, -1);
            const bool open = flow.levelInt(S::kRogueVar_RoomState, -1) == 3;
            const bool portals = flow.levelInt(S::kRogueVar_ExitPortalsReady, 0) == 1;
            if (open && portals && index == last) {
                mTrace.line("the boss room's portals are ready");
                return;
            }
            if (open && portals && left != index) {
                mTrace.line("driver: the heroes take the portal of room %d", index);
                flow.world().setLevelInt(S::kRogueVar_ExitPortalsReady, 0);
                driver.takePortal(1);
                left = index;
            }
            step(flow, "at", ++frame);
            const int32_t type = typeAt(flow.levelInt(S::kRogueVar_CurrentRoomSequenceIndex, -1));
            const std::vector<std::string> events = flow.events();
            for (; seen < events.size(); ++seen) {
                const std::string& event = events[seen];
                if (event == "OutStart") {
                    mTrace.line("driver: transition out done");
                    driver.transitionOutDone();
                } else if (event == "OutComplete") {
                    // The transition logic carries the heroes over and asks
                    // for the way in.
                    mTrace.line("the heroes are carried to room %d",
                                flow.levelInt(S::kRogueVar_CurrentRoomSequenceIndex, -1));
                    flow.raiseOnAll(S::ChapterFlowEvents::RogueEvent_OnRoomTransitionInRequest);
                } else if (event == "InStart") {
                    mTrace.line("driver: transition in done");
                    driver.transitionInDone();
                } else if (event == "EnterComplete" && type == 6) {
                    mTrace.line("driver: boss defeated, encounter complete");
                    driver.bossDefeated();
                    driver.encounterComplete();
                } else if (event == "EnterComplete" && (type == 3 || type == 5)) {
                    mTrace.line("driver: encounter complete");
                    driver.encounterComplete();
                } else if (event == "ExitsComplete" && type == 4 && approached != index) {
                    mTrace.line("fixture: the heroes step into the break room's approach");
                    stage.mFixture.enterApproach(stage.mHeroes[1]);
                    stage.mFixture.enterApproach(stage.mHeroes[0]);
                    approached = index;
                }
            }
            for (; seenHeard < heard.size(); ++seenHeard)
                if (heard[seenHeard] == S::ChapterFlowEvents::RogueEvent_OnRoomRewardsSpawned) {
                    mTrace.line("driver: reward collected");
                    driver.rewardCollected();
                }
        }
        mTrace.line("the walk stalls in room %d", flow.levelInt(S::kRogueVar_CurrentRoomSequenceIndex, -1));
    }

    // Frames are "at 0.05 s" from the chapter's start, "+0.05 s" after a raised completion.
    void step(RogueFlowWorld& flow, const char* phase, int frame)
    {
        flow.frame(0.05f);
        G::ActionQueue::flush();
        char when[32];
        std::snprintf(when, sizeof when, "%s%s%.2f s", phase, phase[0] == '+' ? "" : " ", 0.05 * frame);
        if (mpVoice)
            for (const std::string& note : mpVoice->takeNotes())
                mTrace.line("%s %s", when, note.c_str());
        mView.show(when);
        traceSent(mTrace, mPeer, mSent, when);
    }

    ScenarioTrace& mTrace;
    Kiv::Testing::MusicEngineScope mMusic;
    S::InGameHUDMC mHud;
    RecordingConnection mPeer;
    RunView mView;
    size_t mSent = 0;
    FarewellVoice* mpVoice = nullptr;
};

} // namespace

void runFullRun(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    MainQueueScope mainQueue;
    S::HeroCore::linkDefinitions();
    G::setServer(true);
    {
        HostRun run(trace);
        for (size_t number = 0; number < kChapterCount; ++number) {
            seedRunDraws(unsigned(number) + 1);
            run.chapter(number);
        }
        run.finish();
    }
    G::setServer(false);
}

void replayFullRun(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    MainQueueScope mainQueue;
    S::HeroCore::linkDefinitions();
    {
        Kiv::Testing::MusicEngineScope music;
        S::InGameHUDMC hud;
        RunView view(trace, music.mEngine, hud, false);
        size_t number = 0;
        std::unique_ptr<ChapterStage> stage;
        auto build = [&]() {
            trace.line("-- client: %s", kChapters[number].mpName);
            stage = std::make_unique<ChapterStage>(kChapters[number], number, S::GameRole::kClient);
            if (!stage->mbReady) {
                trace.line("world not ready");
                return false;
            }
            // A new level leaves the roles as a fresh world has them.
            G::setServer(false);
            G::setClient(true);
            G::setNetworkedSession(true);
            G::ActorHelpers::setLocalPlayerActor(stage->mHeroes[1], 0, 0);
            G::changeWorldFlags(stage->mHeroes[1], G::kActorFlagLocalPlayer, true);
            // The actors the host creates join the client's level.
            joinLevel(*stage, kChapters[number]);
            view.startChapter(*stage, static_cast<uint32_t>(kChapters[number].mKind));
            return true;
        };
        if (!build())
            return;
        becomeReplayClient();
        S::registerGamePackets();
        RecordingConnection own;
        own.setObserver([&](const RecordingConnection&, const SentPacket& packet) {
            const char* name = packetName(packet.bytes);
            trace.line("client sent %s: %s", name ? name : packet.name.c_str(), hexPacked(packet.bytes).c_str());
        });
        size_t switches = 0;
        int fed = 0;
        own.feed(trace, frames, [&]() {
            G::ActionQueue::flush();
            stage->flow().frame(0.0f);
            ++fed;
            char when[32];
            std::snprintf(when, sizeof when, "frame %d", fed);
            view.show(when);
            // A mode switch: the client's next level is the next chapter's.
            if (view.switches() > switches) {
                switches = view.switches();
                trace.line("client:%s, pending switch %s", view.variables().c_str(), view.lastSwitch().c_str());
                if (number + 1 < kChapterCount) {
                    G::ActorHelpers::setLocalPlayerActor(nullptr, 0, G::ActorHelpers::kNoPlayerIndex);
                    stage.reset();
                    ++number;
                    build();
                }
            }
        });
        G::setNetworkedSession(false);
        G::ActionQueue::flush();
        trace.line("client variables:%s", view.variables().c_str());
        trace.line("client pending switch %s", view.lastSwitch().c_str());
        trace.line("own connection received %zu packets", own.count());
        G::ActorHelpers::setLocalPlayerActor(nullptr, 0, G::ActorHelpers::kNoPlayerIndex);
        stage.reset();
    }
    G::PacketRouter::instance().unregisterAll();
    G::setClient(false);
}

} // namespace Kiv::Testing
