#include "Common/Helpers/RogueHelpers.h"

#include "Common/Components/CArenaManager.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Statics/SessionGlobals.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Kiv::Solvane {

namespace {

constexpr uint32_t kRunSaveCompatibility = 0x8311ddd6;
constexpr uint32_t kMorthaneNarrativeVictory = 257;

const char* const kStateNames[] = {"Entry", "Early", "Middle", "Miniboss", "Break", "Late", "Boss"};

const char kFallbackBalancer[] = "*Balancer_Fallback*";

// The current mode's record; empty (every field 0) without a mode.
DesignRecord modeRecord()
{
    const GameModeDefinition* mode = GameModeHelpers::currentMode();
    return mode ? mode->record() : DesignRecord();
}

// Plain FNV-1a, each byte sign-extended before the exclusive-or.
uint32_t hashSignExtended(const char* text)
{
    uint32_t hash = 2166136261u;
    for (const char* at = text; *at; ++at) {
        hash ^= static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*at)));
        hash *= 16777619u;
    }
    return hash;
}

Kiv::Solvane::CArenaManager* findArenaManager()
{
    Kiv::Gameplay::CLevel* level = Kiv::Gameplay::CLevel::findLive();
    if (!level)
        return nullptr;
    return Kiv::Gameplay::componentAs<CArenaManager>(Kiv::Gameplay::findChildOfType(level, CArenaManager::sTypeIndex));
}

int32_t gDirectStart = 0;

const char kSaveInvalidated[] = "\n\nSAVE GAME INVALIDATED DUE TO ENTERING A DIFFERENT CHAPTER THAN THE SAVE\n"
                                "This can happen when using play menu entries to directly go to a chapter\n\n";
const char kHostLeft[] = "\n\n\nTHE HOST HAS LEFT\nSo long, and thanks for all the fish\n\n";

} // namespace

namespace GameModeHelpers {

int32_t modeKind() { return modeRecord().readI32(GameModeLayout::kModeKind); }
bool isRooftopsChapter() { return modeKind() == 5; }
bool isSubLair() { return modeKind() == 9; }
bool isArenaDocks() { return modeKind() == 10; }
bool isArenaCity() { return modeKind() == 11; }
bool isArenaSewers() { return modeKind() == 12; }
bool isArenaKindCallback() { return isArenaKind(); }
bool hasModeVariant() { return modeRecord().readI32(GameModeLayout::kModeVariant) != 0; }
bool hasModeVariantOrIsArenaKind() { return hasModeVariant() || isArenaKind(); }
bool flag564() { return modeRecord().readBool(GameModeLayout::kFlag564); }
bool flag568() { return modeRecord().readBool(GameModeLayout::kFlag568); }
bool flag569() { return modeRecord().readBool(GameModeLayout::kFlag569); }

bool isUnlockAll()
{
    if (LevelVariables::getInt(kUnlockAllVariable, 0) == 1)
        return true;
    return modeRecord().readBool(GameModeLayout::kUnlockAll);
}

} // namespace GameModeHelpers

namespace ChapterHelpers {

bool isLateChapter()
{
    const int32_t chapter = LevelVariables::getInt(RogueVar_CurrentChapter, 0);
    return chapter == 3 || chapter == 4;
}

const char* chapterModeName(uint32_t chapter)
{
    // Chapters 1 to 5 follow the tutorial lair in the statics' name table.
    if (chapter >= 1 && chapter <= 5)
        return GameStatics::gameModeName(kModeSewers + (chapter - 1)).c_str();
    return homeLairModeName();
}

const char* homeLairModeName() { return GameStatics::homeLairMode(static_cast<uint32_t>(homeLairStage())).c_str(); }

int32_t homeLairStage()
{
    const float rounded = std::round(PlayerProgression::attribute(kMorthaneNarrativeVictory));
    if (!(rounded > 0.0f))
        return 0; // NaN too
    return rounded >= 8.0f ? 8 : static_cast<int32_t>(rounded);
}

const char* subLairModeName() { return "*GameMode_SubLair_Base*"; }

EncounterChapterMap encounterChapterMap()
{
    uint32_t key = 0;
    if (GameModeHelpers::modeKind() == 8) {
        const CArenaManager* arena = findArenaManager();
        key = arena ? arena->mChapterMapKey : 0;
    } else {
        const char* symbol = modeRecord().readText(GameModeLayout::kChapterMap);
        key = symbol && *symbol ? hashSignExtended(symbol) : 0;
    }
    EncounterChapterMap map;
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, key, &type) : nullptr;
    const DesignRecord record = DesignRecord::ofType(data, type, DesignTypes::gEncounterChapterMap.value);
    if (!record.isValid() || record.size() < sizeof map.mBytes) {
        KIV_LOG(Kiv::Base::kLogError, "encounterChapterMap: no encounter chapter map with key 0x%08x", key);
        return map;
    }
    std::memcpy(map.mBytes, record.data(), sizeof map.mBytes);
    return map;
}

} // namespace ChapterHelpers

namespace PlayMenu {

int32_t isDirectStart() { return gDirectStart; }

void* clearDirectStart(void* context)
{
    gDirectStart = 0;
    return context;
}

void setDirectStart(int32_t value) { gDirectStart = value; }

void pickEntry(uint32_t entry) { setDirectStart(entry == 1 || entry == 22 ? 0 : 1); }

} // namespace PlayMenu

namespace ArenaHelpers {

bool isStage1()
{
    const CArenaManager* arena = findArenaManager();
    return arena && arena->mStageState == 1;
}

bool isStage3or4()
{
    const CArenaManager* arena = findArenaManager();
    return arena && (arena->mStageState == 3 || arena->mStageState == 4);
}

} // namespace ArenaHelpers

namespace RewardHelpers {

const char* balancerName(int32_t modeKind, int32_t chapterState)
{
    // Kinds 1 to 6 by chapter state; the arena biomes ignore the state.
    static const char* const kChapters[] = {"Sewers", "Docks", "Streets", "Junkyard", "Rooftops", "Rooftops"};
    static char sNames[6][7][48];
    switch (modeKind) {
    case 1: case 2: case 3: case 4: case 5: case 6: {
        if (chapterState < 0 || chapterState > 6)
            return kFallbackBalancer;
        char* name = sNames[modeKind - 1][chapterState];
        if (!name[0])
            std::snprintf(name, sizeof sNames[0][0], "*Balancer_%s_%s*", kChapters[modeKind - 1],
                          kStateNames[chapterState]);
        return name;
    }
    case 10:
        return "*Balancer_ThinPlace_Docks_Generic*";
    case 11:
        return "*Balancer_ThinPlace_City_Generic*";
    case 12:
        return "*Balancer_ThinPlace_Sewers_Generic*";
    case 9:
        KIV_LOG(Kiv::Base::kLogError,
                "We have a shop in the sub lair? Sounds like an error to me! We will still Fallback though.");
        return kFallbackBalancer;
    default:
        KIV_LOG(Kiv::Base::kLogDebug, "When searching for a Reward Balancer, we hit the Fallback.");
        return kFallbackBalancer;
    }
}

DesignRecord balancerFor(int32_t modeKind, int32_t chapterState)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    if (!pools)
        return {};
    const auto lookUp = [pools](const char* name) {
        const Kiv::RTTI::TypeInfo* type = nullptr;
        const void* data = pools->find(0, Kiv::Base::hashFnv1a(name), &type);
        return DesignRecord::ofType(data, type, DesignTypes::gRewardBalancer.value);
    };
    const DesignRecord record = lookUp(balancerName(modeKind, chapterState));
    return record.isValid() ? record : lookUp(kFallbackBalancer);
}

} // namespace RewardHelpers

namespace RunGuards {

bool isSaveMismatch()
{
    const DesignRecord mode = modeRecord();
    const int32_t compatibility = mode.readI32(GameModeLayout::kSaveCompatibility);
    if (compatibility == 0)
        return true;
    if (compatibility == 1) {
        const int32_t chapter = LevelVariables::getInt(RogueVar_CurrentChapter, 0);
        if (mode.readI32(GameModeLayout::kModeKind) != chapter) {
            KIV_LOG(Kiv::Base::kLogInfo, "%s", kSaveInvalidated);
            return true;
        }
    }
    return LevelVariables::getInt(kRunSaveCompatibility, 0) != compatibility;
}

bool hasHostLeft(const Kiv::Gameplay::LevelLogicRunContext& context)
{
    if (!Kiv::Gameplay::CGameSession::findLive())
        return false;
    if (SessionHelpers::isAuthority())
        return false;
    if (context.mSelection.count() == 0)
        return false;
    Kiv::Gameplay::WeakHandle first = context.mSelection.handleIndex(0);
    const Kiv::Gameplay::Component* leaver = first.resolve();

    Kiv::Gameplay::WeakHandle& hostHandle = SessionGlobals::instance().hostPlayerHandle();
    if (hostHandle.target()) {
        const Kiv::Gameplay::Component* host = hostHandle.resolve();
        const bool stale = !hostHandle.target();
        if (stale) {
            if (leaver)
                return false;
        } else if (host != leaver) {
            return false;
        }
    } else if (leaver) {
        return false;
    }
    KIV_LOG(Kiv::Base::kLogInfo, "%s", kHostLeft);
    return true;
}

} // namespace RunGuards

namespace SessionHelpers {

bool hasSessionObject()
{
    const Kiv::Gameplay::CGameSession* session = Kiv::Gameplay::CGameSession::findLive();
    return session && session->getDelegate();
}

bool isAuthorityCallback() { return isAuthority(); }
bool authorityFlagCallback() { return authorityFlag(); }

} // namespace SessionHelpers

namespace ChapterEvents {

void subscribeFlowEvent(void* subscriber, FlowHandler handler)
{
    Kiv::Base::gGameEventBus.subscribeAny(subscriber, kFlowEvent,
                                          reinterpret_cast<Kiv::Base::EventBus::AnyHandler>(handler), 0, nullptr,
                                          nullptr);
}

FlowValues publishFlowEvent(uint64_t first, uint64_t second)
{
    const Kiv::Base::EventBus::Subscriptions* list = Kiv::Base::gGameEventBus.find(kFlowEvent);
    uint64_t value = second;
    for (uint32_t i = 0; list && i < list->mCount; ++i) {
        const Kiv::Base::EventBus::Entry entry = list->mpEntries[i];
        value = reinterpret_cast<FlowHandler>(entry.mHandler)(entry.mpSubscriber, value);
    }
    return {first, value};
}

} // namespace ChapterEvents

} // namespace Kiv::Solvane
