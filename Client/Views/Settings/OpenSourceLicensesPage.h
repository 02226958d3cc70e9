#pragma once
// The open-source licences page: the notices of the libraries the game
// carries, cut at line ends into pieces a label can hold and shown as
// word-wrapped labels between two spacers in the layout's "ContentBox".
// A notice with a line too long to cut, or a layout without the box, gives
// an empty page. The settings open it in a content popup. Frame thread only.
#include <cstdint>
#include <string>

namespace Kiv::UI {
class ViewController;
}

namespace Kiv::Solvane {

struct OpenSourceLicensesPage {
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Settings/OpenSourceLicense.xaml";
    static constexpr const char* kNoticeUrl = "build://Text/Licences.txt";
    // Replaced by the layout's string resource "Font" when it has one.
    static constexpr const char* kDefaultFont = "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font";
    static constexpr const char* kScreenName = "Open_Source_Licenses";
    static constexpr int32_t kPieceLimit = 1024;
    static constexpr uint32_t kSpacing = 40;

    // The page view over the layout with the notice's labels; the view
    // owns its controller and is owned by the parent it is added to.
    static Kiv::UI::ViewController* build(const char* layoutPath, const std::string& notice);
    // The shipped notice; empty when it cannot be read.
    static std::string readNotice();
};

} // namespace Kiv::Solvane
