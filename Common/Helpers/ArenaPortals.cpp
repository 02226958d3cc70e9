/*
 * Keeps one process-wide arena challenge symbol and starts the level logic of a sub-lair portal.
 * The selection needs create before select: without a holder, select drops the symbol and selected
 * answers 0. The record is looked up again on each call of current, so no pointer to it is kept
 * here. The portal part shares no state with the selection; it goes from kind to logic name, and
 * the name's hash starts the logic under the level.
 */
#include "Common/Helpers/ArenaPortals.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"

#include <memory>

namespace Kiv::Solvane {

namespace {

struct Selection {
    uint32_t mSymbol = 0;
};

std::unique_ptr<Selection>& holder()
{
    // Starts empty, so "no holder" stays a different state from a holder whose symbol is 0; exists
    // tells them apart, selected does not.
    static std::unique_ptr<Selection> selection;
    return selection;
}

} // namespace

void ArenaChallengeSelection::create()
{
    holder() = std::make_unique<Selection>();
}

void ArenaChallengeSelection::destroy()
{
    holder().reset();
}

bool ArenaChallengeSelection::exists()
{
    return holder() != nullptr;
}

void ArenaChallengeSelection::select(uint32_t symbol)
{
    if (holder())
        holder()->mSymbol = symbol;
}

uint32_t ArenaChallengeSelection::selected()
{
    return holder() ? holder()->mSymbol : 0;
}

const void* ArenaChallengeSelection::current()
{
    const Selection* selection = holder().get();
    Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    if (!selection || selection->mSymbol == 0 || !pools)
        return nullptr;
    return pools->find(0, selection->mSymbol, nullptr);
}

const char* arenaSubLairPortalLogic(int32_t kind)
{
    switch (kind) {
    case 1:
        return "Arena_SubLair_Portal_Docks_To_Run";
    case 2:
        return "Arena_SubLair_Portal_City_To_Run";
    case 3:
        return "Arena_SubLair_Portal_Sewers_To_Run";
    default:
        return nullptr;
    }
}

void startArenaSubLairPortal(int32_t kind)
{
    using namespace Kiv::Gameplay;
    const char* logicName = arenaSubLairPortalLogic(kind);
    if (!logicName)
        return;
    Component* level = nullptr;
    if (enumerateComponents(&level, 1, CLevel::sTypeIndex, false) == 0 || !level)
        return;
    auto* logic = static_cast<CLevelLogic*>(createComponent(level, CLevelLogic::sTypeIndex));
    if (logic)
        logic->start(nullptr, Kiv::Base::hashFnv1a(logicName));
}

} // namespace Kiv::Solvane
