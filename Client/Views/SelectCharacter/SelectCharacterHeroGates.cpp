// The character selection's hero gates: two heroes, named by the layout,
// that can be selected only once the owner reports their criteria met.
// While unmet, the shown gated hero gets the tutorial button container, the
// criteria text and no OK prompt, and a confirm press switches heroes.
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/SelectCharacter/SelectCharacterVC.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivUI/Controls/Button.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::Solvane {

using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;

namespace {

// Ties a gate number to the layout resource that holds its hero's index and to the text id of its
// criteria.
struct GateSource {
    uint8_t mGate;
    uint32_t mHeroResource;
    uint32_t mCriteriaText;
};
constexpr GateSource kGates[2] = {
    {1, hashFnv1a("GatedHeroOneIndex"), 0x1A801E8Fu},
    {2, hashFnv1a("GatedHeroTwoIndex"), 0xBBAC94F0u},
};
constexpr uint32_t kSelectButtonIndex = hashFnv1a("SelectButtonIndex");
constexpr uint32_t kTutorialButtonIndex = hashFnv1a("TutorialButtonIndex");

} // namespace

// A missing resource and one of another type both read as 0, the same as a stored 0. The type is
// compared first because valueAddress is cast to an int32_t pointer without any further check.
int32_t SelectCharacterVC::intResource(uint32_t nameHash) const
{
    const Kiv::UI::BaseElement* resource = findResource(nameHash);
    if (!resource || resource->getTypeInfo() != Kiv::RTTI::typeOf<Kiv::UI::IntValueElement>())
        return 0;
    return *static_cast<const int32_t*>(static_cast<const Kiv::UI::IntValueElement*>(resource)->valueAddress());
}

void SelectCharacterVC::storeHeroGate(uint8_t gate, const HeroGate& entry) { mHeroGates[gate] = entry; }

// Has to run before setHeroGate, which ignores a gate number that has no entry yet.
void SelectCharacterVC::buildHeroGates()
{
    for (const GateSource& source : kGates) {
        HeroGate entry;
        entry.mGate = source.mGate;
        // The index is narrowed to 8 bits: a resource of -1 becomes 255, which matches no shown
        // hero and is skipped by applyHeroGates.
        entry.mHeroIndex = uint8_t(intResource(source.mHeroResource));
        entry.mCriteriaText = Kiv::Base::getLocalizedText(source.mCriteriaText);
        storeHeroGate(source.mGate, entry);
    }
}

void SelectCharacterVC::setHeroGate(uint8_t gate, bool criteriaMet)
{
    auto found = mHeroGates.find(gate);
    if (found == mHeroGates.end())
        return;
    found->second.mbCriteriaMet = criteriaMet;
    // The container index is resolved here, so refreshSelectState only copies it. Nothing is put
    // on the screen until that method next runs.
    found->second.mButtonContainerIndex =
        uint8_t(intResource(criteriaMet ? kSelectButtonIndex : kTutorialButtonIndex));
}

void SelectCharacterVC::applyHeroGates()
{
    for (const auto& [number, gate] : mHeroGates) {
        // Guards the read of kCardNames below. The card is enabled whether or not the criteria are
        // met: a closed gate blocks the select, not the look at the hero.
        if (gate.mHeroIndex >= kHeroCount)
            continue;
        if (auto* card = dynamic_cast<Kiv::UI::Button*>(findNamedNode(hashFnv1a(kCardNames[gate.mHeroIndex]))))
            card->setEnabled(true);
    }
}

void SelectCharacterVC::refreshSelectState(int32_t index)
{
    WString text = Kiv::Base::getLocalizedText(kSelectText);
    // Starts from the state of an ungated hero, so moving away from a gated one restores select,
    // the OK prompt and container 0. With a closed gate on the shown hero, select and OK both go
    // off and the container becomes the tutorial one.
    mbSelectEnabled = true;
    bool okShown = true;
    int32_t container = 0;
    for (const auto& [number, gate] : mHeroGates) {
        if (int32_t(gate.mHeroIndex) != index)
            continue;
        container = gate.mButtonContainerIndex;
        mbSelectEnabled = gate.mbCriteriaMet;
        okShown = gate.mbCriteriaMet;
        put("TutorialUnlockCriteria", gate.mCriteriaText);
        break;
    }
    put("ButtonContainerIndex", container);
    if (mpConsoleBar) {
        ConsoleBarElement::setButtonText(mpConsoleBar, text);
        ConsoleBarElement::setOkVisible(mpConsoleBar, okShown);
    }
}

} // namespace Kiv::Solvane
