/*
 * Maps a value number to the upgrade calculation behind it and returns the result as a float. The
 * numbers are the link between the description texts and this switch, so moving a case would
 * change what an existing number shows. Some calculations depend on the actor alone and ignore the
 * pool; the others take both.
 */
#include "Client/Models/DescriptionValues.h"

#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Log/Log.h"

namespace Kiv::Solvane::DescriptionValues {

float evaluate(int32_t kind, Kiv::Gameplay::CActor* actor, int32_t pool)
{
    using namespace UpgradeValues;
    switch (kind) {
    case 0:
        return float(savorTheFlavorA(actor));
    case 1:
        return float(savorTheFlavorB(actor));
    case 2:
        return float(upgradePercentOfE17(actor));
    case 3:
        return float(upgradePercentOfE18(actor));
    case 4:
        return yuskavarin1Group4(actor, pool);
    case 5:
        return yuskavarin1Group2(actor, pool);
    case 6:
        return yuskavarin2Group0(actor, pool);
    case 7:
        return zevrakin1Group2(actor, pool);
    case 8:
        return zevrakin2Group4(actor, pool);
    case 9:
        return praxton1Group0(actor, pool);
    case 10:
        return praxton2Group0(actor, pool);
    case 11:
        return praxton2Group2(actor, pool);
    case 12:
        // This calculation returns a record, of which mValue alone is passed on.
        return jexamundeSavorTheFlavor(actor, pool).mValue;
    case 13:
        return jexamunde2Group4(actor, pool);
    case 14:
        return ulveyDorsk1Group3(actor, pool);
    case 15:
        return ulveyDorsk2Group4(actor, pool);
    case 16:
        return kettlejaw1Group4(actor, pool);
    case 17:
        return kettlejaw2Group3(actor, pool);
    case 18:
        return healthUpgrade(actor).mValue;
    case 19:
        // Kinds 19 to 22 pass 0 to 3 with false, so kind 21 passes 21 - 19 = 2.
        return float(pantheonsBlessing(actor, 0, false));
    case 20:
        return float(pantheonsBlessing(actor, 1, false));
    case 21:
        return float(pantheonsBlessing(actor, 2, false));
    case 22:
        return float(pantheonsBlessing(actor, 3, false));
    case 23:
        // Kinds 23 to 25 pass true and start at 1, so kind 24 passes 24 - 22 = 2; no kind pairs 0
        // with true.
        return float(pantheonsBlessing(actor, 1, true));
    case 24:
        return float(pantheonsBlessing(actor, 2, true));
    case 25:
        return float(pantheonsBlessing(actor, 3, true));
    case 26:
        return float(carryCapacity(actor));
    default:
        KIV_LOG(Kiv::Base::kLogWarning, "DescriptionValues: no value of kind %d", kind);
        return 0.0f;
    }
}

} // namespace Kiv::Solvane::DescriptionValues
