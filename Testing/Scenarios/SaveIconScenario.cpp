// The shipped save icon in the running game: the client application started
// on the data this build packed (the command line only "solvane"), its
// frames run here on a clock advanced 1/60 s a frame. The client
// coordinator reads build://UI/Layouts/Core/SaveIcon.xaml at start-up; the
// icon's "Root" as the coordinator finds it by name is the document's own
// node; the start-up save of a fresh install has already shown it (this
// run's home folder is a new one). "clientevent_onSaveGameState" is published
// twice, 3 s apart (frames 135 and 315), over 360 frames: each frame prints
// Root's active flag, the label's text and the five dots' alphas. A save
// shows the icon at once and it hides itself 2 s later; while hidden its
// dots are not updated. The game runs as on a phone, played by touch: a
// device that could not be played without a pad would put up the controller
// popup, whose pause stops the game clock before the start-up save.
#include "Client/App/HostHooks.h"
#include "Client/App/SolvaneClientCoordinator.h"
#include "Client/App/SolvaneClientGame.h"
#include "Client/App/SolvaneClientMain.h"
#include "Client/App/Tests/FakePlatform.h"
#include "Client/App/Tests/InlineFrames.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Node/Node.h"
#include "KivGameEntry/Application/AppLifecycle.h"
#include "KivGameEntry/Application/GameFactory.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/WaitingSymbol.h"
#include "KivUIML/Elements/FindMember.h"
#include "KivUIML/Elements/ViewController.h"
#include "Platform/Foundation/HostProfile.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UserNotifications.h"
#include "Testing/LogCapture.h"
#include "Testing/ProgramArguments.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/SourceTree.h"
#include "Testing/TimeHooks.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;

constexpr uint64_t kTicksPerFrame = 400000; // 1/60 s at 125/3 ns a tick
constexpr uint32_t kFrames = 360;
// The game's own start-up saves once: the chapter loader saves a fresh
// state 0.1 s of game time after it loads (the icon shows at frame 8 and
// hides 2 s later); the scenario's saves come after that.
constexpr uint32_t kFirstSave = 135;
constexpr uint32_t kSecondSave = kFirstSave + 180;

// The first waiting symbol under the node, depth first.
Kiv::UI::WaitingSymbol* findSymbol(C::Node* node)
{
    if (!node)
        return nullptr;
    if (auto* symbol = dynamic_cast<Kiv::UI::WaitingSymbol*>(node))
        return symbol;
    for (C::Node* child = node->mpFirstChild; child; child = child->mpNextSibling)
        if (Kiv::UI::WaitingSymbol* symbol = findSymbol(child))
            return symbol;
    return nullptr;
}

std::string narrow(const Kiv::Base::WString& text)
{
    std::string out(size_t(text.length()) * 4 + 1, '\0');
    out.resize(text.toUtf8(out.data(), int32_t(out.size())));
    return out;
}

// The start-up trace's coordinator line.
ScenarioTrace* gpTrace = nullptr;
void traceCoordinatorLine(const char* line)
{
    if (gpTrace && std::string(line).rfind("game 20 ", 0) == 0)
        gpTrace->line("start-up: %s", line);
}

size_t uimlLines(const LogCapture& log)
{
    size_t count = 0;
    for (const LoggedMessage& message : log.messages())
        count += message.text.rfind("[UIML]", 0) == 0 ? 1 : 0;
    return count;
}

} // namespace

void runSaveIcon(ScenarioTrace& trace)
{
    ScopedTimebase timebase(125, 3);
    ProgramArguments arguments;
    arguments.set({});
    // A new player every run: the settings of an earlier one would count its
    // sessions on, and every third session the notification prompt pauses
    // the game before the start-up save.
    const std::string dataHome = buildPath("test-home/save-icon");
    std::error_code ignored;
    std::filesystem::remove_all(dataHome, ignored);
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter().reset();
    Kiv::Platform::UIApplication::sharedApplication().reset();
    Kiv::Platform::NSUserDefaults::standardUserDefaults().reset();
    // The packed data lies in the build folder, where the program runs.
    Kiv::Platform::HostProfile::current().setExecutableFolder(buildPath(""));
    const uint32_t savedFamily = Kiv::Base::gDeviceInfo.mDeviceFamily;
    Kiv::Base::gDeviceInfo.mDeviceFamily = 1;
    gpTrace = &trace;
    S::HostHooks hooks;
    hooks.mpTrace = &traceCoordinatorLine;
    S::setHostHooks(hooks);
    Kiv::GameEntry::setApplicationFactory(&S::SolvaneClientMain::create);
    {
        LogCapture log(LogCapture::kAllLevels);
        auto* game = static_cast<S::SolvaneClientMain*>(
            Kiv::GameEntry::createApplication(new S::Testing::FakePlatform()));
        if (game) {
            Kiv::GameEntry::initApplication(nullptr);
            S::Testing::runFramesOnThisThread(*game);
        }
        S::SolvaneClientGame* client = S::SolvaneClientGame::current();
        S::SolvaneClientCoordinator* coordinator = client ? client->coordinator() : nullptr;
        trace.line("client coordinator %s, %zu [UIML] lines at start-up",
                   coordinator && coordinator->isStarted() ? "started" : "missing", uimlLines(log));
        if (!game || !coordinator) {
            Kiv::GameEntry::destroyApplication();
            Kiv::GameEntry::setApplicationFactory(nullptr);
            Kiv::Platform::HostProfile::current().setExecutableFolder("");
            Kiv::Base::gDeviceInfo.mDeviceFamily = savedFamily;
            S::setHostHooks({});
            gpTrace = nullptr;
            return;
        }
        Kiv::UI::ViewController& icon = coordinator->saveIcon();
        const Kiv::UI::NamedItem* named = icon.findNamedItem(S::SolvaneClientCoordinator::kSaveIconRoot);
        C::Node* own = named && named->mpItem ? named->mpItem->getNode() : nullptr;
        C::LayoutNode* root = Kiv::UI::findMemberByHash(icon.getView(), S::SolvaneClientCoordinator::kSaveIconRoot);
        trace.line("layout %s: document %s", icon.layoutPath().c_str(), own ? "read" : "missing");
        trace.line("Root %s the document's node, %u children, %s", root && root == own ? "is" : "is NOT",
                   root ? unsigned(root->getChildCount()) : 0u,
                   root && root->hasFlag(C::kNodeActive) ? "active" : "inactive");
        const Kiv::UI::NamedItem* foreground = icon.findNamedItem(S::SolvaneClientCoordinator::kSaveIconThird);
        auto* label = foreground && foreground->mpItem ? dynamic_cast<Kiv::UI::Label*>(foreground->mpItem->getNode())
                                                       : nullptr;
        Kiv::UI::WaitingSymbol* symbol = findSymbol(root);
        trace.line("label %s, waiting symbol %s", label ? "made" : "missing", symbol ? "made" : "missing");
        // The page's own waiting-symbol style, read into the game's theme.
        const Kiv::UI::StyleRecord* style = symbol ? symbol->currentStyle() : nullptr;
        const bool pageStyle = style && (style->mId == Kiv::Base::hashFnv1a("SaveIconPips") ||
                                         style->mId == Kiv::Base::hashFnv1a("saveiconpips"));
        trace.line("waiting symbol style %s", pageStyle ? "SaveIconPips" : "NOT the page's");
        for (uint32_t frame = 1; root && frame <= kFrames; ++frame) {
            const char* step = "";
            if (frame == kFirstSave || frame == kSecondSave) {
                Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a("clientevent_onSaveGameState"));
                step = " save";
            }
            timebase.advance(kTicksPerFrame);
            game->runFrame();
            std::string alphas;
            if (symbol)
                for (const Kiv::UI::Image& dot : symbol->mDots)
                    alphas += " " + std::to_string(unsigned(dot.getAlpha()));
            trace.line("frame %u%s: Root %s, label \"%s\", dots%s", frame, step,
                       root->hasFlag(C::kNodeActive) ? "shown" : "hidden",
                       label ? narrow(label->getText()).c_str() : "", alphas.c_str());
        }
        trace.line("%zu [UIML] lines in all", uimlLines(log));
        Kiv::GameEntry::destroyApplication();
    }
    Kiv::GameEntry::setApplicationFactory(nullptr);
    Kiv::Platform::HostProfile::current().setExecutableFolder("");
    Kiv::Base::gDeviceInfo.mDeviceFamily = savedFamily;
    S::setHostHooks({});
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
