#include "Client/Views/EndRunVictory/EndRunVictoryWidget.h"

#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivUIML/Core/CoreTypes.h"

namespace Kiv::Solvane {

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

void EndRunVictoryWidget::refresh() { publishItemContent(*this, {mAtlas, mIcon, mName, mLevel, mDuration}); }

bool EndRunVictoryWidget::registerMarkup()
{
    const Kiv::RTTI::ITypeInfo* type = Kiv::RTTI::typeOf<EndRunVictoryElement>();
    if (!Kiv::UI::findLayoutItemCreator(type))
        Kiv::UI::registerLayoutItemCreator(type, &addChildCard<EndRunVictoryWidget>);
    return Kiv::UI::findLayoutItemCreator(type) != nullptr;
}

} // namespace Kiv::Solvane
