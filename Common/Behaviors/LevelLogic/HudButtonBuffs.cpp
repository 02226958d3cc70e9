// The HUD button buffs, one builder for the whole table.
#include "Common/Behaviors/LevelLogic/HudButtonBuffs.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/LevelLogic/Interactables.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"

#include <array>
#include <span>
#include <utility>

namespace Kiv::Solvane::HudButtonBuffs {

namespace G = Kiv::Gameplay;
using namespace HeroCore::Build;

namespace {

// The thunk takes its builder as a template argument, so a row cannot be handed over at run time;
// each index gets a function of its own instead. Index 8, for example, builds the FlexHex buff
// with element 35 and the save flag set.
template <std::size_t Index>
void buildRow(G::CBuff* buff)
{
    buildButtonBuff(buff, kRows[Index].mElement, kRows[Index].mbSaveParameters);
}

// One record per row, built from the table by index.
template <std::size_t... Index>
constexpr auto makeRecords(std::index_sequence<Index...>)
{
    return std::array<G::BuffDefinitionRecord, sizeof...(Index)>{
        G::BuffDefinitionRecord{kRows[Index].mpName, &buffThunk<&buildRow<Index>>, nullptr}...};
}

constexpr std::size_t kRowCount = sizeof(kRows) / sizeof(kRows[0]);
// Has to stay above gLinker: objects in one file are initialised in order of definition, and the
// linker's constructor hands this array on. The size follows kRows, so a new row needs no change
// here.
std::array<G::BuffDefinitionRecord, kRowCount> gBuffs = makeRecords(std::make_index_sequence<kRowCount>());

bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
const Linker gLinker;

} // namespace

void buildButtonBuff(G::CBuff* buff, int32_t element, bool saveParameters)
{
    if (!buff)
        return;
    G::BuffScript* again = handler(buff, G::OnReapplyTrigger());
    add(again, "BB_ExpandDuration", nullptr);
    if (saveParameters)
        add(again, "BB_SaveReapplyVariables", nullptr);

    Int32Param show;
    show.set(element);
    add(handler(buff, G::OnApplyTrigger()), "BB_ShowHUDElement", &show);

    Int32Param hide;
    hide.set(element);
    // One operation carries both end triggers, so the hide is written once. It must name the same
    // element as the show above, or the shown button would not be the one hidden.
    add(InteractionBlocks::addEndSources(buff->appendOperation()), "BB_HideHUDElement", &hide);
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    gbLinked = true;
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

} // namespace Kiv::Solvane::HudButtonBuffs
