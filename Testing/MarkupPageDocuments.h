#pragma once
// The whole markup page that the page scenario traces and the screen-open
// benchmark times, as two documents on a folder mounted under the scheme
// "pages": a vertical box with padding and spacing holding a gap, a named
// grid of two named nodes (the second spanning two columns), a named check
// box, an external element embedding the card document with two attributes
// and a stretch. The card declares the two attributes: "Badge" sets the
// width of its node "Badge", "Shown" the visibility of its node "Dot".
// Every node carries a user tag (its name in lower case).
// Header only: its users link the markup elements themselves.
#include "Testing/FontDocumentWriter.h"
#include "Testing/UimlWriter.h"

#include <string>

namespace Kiv::Testing {

inline constexpr const char kMarkupPageScheme[] = "pages";
inline constexpr const char kMarkupPageUrl[] = "pages://Page";

inline constexpr const char kMarkupPage[] =
    "<ContentPage><BoxLayout Direction=\"VERTICAL\" Padding=\"8,6,8,6\" Spacing=\"4\">"
    "<Spacing Value=\"10\"/>"
    "<GridLayout Name=\"Grid\" Height=\"40\">"
    "<LayoutNode Name=\"Left\" UserTag=\"left\" Row=\"0\" Column=\"0\" Width=\"20\" Height=\"20\"/>"
    "<LayoutNode Name=\"Right\" UserTag=\"right\" Row=\"0\" Column=\"1\" ColumnSpan=\"2\" Width=\"40\" Height=\"20\"/>"
    "</GridLayout>"
    "<CheckBox Name=\"Agree\" UserTag=\"agree\"/>"
    "<External Name=\"Card\" UserTag=\"card\" Source=\"pages://Card\" Badge=\"30\" Shown=\"false\"/>"
    "<Stretch/>"
    "</BoxLayout></ContentPage>";

inline constexpr const char kMarkupPageCard[] =
    "<ContentPage>"
    "<Attribute Name=\"Badge\" Item=\"Badge\" Method=\"SetWidth\"/>"
    "<Attribute Name=\"Shown\" Item=\"Dot\" Method=\"SetVisible\"/>"
    "<BoxLayout Padding=\"2,2,2,2\">"
    "<LayoutNode Name=\"Badge\" UserTag=\"badge\" Height=\"24\"/>"
    "<LayoutNode Name=\"Dot\" UserTag=\"dot\" Width=\"8\" Height=\"8\"/>"
    "</BoxLayout></ContentPage>";

// The names the page and its card record, null-ended.
inline constexpr const char* kMarkupPageNames[] = {"Grid", "Left", "Right", "Agree", "Card", nullptr};

// Compiles both documents into `folder` (ending in "/") as the folder of
// the "pages" scheme holds them. False, with why, when one is not written.
inline bool writeMarkupPageDocuments(const std::string& folder, std::string& error)
{
    const struct {
        const char* mpUrl;
        const char* mpXml;
    } documents[] = {{"pages://Page.xaml", kMarkupPage}, {"pages://Card.xaml", kMarkupPageCard}};
    for (const auto& document : documents) {
        std::string bytes;
        if (!compileUiml(document.mpXml, bytes, error)) {
            error = std::string(document.mpUrl) + ": " + error;
            return false;
        }
        if (!FontDocumentWriter::putHashed(folder, document.mpUrl, bytes)) {
            error = std::string(document.mpUrl) + ": not written";
            return false;
        }
    }
    return true;
}

} // namespace Kiv::Testing
