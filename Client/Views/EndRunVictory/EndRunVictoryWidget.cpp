#include "Client/Views/EndRunVictory/EndRunVictoryWidget.h"

#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivUIML/Core/CoreTypes.h"

#include <cstdio>

namespace Kiv::Solvane {

namespace {

template <class T>
void publish(Kiv::UI::ViewController& view, const char* name, const T& value)
{
    view.setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

} // namespace

EndRunVictoryWidget::EndRunVictoryWidget()
{
    setLayout(kLayoutPath);
    getView()->addListener(Kiv::Composite::eventIdFromName("OnWidgetButtonClicked"),
                           Kiv::Composite::EventHandler::member<&EndRunVictoryWidget::onWidgetButton>(this));
}

void EndRunVictoryWidget::onWidgetButton(Kiv::Composite::Event&, uint64_t) { ++mButtonClicks; }

void EndRunVictoryWidget::setItem(const Kiv::Base::String& atlas, const Kiv::Base::String& icon,
                                  const Kiv::Base::WString& name)
{
    mAtlas = atlas;
    mIcon = icon;
    mName = name;
    refresh();
}

void EndRunVictoryWidget::refresh()
{
    if (!document())
        return;
    const Kiv::Base::String atlas = mAtlas.empty() ? Kiv::Base::String(kDefaultAtlas) : mAtlas;
    const Kiv::Base::String icon = mIcon.empty() ? Kiv::Base::String(kDefaultIcon) : mIcon;
    const Kiv::Base::String source = atlas + ":" + icon;
    publish(*this, "WidgetIcon", source);
    publish(*this, "WidgetText", mName);
    char level[24];
    std::snprintf(level, sizeof level, "Lv %u", unsigned(mLevel));
    publish(*this, "WidgetLevel", Kiv::Base::String(level));
    publish(*this, "LevelVisible", mLevel != 0);
    char duration[24];
    std::snprintf(duration, sizeof duration, "%.0fs", double(mDuration));
    publish(*this, "WidgetDuration", Kiv::Base::String(duration));
    publish(*this, "DurationVisible", mDuration > 0.0f);
}

bool EndRunVictoryWidget::registerMarkup()
{
    const Kiv::RTTI::ITypeInfo* type = Kiv::RTTI::typeOf<EndRunVictoryElement>();
    if (!Kiv::UI::findLayoutItemCreator(type))
        Kiv::UI::registerLayoutItemCreator(type, &addChildCard<EndRunVictoryWidget>);
    return Kiv::UI::findLayoutItemCreator(type) != nullptr;
}

} // namespace Kiv::Solvane
