/*
 * Holds one item's values in fields and copies them into the widget's layout. Each setter fills
 * the fields and ends in refresh(), which turns them into the layout's named values through put();
 * without a loaded document nothing is written, but the fields stay. After a layout reload the
 * button is found again and refresh() writes the kept fields to the new instance. Clicks arrive
 * through a listener on the view and go on to the owner's callback, while hover is listened for on
 * the button itself.
 */
#include "Client/Views/RunDetails/RunDetailsWidget.h"

#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "Client/UI/Kit/UIMLSupport/RunDetailsElement.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/CoreTypes.h"

#include <cstdio>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kWidgetButton = hashFnv1a("WidgetButton");
constexpr uint32_t kMainImage = hashFnv1a("MainImage");
constexpr uint32_t kGlow = hashFnv1a("Glow");
constexpr uint32_t kShowImage = hashFnv1a("ShowImage");
constexpr uint32_t kShowGlow = hashFnv1a("ShowGlow");
const uint32_t kClickedEvent = C::eventIdFromName("OnWidgetButtonClicked");
const uint32_t kHoverEvent = C::eventIdFromName("UI::EVENT_HOVER_CHANGED");

// A remaining duration of one is shown in the warning colour.
constexpr const char* kLastTurnColour = "{ 255, 142, 142, 255}";
constexpr const char* kDurationColour = "{ 255, 255, 255, 255}";

// Index 0 holds category 1, so a lookup subtracts one: category 1 gives the ASTRAL key and 14 the
// FOURTEEN key. The order is part of the meaning, and a new key needs kCategoryCount raised with
// it.
const char* const kCategoryKeys[RunDetailsWidget::kCategoryCount] = {
    "RUN_DETAILS_CATEGORY_ASTRAL",   "RUN_DETAILS_CATEGORY_GALLWICK", "RUN_DETAILS_CATEGORY_FLAME",
    "RUN_DETAILS_CATEGORY_MIXED",    "RUN_DETAILS_CATEGORY_NINJA",    "RUN_DETAILS_CATEGORY_OOZE",
    "RUN_DETAILS_CATEGORY_ZHELK",    "RUN_DETAILS_CATEGORY_WATER",    "RUN_DETAILS_CATEGORY_ROBOTICS",
    "RUN_DETAILS_CATEGORY_INSPIRATION", "RUN_DETAILS_CATEGORY_MASTERY", "RUN_DETAILS_CATEGORY_TOOL",
    "RUN_DETAILS_CATEGORY_THIRTEEN", "RUN_DETAILS_CATEGORY_FOURTEEN",
};

} // namespace

RunDetailsWidget::RunDetailsWidget()
{
    setLayout(kLayoutPath);
    findButton();
    if (C::LayoutNode* view = getView())
        view->addListener(kClickedEvent, C::EventHandler::member<&RunDetailsWidget::onClicked>(this), 0);
}

RunDetailsWidget::~RunDetailsWidget()
{
    if (C::LayoutNode* view = getView())
        view->removeListeners(kClickedEvent, this);
}

const char* RunDetailsWidget::categoryKey(uint32_t category)
{
    // The lower bound is tested before the subtraction, as category 0 would otherwise wrap to a
    // huge unsigned index.
    return category >= 1 && category <= kCategoryCount ? kCategoryKeys[category - 1] : nullptr;
}

void RunDetailsWidget::findButton()
{
    mpWidgetButton = findNamedNode(kWidgetButton);
    if (mpWidgetButton) {
        // Removing this widget's own listener first keeps a repeated call on the same node from
        // running the hover handler twice.
        mpWidgetButton->removeListeners(kHoverEvent, this);
        mpWidgetButton->addListener(kHoverEvent, C::EventHandler::member<&RunDetailsWidget::onHoverChanged>(this), 0);
    }
}

void RunDetailsWidget::onAfterReload()
{
    findButton();
    refresh();
}

template <class T>
void RunDetailsWidget::put(const char* name, const T& value)
{
    // The value goes by address with its type info, so T must be the type the layout's value has;
    // callers wrap character buffers in a String for that reason.
    if (document())
        setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

void RunDetailsWidget::setEmpty()
{
    mIcon = kEmptyIcon;
    mAtlas = kEmptyAtlas;
    mAcceptsSelection = 0;
    mIsModifier = 0;
    mText = Kiv::Base::WString();
    mLevel = 0;
    mDuration = 0;
    refresh();
}

void RunDetailsWidget::set(const Kiv::Base::String& atlas, const Kiv::Base::String& icon,
                           const Kiv::Base::WString& text)
{
    // Whether the widget can be pressed is left as it was; setEmpty(), setPower() and
    // setModifier() decide that.
    mAtlas = atlas;
    mIcon = icon;
    mText = text;
    mLevel = 0;
    mDuration = 0;
    refresh();
}

void RunDetailsWidget::setPower(const RunDetailsPowerEntry& entry)
{
    mAcceptsSelection = 1;
    mIsModifier = 0;
    mAtlas = entry.mAtlas;
    mIcon = entry.mIcon;
    mText = entry.mName;
    mSymbol = entry.mSymbol;
    mDescription = entry.mDescription;
    mSubKind = entry.mSubKind;
    mCategory = entry.mCategory;
    mSlot = entry.mSlot;
    mReward = entry.mReward;
    mLevel = entry.mLevel;
    refresh();
}

void RunDetailsWidget::setModifier(const RunDetailsModifierEntry& entry)
{
    mAcceptsSelection = 1;
    mIsModifier = 1;
    mAtlas = entry.mAtlas;
    mIcon = entry.mIcon;
    mText = entry.mName;
    mSymbol = entry.mSymbol;
    mDescription = entry.mDescription;
    mDuration = entry.mDuration;
    mSubKind = 1;
    // Category 0 has no key, so categoryText() is empty for a modifier.
    mCategory = 0;
    refresh();
}

void RunDetailsWidget::setAcceptsFocus(bool on) { put("WidgetAcceptsFocus", on); }

// The reference is to mCategoryText, which the next call overwrites.
const Kiv::Base::WString& RunDetailsWidget::categoryText()
{
    const char* key = categoryKey(mCategory);
    mCategoryText = key ? Kiv::Base::getLocalizedText(hashFnv1a(key)) : Kiv::Base::WString();
    return mCategoryText;
}

void RunDetailsWidget::refresh()
{
    // The fall-backs are put in before the source is built and before the comparison below, so an
    // empty icon counts as the empty slot and plays neither image action.
    if (mIcon.empty())
        mIcon = kEmptyIcon;
    if (mAtlas.empty())
        mAtlas = kEmptyAtlas;
    const Kiv::Base::String source = mAtlas + ":" + mIcon;
    if (mIcon != Kiv::Base::String(kEmptyIcon) && document()) {
        runNamedAction(&kMainImage, &kShowImage, true);
        runNamedAction(&kGlow, &kShowGlow, true);
    }
    put("WidgetIcon", source);
    put("WidgetText", mText);
    char level[24];
    // Level 3 reads "Lv 3"; level 0 is still written, but LevelVisible hides it.
    std::snprintf(level, sizeof level, "Lv %u", unsigned(mLevel));
    put("WidgetLevel", Kiv::Base::String(level));
    put("LevelVisible", mLevel != 0);
    char duration[64];
    // The colour mark stands before the number and the closing mark after it: 1 takes the warning
    // colour, 2 and above the white one, and 0 is hidden by DurationVisible.
    std::snprintf(duration, sizeof duration, "%s%d{\\}", mDuration == 1 ? kLastTurnColour : kDurationColour,
                  int(mDuration));
    put("WidgetDuration", Kiv::Base::String(duration));
    put("DurationVisible", mDuration > 0);
}

void RunDetailsWidget::onClicked(C::Event&, uint64_t)
{
    if (mAcceptsSelection && mpSelectionCallback)
        mpSelectionCallback(mpSelectionTarget, this);
}

void RunDetailsWidget::onHoverChanged(C::Event&, uint64_t)
{
    // The hover state is asked of the button rather than read from the event; without a button the
    // back image is off.
    put("ShowBackImage", mpWidgetButton && C::isHoverNode(mpWidgetButton));
}

bool RunDetailsWidget::registerMarkup()
{
    const Kiv::RTTI::ITypeInfo* type = Kiv::RTTI::typeOf<RunDetailsElement>();
    // An existing creator is kept, which makes repeated calls harmless.
    if (!Kiv::UI::findLayoutItemCreator(type))
        Kiv::UI::registerLayoutItemCreator(type, &addChildCard<RunDetailsWidget>);
    return Kiv::UI::findLayoutItemCreator(type) != nullptr;
}

} // namespace Kiv::Solvane
