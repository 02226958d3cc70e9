/*
 * Turns a card's stored state into named layout values. Each setter goes through store, which
 * writes one field and runs refresh; refresh works out the displayed values and hands them one by
 * one to publishChanged, which sends on only those that differ from what mPublished holds. The
 * name enum, the hash table and the bits in mKnown share one numbering, so they have to change
 * together. State set before a document exists stays in the fields until a later refresh finds
 * one.
 */
#include "Client/Views/Artifacts/ArtifactsWidget.h"

#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/UIMLDocumentManager.h"

#include <cstdio>

namespace Kiv::Solvane {

namespace {

using Kiv::Base::hashFnv1a;

// The names the card publishes, hashed once, and each one's bit in the
// record of what was published.
enum PublishedName : uint32_t {
    // Each value serves both as an index into kNameHashes and as a bit number in the 32-bit
    // mKnown, so the numbering must stay dense from 0 and below 32.
    kIconSource,
    kUpgradeActive,
    kLevel,
    kEquipArtifactVisible,
    kGamepadButtonEnabled,
    kEquipText,
    kArtifactSelected,
    kEnabledWidget,
    kUndiscoveredVisible,
    kUpgradeName,
    kPrice,
    kPriceVisible,
    kBadge,
    kShowBadge,
    kPriceState,
    kNewArtifact,
    kPreviouslyEquipped,
};

constexpr uint32_t kNameHashes[] = {
    hashFnv1a("IconSource"),
    hashFnv1a("UpgradeActive"),
    hashFnv1a("Level"),
    hashFnv1a("EquipArtifactVisible"),
    hashFnv1a("GamepadButtonEnabled"),
    hashFnv1a("EquipText"),
    hashFnv1a("ArtifactSelected"),
    hashFnv1a("EnabledWidget"),
    hashFnv1a("UndiscoveredVisible"),
    hashFnv1a("UpgradeName"),
    hashFnv1a("Price"),
    hashFnv1a("PriceVisible"),
    hashFnv1a("Badge"),
    hashFnv1a("ShowBadge"),
    hashFnv1a("PriceState"),
    hashFnv1a("NewArtifact"),
    hashFnv1a("PreviouslyEquipped"),
};
// Catches a name added on one side only: the last value is 16, so 17 hashes are needed. It does
// not notice two entries in a different order, and it relies on kPreviouslyEquipped staying last.
static_assert(sizeof kNameHashes / sizeof kNameHashes[0] == kPreviouslyEquipped + 1);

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

// Every call runs a whole refresh, even for an unchanged value; the comparison in publishChanged
// keeps such repeats from reaching the layout.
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

template <class T>
void ArtifactsWidget::publishChanged(uint32_t name, uint32_t nameHash, T& held, const T& value)
{
    const uint32_t bit = 1u << name;
    // The bit is tested as well as the value because the held fields start with defaults: on a new
    // card "UpgradeActive" is false and so is its held copy, yet it still has to be published
    // once.
    if ((mPublished.mKnown & bit) && held == value)
        return;
    // The copy comes first because the address passed on is that of the held member, not of the
    // caller's possibly temporary value.
    held = value;
    mPublished.mKnown |= bit;
    setValueByHash(nameHash, &held, Kiv::RTTI::typeOf<T>());
}

const Kiv::Base::WString& ArtifactsWidget::levelText()
{
    // Without the text the empty text is used and nothing is replaced.
    const Kiv::Base::WString& source = Kiv::Base::getLocalizedText(kLevelTextId);
    // Comparing the source text as well as the level rebuilds the result when the table's text
    // changes under the same level.
    if (mbLevelTextMade && mLevelTextLevel == mLevel && source == mLevelSource)
        return mLevelText;
    mLevelSource = source;
    mLevelText = source;
    // The longest value, "-2147483648", takes 12 characters with its terminator.
    char number[16];
    std::snprintf(number, sizeof number, "%d", int(mLevel));
    mLevelText.replaceFirst(0, Kiv::Base::WString("[VAR0]"), Kiv::Base::WString(number));
    mLevelTextLevel = mLevel;
    mbLevelTextMade = true;
    return mLevelText;
}

void ArtifactsWidget::refresh()
{
    if (!document())
        return;
    Published& p = mPublished;
    // A layout instantiated again holds none of the values published before.
    if (p.mInstantiation != instantiations()) {
        p.mInstantiation = instantiations();
        // Clearing the bits is enough: the old held values remain but no longer suppress
        // publishing.
        p.mKnown = 0;
    }
    const auto put = [this](PublishedName name, auto& held, const auto& value) {
        publishChanged(name, kNameHashes[name], held, value);
    };
    // While locked, these names are skipped rather than reset, so the layout keeps whatever it
    // last received for them.
    if (!mbLocked) {
        put(kIconSource, p.mIconSource, mUpgradeIcon);
        put(kUpgradeActive, p.mbUpgradeActive, mLevel != 0);
        put(kLevel, p.mLevel, levelText());
        // With mbEquipButton set outside console mode, a previously equipped card shows the button
        // only while selected. The mode is read here, so a change of mode shows at the next
        // refresh.
        const bool equip = mbEquipButton && !(!mbArtifactSelected && mbPreviouslyEquipped) &&
                           Kiv::UI::UIMLDocumentManager::mode() != kConsoleMode;
        put(kEquipArtifactVisible, p.mbEquipVisible, equip);
        put(kGamepadButtonEnabled, p.mbGamepadEnabled, equip);
        put(kEquipText, p.mEquipText, mEquipText);
        put(kArtifactSelected, p.mbSelected, mbArtifactSelected);
    }
    put(kEnabledWidget, p.mbEnabled, mbEnabled);
    put(kUndiscoveredVisible, p.mbUndiscovered, mLevel <= 0);
    put(kUpgradeName, p.mUpgradeName, mUpgradeName);
    put(kPrice, p.mPrice, mPrice);
    // At level 0 a price of 5 is still published but stays hidden; at level 3 a price of -1 hides
    // it too.
    put(kPriceVisible, p.mbPriceVisible, mLevel > 0 && mPrice >= 0);
    put(kBadge, p.mBadge, mBadge);
    put(kShowBadge, p.mbShowBadge, mbShowBadge);
    // The cast makes the value's type match the held int32_t, as publishChanged takes one T for
    // both.
    put(kPriceState, p.mPriceState, int32_t(mPriceState));
    put(kNewArtifact, p.mbNewArtifact, mbNewArtifact);
    put(kPreviouslyEquipped, p.mbPreviouslyEquipped, mbPreviouslyEquipped);
}

bool ArtifactsWidget::registerMarkup()
{
    const Kiv::RTTI::ITypeInfo* type = Kiv::RTTI::typeOf<ArtifactsElement>();
    if (!Kiv::UI::findLayoutItemCreator(type))
        Kiv::UI::registerLayoutItemCreator(type, &addChildCard<ArtifactsWidget>);
    // Looks the creator up again, so the result reflects the registry itself and not merely that
    // registration was attempted.
    return Kiv::UI::findLayoutItemCreator(type) != nullptr;
}

} // namespace Kiv::Solvane
