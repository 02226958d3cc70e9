// A screen with a page on the fake clock, over two small layout documents:
// the screen sets its layout and builds its page, the document manager
// reloads the screen's document (the screen rebuilds its page), then the
// page's document (the screen reloads once, on the next updater pass).
// Every reload event of either view is a trace line, and each frame ends
// with the registrations, the instantiation counts and the pending reload.
#include "KivBase/Time/Clock.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLEvents.h"
#include "KivUIML/Elements/LayoutPage.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivVFS/FileSystem.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TempDir.h"
#include "Testing/TimeHooks.h"

#include <memory>

namespace Kiv::Testing {

namespace {

// Frame 0 opens the screen and frames 1 and 2 each reload a document. Frames 3 to 5 start nothing,
// so a deferred or repeated reload shows up there.
constexpr uint32_t kFrames = 6;
// Rounded up from 16666666.67, so the six frames advance the fake clock by 100000002 ticks, just
// over a tenth of a second.
constexpr uint64_t kFrameTicks = 16666667; // 1/60 s of nanosecond ticks
// Written without the .xaml that the document is stored under, unlike the page's path. The same
// short form goes to setLayout, reloadDocument and viewsOf, so the traced counts depend on all
// three resolving it alike.
constexpr const char* kScreenLayout = "layouts://Screen";
constexpr const char* kPageLayout = "layouts://Page.xaml";

// What a listener needs to write its line. The frame is held by pointer, so a line shows the frame
// at the time of the event, not the one at registration.
struct EventLine {
    ScenarioTrace* mpTrace;
    const char* mpViewName;
    const uint32_t* mpFrame;
};

void onReloadEvent(uint64_t stored, Kiv::Composite::Event& event, uint64_t)
{
    const EventLine& line = *reinterpret_cast<const EventLine*>(uintptr_t(stored));
    // Only two names are known here: an id other than ViewChanged prints as ViewWillChange.
    // Listening to a third event in listen needs a case here too.
    const char* name = event.mId == Kiv::UI::kEventViewChanged ? "UIML::ViewChanged" : "UIML::ViewWillChange";
    line.mpTrace->line("frame %u %s %s %08x", *line.mpFrame, line.mpViewName, name, unsigned(event.mId));
}

// The handler carries the address of the line packed into an integer, so the line must outlive the
// listeners on the view.
void listen(Kiv::UI::ViewController& view, const EventLine& line)
{
    const auto handler = Kiv::Composite::EventHandler::function(&onReloadEvent, uint64_t(uintptr_t(&line)));
    view.getView()->addListener(Kiv::UI::kEventViewWillChange, handler);
    view.getView()->addListener(Kiv::UI::kEventViewChanged, handler);
}

// A screen that builds its page with its content, as the game's screens do.
class PagedScreen : public Kiv::UI::ViewController {
public:
    explicit PagedScreen(const EventLine& pageLine) : mPageLine(pageLine) {}
    // Builds the first page directly; later pages come from onAfterReload.
    void open(const char* layout)
    {
        setLayout(layout);
        buildPage();
    }
    Kiv::UI::LayoutPage* page() const { return mpPage.get(); }
    // Goes up with each page built and is not reset: 1 after open, then one more per screen
    // reload.
    uint32_t mPagesBuilt = 0;

protected:
    // The old page goes before the screen's content is replaced. Until onAfterReload runs, page()
    // returns null.
    void onBeforeReload() override { mpPage.reset(); }
    void onAfterReload() override { buildPage(); }

private:
    void buildPage()
    {
        mpPage = std::make_unique<Kiv::UI::LayoutPage>(this, kPageLayout);
        // Each page brings its own view, so the listeners have to be added again. Events raised
        // inside the page's constructor come before this and leave no line.
        listen(*mpPage->getView(), mPageLine);
        ++mPagesBuilt;
    }

    const EventLine& mPageLine;
    std::unique_ptr<Kiv::UI::LayoutPage> mpPage;
};

} // namespace

void runLayoutReload(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    // Declared outside the screen's scope, so the folder is removed only after the file system
    // over it has been destroyed below.
    TempDir folder;
    FontDocumentWriter::putHashed(folder.path(), "layouts://Screen.xaml",
                                  "<Screen><Label Name=\"Title\"/><Grid/></Screen>");
    FontDocumentWriter::putHashed(folder.path(), "layouts://Page.xaml", "<Page><Button/></Page>");
    Kiv::VFS::createFileSystem(false);
    Kiv::VFS::mount("layouts", folder.path().c_str(), false);
    Kiv::Composite::LayoutPool::create();
    Kiv::Composite::createPostedTaskList();
    Kiv::UI::UIMLDocumentManager* documents = Kiv::UI::UIMLDocumentManager::create();

    // Declared before the event lines, which keep its address, and reused as the loop variable. An
    // event raised while the screen is being destroyed would therefore print frame 6.
    uint32_t frame = 0;
    const EventLine screenLine{&trace, "screen", &frame};
    const EventLine pageLine{&trace, "page", &frame};
    {
        // The inner scope destroys the screen and its page before the closing line is traced and
        // while the document manager still exists.
        PagedScreen screen(pageLine);
        listen(screen, screenLine);
        for (frame = 0; frame < kFrames; ++frame) {
            timebase.advance(kFrameTicks);
            // Runs ahead of the frame's own action, so a task posted by the reload in frame 2
            // waits until frame 3.
            Kiv::Composite::runPostedTasks();
            if (frame == 0) {
                screen.open(kScreenLayout);
                trace.line("frame 0 set layout %s document %s elements %u", screen.layoutPath().c_str(),
                           screen.document() ? screen.document()->mRootTag.c_str() : "none",
                           screen.document() ? screen.document()->mElementCount : 0u);
            } else if (frame == 1) {
                // The reload runs while the arguments are evaluated, so event lines it raises
                // directly stand above this line in the trace.
                trace.line("frame 1 manager reload %s views %u", kScreenLayout,
                           documents->reloadDocument(kScreenLayout));
            } else if (frame == 2) {
                trace.line("frame 2 manager reload %s views %u", kPageLayout, documents->reloadDocument(kPageLayout));
            }
            // Fetched anew each frame, because a screen reload replaces the page and an older
            // pointer would dangle.
            const Kiv::UI::LayoutPage* page = screen.page();
            trace.line("frame %u end screen views %u instantiations %u pages %u page views %u instantiations %u "
                       "pending %u cached %u tasks %u",
                       frame, uint32_t(documents->viewsOf(kScreenLayout).size()), screen.instantiations(),
                       screen.mPagesBuilt, uint32_t(documents->viewsOf(kPageLayout).size()),
                       page && page->getView() ? page->getView()->instantiations() : 0u,
                       page && page->reloadPending() ? 1u : 0u, documents->cachedDocumentCount(),
                       Kiv::Composite::getPostedTaskCount());
        }
    }
    // Taken with the screen and page gone, so a count above zero means a view is still registered.
    trace.line("closed screen views %u page views %u", uint32_t(documents->viewsOf(kScreenLayout).size()),
               uint32_t(documents->viewsOf(kPageLayout).size()));
    // Teardown is the reverse of the creation order above, with the file system last.
    Kiv::UI::UIMLDocumentManager::destroy();
    Kiv::Composite::destroyPostedTaskList();
    Kiv::Composite::LayoutPool::destroy();
    Kiv::VFS::destroyFileSystem();
}

} // namespace Kiv::Testing
