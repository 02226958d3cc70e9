// A run details page from markup ("kit-run-details"): six modifier, twelve
// power and four power-slot items ("ModifierWidget_%d", "PowerWidget_%d",
// "PowerSlotWidget_%d") and two end-of-run items, made through the game's
// markup types with their icon sizes and keys from the layout. The page
// finds the run details items by name and fills them as the run details
// screen does (content, then a level and a duration); per item the values
// its layout shows, when made and when filled.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/Views/EndRunVictory/EndRunVictoryWidget.h"
#include "Client/Views/RunDetails/RunDetailsWidget.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;

// Each string serves three times over: as a label's name in the item layout, as the binding path
// that label shows, and as the key the trace looks up and prints. Adding a value here extends the
// layout and the trace together.
constexpr const char* kShown[] = {"WidgetIcon", "WidgetText", "WidgetLevel", "WidgetDuration", "IconWidth",
                                  "IconHeight"};

// Both item types get this one layout, so a single trace routine can read either. Each value is
// bound to the text of a label of the same name, which makes what the item publishes readable as
// plain label text.
std::string itemLayout()
{
    std::string xml = "<ContentPage><StackLayout>";
    for (const char* name : kShown)
        xml += std::string("<Label Name=\"") + name + "\" Text=\"{Binding Path=" + name + "}\"/>";
    return xml + "</StackLayout></ContentPage>";
}

// One run of like-named items. mpFormat must take exactly one int. mpSize is pasted into the tag
// as it stands, so it holds whole attributes or nothing. Neither mpAtlas nor mpSize may be null:
// an empty string means the attribute is absent.
struct Group {
    const char* mpFormat;
    int mCount;
    const char* mpAtlas;
    const char* mpSize;
};

// The order matters for the filling step, whose running number goes on from group to group:
// modifiers get 0 to 5, powers 6 to 17 and power slots 18 to 21.
constexpr Group kGroups[] = {
    {"ModifierWidget_%d", 6, "build://MenuImages.atlas", "IconHeight=\"48\" IconWidth=\"48\""},
    {"PowerWidget_%d", 12, "build://Icons.atlas", "IconHeight=\"64.9\" IconWidth=\"64\""},
    {"PowerSlotWidget_%d", 4, "", ""},
};

std::string nameOf(const Group& group, int i)
{
    // The longest name made from the table, "PowerSlotWidget_3", has 17 characters. A longer
    // format has to fit 31, or snprintf cuts it and the lookups use the cut name too.
    char name[32];
    std::snprintf(name, sizeof name, group.mpFormat, i);
    return name;
}

std::string page()
{
    std::string xml = "<ContentPage><StackLayout>";
    for (const Group& group : kGroups)
        for (int i = 0; i < group.mCount; ++i) {
            xml += "<RunDetailsWidget Name=\"" + nameOf(group, i) + "\" " + group.mpSize;
            // Without an atlas the attribute is left out altogether, which is not the same markup
            // as an empty AtlasKey.
            if (group.mpAtlas[0])
                xml += std::string(" AtlasKey=\"") + group.mpAtlas + "\"";
            xml += "/>";
        }
    // The two rewards split the attributes: the first has sizes, icon key and name but no atlas,
    // the second an atlas alone.
    xml += "<EndRunVictoryWidget Name=\"Reward0\" IconHeight=\"120.9\" IconWidth=\"80\" IconKey=\"Relic_Gold\" "
           "ItemName=\"Golden relic\"/>";
    xml += "<EndRunVictoryWidget Name=\"Reward1\" AtlasKey=\"build://Icons.atlas\"/>";
    return xml + "</StackLayout></ContentPage>";
}

void traceItem(ScenarioTrace& trace, UI::ViewController& screen, const std::string& name)
{
    // A dynamic_cast of null gives null, so a name that is not found and a member that is no
    // ControllerView both end as "missing".
    auto* view = dynamic_cast<UI::ControllerView*>(screen.getView()->existingMember(hashFnv1a(name.c_str())));
    UI::ViewController* item = view ? view->controller() : nullptr;
    if (!item) {
        trace.line("%s missing", name.c_str());
        return;
    }
    std::string line = name;
    for (const char* shown : kShown) {
        auto* label = dynamic_cast<UI::Label*>(item->getView()->existingMember(hashFnv1a(shown)));
        line += std::string(" ") + shown + "=\"" + (label ? label->getText().str().c_str() : "<none>") + "\"";
    }
    trace.line("%s", line.c_str());
}

} // namespace

void runKitRunDetails(ScenarioTrace& trace)
{
    UiHarness harness(640, 360);
    Kiv::Composite::LayoutPool::create();
    UI::registerUIMLCoreTypes();
    S::registerGameMarkupTypes();
    Kiv::VFS::createFileSystem(false);
    // The pointer is kept after addDevice because the compiled pages are put into the device
    // below.
    auto* device = new MemoryFileDevice("build");
    Kiv::VFS::getFileSystem()->addDevice(device);
    for (auto [url, xml] : {std::pair<const char*, std::string>{S::RunDetailsWidget::kLayoutPath, itemLayout()},
                            std::pair<const char*, std::string>{S::EndRunVictoryWidget::kLayoutPath, itemLayout()},
                            std::pair<const char*, std::string>{"build://Screen.xaml", page()}}) {
        std::string bytes, error;
        if (!compileUiml(xml, bytes, error))
            trace.line("%s does not compile: %s", url, error.c_str());
        Kiv::Base::String hashed;
        Kiv::VFS::hashedPath(url, hashed);
        // The device's key is the hashed path without its scheme; the 3 skips the characters of
        // "://".
        device->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }
    Kiv::Composite::createPostedTaskList();
    UI::UIMLDocumentManager::create();
    {
        // The inner block ends the screen's life before the managers below are destroyed.
        UI::ViewController screen;
        screen.setLayout("build://Screen.xaml");
        trace.line("-- made from the layout");
        for (const Group& group : kGroups)
            for (int i = 0; i < group.mCount; ++i)
                traceItem(trace, screen, nameOf(group, i));
        traceItem(trace, screen, "Reward0");
        traceItem(trace, screen, "Reward1");
        trace.line("-- filled by name: every second item with a level, every third with a duration");
        // Counts across all groups and also steps past an item that is not found, so each item's
        // values depend only on its place in the table.
        int n = 0;
        for (const Group& group : kGroups)
            for (int i = 0; i < group.mCount; ++i, ++n) {
                const std::string name = nameOf(group, i);
                auto* view =
                    dynamic_cast<UI::ControllerView*>(screen.getView()->existingMember(hashFnv1a(name.c_str())));
                auto* item = view ? dynamic_cast<S::RunDetailsWidget*>(view->controller()) : nullptr;
                if (!item)
                    continue;
                const std::string icon = "Icon_" + std::to_string(n);
                const std::string text = "Item " + std::to_string(n);
                // The item's own atlas is handed back in, so the one from the markup is kept while
                // icon and text change.
                item->set(item->mAtlas, Kiv::Base::String(icon.c_str()), Kiv::Base::WString(text.c_str()));
                // PowerWidget_3 has n = 9, giving level 9 and duration 45; PowerWidget_0 has n =
                // 6, giving level 0 and duration 30. The very first item gets 0 for both. The
                // fields are assigned directly, so refresh() follows them and comes before the
                // trace.
                item->mLevel = n % 2 ? uint32_t(n) : 0;
                item->mDuration = n % 3 ? 0 : uint32_t(5 * n);
                item->refresh();
                traceItem(trace, screen, name);
            }
        screen.setLayout(nullptr);
    }
    // Teardown runs in the reverse order of the creation above.
    UI::UIMLDocumentManager::destroy();
    Kiv::Composite::destroyPostedTaskList();
    Kiv::VFS::destroyFileSystem();
    Kiv::Composite::LayoutPool::destroy();
}

} // namespace Kiv::Testing
