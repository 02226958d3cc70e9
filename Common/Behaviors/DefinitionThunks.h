#pragma once
// How a content unit hands its definitions to the engine. Each definition is
// a record {name, thunk, next} in static storage of its unit, linked at the
// head of one of the engine's four lists (abilities, buffs, level logic,
// shots) by the unit's static initialiser; the engine folds the lists into
// its registries at start-up and calls a definition's thunk on every new
// instance of that name.
//
// A thunk builds inside a scratch scope on the instance's own arena (a scope
// the engine already opened there is used as it stands) and refuses to start
// while another definition builds: builds never nest, so a builder that
// starts another build gets one Error line naming the refused definition and
// the inner build creates nothing. Frame thread only.
#include "KivBase/Arena/LinearArena.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Solvane {

// The build of one definition on one instance's arena.
class DefinitionBuild {
public:
    using NameOfKey = const char* (*)(uint32_t key);
    // `kind` and `name` only name the definition in the refusal's line;
    // without a name, `nameOfKey` finds it from `key` (or the key stands).
    DefinitionBuild(const char* kind, const char* name, uint32_t key, Kiv::Base::LinearArena* arena,
                    NameOfKey nameOfKey = nullptr);
    // Closes the scope it opened; the next build may start.
    ~DefinitionBuild();
    DefinitionBuild(const DefinitionBuild&) = delete;
    DefinitionBuild& operator=(const DefinitionBuild&) = delete;

    // False when the build was refused (another build runs, or no arena).
    bool isOpen() const { return mbOpen; }
    // Whether some definition is building now.
    static bool isBuilding();

private:
    Kiv::Gameplay::ScratchArena mScope{};
    bool mbOpen = false;
    bool mbOwnsScope = false;
};

// The name a buff, level-logic or shot definition was linked under, found by its
// key in the list; null when no record of the list has it.
const char* buffDefinitionName(uint32_t key);
const char* levelLogicDefinitionName(uint32_t key);
const char* shotDefinitionName(uint32_t key);

// The thunks: the builder runs only when the build opens.
template <void (*Build)(Kiv::Gameplay::CBuff*)>
void buffThunk(Kiv::Gameplay::CBuff* buff)
{
    if (!buff)
        return;
    DefinitionBuild build("buff", buff->getName(), Kiv::Gameplay::getSlotTag(buff), &buff->mArena,
                          &buffDefinitionName);
    if (build.isOpen())
        Build(buff);
}

// A definition with nothing of its own: a marker that is only carried and
// tested by name.
void markerBuffThunk(Kiv::Gameplay::CBuff* buff);
// An ability or shot that is linked under its name but scripts nothing yet:
// it is found, builds an empty timeline (or a shot without triggers) and
// ends at once.
void unscriptedAbilityThunk(Kiv::Gameplay::CAbility* ability);
void unscriptedShotThunk(Kiv::Gameplay::CShot* shot, void* presentation);

template <void (*Build)(Kiv::Gameplay::CAbility*)>
void abilityThunk(Kiv::Gameplay::CAbility* ability)
{
    if (!ability)
        return;
    DefinitionBuild build("ability", ability->mpDefinition ? ability->mpDefinition->mpName : nullptr, 0,
                          &ability->mArena);
    if (build.isOpen())
        Build(ability);
}

template <void (*Build)(Kiv::Gameplay::CLevelLogic*)>
void levelLogicThunk(Kiv::Gameplay::CLevelLogic* logic)
{
    if (!logic)
        return;
    const uint32_t key = Kiv::Gameplay::getSlotTag(logic);
    DefinitionBuild build("level logic", nullptr, key, logic->getArena(), &levelLogicDefinitionName);
    if (build.isOpen())
        Build(logic);
}

template <void (*Build)(Kiv::Gameplay::CShot*, void*)>
void shotThunk(Kiv::Gameplay::CShot* shot, void* presentation)
{
    if (!shot)
        return;
    DefinitionBuild build("shot", nullptr, Kiv::Gameplay::getSlotTag(shot), &shot->getArena(), &shotDefinitionName);
    if (build.isOpen())
        Build(shot, presentation);
}

// The link helper: links a unit's records at the heads of their lists, in
// table order (so a list runs from the last record back to the first).
void linkDefinitions(std::span<Kiv::Gameplay::BuffDefinitionRecord> records);
void linkDefinitions(std::span<Kiv::Gameplay::AbilityDefinitionRecord> records);
void linkDefinitions(std::span<Kiv::Gameplay::DefinitionListNode> records);
void linkDefinitions(std::span<Kiv::Gameplay::ShotDefinitionRecord> records);
// Every buff record the game's units linked through the helper, in link
// order: the buffs the content can apply by name.
std::span<const Kiv::Gameplay::BuffDefinitionRecord* const> linkedContentBuffs();

} // namespace Kiv::Solvane
