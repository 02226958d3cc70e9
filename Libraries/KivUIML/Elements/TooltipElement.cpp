/*
 * Connects a markup tooltip to the Tooltip control and reads its theme styles. The element passes
 * on little more than a style name; the look comes from the style path, where registerStyle stores
 * readStateStyles as a callback and that hands each state's record to readStateStyle. The order of
 * kStates links the state names to those records.
 */
#include "KivUIML/Elements/TooltipElement.h"

#include "KivUI/Theme.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/ViewController.h"

#include <string>
#include <utility>

namespace Kiv::UI {

namespace {

namespace R = Kiv::RTTI;

// Index 0 is "ENABLED" and 1 is "DISABLED"; the names and mStates are passed on together, so their
// orders must agree.
const char* const kStates[] = {"ENABLED", "DISABLED"};
static_assert(std::size(kStates) == TooltipStyle::kStateCount);

} // namespace

const Kiv::RTTI::ITypeInfo* TooltipElement::getTypeInfo() const { return Kiv::RTTI::typeOf<TooltipElement>(); }

const char* TooltipElement::stateName(uint32_t index) const { return stateNameAt(kStates, index); }

void TooltipElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<Tooltip>);
}

void TooltipElement::setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node)
{
    // Runs for any node, before the check that it really is a Tooltip.
    LayoutNodeElement::setupLayoutItem(view, node);
    auto* tooltip = dynamic_cast<Tooltip*>(node);
    if (!tooltip)
        return;
    const Kiv::Base::String style = effectiveValue(mStyle, view, R::typeOf<Kiv::Base::String>());
    if (!style.empty())
        tooltip->setStyleName(style.c_str());
}

bool TooltipElement::registerStyle(void* theme, BaseElement* style)
{
    return registerMarkupStyle(Tooltip::styles(), theme, style, &readStateStyles);
}

void TooltipElement::unregisterStyle(void* theme, const char* key)
{
    unregisterMarkupStyle(Tooltip::styles(), theme, key);
}

void TooltipElement::readStateStyles(Control& control, uint64_t styleWord)
{
    const StyleElement* style = boundStyle(styleWord);
    // Both are needed below: the style element as the source, and the control's style as the owner
    // of the records.
    if (!style || !control.mpStyle)
        return;
    TooltipStyle& record = Tooltip::Styles::of(control.mpStyle)->mData;
    readStyleStates<TooltipStateStyle>(control, *style, kStates, TooltipStyle::kStateCount, record.mStates,
                                       &readStateStyle);
}

void TooltipElement::readStateStyle(Control& control, const StyleElement& style, const char* state,
                                    TooltipStateStyle& record, const char* prefix)
{
    const std::string base = prefix ? prefix : "";
    // The joined key is a temporary, so its c_str() may be used only within the same statement.
    auto key = [&](const char* name) { return base + name; };
    const Theme* theme = control.mpStyle ? control.mpStyle->mpTheme : nullptr;
    const std::pair<const char*, ImageAsset*> assets[] = {
        {"ArrowBottom", &record.mArrowBot}, {"ArrowTop", &record.mArrowTop},     {"ArrowLeft", &record.mArrowLeft},
        {"ArrowRight", &record.mArrowRight}, {"Background", &record.mBackground},
    };
    // Each asset is read under its own name after the prefix: the prefix "Big" gives
    // "BigArrowTop".
    for (const auto& [name, asset] : assets)
        readImageAssetStyle(theme, style, state, *asset, key(name).c_str());
    readLabelStyle(theme, style, state, record.mLabel, key("Label").c_str());
    // Read as unsigned and capped before the signed store: 3000000000 becomes 2147483647, not a
    // negative inset. The record changes only when the read succeeds.
    uint32_t inset = 0;
    if (readStyleValue(style, state, key("ArrowInset").c_str(), R::typeOf<unsigned int>(), &inset))
        record.mArrowInset = int32_t(inset > 0x7fffffffu ? 0x7fffffffu : inset);
    // These two are written straight into the record, without the cap that the signed inset needs.
    readStyleValue(style, state, key("Padding").c_str(), R::typeOf<unsigned int>(), &record.mPadding);
    readStyleValue(style, state, key("Width").c_str(), R::typeOf<unsigned int>(), &record.mWidth);
}

} // namespace Kiv::UI
