/*
 * Builds the game's shared process-wide data once and hands out references to it. Every accessor
 * goes through data(), whose function-local static runs the Data constructor on the first call;
 * that constructor fills the texts, links the flyout shot and registers the level variables.
 * gInitialized forces this during static initialisation, and an earlier call from another unit
 * simply gets there first. The texts are read-only to callers, while bossWave() and chapterPlan()
 * give out mutable state that all their callers share.
 */
#include "Common/Statics/GameStatics.h"

#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Models/AttributeSet.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Statics/Palette.h"
#include "Common/Statics/SessionGlobals.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/Definitions.h"

namespace Kiv::Solvane::GameStatics {

namespace {

// The reward drop builds the flyout in the shot's own arena.
void buildPowerUpFlyoutShot(Kiv::Gameplay::CShot* shot, void* presentation)
{
    if (!shot)
        return;
    Kiv::Gameplay::ScratchArena scope{};
    Kiv::Gameplay::ScratchArena::open(&scope, &shot->getArena());
    RewardDrop::buildShot(shot, static_cast<Kiv::Gameplay::ShotVisuals*>(presentation));
    Kiv::Gameplay::ScratchArena::close(&scope);
}

Kiv::Gameplay::ShotDefinitionRecord gFlyoutRecord{kPowerUpFlyoutShot, &buildPowerUpFlyoutShot, nullptr};

// The position is the GameModeName value, so table and enum must change together. An entry short
// of the count would be a null pointer, and assigning that to a std::string in the Data
// constructor is undefined.
const char* const kGameModeNames[kGameModeNameCount] = {
    "*GameMode_HomeLair_Tutorial*", "*GameMode_Rogue_Sewers*",   "*GameMode_Rogue_Docks*",
    "*GameMode_Rogue_Streets*",     "*GameMode_Rogue_Junkyard*", "*GameMode_Rogue_Rooftops*",
    "*GameMode_Rogue_Thin_Place_Base*",
};
// heroSkin() indexes by this order, which differs from the hero order in kFurtherNameHashes: here
// Yuskavarin comes before Zevrakin.
const char* const kHeroSkins[kHeroSkinCount] = {
    "Skin_Hero_Yuskavarin", "Skin_Hero_Zevrakin",   "Skin_Hero_Praxton",
    "Skin_Hero_Jexamunde",  "Skin_Hero_UlveyDorsk", "Skin_Hero_Kettlejaw",
};
const char* const kGearKeys[kGearKeyCount] = {
    "xp",      "level",      "definition_id", "definition_id_debug", "def_hash", "item_instance_id", "item_id",
    "item_class", "expiration", "display_name", "uses", "tags", "metadata",
};
constexpr const char* kNarrativePath = "Narrative/Narrative.response";

// Members in creation order: destroyed at exit in the reverse order.
struct Data {
    // Runs while sData is being initialised, so nothing called from here may come back to data():
    // re-entering a function-local static during its own initialisation is undefined behaviour.
    Data()
    {
        for (uint32_t i = 0; i < kGameModeNameCount; ++i)
            mGameModes[i] = kGameModeNames[i];
        Palette::text(0);
        for (uint32_t i = 0; i < kHeroSkinCount; ++i)
            mHeroSkins[i] = kHeroSkins[i];
        mNarrativePath = kNarrativePath;
        mNarrativeBuildPath = std::string("build://") + kNarrativePath;
        mNarrativeAssetsPath = std::string("assets://") + kNarrativePath;
        // Passes the record's address, which stays valid because gFlyoutRecord has static storage.
        Kiv::Gameplay::linkShotDefinition(&gFlyoutRecord);
        SessionGlobals::instance();
        // Gives "*GameMode_HomeLair_0*" to "*GameMode_HomeLair_8*" for the nine stages;
        // homeLairMode(9) answers the empty text.
        for (uint32_t i = 0; i < kHomeLairStageCount; ++i)
            mHomeLairModes[i] = "*GameMode_HomeLair_" + std::to_string(i) + "*";
        mChapterPlan = ChapterPlan();
        mEmptyValues = AttributeValues();
        for (uint32_t i = 0; i < kGearKeyCount; ++i)
            mGearKeys[i] = kGearKeys[i];
        registerScriptVariables();
    }

    PlannedRoom mDefaultRoom;
    std::string mGameModes[kGameModeNameCount];
    std::string mHeroSkins[kHeroSkinCount];
    std::string mNarrativePath;
    std::string mNarrativeBuildPath;
    std::string mNarrativeAssetsPath;
    BossWaveState mBossWave;
    std::string mHomeLairModes[kHomeLairStageCount];
    ChapterPlan mChapterPlan;
    AttributeValues mEmptyValues;
    std::string mGearKeys[kGearKeyCount];
};

Data& data()
{
    static Data sData;
    return sData;
}

const std::string& textAt(const std::string* texts, uint32_t count, uint32_t index)
{
    // Static, so that the reference returned for an index out of range stays valid after the call.
    static const std::string sEmpty;
    return index < count ? texts[index] : sEmpty;
}

// Runs the start-up steps before main.
[[maybe_unused]] const bool gInitialized = (initialize(), true);

} // namespace

void initialize() { data(); }

const PlannedRoom& defaultRoom() { return data().mDefaultRoom; }
const std::string& gameModeName(uint32_t name) { return textAt(data().mGameModes, kGameModeNameCount, name); }
const std::string& homeLairMode(uint32_t stage) { return textAt(data().mHomeLairModes, kHomeLairStageCount, stage); }
const std::string& heroSkin(uint32_t hero) { return textAt(data().mHeroSkins, kHeroSkinCount, hero); }
const std::string& gearKey(uint32_t key) { return textAt(data().mGearKeys, kGearKeyCount, key); }
const std::string& narrativePath() { return data().mNarrativePath; }
const std::string& narrativeBuildPath() { return data().mNarrativeBuildPath; }
const std::string& narrativeAssetsPath() { return data().mNarrativeAssetsPath; }
BossWaveState& bossWave() { return data().mBossWave; }
ChapterPlan& chapterPlan() { return data().mChapterPlan; }
const AttributeValues& emptyAttributeValues() { return data().mEmptyValues; }

} // namespace Kiv::Solvane::GameStatics
