// Badges from markup over 20 frames ("kit-badges"): a screen of two
// buttons, "News" with a badge following "news/unread" and "Store" with a
// badge following "store/new" and, through a BadgeTopic child under
// another image id, "store/sale". The game's markup types are registered
// as the client start-up registers them; the counts are published through
// the badge topic registry on some frames (a count again, a parent topic's
// total, a count back to 0). Every frame that changed something prints
// each badge's visibility, text and centre.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/BadgeTopicRegistry.h"
#include "Client/Views/HUD/NoticeBadge.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;
namespace Topics = Kiv::Solvane::BadgeTopicRegistry;

constexpr const char kScreen[] =
    "<LayoutNode><BoxLayout Direction=\"LEFT_TO_RIGHT\" Padding=\"40,60,0,0\" Spacing=\"60\">"
    "<Image Name=\"News\" Source=\"build://MenuImages.atlas:PriceBanner\" Width=\"200\" Height=\"80\">"
    "<Badge Name=\"NewsBadge\" Topic=\"news/unread\"/></Image>"
    "<Image Name=\"Store\" Source=\"build://MenuImages.atlas:PriceBanner\" Width=\"200\" Height=\"80\">"
    "<Badge Name=\"StoreBadge\" Topic=\"store/new\" Offset=\"-10,10\">"
    "<BadgeTopic Name=\"store/sale\" Image=\"GREEN_CIRCLE\"/></Badge></Image>"
    "<Stretch/></BoxLayout></LayoutNode>";

struct Publish {
    uint32_t mFrame;
    const char* mpPath;
    int32_t mCount;
};

// The counts published, by frame.
constexpr Publish kPublishes[] = {
    {2, "news/unread", 3},  {4, "store/new", 1},  {5, "store/sale", 11}, {7, "news/unread", 3},
    {9, "news/other", 4},   {11, "news/unread", 12}, {13, "store/new", 0}, {15, "store/sale", 0},
    {17, "news/unread", 0}, {19, "store/new", 2},
};

std::string describe(C::Node* node)
{
    auto* badge = dynamic_cast<S::NoticeBadge*>(node);
    if (!badge)
        return "missing";
    // What draws is the icon with its count: the node alone (the layout
    // shows it) draws nothing while the icon is hidden.
    const bool drawn = badge->isVisible() && badge->icon().C::Node::isVisible();
    const C::Node* parent = badge->mpParent;
    char line[200];
    std::snprintf(line, sizeof line, "%s \"%s\" at (%.1f, %.1f) on a %.0f x %.0f button, topics %u",
                  drawn ? "shown" : "hidden", drawn ? badge->label().getText().str().c_str() : "",
                  double(badge->mPosition.x), double(badge->mPosition.y),
                  parent ? double(parent->getSize().x) : 0.0,
                  parent ? double(parent->getSize().y) : 0.0,
                  unsigned(badge->topicCount()));
    return line;
}

} // namespace

void runKitBadges(ScenarioTrace& trace)
{
    UiHarness harness(640, 360);
    // The bench has no menu atlas: the badge's notice icon finds no texture.
    trace.expectError("Rasterizer: no file data for texture", 1);
    Kiv::UI::registerUIMLCoreTypes();
    S::registerGameMarkupTypes();
    Topics::create();
    {
        const std::string xml = kScreen;
        Kiv::UI::UIMLDocument document;
        Kiv::UI::UIMLTextDataLoader reader;
        document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        Kiv::UI::ViewController view;
        view.instantiate(&document);
        view.getView()->setSize(640.0f, 360.0f);
        harness.add(*view.getView());
        C::Node* badges[] = {view.findInstanceNode("NewsBadge"), view.findInstanceNode("StoreBadge")};
        const char* names[] = {"news", "store"};
        std::string last;
        for (uint32_t frame = 0; frame < 20; ++frame) {
            for (const Publish& publish : kPublishes)
                if (publish.mFrame == frame) {
                    Topics::setCount(publish.mpPath, publish.mCount);
                    trace.line("frame %u: %s = %d (news total %d, store total %d)", unsigned(frame), publish.mpPath,
                               int(publish.mCount), int(Topics::get()->at("news").mTotal),
                               Topics::get()->count("store") ? int(Topics::get()->at("store").mTotal) : 0);
                }
            harness.step();
            std::string now[2];
            for (int i = 0; i < 2; ++i)
                now[i] = std::string("  ") + names[i] + " badge " + describe(badges[i]);
            if (now[0] + now[1] != last) {
                trace.line("frame %u:", unsigned(frame));
                for (const std::string& line : now)
                    trace.line("%s", line.c_str());
                last = now[0] + now[1];
            }
        }
        view.getView()->removeFromParent(false);
        view.instantiate(nullptr);
        trace.line("released: news/unread listeners %u, store/new %u, store/sale %u",
                   unsigned(Topics::subscribersOf("news/unread").size()),
                   unsigned(Topics::subscribersOf("store/new").size()),
                   unsigned(Topics::subscribersOf("store/sale").size()));
    }
    Topics::destroy();
}

} // namespace Kiv::Testing
