/*
 * Sets up the process-wide markup, theme and text state in the constructor and takes it down in
 * the destructor, texts first and the theme registry last, so a scope must enclose all use of
 * them.
 */
#include "Testing/Scenarios/HudMarkupScope.h"

#include "Client/App/SolvaneClientLocalization.h"
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/GameTheme.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Registration/CoreRegistration.h"

namespace Kiv::Testing {

HudMarkupScope::HudMarkupScope()
{
    Kiv::UI::UIMLDocumentManager* documents = Kiv::UI::UIMLDocumentManager::create();
    const uint32_t theme = Kiv::Solvane::applyGameTheme();
    Kiv::UI::registerUIMLCoreTypes();
    Kiv::Solvane::registerGameMarkupTypes();
    Kiv::Base::Localization::init();
    Kiv::Solvane::SolvaneClientLocalization::load(Kiv::Base::kLanguageEnglish);
    // The earlier steps run whatever these two results are, and a failed text load does not show
    // here.
    mbOk = documents != nullptr && theme != 0;
}

HudMarkupScope::~HudMarkupScope()
{
    Kiv::Base::Localization::shutdown();
    Kiv::UI::UIMLDocumentManager::destroy();
    Kiv::UI::Label::styles().clear();
    Kiv::UI::Image::styles().clear();
    Kiv::UI::destroyThemeRegistry();
}

} // namespace Kiv::Testing
