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
// "PreviouslyEquipped". A value equal to the one the card last published
// into the same instantiation of its layout is not published again; the
// level text is formatted again only when the level or the text table's
// text changed. Frame thread only.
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

private:
    // What the card last published into its layout, by name; a name whose
    // bit is clear in mKnown has not been published into this instantiation.
    struct Published {
        Kiv::Base::String mIconSource;
        Kiv::Base::String mBadge;
        Kiv::Base::WString mLevel;
        Kiv::Base::WString mEquipText;
        Kiv::Base::WString mUpgradeName;
        int32_t mPrice = 0;
        int32_t mPriceState = 0;
        bool mbUpgradeActive = false;
        bool mbEquipVisible = false;
        bool mbGamepadEnabled = false;
        bool mbSelected = false;
        bool mbEnabled = false;
        bool mbUndiscovered = false;
        bool mbPriceVisible = false;
        bool mbShowBadge = false;
        bool mbNewArtifact = false;
        bool mbPreviouslyEquipped = false;
        uint32_t mKnown = 0;
        uint32_t mInstantiation = 0;
    };
    template <class T>
    void publishChanged(uint32_t name, uint32_t nameHash, T& held, const T& value);
    // The level text for mLevel, formatted again only when needed.
    const Kiv::Base::WString& levelText();

    Published mPublished;
    // The text table's level text and the level mLevelText was made from.
    Kiv::Base::WString mLevelSource;
    Kiv::Base::WString mLevelText;
    int32_t mLevelTextLevel = 0;
    bool mbLevelTextMade = false;
};

} // namespace Kiv::Solvane
