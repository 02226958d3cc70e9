/*
 * Rebuilds a list from null-terminated detail entries, finding both texts by key hash and
 * expanding the description's tokens before adding each row. Emptiness is judged once, after the
 * loop.
 */
#include "Client/Views/HUD/UpgradeDetailList.h"

#include "Client/Helpers/TextTokens.h"
#include "Client/Views/UpgradeStation/UpgradeStationRewardsList.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Focus/FocusEngine.h"

namespace Kiv::Solvane {

namespace {

const Kiv::Base::WString& localized(const char* key)
{
    // Returned by reference, so the empty text has to outlive the call.
    static const Kiv::Base::WString sEmpty;
    return key ? Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(key)) : sEmpty;
}

} // namespace

void fillUpgradeDetailList(UpgradeStationRewardsList& list, const Kiv::Gameplay::CActor* actor,
                           const UpgradeDetailRecord& upgrade)
{
    list.clear();
    const Kiv::Base::WString empty;
    // A null array and an array whose first entry is null both give an empty list.
    for (const UpgradeDetailEntry* const* entry = upgrade.mpDetails; entry && *entry; ++entry) {
        const Kiv::Base::WString& title = localized((*entry)->mpTitleKey);
        const Kiv::Base::WString description = expandTextTokens(
            localized((*entry)->mpDescriptionKey), (*entry)->mpTokenValues, actor, upgrade.mpName, 0, 0, empty, 0);
        list.addItem(title, description, empty, empty);
    }
    // A filled list keeps whatever visibility and focus registration it had.
    if (list.itemCount() == 0) {
        list.setFlag(Kiv::Composite::kNodeVisible, false);
        Kiv::Composite::registerFocusEngine(list.getFocusEngine(), false);
    }
}

} // namespace Kiv::Solvane
