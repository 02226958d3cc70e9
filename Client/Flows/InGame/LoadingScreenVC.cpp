/*
 * Feeds the loading layout through named binding values. The constructor loads the layout and
 * pushes the values that stay fixed; refresh pushes the ones that follow the current tip, and
 * starts the bar once. Both push only while document() gives something. The layout must be set
 * before the values, and refresh finds the bar by name under the same view.
 */
#include "Client/Flows/InGame/LoadingScreenVC.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Client/Helpers/TextTokens.h"
#include "Client/Models/LoadingTips.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Math/Random.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Node/Node.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/ProgressBar.h"

#include <string>

namespace Kiv::Solvane {

namespace R = Kiv::RTTI;

namespace {

// The share r of a draw below 2^31: its top 23 bits over 2^24, exact in a
// float and below 0.5, so that the start 0.05 + r stays below 0.55 (the
// draw times 2^-32 rounds up to 0.5 at the top of its range).
float drawShare()
{
    return float(uint32_t(Kiv::Base::drawPresentationRandom()) >> 8) * (1.0f / 16777216.0f);
}

} // namespace

LoadingScreenVC::LoadingScreenVC()
{
    if (Kiv::Composite::LayoutNode* view = getView())
        view->setFlag(Kiv::Composite::kNodeHittable, true);
    setLayout(kLayout);
    if (document()) {
        // setValue takes the address of a value and its runtime type, so each value needs a named
        // variable of exactly the type given to typeOf.
        const bool on = true;
        setValue("ContentVisible", &on, R::typeOf<bool>());
        setValue("ControlTipVisible", &on, R::typeOf<bool>());
        setValue("ProgressBarVisible", &on, R::typeOf<bool>());
        const Kiv::Base::WString main = Kiv::Base::getLocalizedText(kMainText);
        setValue("MainText", &main, R::typeOf<Kiv::Base::WString>());
        const bool kiosk = ClientSettings::isKioskMode();
        setValue("KioskContentVisible", &kiosk, R::typeOf<bool>());
        const Kiv::Base::WString kioskText = Kiv::Base::getLocalizedText(kKioskText);
        setValue("KioskText", &kioskText, R::typeOf<Kiv::Base::WString>());
    }
    mSlowProgressStarted = 0;
}

LoadingScreenVC::~LoadingScreenVC() = default;

void LoadingScreenVC::refresh(bool visible)
{
    if (visible)
        LoadingTips::advance();
    const Kiv::Base::WString hint = LoadingTips::currentText();
    if (document()) {
        const bool off = false;
        // Off first: a tip without a currency, or one whose symbol pair cannot be formatted, then
        // does not keep the icon of the tip before it.
        setValue("CurrencyIconVisible", &off, R::typeOf<bool>());
        std::string icon;
        if (LoadingTips::currentShowsCurrency() &&
            formatSymbolPair(uint32_t(LoadingTips::currentCurrencyType()), icon)) {
            const Kiv::Base::String reference(icon.c_str());
            setValue("CurrencyIcon", &reference, R::typeOf<Kiv::Base::String>());
            const bool on = true;
            setValue("CurrencyIconVisible", &on, R::typeOf<bool>());
        }
        setValue("Hint", &hint, R::typeOf<Kiv::Base::WString>());
        const float speed = kSlowAnimSpeed;
        setValue("SlowAnimSpeed", &speed, R::typeOf<float>());
    }
    auto* bar = dynamic_cast<Kiv::UI::ProgressBar*>(triggerNamed(getView(), kProgressBar));
    // A missing bar leaves the flag at 0, so a later refresh tries again; once started, the bar is
    // not set back.
    if (!bar || mSlowProgressStarted)
        return;
    mSlowProgressStarted = 1;
    bar->setStyleName(kSlowBarStyle);
    const float r = drawShare();
    bar->setProgress(false, kSlowStart + r);
    // Start and gain add up to 1 for every draw: r = 0.3 gives 0.35 and 0.65.
    bar->setGain(true, 0.95f - r);
}

} // namespace Kiv::Solvane
