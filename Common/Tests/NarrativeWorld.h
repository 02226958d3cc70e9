#pragma once
// A headless lair for the narrative tests: the game's design world with a
// level decorated as the level loader does it (response manager, the
// game's response delegate, the interaction delegate), a game mode, the
// dialog marker and rank buffs, and helpers that place characters and
// players, write interaction and actor records into definition pool 0, and
// record the game events the narrative raises.
#include "Common/Actions/NarrativeActions.h"
#include "Common/Components/CSolvaneInteractionManagerDelegate.h"
#include "Common/Components/CSolvaneResponseManagerDelegate.h"
#include "Common/Helpers/LevelLoader.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/DesignImage.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/NarrativeBuffs.h"
#include "Testing/Scenarios/FixtureAttributes.h"

#include <string>
#include <vector>

namespace Kiv::Solvane::Testing {

// Actor world flags a query admits by default, and a player hero's.
constexpr uint64_t kLiveActorFlags = 0x20 | 0x20000;
constexpr uint64_t kPlayerHeroFlag = 0x1;

// The narrative's game events in the order raised, as text
// ("scene 0000abcd", "close", "end", "pause 1", "reward 00000007").
class NarrativeEvents {
public:
    NarrativeEvents()
    {
        auto& bus = Kiv::Base::gGameEventBus;
        bus.subscribe(this, kOnSetNarrativeDialogScene, &onScene);
        bus.subscribe(this, kOnCloseNarrativeDialog, &onClose);
        bus.subscribe(this, kOnEndNarrativeSequence, &onEnd);
        bus.subscribe(this, kOnNarrativePause, &onPause);
        bus.subscribe(this, kOnShowNarrativeRewardDialog, &onReward);
    }
    ~NarrativeEvents() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    NarrativeEvents(const NarrativeEvents&) = delete;
    NarrativeEvents& operator=(const NarrativeEvents&) = delete;

    std::vector<std::string> mLines;

private:
    static void add(void* self, const std::string& line) { static_cast<NarrativeEvents*>(self)->mLines.push_back(line); }
    static std::string hex(uint32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%08x", value);
        return text;
    }
    static void onScene(void* self, uint32_t id) { add(self, "scene " + hex(id)); }
    static void onClose(void* self) { add(self, "close"); }
    static void onEnd(void* self) { add(self, "end"); }
    static void onPause(void* self, uint8_t state) { add(self, "pause " + std::to_string(state)); }
    static void onReward(void* self, uint32_t id) { add(self, "reward " + hex(id)); }
};

struct InteractionFields {
    std::string name;
    uint32_t interactor = 0;
    std::string dialog;
    std::vector<std::string> rewards;
};

class NarrativeWorld {
public:
    static constexpr const char* kDialogBuff = "Buff_HasDialog";

    NarrativeWorld()
    {
        if (!mWorld.ready())
            return;
        Kiv::Gameplay::setServer(true);
        Kiv::Gameplay::setClient(true);
        Kiv::Gameplay::foldBuffDefinitions();
        const bool buffs = Kiv::Testing::loadBuffDescriptors(Kiv::Testing::narrativeBuffs());
        mpLevel = mWorld.addLevel();
        LevelLoader::decorate(mpLevel);
        mpManager = mpLevel ? Kiv::Gameplay::findChild<Kiv::Gameplay::CResponseManager>(mpLevel) : nullptr;
        mpResponses = mpLevel ? Kiv::Gameplay::findChild<CSolvaneResponseManagerDelegate>(mpLevel) : nullptr;
        mpInteractions = mpLevel ? Kiv::Gameplay::findChild<CSolvaneInteractionManagerDelegate>(mpLevel) : nullptr;
        mWorld.setModeI32(GameModeLayout::kModeKind, 9);
        mWorld.addMode();
        mbReady = buffs && mpManager && mpResponses && mpInteractions && mWorld.mpMode;
    }
    ~NarrativeWorld()
    {
        Kiv::Gameplay::clearBuffDefinitions();
        GameStateRecord::instance()->mLifetime.mNarrative.clear();
    }
    NarrativeWorld(const NarrativeWorld&) = delete;
    NarrativeWorld& operator=(const NarrativeWorld&) = delete;

    bool ready() const { return mbReady; }

    // A live actor of the definition at the position, with a buff set.
    Kiv::Gameplay::CActor* addCharacter(uint32_t definitionId, float x = 0.0f, float y = 0.0f, float z = 0.0f)
    {
        auto* actor = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(
            Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CActor::sTypeIndex, nullptr));
        if (!actor)
            return nullptr;
        actor->mDefinitionId = definitionId;
        actor->mTransform.m[12] = x;
        actor->mTransform.m[13] = y;
        actor->mTransform.m[14] = z;
        Kiv::Gameplay::changeWorldFlags(actor, kLiveActorFlags, true);
        Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CBuffSet::sTypeIndex);
        return actor;
    }
    // A player hero with CPlayerInfo, attributes (health 100 of 100) and a
    // buff set.
    Kiv::Gameplay::CActor* addPlayer(uint32_t definitionId = 0, CPlayerInfo** outInfo = nullptr)
    {
        Kiv::Gameplay::CActor* actor = mWorld.addPlayer(outInfo);
        if (!actor)
            return nullptr;
        actor->mDefinitionId = definitionId;
        Kiv::Gameplay::changeWorldFlags(actor, kLiveActorFlags | kPlayerHeroFlag, true);
        Kiv::Testing::giveAttributes(actor, {{kAttributeHealth, 100.0f}, {kAttributeHealthMax, 100.0f}});
        Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CBuffSet::sTypeIndex);
        return actor;
    }

    static uint32_t stacksOf(Kiv::Gameplay::CActor* actor, const char* buff)
    {
        Kiv::Gameplay::CBuffSet* set = Kiv::Gameplay::findBuffSet(actor);
        return set ? set->getStacks(Kiv::Base::hashFnv1a(buff)) : 0;
    }

    // Interaction records into the image (loaded with loadImage).
    void addInteraction(const InteractionFields& record)
    {
        const uint32_t at = mImage.record(32);
        mImage.i32(at + InteractionLayout::kInteractor, static_cast<int32_t>(record.interactor));
        if (!record.dialog.empty())
            mImage.text(at + InteractionLayout::kDialog, record.dialog);
        if (!record.rewards.empty())
            mImage.names(at + InteractionLayout::kRewards, record.rewards);
        mImage.symbol(at, "Interaction", record.name);
    }
    // An actor definition with tags of the kinds.
    void addActorDefinition(const std::string& name, const std::vector<int32_t>& tagKinds)
    {
        const uint32_t at = mImage.record(ActorLayout::kSize);
        std::vector<uint32_t> tags;
        for (int32_t kind : tagKinds) {
            tags.push_back(mImage.record(4));
            mImage.i32(tags.back(), kind);
        }
        if (!tags.empty())
            mImage.list(at + ActorLayout::kTags, tags);
        mImage.symbol(at, "Actor", name);
    }
    bool loadImage() { return mImage.load(); }

    DesignWorld mWorld;
    Kiv::Testing::RecordingPacketSink mSink;
    Kiv::Testing::DesignImage mImage;
    Kiv::Gameplay::CLevel* mpLevel = nullptr;
    Kiv::Gameplay::CResponseManager* mpManager = nullptr;
    CSolvaneResponseManagerDelegate* mpResponses = nullptr;
    CSolvaneInteractionManagerDelegate* mpInteractions = nullptr;

private:
    bool mbReady = false;
};

} // namespace Kiv::Solvane::Testing
