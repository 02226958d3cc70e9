#pragma once
// One artifact card: a view of "build://UI/Layouts/Artifacts/ArtifactsWidget.xaml"
// that lays out even while hidden. Each setter stores its value and
// refreshes. The refresh publishes, while the layout is shown: for an
// unlocked card "IconSource", "UpgradeActive" (level not 0), "Level" (the
// text 0x56C0B3F2 with its first "[VAR0]" replaced by the level), "EquipArtifactVisible"
// and "GamepadButtonEnabled" (the equip button, unless the card is not
// selected and was equipped before, and never on a console), "EquipText" and
// "ArtifactSelected"; always "EnabledWidget", "UndiscoveredVisible" (level 0
// or less), "UpgradeName", "Price", "PriceVisible" (level above 0 and a price
// of 0 or more), "Badge", "ShowBadge", "PriceState", "NewArtifact" and
// "PreviouslyEquipped". Frame thread only.
#include "Client/UI/Kit/UIMLSupport/ArtifactsElement.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Solvane {

class ArtifactsWidget : public Kiv::UI::ViewController, public ArtifactCard {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Artifacts/ArtifactsWidget.xaml";
    static constexpr uint32_t kLevelTextId = 0x56C0B3F2u;
    // The markup manager's console idiom.
    static constexpr int32_t kConsoleMode = 3;

    ArtifactsWidget();

    void setLevel(int32_t level) override;
    void setPrice(int32_t price) override;
    void setPriceState(ArtifactWidgetPriceState state) override;
    void setLocked(bool on) override;
    void setEquipButton(bool on) override;
    void setArtifactSelected(bool on) override;
    void setShowBadge(bool on) override;
    void setEnabled(bool on) override;
    void setNewArtifact(bool on) override;
    void setPreviouslyEquipped(bool on) override;
    void setUpgradeName(const Kiv::Base::WString& name) override;
    void setEquipText(const Kiv::Base::WString& text) override;
    void setUpgradeIcon(const Kiv::Base::String& icon) override;
    void setBadge(const Kiv::Base::String& badge) override;
    void refresh();
    // The markup element's creator over this card; a second call changes
    // nothing. True when it is in place.
    static bool registerMarkup();

    // Not affordable, with no price, until set.
    ArtifactWidgetPriceState mPriceState = ArtifactWidgetPriceState(1);
    Kiv::Base::WString mUpgradeName;
    Kiv::Base::WString mEquipText;
    Kiv::Base::String mUpgradeIcon;
    Kiv::Base::String mBadge;
    int32_t mLevel = 0;
    int32_t mPrice = -1;
    bool mbLocked = true;
    bool mbEquipButton = false;
    bool mbArtifactSelected = false;
    bool mbShowBadge = false;
    bool mbEnabled = false;
    bool mbNewArtifact = false;
    bool mbPreviouslyEquipped = false;
};

} // namespace Kiv::Solvane
