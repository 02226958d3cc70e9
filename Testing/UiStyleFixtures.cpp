#include "Testing/UiStyleFixtures.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Theme.h"

namespace Kiv::Testing {

TestControl::Styles& TestControl::styles()
{
    static Styles sStyles;
    return sStyles;
}

namespace {

void appendBuilderName(Kiv::UI::Control& control, uint64_t state)
{
    TestStyleData& data = TestControl::Styles::of(control.mpStyle)->mData;
    data.mBuilt += char(state);
    data.mWord = uint32_t(state);
}

} // namespace

Kiv::UI::StyleBuilder noteBuilder(char name) { return {&appendBuilderName, uint64_t(uint8_t(name))}; }

Kiv::UI::Theme* registerTestTheme()
{
    Kiv::UI::Theme* theme = Kiv::UI::registerTheme(Kiv::Base::hashFnv1a("test-theme"));
    if (!theme)
        return nullptr;
    theme->setResource("font", "build://UI/Body.font");
    TestControl::Styles& styles = TestControl::styles();
    styles.registerStyle(theme, "plain", noteBuilder('p'), nullptr);
    styles.registerStyle(theme, "accent", noteBuilder('a'), "plain");
    styles.tableForTheme(theme->getId())->mDefaultStyleId = Kiv::Base::hashFnv1a("plain");
    return theme;
}

} // namespace Kiv::Testing
