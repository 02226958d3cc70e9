// The game classes' style registries are process-wide objects made on first
// use: a process that filled two of them, from two source files, and then
// exits without tearing anything down ends cleanly (sanitized builds turn a
// double release or a leak into a failing exit code).
#include "Client/UI/Kit/HoldButton.h"
#include "Client/UI/Kit/PlatformFamilyIcon.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Theme.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Kiv::Solvane {
namespace {

namespace U = Kiv::UI;

// Registered before the registries exist, so it runs after they are gone.
void reportExit() { std::fprintf(stderr, "registries released\n"); }

void fillHold(U::Control& control, uint64_t)
{
    for (U::ButtonStyle& state : HoldButton::Styles::of(control.mpStyle)->mData.mStates)
        state.mSoundOnTrigger = std::string(200, 's');
}

void fillIcon(U::Control& control, uint64_t)
{
    for (PlatformFamilyIconStyleState& state : PlatformFamilyIcon::Styles::of(control.mpStyle)->mData.mStates)
        state.mAtlases[0] = "build://MenuImages.atlas";
}

void fillAndExit()
{
    std::atexit(&reportExit);
    U::createThemeRegistry();
    U::Theme* theme = U::registerTheme(Kiv::Base::hashFnv1a("exit-theme"));
    HoldButton::styles().registerStyle(theme, "holdbutton", U::StyleBuilder{&fillHold, 0}, nullptr);
    PlatformFamilyIcon::styles().registerStyle(theme, "platformfamilyicon_default", U::StyleBuilder{&fillIcon, 0},
                                               nullptr);
    HoldButton::styles().setDefaultStyle(theme, "holdbutton");
    {
        HoldButton button;
        button.setStyleName(nullptr);
        PlatformFamilyIcon icon;
        icon.setStyleName(nullptr);
        if (!button.mpStyle || !icon.mpStyle || !icon.currentIconStyle())
            std::exit(3);
    }
    U::destroyThemeRegistry();
    std::exit(0);
}

TEST(ClassRegistryExitDeathTest, FilledRegistriesAreReleasedOnceAtExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(fillAndExit(), ::testing::ExitedWithCode(0), "registries released");
}

} // namespace
} // namespace Kiv::Solvane
