#include "Client/Views/Artifacts/ArtifactsWidget.h"

#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivBase/Loc/Localization.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/UIMLDocumentManager.h"

#include <cstdio>

namespace Kiv::Solvane {

namespace {

template <class T>
void publish(Kiv::UI::ViewController& view, const char* name, const T& value)
{
    view.setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

// Stores the value, then refreshes.
template <class T>
void store(ArtifactsWidget& widget, T& field, const T& value)
{
    field = value;
    widget.refresh();
}

} // namespace

ArtifactsWidget::ArtifactsWidget()
{
    setLayout(kLayoutPath);
    getView()->setLayoutOption(true);
}

void ArtifactsWidget::setLevel(int32_t level) { store(*this, mLevel, level); }
void ArtifactsWidget::setPrice(int32_t price) { store(*this, mPrice, price); }
void ArtifactsWidget::setPriceState(ArtifactWidgetPriceState state) { store(*this, mPriceState, state); }
void ArtifactsWidget::setLocked(bool on) { store(*this, mbLocked, on); }
void ArtifactsWidget::setEquipButton(bool on) { store(*this, mbEquipButton, on); }
void ArtifactsWidget::setArtifactSelected(bool on) { store(*this, mbArtifactSelected, on); }
void ArtifactsWidget::setShowBadge(bool on) { store(*this, mbShowBadge, on); }
void ArtifactsWidget::setEnabled(bool on) { store(*this, mbEnabled, on); }
void ArtifactsWidget::setNewArtifact(bool on) { store(*this, mbNewArtifact, on); }
void ArtifactsWidget::setPreviouslyEquipped(bool on) { store(*this, mbPreviouslyEquipped, on); }
void ArtifactsWidget::setUpgradeName(const Kiv::Base::WString& name) { store(*this, mUpgradeName, name); }
void ArtifactsWidget::setEquipText(const Kiv::Base::WString& text) { store(*this, mEquipText, text); }
void ArtifactsWidget::setUpgradeIcon(const Kiv::Base::String& icon) { store(*this, mUpgradeIcon, icon); }
void ArtifactsWidget::setBadge(const Kiv::Base::String& badge) { store(*this, mBadge, badge); }

void ArtifactsWidget::refresh()
{
    if (!document())
        return;
    if (!mbLocked) {
        publish(*this, "IconSource", mUpgradeIcon);
        publish(*this, "UpgradeActive", mLevel != 0);
        // Without the text the empty text is used and nothing is replaced.
        Kiv::Base::WString level = Kiv::Base::getLocalizedText(kLevelTextId);
        char number[16];
        std::snprintf(number, sizeof number, "%d", int(mLevel));
        level.replaceFirst(0, Kiv::Base::WString("[VAR0]"), Kiv::Base::WString(number));
        publish(*this, "Level", level);
        const bool equip = mbEquipButton && !(!mbArtifactSelected && mbPreviouslyEquipped) &&
                           Kiv::UI::UIMLDocumentManager::mode() != kConsoleMode;
        publish(*this, "EquipArtifactVisible", equip);
        publish(*this, "GamepadButtonEnabled", equip);
        publish(*this, "EquipText", mEquipText);
        publish(*this, "ArtifactSelected", mbArtifactSelected);
    }
    publish(*this, "EnabledWidget", mbEnabled);
    publish(*this, "UndiscoveredVisible", mLevel <= 0);
    publish(*this, "UpgradeName", mUpgradeName);
    publish(*this, "Price", mPrice);
    publish(*this, "PriceVisible", mLevel > 0 && mPrice >= 0);
    publish(*this, "Badge", mBadge);
    publish(*this, "ShowBadge", mbShowBadge);
    publish(*this, "PriceState", int32_t(mPriceState));
    publish(*this, "NewArtifact", mbNewArtifact);
    publish(*this, "PreviouslyEquipped", mbPreviouslyEquipped);
}

bool ArtifactsWidget::registerMarkup()
{
    const Kiv::RTTI::ITypeInfo* type = Kiv::RTTI::typeOf<ArtifactsElement>();
    if (!Kiv::UI::findLayoutItemCreator(type))
        Kiv::UI::registerLayoutItemCreator(type, &addChildCard<ArtifactsWidget>);
    return Kiv::UI::findLayoutItemCreator(type) != nullptr;
}

} // namespace Kiv::Solvane
