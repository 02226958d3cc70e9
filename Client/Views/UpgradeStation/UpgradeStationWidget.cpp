/*
 * Holds the display values of one upgrade card and hands them to its layout as named properties.
 * Each setter stores its value and then republishes the whole set through refresh(), because
 * several properties depend on more than one field. registerMarkup() makes the card creatable from
 * layout markup.
 */
#include "Client/Views/UpgradeStation/UpgradeStationWidget.h"

#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Core/CoreTypes.h"

#include <string>

namespace Kiv::Solvane {

namespace {

// T is deduced from the argument, so changing a field's type also changes the type info the layout
// receives.
template <class T>
void publish(Kiv::UI::ViewController& view, const char* name, const T& value)
{
    view.setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

} // namespace

UpgradeStationWidget::UpgradeStationWidget()
{
    setLayout(kLayoutPath);
    getView()->setLayoutOption(true);
}

void UpgradeStationWidget::setIcon(const Kiv::Base::String& icon)
{
    mIcon = icon;
    refresh();
}

void UpgradeStationWidget::setBadge(const Kiv::Base::String& badge)
{
    mBadge = badge;
    refresh();
}

void UpgradeStationWidget::setLevel(int32_t level)
{
    mLevel = level;
    refresh();
}

void UpgradeStationWidget::setPrice(int32_t price)
{
    mPrice = price;
    refresh();
}

void UpgradeStationWidget::setShowBadge(bool on)
{
    mbShowBadge = on;
    refresh();
}

void UpgradeStationWidget::setState(int32_t state)
{
    mState = state;
    refresh();
}

void UpgradeStationWidget::setPriceState(bool affordable)
{
    mbPriceState = affordable;
    refresh();
}

void UpgradeStationWidget::setCurrencyState(int32_t state)
{
    mCurrencyState = state;
    refresh();
}

void UpgradeStationWidget::refresh()
{
    // Before a document exists the setters only store; a later refresh() with one publishes
    // everything stored so far.
    if (!document())
        return;
    publish(*this, "IconSource", mIcon);
    // Without the text the empty text is used and nothing is replaced.
    Kiv::Base::WString level = Kiv::Base::getLocalizedText(kLevelTextId);
    level.replaceFirst(0, Kiv::Base::WString("[VAR0]"), Kiv::Base::WString(std::to_string(mLevel).c_str()));
    publish(*this, "Level", level);
    publish(*this, "Price", mPrice);
    // State 4 is not passed on, so ButtonState keeps the value last published.
    if (mState != 4)
        publish(*this, "ButtonState", mState);
    publish(*this, "Badge", mBadge);
    publish(*this, "ShowBadge", mbShowBadge && mState != 3);
    // A price of 0 still counts as priced; a negative price or state 3 forces both properties
    // below to 2. Price 50 in state 1, not affordable, gives PriceState 1.
    const bool priced = mPrice >= 0 && mState != 3;
    publish(*this, "PriceState", priced ? (mbPriceState ? int32_t(0) : int32_t(1)) : int32_t(2));
    publish(*this, "CurrencyState", priced ? mCurrencyState : int32_t(2));
}

bool UpgradeStationWidget::registerMarkup()
{
    const Kiv::RTTI::ITypeInfo* type = Kiv::RTTI::typeOf<UpgradeStationElement>();
    // The lookup keeps repeated calls from registering the creator twice.
    if (!Kiv::UI::findLayoutItemCreator(type))
        Kiv::UI::registerLayoutItemCreator(type, &addChildCard<UpgradeStationWidget>);
    return Kiv::UI::findLayoutItemCreator(type) != nullptr;
}

} // namespace Kiv::Solvane
