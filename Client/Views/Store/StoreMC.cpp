/*
 * Keeps the offer's bought bytes and applies them to the items once built.
 */
#include "Client/Views/Store/StoreMC.h"

#include <algorithm>

namespace Kiv::Solvane {

StoreMC::StoreMC() : BaseStoreMCV2(kScreenType, true) {}

void StoreMC::onOfferSet(const StoreOffer& offer)
{
    // Drops the previous offer's bytes.
    mBoughtFlags.clear();
    for (uint8_t bought : offer.mClaimed)
        mBoughtFlags.add(bought);
}

void StoreMC::onItemsBuilt(Kiv::Base::Array<StoreItemData>& items)
{
    // Items beyond the bytes keep their state; bytes {0, 1} enable item 0 and disable item 1.
    const uint32_t count = std::min(items.count(), mBoughtFlags.count());
    for (uint32_t i = 0; i < count; ++i)
        items[i].mbEnabled = mBoughtFlags[i] == 0 ? 1 : 0;
}

} // namespace Kiv::Solvane
