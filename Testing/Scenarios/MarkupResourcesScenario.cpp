// An application document with theme sections, aliases and value elements,
// and a page with resources of its own, read by the document manager and
// instantiated into a view. Under each theme the trace lists the theme's
// aliases, what the page finds by key and the values a screen reads with
// its fallbacks; then the manager switches theme (setTheme), which reloads
// the documents for the new theme. A page finds its own resources first,
// then the application document's.
#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TempDir.h"
#include "Testing/UimlWriter.h"

#include <string>

namespace Kiv::Testing {

namespace {

constexpr uint32_t kDayTheme = 0x1000;
constexpr uint32_t kNightTheme = 0x2000;

constexpr const char* kApplication =
    "<Application><Application.Resources>"
    "<Theme><Alias Key=\"icons\" Value=\"build://UI/Icons.atlas\"/><Alias Key=\"body\" Value=\"build://UI/Body.font\"/>"
    "<Theme><Alias Key=\"nested\" Value=\"never\"/></Theme></Theme>"
    "<Theme><Alias Key=\"icons\" Value=\"build://UI/Second.atlas\"/></Theme>"
    "<Alias Key=\"icons\" Value=\"build://UI/Root.atlas\"/><Alias Key=\"title\" Value=\"Solvane\"/>"
    "</Application.Resources></Application>";

constexpr const char* kPage =
    "<ContentPage><ContentPage.Resources>"
    "<Int Key=\"columns\" Value=\"3\"/><Int Key=\"columns\" Value=\"4\"/><Float Key=\"speed\" Value=\"2.5\"/>"
    "<Strings Key=\"names\"><String Value=\"a\"/><String Value=\"b\"/></Strings>"
    "<Alias Key=\"caption\" Value=\"Play\"/><Style Key=\"big\"/>"
    "</ContentPage.Resources><BoxLayout/></ContentPage>";

const char* const kAliases[] = {"icons", "body", "title", "nested", "caption"};
const char* const kKeys[] = {"columns", "speed", "names", "caption", "big", "icons", "title", "missing"};

// A screen's tuning read: the integer of the key, else its own fallback.
int screenValue(const Kiv::UI::ViewController& view, const char* key, int fallback)
{
    const auto* value = dynamic_cast<const Kiv::UI::ValueElement*>(view.findResource(Kiv::Base::hashFnv1a(key)));
    int out = fallback;
    return value && value->readValue(&out, Kiv::RTTI::typeOf<int>()) ? out : fallback;
}

void traceTheme(ScenarioTrace& trace, const char* label, uint32_t themeId, const Kiv::UI::ViewController& view)
{
    const Kiv::UI::Theme* theme = Kiv::UI::findTheme(themeId);
    for (const char* alias : kAliases) {
        const char* value = theme ? theme->resource(alias) : nullptr;
        trace.line("%s theme %04x alias %s = %s", label, unsigned(themeId), alias, value ? value : "(none)");
    }
    for (const char* key : kKeys) {
        const Kiv::UI::BaseElement* found = view.findResource(Kiv::Base::hashFnv1a(key));
        const auto* alias = dynamic_cast<const Kiv::UI::AliasElement*>(found);
        trace.line("%s resource %s -> %s%s%s", label, key, found ? found->getTypeInfo()->getName() : "(none)",
                   alias ? " = " : "", alias ? alias->mValue.c_str() : "");
    }
    for (const char* key : {"columns", "speed", "missing"})
        trace.line("%s screen value %s (fallback 75) = %d", label, key, screenValue(view, key, 75));
}

// Writes the document compiled, as the content tool ships it.
bool put(ScenarioTrace& trace, const TempDir& folder, const char* url, const char* xml)
{
    std::string bytes, error;
    if (!compileUiml(xml, bytes, error) || !FontDocumentWriter::putHashed(folder.path(), url, bytes)) {
        trace.line("document %s not written: %s", url, error.c_str());
        return false;
    }
    return true;
}

} // namespace

void runMarkupResources(ScenarioTrace& trace)
{
    Kiv::UI::registerUIMLCoreTypes();
    TempDir folder;
    if (!put(trace, folder, "ui://App.xaml", kApplication) || !put(trace, folder, "ui://Page.xaml", kPage))
        return;
    Kiv::VFS::createFileSystem(false);
    Kiv::VFS::mount("ui", folder.path().c_str(), false);
    Kiv::UI::createThemeRegistry();
    Kiv::UI::registerTheme(kDayTheme);
    Kiv::UI::registerTheme(kNightTheme);
    Kiv::UI::UIMLDocumentManager* documents = Kiv::UI::UIMLDocumentManager::create();
    documents->setTheme(kDayTheme);
    documents->setApplicationDocument("Solvane", "ui://App.xaml");
    {
        Kiv::UI::ViewController view;
        view.setLayout("ui://Page");
        trace.line("page %s", view.document() ? "loaded" : "missing");
        traceTheme(trace, "day", kDayTheme, view);
        documents->setTheme(kNightTheme);
        trace.line("theme switched to %04x", unsigned(kNightTheme));
        traceTheme(trace, "night", kNightTheme, view);
        traceTheme(trace, "night/old", kDayTheme, view);
    }
    Kiv::UI::UIMLDocumentManager::destroy();
    Kiv::UI::destroyThemeRegistry();
    Kiv::VFS::destroyFileSystem();
}

} // namespace Kiv::Testing
