#pragma once
// A headless chapter level for the run-flow definitions: a level with a
// game mode (room-name prefix and kind), the chapter plan and room index,
// the game's block factories and linked definitions, and a recorder logic
// that notes the room flow's broadcast events in the order they arrive.
// Info lines are captured below the log threshold.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterRooms.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueEvents.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/DesignWorld.h"
#include "Common/Tests/EventListener.h"

#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/LogCapture.h"

#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane::Testing {

class RogueFlowWorld {
public:
    struct Heard {
        uint32_t mEvent;
        const char* mpName;
    };
    static constexpr Heard kHeard[] = {
        {RoomEvents::RogueEvent_OnRoomEnterStart, "EnterStart"},
        {RoomEvents::RogueEvent_OnRoomEnterComplete, "EnterComplete"},
        {RoomEvents::RogueEvent_OnRoomClearComplete, "ClearComplete"},
        {RoomEvents::RogueEvent_OnRoomExitsEnabledComplete, "ExitsComplete"},
        {RoomEvents::RogueEvent_OnRoomTransitionOutStart, "OutStart"},
        {RoomEvents::RogueEvent_OnRoomTransitionOutComplete, "OutComplete"},
        {RoomEvents::RogueEvent_OnRoomTransitionInStart, "InStart"},
        {RoomEvents::RogueEvent_OnRoomTransitionInComplete, "InComplete"},
        {ChapterFlowEvents::RogueEvent_OnRoomTransitionInRequest, "InRequest"},
        {0xc13ae4d7, "AllHeroesDown"},
    };
    static constexpr uint32_t kRecorder = Kiv::Base::hashFnv1a("Test_RoomFlowRecorder");

    // The role's session: a client world replays a host's frames. With the
    // shipped data the world starts with the build's records in pool 0.
    explicit RogueFlowWorld(const char* prefix = "Sewers", int32_t kind = 1,
                            Kiv::Solvane::GameRole role = Kiv::Solvane::GameRole::kHost, bool shippedData = false)
        : mLog(Kiv::Testing::LogCapture::kAllLevels), mWorld(&setTestCapacities, role, shippedData)
    {
        using namespace Kiv::Gameplay;
        heard().clear();
        clearPlan();
        mWorld.addLevel();
        mWorld.setModeText(GameModeLayout::kRoomNamePrefix, prefix);
        mWorld.setModeI32(GameModeLayout::kModeKind, kind);
        mWorld.addMode();
        LevelLogicDefinitionRegistry::registerDefinition(kRecorder, &buildRecorder);
        instantiate("Test_RoomFlowRecorder");
        mLog.clear();
    }
    ~RogueFlowWorld()
    {
        clearPlan();
        heard().clear();
    }
    RogueFlowWorld(const RogueFlowWorld&) = delete;
    RogueFlowWorld& operator=(const RogueFlowWorld&) = delete;

    bool ready() const { return mWorld.ready() && mWorld.mpLevel && mWorld.mpMode; }
    DesignWorld& world() { return mWorld; }
    // The live game session (one made when there is none), set on the live
    // level, as the session holds its level in the game.
    Kiv::Gameplay::CGameSession* sessionOnLevel()
    {
        Kiv::Gameplay::CGameSession* session = Kiv::Gameplay::CGameSession::findLive();
        if (!session)
            session = mWorld.addSession();
        if (session)
            session->setLevel(Kiv::Gameplay::CLevel::findLive());
        return session;
    }

    static PlannedRoom room(int32_t id, int32_t type)
    {
        PlannedRoom entry;
        entry.mRoomId = id;
        entry.mRoomType = type;
        return entry;
    }
    void at(std::vector<PlannedRoom> rooms, int32_t index)
    {
        GameStatics::chapterPlan().mRooms = std::move(rooms);
        mWorld.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, index);
    }

    // A level logic of the definition under the level, started.
    Kiv::Gameplay::WeakHandle instantiate(const char* definition)
    {
        using namespace Kiv::Gameplay;
        auto* logic = componentAs<CLevelLogic>(createComponent(mWorld.mpLevel, CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, Kiv::Base::hashFnv1a(definition));
        return WeakHandle(logic);
    }
    void raiseOnAll(uint32_t event)
    {
        Kiv::Gameplay::LevelEventArgs arguments;
        Kiv::Gameplay::CLevelLogic::fireOnAll(event, &arguments);
    }
    // One frame: the collision world stepped before the component phases,
    // as the game's frame step does, so that shots and volumes touch the
    // bodies they reach.
    void frame(float delta)
    {
        const auto milliseconds = static_cast<uint64_t>(delta * 1000.0f);
        Kiv::Gameplay::beginWorldFrame(milliseconds, milliseconds, Kiv::Gameplay::getFrameNumber() + 1, delta, delta);
        if (Kiv::Gameplay::CollisionWorld2D* collision = Kiv::Gameplay::currentCollisionWorld())
            collision->step();
        Kiv::Gameplay::updateWorld();
        Kiv::Gameplay::lateUpdateWorld();
    }
    // Frames of 0.05 s until the seconds have passed.
    void run(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.05f)
            frame(0.05f);
    }

    // A shipped buff's descriptor from "*AllBuffs*", null when none ships.
    static const Kiv::Gameplay::BuffDescriptor* shippedBuff(const char* name)
    {
        return static_cast<const Kiv::Gameplay::BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(Kiv::Base::hashFnv1a(name), "*AllBuffs*"));
    }
    // A hero as the encounters meet one: a living player of the heroes'
    // team, "*Zevrakin*", with a buff set and Vonnel's mark; null when no
    // actor could be made or no descriptor of the mark is loaded.
    Kiv::Gameplay::CActor* addHero()
    {
        using namespace Kiv::Gameplay;
        const BuffDescriptor* mark = shippedBuff("Buff_Vonnel");
        auto* hero = mark ? componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr)) : nullptr;
        if (!hero)
            return nullptr;
        hero->mTeam = 1;
        hero->mDefinitionId = Kiv::Base::hashFnv1a("*Zevrakin*");
        createComponent(hero, CBuffSet::sTypeIndex);
        changeWorldFlags(hero, ActorQuery::kStateFlag0 | ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17, true);
        mWorld.addBuff(hero, *mark, 1);
        return hero;
    }

    int32_t levelInt(uint32_t key, int32_t fallback) const { return LevelVariables::getInt(key, fallback); }
    // The level's variable as text: "-" when unset.
    std::string levelText(uint32_t key) const
    {
        constexpr int32_t kAbsent = -12345;
        const int32_t value = levelInt(key, kAbsent);
        return value == kAbsent ? std::string("-") : std::to_string(value);
    }
    std::vector<std::string> events() const { return heard(); }
    std::vector<std::string> infoLines() const { return lines(Kiv::Base::kLogInfo); }
    std::vector<std::string> lines(Kiv::Base::LogLevel level) const
    {
        std::vector<std::string> out;
        for (const Kiv::Testing::LoggedMessage& message : mLog.messages())
            if (message.level == level)
                out.push_back(message.text);
        return out;
    }
    void clearRecords()
    {
        heard().clear();
        mLog.clear();
    }

private:
    static std::vector<std::string>& heard()
    {
        static std::vector<std::string> names;
        return names;
    }
    static uint32_t note(Kiv::Gameplay::LevelLogicRunContext&, int32_t index)
    {
        heard().push_back(kHeard[index].mpName);
        return 1;
    }
    static void buildRecorder(Kiv::Gameplay::CLevelLogic* logic)
    {
        buildIndexedListener(logic, kHeard, &note);
    }
    static void clearPlan()
    {
        GameStatics::chapterPlan().mRooms.clear();
        GameStatics::chapterPlan().mRoomSequence.clear();
    }

    Kiv::Testing::LogCapture mLog;
    DesignWorld mWorld;
};

} // namespace Kiv::Solvane::Testing
