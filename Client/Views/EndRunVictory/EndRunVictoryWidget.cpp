/*
 * Shows one power or modifier as an icon with a name, level and duration, and reports clicks on it
 * to a receiver set by the owning view. The show methods copy an entry into members, and refresh
 * turns those members into layout properties. Because the members outlive the document, a reload
 * only has to find the button again and call refresh.
 */
#include "Client/Views/EndRunVictory/EndRunVictoryWidget.h"

#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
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
const uint32_t kClickedEvent = C::eventIdFromName("OnWidgetButtonClicked");
const uint32_t kHoverEvent = C::eventIdFromName("UI::EVENT_HOVER_CHANGED");

// A remaining duration of one is shown in the warning colour.
constexpr const char* kLastTurnColour = "{ 255, 142, 142, 255}";
constexpr const char* kDurationColour = "{ 255, 255, 255, 255}";
constexpr const char* kColourEnd = "{\\}";

// Indexed by family minus one: family 1 is ASTRAL and family 12 is TOOL.
constexpr const char* kFamilyWords[12] = {"ASTRAL", "GALLWICK", "FLAME", "MIXED",       "NINJA",   "OOZE",
                                          "ZHELK",  "WATER",    "METAL", "INSPIRATION", "MASTERY", "TOOL"};

} // namespace

EndRunVictoryWidget::EndRunVictoryWidget()
{
    setLayout(kLayoutPath);
    findButton();
    // The click is listened for on the view, whereas the hover listener sits on the button node
    // and is renewed by findButton.
    if (C::LayoutNode* view = getView())
        view->addListener(kClickedEvent, C::EventHandler::member<&EndRunVictoryWidget::onClicked>(this), 0);
}

EndRunVictoryWidget::~EndRunVictoryWidget()
{
    if (C::LayoutNode* view = getView())
        view->removeListeners(kClickedEvent, this);
}

// Families outside 1 to 12 give null, including the 0 that showModifier stores.
const char* EndRunVictoryWidget::familyWord(int32_t family)
{
    return family >= 1 && family <= 12 ? kFamilyWords[family - 1] : nullptr;
}

void EndRunVictoryWidget::findButton()
{
    mpWidgetButton = findNamedNode(kWidgetButton);
    if (!mpWidgetButton) {
        // Without the button the item cannot show its focus.
        if (document())
            KIV_LOG(Kiv::Base::kLogWarning, "EndRunVictoryWidget: the layout has no WidgetButton");
        return;
    }
    // findButton also runs after a reload, so an existing hover listener is removed before the new
    // one is added.
    mpWidgetButton->removeListeners(kHoverEvent, this);
    mpWidgetButton->addListener(kHoverEvent, C::EventHandler::member<&EndRunVictoryWidget::onHoverChanged>(this), 0);
}

void EndRunVictoryWidget::onAfterReload()
{
    // The button pointer belongs to the loaded layout and is found again first; refresh then
    // pushes the kept values into the new document.
    findButton();
    refresh();
}

template <class T>
void EndRunVictoryWidget::put(const char* name, const T& value)
{
    if (document())
        setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

// Changes the look without marking the place as showing an item, so on its own it does not make
// the place respond to clicks.
void EndRunVictoryWidget::setDefaults(const Kiv::Base::String& atlas, const Kiv::Base::String& icon,
                                      const Kiv::Base::WString& text)
{
    mAtlas = atlas;
    mIcon = icon;
    mText = text;
    refresh();
}

void EndRunVictoryWidget::clear()
{
    mIcon = kDefaultIcon;
    mAtlas = kDefaultAtlas;
    // With this flag off, onClicked ignores the place even though its receiver stays set.
    mbShowsItem = false;
    mbShowsModifier = false;
    mText = Kiv::Base::WString();
    put("WidgetText", mText);
    // An icon is addressed as atlas and icon name joined by a colon, the same form that refresh
    // uses.
    put("WidgetIcon", mAtlas + ":" + mIcon);
}

void EndRunVictoryWidget::showPower(const RunDetailsPowerEntry& entry)
{
    mbShowsItem = true;
    mbShowsModifier = false;
    mAtlas = entry.mAtlas;
    mIcon = entry.mIcon;
    mText = entry.mName;
    mDefinitionName = entry.mSymbol;
    mDescription = entry.mDescription;
    mValue = int32_t(entry.mSubKind);
    mFamily = int32_t(entry.mCategory);
    mLevel = entry.mLevel;
    refresh();
}

void EndRunVictoryWidget::showModifier(const RunDetailsModifierEntry& entry)
{
    mbShowsItem = true;
    mbShowsModifier = true;
    mAtlas = entry.mAtlas;
    mIcon = entry.mIcon;
    mText = entry.mName;
    mDescription = entry.mDescription;
    mDefinitionName = entry.mSymbol;
    mDuration = int32_t(entry.mDuration);
    // Modifiers have no family; zero makes categoryText return an empty string.
    mFamily = 0;
    refresh();
}

// The text is kept in a member so that a reference can be returned. The next call overwrites it.
const Kiv::Base::WString& EndRunVictoryWidget::categoryText()
{
    const char* word = familyWord(mFamily);
    mCategoryText = word ? Kiv::Base::WString(word) : Kiv::Base::WString();
    return mCategoryText;
}

void EndRunVictoryWidget::refresh()
{
    // Empty names are replaced in the members themselves, so the icon path always has both of its
    // halves.
    if (mIcon.empty())
        mIcon = kDefaultIcon;
    if (mAtlas.empty())
        mAtlas = kDefaultAtlas;
    put("WidgetIcon", mAtlas + ":" + mIcon);
    put("WidgetText", mText);
    char level[24];
    // Level 3 gives "Lv 3". Level 0 still gives "Lv 0", but LevelVisible then hides it.
    std::snprintf(level, sizeof level, "Lv %u", unsigned(mLevel));
    put("WidgetLevel", Kiv::Base::String(level));
    put("LevelVisible", mLevel != 0);
    char duration[64];
    // The number is wrapped in colour markup: 3 gives "{ 255, 255, 255, 255}3{\}", while 1 gets
    // the warning colour. Even the longest int makes 35 characters, well within the buffer.
    std::snprintf(duration, sizeof duration, "%s%d%s", mDuration == 1 ? kLastTurnColour : kDurationColour,
                  int(mDuration), kColourEnd);
    put("WidgetDuration", Kiv::Base::WString(duration));
    put("DurationVisible", mDuration > 0);
}

void EndRunVictoryWidget::onClicked(C::Event&, uint64_t)
{
    if (mbShowsItem && mSelectionReceiver)
        mSelectionReceiver(*this);
}

void EndRunVictoryWidget::onHoverChanged(C::Event&, uint64_t)
{
    // The event's content is not used; the current hover state of the button is queried instead,
    // so one handler covers both entering and leaving.
    put("ShowBackImage", mpWidgetButton && C::isHoverNode(mpWidgetButton));
}

// Can be called repeatedly, since the creator is registered only if none is found for the type.
// The final lookup reports whether one is in place.
bool EndRunVictoryWidget::registerMarkup()
{
    const Kiv::RTTI::ITypeInfo* type = Kiv::RTTI::typeOf<EndRunVictoryElement>();
    if (!Kiv::UI::findLayoutItemCreator(type))
        Kiv::UI::registerLayoutItemCreator(type, &addChildCard<EndRunVictoryWidget>);
    return Kiv::UI::findLayoutItemCreator(type) != nullptr;
}

} // namespace Kiv::Solvane
