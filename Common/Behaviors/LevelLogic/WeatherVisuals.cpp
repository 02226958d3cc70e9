/*
 * Builds a buff that runs on a repeating timer and keeps the client's weather intensity and
 * weather sound in step with the room. Each run first calls the presentation update, which
 * compares the room's weather with the state stored in the buff and stores a change. The sound
 * branches that follow in the same list read that stored state, so the update has to stay in front
 * of them.
 */
#include "Common/Behaviors/LevelLogic/WeatherVisuals.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/ChapterPlanPortals.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <array>
#include <cstring>

namespace Kiv::Solvane::RogueWeather {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint8_t kEqual = 2;

G::BuildingBlockList blocks(const char* name, const void* params)
{
    return G::createBuildingBlocks(hashFnv1a(name), params);
}

G::BuildingBlockList sound(const char* path)
{
    G::SoundParams params;
    params.setFMODEventPath(path);
    return blocks("BB_Sound3D", &params);
}

// Adapts the room query to the value-callback form. It is evaluated when the condition runs, so a
// change of room is noticed without rebuilding the buff.
G::ValueWord breakRoomWord() { return G::ValueWord::ofInt(RoomQueries::isBreakRoom() ? 1 : 0); }

G::IfParams stateIs(int32_t state, const char* path)
{
    G::IfParams branch;
    if (G::CompareCondition* condition = G::CompareCondition::create()) {
        // Reads the buff owner's variable at run time, and so sees the state the update has stored
        // earlier in the same run.
        condition->mValue.setVariable(kCurrentWeatherState, G::kScopeOwnerVariables);
        condition->mReference = G::makeIntValue(state);
        condition->mOp = kEqual;
        branch.mpCondition = condition;
    }
    branch.mThen = sound(path);
    return branch;
}

int32_t ownInt(G::CBuff* buff, uint32_t key)
{
    // A variable that has not been stored reads as 0, the same as the clear state. The copy goes
    // through memcpy because the storage is untyped.
    const void* stored = buff ? buff->mVariables.find(key, false) : nullptr;
    int32_t value = 0;
    if (stored)
        std::memcpy(&value, stored, sizeof value);
    return value;
}

void setOwnInt(G::CBuff* buff, uint32_t key, int32_t value)
{
    // Without a buff or a slot the write is dropped, and the next run then compares with the old
    // state again.
    if (void* stored = buff ? buff->mVariables.find(key, true) : nullptr)
        std::memcpy(stored, &value, sizeof value);
}

std::array<G::BuffDefinitionRecord, 1> gBuffs{{
    {"Buff_WeatherVisualsController", &buffThunk<&buildWeatherVisuals>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    }
};

UnitLinker gLinker;

} // namespace

// The sign decides whether anything is sent: 0 and above is a transition time, below 0 the caller
// skips the intensity call.
double presentationSeconds(int32_t state)
{
    switch (state) {
    case 0:
    case 1:
    case 2:
        return 2.0;
    case 3:
        return 1.0;
    default:
        return -1.0;
    }
}

void presentWeather(int32_t& presented)
{
    if (!G::isClient())
        return;
    if (LevelVariables::getInt(kRogueVar_RoomType, 0) == 4) {
        setWeatherIntensity(0, 0.0);
        return;
    }
    const int32_t weather = RoomQueries::currentWeather();
    // Stops a steady state from restarting its transition five times a second. A new buff holds 0,
    // so clear weather sends nothing on the first run.
    if (weather == presented)
        return;
    const double seconds = presentationSeconds(weather);
    if (seconds >= 0.0)
        setWeatherIntensity(weather, seconds);
    // Also reached by a state that sends nothing, so it is handled once. On a change from 0 to 3
    // the call is made with 3 and 1.0 s, and the next run returns at the comparison.
    presented = weather;
}

void updateWeatherPresentation(G::EvalContext& context)
{
    G::CBuff* buff = context.getOwnerBuff();
    int32_t presented = ownInt(buff, kCurrentWeatherState);
    // The old value is kept so that the variable is written only after a change.
    const int32_t before = presented;
    presentWeather(presented);
    if (presented != before)
        setOwnInt(buff, kCurrentWeatherState, presented);
}

void appendWeatherSoundIfs(G::BuildingBlockList& list, G::IfParams& first, G::IfParams& second, G::IfParams& third,
                           G::IfParams& fourth)
{
    for (G::IfParams* record : {&first, &second, &third, &fourth}) {
        G::BuildingBlockList created = blocks("BB_If", record);
        list.appendList(created);
    }
}

void buildWeatherVisuals(G::CBuff* buff)
{
    if (G::BuffScript* reset = buff->appendOperation()) {
        reset->addTrigger(G::OnApplyTrigger());
        G::BuffModifyVariableParams clear(kCurrentWeatherState);
        // Gives a newly applied buff the clear state as its starting point.
        clear.targetOwn().set(G::makeIntValue(0));
        reset->addBlocks(blocks("BB_ModifyInt", &clear));
    }
    G::BuffScript* run = buff->appendOperation();
    if (!run)
        return;
    // With these constants the runs come at 1.2 s, 1.4 s, 1.6 s and so on after the buff is
    // applied.
    run->addTrigger(G::DelayedRepeatingTrigger(0, kRunPeriod, kFirstRunDelay));
    G::CallbackBlockParams update{&updateWeatherPresentation};
    G::BuildingBlockList list = blocks("BB_Callback", &update);

    // The four records test the same variable for 0, 1, 2 and 3, so at most one matches, and a
    // state outside that range sends no sound. States 2 and 3 differ in intensity but share the
    // heavy sound.
    G::IfParams clear = stateIs(0, kSoundClear);
    G::IfParams light = stateIs(1, kSoundLight);
    G::IfParams heavy = stateIs(2, kSoundHeavy);
    G::IfParams heaviest = stateIs(3, kSoundHeavy);
    G::BuildingBlockList byState;
    appendWeatherSoundIfs(byState, clear, light, heavy, heaviest);
    G::IfParams breakRoom;
    // The break-room test encloses the state branches, so a break room gets the clear sound
    // whatever state the buff still holds.
    if (G::CompareCondition* condition = G::CompareCondition::create()) {
        condition->mValue.setCallback(&breakRoomWord);
        condition->mReference = G::makeIntValue(0);
        condition->mOp = 3;
        breakRoom.mpCondition = condition;
    }
    breakRoom.mThen = sound(kSoundClear);
    breakRoom.mElse = static_cast<G::BuildingBlockList&&>(byState);
    G::BuildingBlockList branch = blocks("BB_If", &breakRoom);
    list.appendList(branch);
    // The cast moves the list, as std::move would, so it must not be used after this line.
    run->addBlocks(static_cast<G::BuildingBlockList&&>(list));
}

} // namespace Kiv::Solvane::RogueWeather
