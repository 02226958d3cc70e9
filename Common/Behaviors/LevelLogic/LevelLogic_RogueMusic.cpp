/*
 * Registers eight music level logics and chooses the track and intensity they play. Where the
 * track can change, a music block holds a function instead of a fixed name, and that function
 * chooses between the main, boss, dialogue and shop tables by game-mode kind, stage and
 * kRogueVar_MusicState. This level variable is the shared state: an event writes it and the music
 * blocks read it afterwards, so the write has to stand before them in the step list. The choosing
 * functions return an empty string, not null, where no track fits.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueMusic.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueEvents.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"

#include <array>
#include <cstring>
#include <span>

namespace Kiv::Solvane::RunMusic {

namespace G = Kiv::Gameplay;
using namespace RogueSteps;

namespace {

// Both tables below are indexed by kind and need this many entries: a missing one would be a null
// pointer, which writeText cannot take.
constexpr uint32_t kMainKinds = 13;
// Kinds 8 to 12 have no dialogue entry, and dialogueTableTrack answers them with an empty string.
constexpr uint32_t kDialogueKinds = 8;
// One past the last index of kIntensityByStage, so the boss stage gets intensity 0 through the
// fallback in intensity().
constexpr uint32_t kBossStage = 6;

const char* const kMainTable[kMainKinds] = {
    "track_homelair_main",    "track_sewers_main",   "track_docks_main",      "track_streets_main",
    "track_junkyard_main",    "track_rooftops_main", "track_homelair_main",   "track_homelair_main",
    "track_thin_sublair",     "track_thin_sublair",  "track_thin_docks_var1", "track_thin_city_var1",
    "track_thin_sewers_var1",
};
const char* const kBossTable[kMainKinds] = {
    "track_homelair_main",    "track_sewers_boss",   "track_docks_boss",      "track_streets_boss",
    "track_junkyard_boss",    "track_rooftops_boss", "track_rooftops_boss",   "track_homelair_main",
    "",                       "",                    "track_thin_docks_var2", "track_thin_city_var2",
    "track_thin_sewers_var2",
};
const char* const kDialogueTable[kDialogueKinds] = {
    "track_homelair_main", "track_sewers_dialog", "track_sewers_dialog", "track_sewers_dialog",
    "track_junkyard_dialog", "track_sewers_dialog", "track_sewers_dialog", "track_sewers_dialog",
};
// Entry, early, middle, miniboss, break, late.
constexpr uint8_t kIntensityByStage[] = {0, 0, 1, 2, 0, 3};

void writeText(const char* text, char* out, uint32_t capacity)
{
    if (!out || capacity == 0)
        return;
    // One byte is kept for the terminator: with a capacity of 8, "track_sewers_main" becomes
    // "track_s".
    const size_t length = std::min<size_t>(std::strlen(text), capacity - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

G::LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(Kiv::Base::hashFnv1a(name), name, params);
}

G::StringValue constantTrack(const char* track)
{
    G::StringValue value;
    value.setConstant(track);
    return value;
}

// The parameter type picks the overload that writes text into a buffer over the one that returns
// the name.
template <void (*Track)(G::LevelLogicRunContext&, char*, uint32_t)>
G::StringValue trackCallback()
{
    G::StringValue value;
    G::TypedText::TextFn function = Track;
    uint64_t source = 0;
    // The value keeps its source as a 64-bit number, so the function pointer is copied byte for
    // byte; this needs pointers of eight bytes.
    std::memcpy(&source, &function, sizeof source);
    value.setSource(G::kValueCallbackContext, source);
    return value;
}

G::LevelLogicBlock* playTrack(const G::StringValue& track, uint8_t target)
{
    MusicControlParams params;
    G::StringValue copy;
    track.copyTo(copy);
    params.setTrack(copy, G::makeFloatValue(-1.0f));
    params.mTarget = target;
    return create("LB_ControlMusic", &params);
}

G::LevelLogicBlock* applyIntensity(const G::StringValue& track, uint8_t target)
{
    MusicControlParams params;
    G::StringValue copy;
    track.copyTo(copy);
    params.setTrack(copy, G::makeFloatValue(-1.0f));
    G::TypedValue8 value;
    // The cast names which overload of intensity is meant, the one that takes two contexts.
    G::setLevelLogicCallback(value, G::kValueCallbackContext,
                             G::LevelLogicValueFn<G::TypedValue8::Result>(&intensity));
    params.setValue(value);
    params.mTarget = target;
    return create("LB_ControlMusic", &params);
}

// Carries a level but no track. The events pass 0, 1 and 2; level 3 is reached only through the
// stage table.
G::LevelLogicBlock* constantIntensity(uint8_t level)
{
    MusicControlParams params;
    G::TypedValue8 value;
    value.setConstant(level);
    params.setValue(value);
    params.mTarget = MusicControlParams::kTargetAll;
    return create("LB_ControlMusic", &params);
}

// The track block and the intensity block.
void appendMusic(G::LevelLogicCallback* node, const G::StringValue& track, uint8_t target)
{
    append(node, playTrack(track, target));
    append(node, applyIntensity(track, target));
}

// Takes the address of a named pointer, because a string literal cannot be a template argument.
template <const char* const* Track>
void buildOneShot(G::CLevelLogic* logic)
{
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    appendMusic(start, constantTrack(*Track), MusicControlParams::kTargetAll);
    append(start, delay(1.0f));
    append(start, destroyThis());
}

void buildSubLair(G::CLevelLogic* logic)
{
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    append(start, setLevelInt(kRogueVar_MusicState, 0));
    appendMusic(start, trackCallback<&currentTrack>(), MusicControlParams::kTargetAll);
}

G::ValueWord bossRoomWord() { return G::ValueWord::ofInt(RoomQueries::isBossRoom() ? 1 : 0); }

void buildRogueMusic(G::CLevelLogic* logic)
{
    append(G::createCallback<G::LevelLogicCallback_Start>(logic), setLevelInt(kRogueVar_MusicState, 0));

    // A boss room is entered in state 1, so at stage 6 with kind 1 the first track is
    // "track_sewers_dialog"; kEventStateNormal then sets state 0 and its refresh brings
    // "track_sewers_boss".
    auto* enter = G::createCallback<G::LevelLogicCallback_Custom>(logic, RoomEvents::RogueEvent_OnRoomEnterStart);
    StepList bossRoom;
    bossRoom << setLevelInt(kRogueVar_MusicState, 1);
    StepList otherRoom;
    otherRoom << setLevelInt(kRogueVar_MusicState, 0);
    append(enter, ifThenElse(callbackIsSet(&bossRoomWord), bossRoom.take(), otherRoom.take()));
    // Stands behind the branch because currentTrack reads the state that the branch has just
    // written.
    appendMusic(enter, trackCallback<&currentTrack>(), MusicControlParams::kTargetAll);

    // Addresses the owner alone, so a hero becoming ready sends no command to the other players.
    appendMusic(G::createCallback<G::LevelLogicCallback_HeroReady>(logic), trackCallback<&currentTrack>(),
                MusicControlParams::kTargetOwner);
    appendMusic(G::createCallback<G::LevelLogicCallback_Custom>(logic, kEventRefresh), trackCallback<&currentTrack>(),
                MusicControlParams::kTargetAll);

    auto* normal = G::createCallback<G::LevelLogicCallback_Custom>(logic, kEventStateNormal);
    append(normal, setLevelInt(kRogueVar_MusicState, 0));
    // Raised after the write, since the refresh handler picks its track from the new state.
    append(normal, raise(kEventRefresh, false));
    auto* dialogue = G::createCallback<G::LevelLogicCallback_Custom>(logic, kEventStateDialogue);
    append(dialogue, setLevelInt(kRogueVar_MusicState, 1));
    append(dialogue, raise(kEventRefresh, false));

    append(G::createCallback<G::LevelLogicCallback_Custom>(logic, kEventIntensityLow), constantIntensity(0));
    append(G::createCallback<G::LevelLogicCallback_Custom>(logic, kEventIntensityMid), constantIntensity(1));
    append(G::createCallback<G::LevelLogicCallback_Custom>(logic, kEventIntensityHigh), constantIntensity(2));
    // Leaves both state and intensity alone, so the next refresh returns to the track the state
    // selects.
    append(G::createCallback<G::LevelLogicCallback_Custom>(logic, kEventPlayMain),
           playTrack(trackCallback<&mainTrack>(), MusicControlParams::kTargetAll));
}

constexpr const char* kStingerWin = "track_stinger_win";
constexpr const char* kStingerLoss = "track_stinger_loss";
constexpr const char* kHomeLairMain = "track_homelair_main";
constexpr const char* kRooftopsBoss = "track_rooftops_boss";

// The nodes are handed on by span, so they need static storage and not a temporary.
std::array<G::DefinitionListNode, 8> gLinks{{
    {"RogueMusic_Victory_Game", &levelLogicThunk<&buildOneShot<&kStingerWin>>, nullptr},
    {"RogueMusic_Victory_Chapter", &levelLogicThunk<&buildOneShot<&kStingerWin>>, nullptr},
    {"RogueMusic_Defeat", &levelLogicThunk<&buildOneShot<&kStingerLoss>>, nullptr},
    {"RogueMusic_Tutorial_Lair_Main", &levelLogicThunk<&buildOneShot<&kHomeLairMain>>, nullptr},
    {"RogueMusic_Tutorial_Rooftops_Main", &levelLogicThunk<&buildOneShot<&kHomeLairMain>>, nullptr},
    {"RogueMusic_Tutorial_Rooftops_Boss", &levelLogicThunk<&buildOneShot<&kRooftopsBoss>>, nullptr},
    {"RogueMusic_SubLair", &levelLogicThunk<&buildSubLair>, nullptr},
    {"RogueMusic", &levelLogicThunk<&buildRogueMusic>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        // Static initialisation has no fixed order between source files, so the statics are set up
        // here before linking. gLinks stands above gLinker and is ready by then.
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};

UnitLinker gLinker;

} // namespace

const char* mainTableTrack(uint32_t kind) { return kind < kMainKinds ? kMainTable[kind] : ""; }
const char* bossTableTrack(uint32_t kind) { return kind < kMainKinds ? kBossTable[kind] : ""; }
const char* dialogueTableTrack(uint32_t kind) { return kind < kDialogueKinds ? kDialogueTable[kind] : ""; }

const char* shopTrack(uint32_t kind)
{
    switch (kind) {
    case 12:
        return "track_thin_sewers_shop";
    case 11:
        return "track_thin_city_shop";
    case 10:
        return "track_thin_docks_shop";
    default:
        return "";
    }
}

const char* hubTrack()
{
    const uint32_t kind = GameModeHelpers::currentKind();
    // The shop stage is asked first, and shopTrack covers other kinds by its default. Otherwise
    // kind 10 gives "track_thin_docks_var2" in stage 3 or 4 and "track_thin_docks_var1" in the
    // rest.
    if (ArenaHelpers::isStage1())
        return shopTrack(kind);
    if (kind >= kMainKinds)
        return "";
    return ArenaHelpers::isStage3or4() ? bossTableTrack(kind) : mainTableTrack(kind);
}

const char* currentTrack()
{
    // Arena kinds leave here, so the music state and the balancer stage have no part in their
    // track.
    if (GameModeHelpers::isArenaKind())
        return hubTrack();
    if (GameModeHelpers::isSubLair())
        return "track_thin_sublair";
    const auto stage = static_cast<uint32_t>(RewardHelpers::currentBalancerStage());
    const uint32_t kind = GameModeHelpers::currentKind();
    // An unset variable counts as 0, the normal state.
    const int32_t state = LevelVariables::getInt(kRogueVar_MusicState, 0);
    if (stage == kBossStage) {
        if (state == 1)
            return dialogueTableTrack(kind);
        return state == 0 ? bossTableTrack(kind) : "";
    }
    // Outside the boss stage, states 0 and 1 play the same track; another value yields an empty
    // name.
    return state == 0 || state == 1 ? mainTableTrack(kind) : "";
}

const char* mainTrack() { return mainTableTrack(GameModeHelpers::currentKind()); }

uint8_t intensity()
{
    const auto stage = static_cast<uint32_t>(RewardHelpers::currentBalancerStage());
    // Stage 3 gives 2, stage 5 gives 3, and stage 6 lies past the table and gives 0. A negative
    // stage would become a large unsigned number above and end at 0 as well.
    return stage < std::size(kIntensityByStage) ? kIntensityByStage[stage] : 0;
}

void currentTrack(G::LevelLogicRunContext&, char* out, uint32_t capacity) { writeText(currentTrack(), out, capacity); }

void mainTrack(G::LevelLogicRunContext&, char* out, uint32_t capacity) { writeText(mainTrack(), out, capacity); }

uint8_t intensity(G::LevelLogicRunContext*, G::LevelLogicRunContext*) { return intensity(); }

} // namespace Kiv::Solvane::RunMusic
