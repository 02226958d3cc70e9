/*
 * Turns markup into a configured waiting symbol and supplies the styles it can use.
 * setupLayoutItem hands the node its style name and then starts it, while the accessor from
 * declareMembers changes the started state by itself. registerStyle passes readWaitingSymbolStyle
 * along with the markup style, and that reader fills the style record of a control from the
 * style's keys.
 */
#include "KivUIML/Elements/WaitingSymbolElement.h"

#include "KivRTTI/Reflection/Registry.h"
#include "KivUI/Controls/WaitingSymbol.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

namespace C = Kiv::Composite;

// Passes both true and false on, whereas setupLayoutItem acts only on true.
void startedTo(WaitingSymbol& symbol, const bool& on) { symbol.setStarted(on); }

// The reader bound to a waiting-symbol style: the dots' picture from the
// "PipImage" keys, the same for every state.
void readWaitingSymbolStyle(Control& control, uint64_t styleWord)
{
    const StyleElement* style = boundStyle(styleWord);
    // Without a bound style or a style object on the control there is nothing to read from or
    // write to, so the record stays as it is.
    if (!style || !control.mpStyle)
        return;
    ImageStyle& record = WaitingSymbol::Styles::of(control.mpStyle)->mData;
    for (ImageStyleState& state : record.mStates) {
        // Both readers work on the same asset with the same key group; only this one is also given
        // the theme.
        readImageAssetStyle(control.mpStyle->mpTheme, *style, "", state.mAsset, "PipImage");
        readImageStyle(*style, "", state.mAsset, "PipImage");
    }
}

} // namespace

void WaitingSymbolElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    registerLayoutItemCreator(d, &addChildLayoutItem<WaitingSymbol>);
    registerMemberAccessor(d, "mStarted", &setMember<WaitingSymbol, bool, &startedTo>);
    addMember<UIMLProperty<bool>>(d, elementMemberOffset(&WaitingSymbolElement::mStarted), "mStarted");
}

const Kiv::RTTI::ITypeInfo* WaitingSymbolElement::getTypeInfo() const
{
    return Kiv::RTTI::typeOf<WaitingSymbolElement>();
}

void WaitingSymbolElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    LayoutNodeElement::setupLayoutItem(view, node);
    auto* symbol = dynamic_cast<WaitingSymbol*>(node);
    if (!symbol)
        return;
    const Kiv::Base::String style = effectiveValue(mStyle, view, Kiv::RTTI::typeOf<Kiv::Base::String>());
    // An empty name is not passed on, so the symbol keeps the style name it already has.
    if (!style.empty())
        symbol->setStyleName(style.c_str());
    if (effectiveBool(mStarted, view))
        symbol->start();
}

bool WaitingSymbolElement::registerStyle(void* theme, BaseElement* style)
{
    return registerMarkupStyle(WaitingSymbol::styles(), theme, style, &readWaitingSymbolStyle);
}

void WaitingSymbolElement::unregisterStyle(void* theme, const char* key)
{
    // Has to name the same style table as registerStyle, since the key is looked for in the table
    // given here.
    unregisterMarkupStyle(WaitingSymbol::styles(), theme, key);
}

} // namespace Kiv::UI
