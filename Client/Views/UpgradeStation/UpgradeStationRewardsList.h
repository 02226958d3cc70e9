#pragma once
// The upgrade station's list of an upgrade's details, in its least form: a
// node with a focus engine of its own whose rows (a title and a
// description label each, white in the game's bold and plain faces) stand
// in a vertical box. The station screen owns it. Frame thread only.
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutNode.h"

#include <cstdint>
#include <vector>

namespace Kiv::UI {
class Label;
}

namespace Kiv::Solvane {

class UpgradeStationRewardsList : public Kiv::Composite::LayoutNode {
public:
    static constexpr const char* kTitleFont = "build://UI/ThemeSolvane/Fonts2/QuasimodaB4.font";
    static constexpr const char* kDescriptionFont = "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font";

    struct Item {
        Kiv::Base::WString mTitle;
        Kiv::Base::WString mDescription;
        Kiv::Base::WString mThird;
        Kiv::Base::WString mFourth;
    };

    UpgradeStationRewardsList();
    ~UpgradeStationRewardsList() override;
    UpgradeStationRewardsList(const UpgradeStationRewardsList&) = delete;
    UpgradeStationRewardsList& operator=(const UpgradeStationRewardsList&) = delete;

    // Every row goes.
    void clear();
    void addItem(const Kiv::Base::WString& title, const Kiv::Base::WString& description,
                 const Kiv::Base::WString& third, const Kiv::Base::WString& fourth);
    const std::vector<Item>& items() const { return mItems; }
    uint32_t itemCount() const { return uint32_t(mItems.size()); }

private:
    std::vector<Item> mItems;
    // Two labels per row, owned.
    std::vector<Kiv::UI::Label*> mLabels;
};

} // namespace Kiv::Solvane
