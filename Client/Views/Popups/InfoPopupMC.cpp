/*
 * Reads the currency list out of the design data, turns it into display texts and feeds them to
 * the view it owns. The constructor fills the items and then the detail area; later the view calls
 * select() for a chosen item and the detail area is written again. Close button and dark veil both
 * end in dismiss(), which asks the popup manager to remove the view.
 */
#include "Client/Views/Popups/InfoPopupMC.h"

#include "Client/Helpers/TextTokens.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivUI/Popups/PopupManager.h"

#include <memory>

namespace Kiv::Solvane {

namespace {

uint32_t gLiveInfoPopups = 0;

constexpr int32_t kDesignPool = 0;

Kiv::Base::WString textOfKey(const char* key)
{
    // A null or empty key is looked up as id 0 and is not hashed.
    return Kiv::Base::getLocalizedText(key && key[0] ? Kiv::Base::hashFnv1a(key) : 0u);
}

} // namespace

InfoPopupMC::InfoPopupMC()
{
    auto view = std::make_unique<InfoPopupVC>();
    mpView = view.get();
    mpView->setOwner(this);
    setViewController(std::move(view));
    mpView->fillItems(currencyInfos());
    select(0);
    ++gLiveInfoPopups;
}

InfoPopupMC::~InfoPopupMC()
{
    --gLiveInfoPopups;
    // The base class still holds the view after this body, so its events must no longer reach this
    // model.
    mpView->setOwner(nullptr);
}

uint32_t InfoPopupMC::liveCount() { return gLiveInfoPopups; }

std::vector<CurrencyInfoTexts> InfoPopupMC::currencyInfos()
{
    std::vector<CurrencyInfoTexts> entries;
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    if (!pools)
        return entries;
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools->find(kDesignPool, kCurrencyInfosKey, &type);
    const DesignRecord list = DesignRecord::ofType(data, type, DesignTypes::gCurrencyInfos.value);
    // The loop uses no count: with 3 records, index 3 gives an invalid record and ends it.
    for (uint32_t i = 0; list.isValid(); ++i) {
        const DesignRecord info(list.listAt(0, i), CurrencyInfoLayout::kSize);
        if (!info.isValid())
            break;
        CurrencyInfoTexts& entry = entries.emplace_back();
        entry.mName = textOfKey(info.readText(CurrencyInfoLayout::kNameKey));
        entry.mDescription = textOfKey(info.readText(CurrencyInfoLayout::kDescriptionKey));
        entry.mLongDescription = textOfKey(info.readText(CurrencyInfoLayout::kLongDescriptionKey));
        const char* icon = info.readText(CurrencyInfoLayout::kIcon);
        if (icon && icon[0])
            entry.mIcon = icon;
        else
            formatSymbolPair(info.readU32(CurrencyInfoLayout::kCurrency), entry.mIcon);
    }
    return entries;
}

void InfoPopupMC::select(int32_t index)
{
    // Read anew on each call, so the index applies to the current list.
    const std::vector<CurrencyInfoTexts> entries = currencyInfos();
    if (index >= 0 && size_t(index) < entries.size())
        mpView->showSelected(entries[size_t(index)]);
    else
        mpView->showSelected(CurrencyInfoTexts{});
}

void InfoPopupMC::dismiss()
{
    if (mbDismissed)
        return;
    // Set before the manager is called, so a close request arriving during the dismissal does
    // nothing.
    mbDismissed = true;
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->dismissPopup(mpView->getView());
}

void InfoPopupMC::onCloseClicked() { dismiss(); }

void InfoPopupMC::onDarkVeilClicked() { dismiss(); }

} // namespace Kiv::Solvane
