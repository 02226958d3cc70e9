/*
 * Stacks a label on a badge image and reports their joint size to the layout. Setup attaches both
 * elements and may be called again with new values, since an element that already has a parent is
 * not added twice. The setters afterwards change only the text or a style.
 */
#include "KivGameplay/Client/UI/TextOverlayWidget.h"

#include "KivComposite/Root/RootServices.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Gameplay {

namespace {

constexpr Kiv::Math::Vector2 kWidgetAnchor{0.5f, 0.5f};
// The text hangs from its bottom edge and the badge from its top edge, so at equal positions they
// meet without overlapping.
constexpr Kiv::Math::Vector2 kTextAnchor{0.5f, 1.0f};
constexpr Kiv::Math::Vector2 kBadgeAnchor{0.5f, 0.0f};

} // namespace

TextOverlayWidget::TextOverlayWidget(const char* name)
{
    if (name)
        setNameHash(Kiv::Composite::hashNodeName(name));
}

TextOverlayWidget::~TextOverlayWidget()
{
    // Members are destroyed before the base class, so both elements leave the child list while
    // they are still alive.
    mBadge.removeFromParent(false);
    mText.removeFromParent(false);
}

void TextOverlayWidget::setup(int32_t styleValue, const Kiv::Base::WString& text, uint32_t badgeStyleId)
{
    invalidateLayout(false);
    invalidateWorldTransform();
    setAnchor(kWidgetAnchor);
    mText.setText(text, true);
    mText.setAnchor(kTextAnchor);
    if (!mText.hasParent())
        addChild(&mText, true);
    mText.invalidateLayout(false);
    if (badgeStyleId != 0)
        mBadge.setStyleId(badgeStyleId);
    mBadge.setSize(kBadgeSize, kBadgeSize);
    mBadge.setAnchor(kBadgeAnchor);
    if (!mBadge.hasParent())
        addChild(&mBadge, true);
    mBadge.invalidateLayout(false);
    mStyleValue = styleValue;
}

void TextOverlayWidget::setText(const Kiv::Base::WString& text) { mText.setText(text, true); }

void TextOverlayWidget::setTextStyle(uint32_t styleId) { mText.setStyleId(styleId); }

void TextOverlayWidget::setBadgeStyle(uint32_t styleId) { mBadge.setStyleId(styleId); }

Kiv::Math::Vector2 TextOverlayWidget::preferredSize() const
{
    const Kiv::Math::Vector2 text = mText.getSize();
    const Kiv::Math::Vector2 badge = mBadge.getSize();
    return {text.x + badge.x, text.y + badge.y};
}

Kiv::Composite::LayoutSize TextOverlayWidget::sizeHint() const
{
    const Kiv::Math::Vector2 size = preferredSize();
    // Clamped at zero before the cast, because converting a negative float to unsigned is
    // undefined; a width of 290.6 gives 291.
    return {uint32_t(std::max(std::round(size.x), 0.0f)), uint32_t(std::max(std::round(size.y), 0.0f))};
}

} // namespace Kiv::Gameplay
