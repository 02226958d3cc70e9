#pragma once
// What the character-selection tests do to a selection and read of it: show
// a hero and select it, whether a hero's card is taken (disabled), and one
// hand-off to the out-of-game coordinator as its event carries it.
#include "Client/Views/OutOfGame/OutOfGameEvents.h"
#include "Client/Views/SelectCharacter/SelectCharacterMC.h"
#include "KivUI/Controls/Button.h"
#include "Testing/UiHarness.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Solvane::Testing {

// Shows hero `index`, selects it, then one frame.
inline void pickHero(SelectCharacterMC* mc, int32_t index, Kiv::Testing::UiHarness& harness)
{
    mc->view()->selectHero(index);
    mc->onSelectClicked();
    harness.step(1);
}

inline bool heroUsed(SelectCharacterMC* mc, int32_t index)
{
    auto* button = dynamic_cast<Kiv::UI::Button*>(mc->view()->cards()[index]);
    return button && !button->isEnabled();
}

struct HandOff {
    uint32_t mMode = 0;
    uint32_t mOnline = 0;
    uint32_t mPlayers = 0;
    std::vector<std::string> mSkins;
    uint32_t mKind = 0;
    bool operator==(const HandOff&) const = default;

    static HandOff of(uint32_t mode, uint32_t online, uint32_t players, const HeroSkinList* skins, uint32_t kind)
    {
        HandOff handOff{mode, online, players, {}, kind};
        for (uint32_t i = 0; skins && i < skins->count(); ++i)
            handOff.mSkins.push_back((*skins)[i]);
        return handOff;
    }
};

} // namespace Kiv::Solvane::Testing
