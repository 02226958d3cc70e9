/*
 * Turns the tooltip list of an item's reward definition into numbered values on a layout view, and
 * shows that view only when there is something to read. Showing an item keeps a copy and rebuilds
 * the tips from it: the old list is cleared, then each tooltip record is localised, its tokens
 * expanded and the result appended. The inner view holds the finished texts, so it can publish
 * them again after a reload without going back to the definition.
 */
#include "Client/Views/Store/RewardsDetailWidget.h"

#include "Client/Helpers/TextTokens.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/RewardHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/CoreTypes.h"

#include <cstdio>
#include <cstring>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

template <class T>
void publishValue(Kiv::UI::ViewController& view, const char* format, uint32_t index, const T& value)
{
    char name[32];
    // "TipTitle%d" with index 2 gives "TipTitle2". The longest format used here,
    // "TipTitleVisible%d", takes 15 characters plus at most 11 for an int, so it fits the 32 bytes
    // with its terminator.
    std::snprintf(name, sizeof name, format, int(index));
    view.setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

// The localised text of a key; an absent or empty key reads id 0.
Kiv::Base::WString localizedKey(const char* key)
{
    return Kiv::Base::getLocalizedText(key && *key ? Kiv::Base::hashFnv1a(key) : 0u);
}

// The null-terminated list of a tip's display variables; null without one.
const void* const* variablesOf(const DesignRecord& tip)
{
    const void* const* list = nullptr;
    // The record must reach past the whole pointer, not just its offset; a shorter one leaves the
    // list null. The copy by memcpy puts no alignment demand on the record's bytes.
    if (tip.isValid() && tip.size() >= RewardTooltipLayout::kVariables + sizeof list)
        std::memcpy(&list, tip.data() + RewardTooltipLayout::kVariables, sizeof list);
    return list;
}

} // namespace

RewardsDetailItem::RewardsDetailItem() { setLayout(kLayoutPath); }

void RewardsDetailItem::clearTips()
{
    // Emptied before the document check, so tips are forgotten even while there is no layout to
    // publish to.
    mTips.clear();
    if (!document())
        return;
    for (uint32_t i = 0; i < kTipSlots; ++i)
        publishValue(*this, "TipVisible%d", i, false);
}

void RewardsDetailItem::addTip(const Kiv::Base::WString& title, const Kiv::Base::WString& text,
                               const Kiv::Base::String& iconAtlas, const Kiv::Base::String& iconName)
{
    mTips.add(Tip{title, text, iconAtlas, iconName});
    // The whole list goes out on each call, so adding three tips publishes 1 + 2 + 3 = 6 of them.
    refreshTips();
}

void RewardsDetailItem::refreshTips()
{
    if (!document())
        return;
    for (uint32_t i = 0; i < mTips.count(); ++i) {
        const Tip& tip = mTips[i];
        publishValue(*this, "TipVisible%d", i, true);
        publishValue(*this, "TipTitle%d", i, tip.mTitle);
        publishValue(*this, "TipTitleVisible%d", i, !tip.mTitle.isEmpty());
        publishValue(*this, "TipDesc%d", i, tip.mText);
        // The source is joined as "atlas:icon", so both halves are needed. With either one empty
        // the icon is hidden and the source value is not written.
        const bool icon = !tip.mIconAtlas.empty() && !tip.mIconName.empty();
        publishValue(*this, "TipIconVisible%d", i, icon);
        if (icon)
            publishValue(*this, "TipIconSource%d", i, Kiv::Base::String(tip.mIconAtlas + ":" + tip.mIconName));
    }
}

RewardsDetailWidget::RewardsDetailWidget()
{
    mpView = new RewardsDetailItem();
    C::LayoutNode* view = mpView->getView();
    view->setFlag(C::kNodeOwnedByParent, true);
    // The view frees the item once it belongs to the tree.
    mpView->giveToView();
    view->setLayoutFlags(kViewLayoutFlags);
    if (C::LayoutStacked* stack = C::LayoutStacked::create()) {
        setLayout(stack);
        stack->addNode(view, C::ALIGN_TOP_LEFT, 0, 0, 0, 0, true, false);
    }
    // Adds the node only if stacking it has not already made this widget its parent, so it is not
    // attached twice.
    if (view->mpParent != this)
        addChild(view, true);
    mpContext = nullptr;
    setViewActive(false);
}

// Deletes nothing itself: mpView is a plain pointer to an object already handed to its view.
RewardsDetailWidget::~RewardsDetailWidget() = default;

void RewardsDetailWidget::setViewActive(bool on)
{
    C::LayoutNode* view = mpView->getView();
    view->setFlag(C::kNodeVisible, on);
    // Registration follows visibility, so a hidden view does not stay registered for focus. A view
    // without an engine only changes its visibility.
    if (C::FocusEngine* engine = view->getFocusEngine())
        C::registerFocusEngine(engine, on);
}

bool RewardsDetailWidget::isShowing() const { return mpView->getView()->isVisible(); }

void RewardsDetailWidget::showItem(void* context, const StoreItemData& item)
{
    mpContext = context;
    mItem = item;
    // Must come before the refresh, which can only switch the view off; in the other order an item
    // without tips would leave an empty view active.
    setViewActive(true);
    refreshTips();
}

void RewardsDetailWidget::hide()
{
    mpContext = nullptr;
    setViewActive(false);
}

void RewardsDetailWidget::refreshTips()
{
    Kiv::Gameplay::CActor* player = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0, true);
    // addTip appends, so the previous item's tips would stay in front without this. It also leaves
    // the list empty when the definition is not valid, which hides the view below.
    mpView->clearTips();
    const RewardDefinitionView definition(mItem.mpReward);
    if (definition.isValid()) {
        const DesignRecord& record = definition.record();
        const uint32_t count = record.listCount(RewardLayout::kTooltips);
        for (uint32_t i = 0; i < count; ++i) {
            const DesignRecord tip(record.listAt(RewardLayout::kTooltips, i), RewardTooltipLayout::kSize);
            const Kiv::Base::WString title = localizedKey(tip.readText(RewardTooltipLayout::kTitleKey));
            const Kiv::Base::WString body = localizedKey(tip.readText(RewardTooltipLayout::kBodyKey));
            const void* const* variables = variablesOf(tip);
            const Kiv::Base::WString text = expandTextTokens(body, variables, player, definition.name(),
                                                             uint32_t(definition.kind()), 0, Kiv::Base::WString(), 0);
            mpView->addTip(title, text, Kiv::Base::String(), Kiv::Base::String());
        }
    }
    if (mpView->tips().empty())
        setViewActive(false);
}

} // namespace Kiv::Solvane
