/*
 * Builds one identical buff for each name in kPortalTypeBuffNames and links them all during static
 * initialisation. Applying such a buff shows a HUD element, and its end or time-out hides the same
 * element, while the expand behaviour handles repeated applications.
 */
#include "Common/Behaviors/LevelLogic/PortalTypeBuffs.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Helpers/BlockListBuilders.h"

#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"

#include <array>

namespace Kiv::Solvane::RoguePortals {

namespace G = Kiv::Gameplay;

namespace {

// The block type picks show or hide; a missing operation or a block that could not be made is
// passed over, so nothing null enters the list.
template <class Block>
void appendHud(G::BuffScript* operation, int32_t element)
{
    if (!operation)
        return;
    Int32Param params;
    params.assign(0, element);
    if (G::BuildingBlock* block = G::makeBuffBlock<Block, Int32Param>(&params))
        operation->mBlocks.append(block);
}

void buildPanelBuff(G::CBuff* buff) { buildPortalTypeBuff(buff, kPortalPanelElement); }

// Sized from the name table, so a name added there gets its record without a change here.
std::array<G::BuffDefinitionRecord, std::size(kPortalTypeBuffNames)> makeRecords()
{
    std::array<G::BuffDefinitionRecord, std::size(kPortalTypeBuffNames)> records{};
    for (size_t i = 0; i < records.size(); ++i)
        records[i] = {kPortalTypeBuffNames[i], &buffThunk<&buildPanelBuff>, nullptr};
    return records;
}

// Filled before gLinker below, since statics of one unit are initialised in the order they are
// defined.
std::array<G::BuffDefinitionRecord, std::size(kPortalTypeBuffNames)> gRecords = makeRecords();

struct Linker {
    Linker() { linkDefinitions(std::span<G::BuffDefinitionRecord>(gRecords)); }
};
const Linker gLinker;

} // namespace

void buildPortalTypeBuff(G::CBuff* buff, int32_t hudElement)
{
    if (!buff)
        return;
    BehaviorList::appendExpandDuration(buff);
    appendHud<BB_ShowHUDElement>(Steps::operation(buff, G::OnApplyTrigger()), hudElement);
    appendHud<BB_HideHUDElement>(Steps::operation(buff, G::OnEndTrigger()), hudElement);
    // Hiding hangs on both the end and the time-out trigger, so the panel closes on either one.
    appendHud<BB_HideHUDElement>(Steps::operation(buff, G::OnTimeOutTrigger()), hudElement);
}

} // namespace Kiv::Solvane::RoguePortals
