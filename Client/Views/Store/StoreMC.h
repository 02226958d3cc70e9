#pragma once
// The in-run shop: items cost coins, and a main slot the player already
// bought stays listed but cannot be bought again.
#include "Client/Views/Store/BaseStoreMCV2.h"

namespace Kiv::Solvane {

class StoreMC final : public BaseStoreMCV2<BaseStoreVCV2> {
public:
    static constexpr const char* kScreenName = "Store";
    // The in-game view's screen of the shop.
    static constexpr int32_t kScreenType = 9;

    StoreMC();

    // The offer's bought bytes, one per main slot.
    const Kiv::Base::Array<uint8_t>& boughtFlags() const { return mBoughtFlags; }

protected:
    // Keeps the offer's four bought bytes.
    void onOfferSet(const StoreOffer& offer) override;
    // Item i (in build order) is purchasable exactly when bought byte i is
    // 0, for the items that have a byte.
    void onItemsBuilt(Kiv::Base::Array<StoreItemData>& items) override;

private:
    Kiv::Base::Array<uint8_t> mBoughtFlags;
};

} // namespace Kiv::Solvane
