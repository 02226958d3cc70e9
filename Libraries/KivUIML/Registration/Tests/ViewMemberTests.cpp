// A view's members by name: the node of an element the document built and
// named, a node made for a name the document lacks, and the new document's
// nodes after a reload.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLEvents.h"
#include "KivUIML/Elements/FindMember.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivUIML/Registration/Tests/MarkupTestElements.h"
#include "KivVFS/FileSystem.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/TempDir.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// The part before the colon must equal the name mounted in SetUp, or the path leads nowhere.
constexpr const char* kIcon = "layouts://Icon.xaml";
// The outer node is the document's root and has no name; Root lies under it, and Background under
// Root.
constexpr const char* kIconText =
    "<LayoutNode><LayoutNode Name=\"Root\"><LayoutNode Name=\"Background\"/></LayoutNode></LayoutNode>";

// Each test gets its own directory, mounted as "layouts" and holding the icon document. A test
// that needs other markup writes over it, then loads it with setLayout.
class ViewMembers : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
        // The file system must exist before the mount, and the mount must be in place before a
        // test loads a layout.
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::mount("layouts", mDir.path().c_str(), false));
        write(kIconText);
        mpManager = UIMLDocumentManager::create();
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of use: the view lets go of its document while
        // the manager and the file system are still there.
        mpView.reset();
        UIMLDocumentManager::destroy();
        Kiv::VFS::destroyFileSystem();
        mpHarness.reset();
    }
    // The icon document, compiled as the game's data packs it.
    void write(const char* xml)
    {
        std::string bytes, error;
        // A fatal failure here leaves only this helper; the calling test goes on. The path is
        // always kIcon, so a second write replaces the first document.
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        ASSERT_TRUE(Kiv::Testing::FontDocumentWriter::putHashed(mDir.path(), kIcon, bytes));
    }
    // The node the document built for the element of the name.
    C::LayoutNode* built(const char* name) const
    {
        // Reads the table of the document now loaded and makes nothing, so null means that the
        // document has no such element or no item for it.
        const NamedItem* named = mpView->findNamedItem(hashFnv1a(name));
        return named && named->mpItem ? named->mpItem->getNode() : nullptr;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    Kiv::Testing::TempDir mDir;
    UIMLDocumentManager* mpManager = nullptr;
    // Made together with the fixture, before SetUp runs, and without a document until a test calls
    // setLayout.
    std::unique_ptr<ViewController> mpView = std::make_unique<ViewController>();
};

TEST_F(ViewMembers, ANamedElementOfTheDocumentIsFoundByItsName)
{
    mpView->setLayout(kIcon);
    ASSERT_NE(mpView->document(), nullptr);
    for (const char* name : {"Root", "Background"}) {
        SCOPED_TRACE(name);
        C::LayoutNode* node = built(name);
        ASSERT_NE(node, nullptr);
        // Both lookups must give the document's own node, and the member count below must stay 0,
        // as it counts only nodes made for names the document lacks.
        EXPECT_EQ(findMemberByHash(mpView->getView(), hashFnv1a(name)), node);
        EXPECT_EQ(mpView->getView()->existingMember(hashFnv1a(name)), node);
    }
    EXPECT_EQ(mpView->getView()->memberCount(), 0u) << "no stand-in was made";
}

TEST_F(ViewMembers, AnUnknownNameMakesAndKeepsANewChild)
{
    mpView->setLayout(kIcon);
    const uint32_t unknown = hashFnv1a("Foreground");
    // existingMember only looks, while findMemberByHash makes a child when nothing is found.
    // Asking in this order shows that the first call had no side effect.
    EXPECT_EQ(mpView->getView()->existingMember(unknown), nullptr);
    C::LayoutNode* made = findMemberByHash(mpView->getView(), unknown);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->mpParent, mpView->getView());
    EXPECT_EQ(findMemberByHash(mpView->getView(), unknown), made) << "kept";
    EXPECT_EQ(mpView->getView()->memberCount(), 1u);
}

TEST_F(ViewMembers, AfterAReloadTheNewDocumentsNodeAnswers)
{
    mpView->setLayout(kIcon);
    C::LayoutNode* before = findMemberByHash(mpView->getView(), hashFnv1a("Root"));
    ASSERT_NE(before, nullptr);
    // Same path, new content: Root now sits under an unnamed node, and Background is gone.
    write("<LayoutNode><LayoutNode><LayoutNode Name=\"Root\"/></LayoutNode></LayoutNode>");
    // One view shows the document, and the expected result is 1.
    ASSERT_EQ(mpManager->reloadDocument(kIcon), 1u);
    C::LayoutNode* after = built("Root");
    ASSERT_NE(after, nullptr);
    // The lookup answered with the old node before the reload, so a remembered result would be
    // wrong here.
    EXPECT_EQ(findMemberByHash(mpView->getView(), hashFnv1a("Root")), after);
    EXPECT_EQ(built("Background"), nullptr) << "the new document has none";
}

// The control of a named element, as the game's flows reach a bar to drive.
TEST_F(ViewMembers, TriggerNamedAnswersTheControlOfTheNamedElement)
{
    // Written before the first setLayout, so the view loads this version directly and needs no
    // reload.
    write("<LayoutNode><LayoutNode Name=\"Root\"><ProgressBar Name=\"ProgressBar\" Progress=\"0.25\"/>"
          "</LayoutNode></LayoutNode>");
    EXPECT_EQ(ViewController::triggerNamed(mpView->getView(), "ProgressBar"), nullptr) << "no document yet";
    mpView->setLayout(kIcon);
    ASSERT_NE(mpView->document(), nullptr);

    Control* control = ViewController::triggerNamed(mpView->getView(), "ProgressBar");
    ASSERT_NE(control, nullptr);
    // The control is the layout node itself, not an object beside it, so the two pointers compare
    // equal.
    EXPECT_EQ(control, built("ProgressBar"));
    auto* bar = dynamic_cast<ProgressBar*>(control);
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->progress(), 0.25f);

    C::LayoutNode plain;
    // Root exists but is no control, which is a different miss from a name the document lacks. In
    // contrast to findMemberByHash, none of these lookups may create a child.
    const struct {
        const char* mpCase;
        C::Node* mpView;
        const char* mpName;
    } misses[] = {
        {"unknown name", mpView->getView(), "Foreground"},
        {"a node that is no control", mpView->getView(), "Root"},
        {"null name", mpView->getView(), nullptr},
        {"null view", nullptr, "ProgressBar"},
        {"a node that is no view", &plain, "ProgressBar"},
    };
    for (const auto& miss : misses) {
        SCOPED_TRACE(miss.mpCase);
        EXPECT_EQ(ViewController::triggerNamed(miss.mpView, miss.mpName), nullptr);
    }
    EXPECT_EQ(mpView->getView()->memberCount(), 0u) << "nothing was made for the misses";
}

// What the game's flows push: nothing lands before a document is loaded,
// and a pushed value then reaches every binding of its name.
TEST_F(ViewMembers, AValuePushedBeforeTheDocumentIsDroppedAndAfterItReachesEveryBinding)
{
    // Two labels bound to one path, so a push that stopped at the first binding would leave Second
    // unchanged.
    write("<LayoutNode><LayoutNode Name=\"Root\"><Label Name=\"First\" Text=\"{Binding Path=Hint}\"/>"
          "<Label Name=\"Second\" Text=\"{Binding Path=Hint}\"/></LayoutNode></LayoutNode>");
    const Kiv::Base::String early("too early");
    mpView->setValue("Hint", &early, Kiv::RTTI::typeOf<Kiv::Base::String>());
    // The same push through the string call; both ways in must drop a value that has no document
    // to go to.
    mpView->setStringValue("Hint", "too early");
    EXPECT_EQ(mpView->getView()->mpFirstChild, nullptr) << "nothing was made for the push";
    EXPECT_EQ(mpView->getView()->memberCount(), 0u);

    mpView->setLayout(kIcon);
    ASSERT_NE(mpView->document(), nullptr);
    auto* first = dynamic_cast<Label*>(built("First"));
    auto* second = dynamic_cast<Label*>(built("Second"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Loading the document must not replay the early value, so the label starts out empty.
    EXPECT_TRUE(first->getText() == Kiv::Base::WString()) << "the early push left no text";

    const Kiv::Base::String hint("Tap to start");
    mpView->setValue("Hint", &hint, Kiv::RTTI::typeOf<Kiv::Base::String>());
    EXPECT_TRUE(first->getText() == Kiv::Base::WString("Tap to start"));
    EXPECT_TRUE(second->getText() == Kiv::Base::WString("Tap to start"));
    // Replaces the text in both labels, which shows that a binding stays in force after its first
    // delivery.
    mpView->setStringValue("Hint", "Loading");
    EXPECT_TRUE(first->getText() == Kiv::Base::WString("Loading"));
    EXPECT_TRUE(second->getText() == Kiv::Base::WString("Loading"));
}

// The view runs a style's action for a style-action record only: a plain
// markup event that carries the same id reaches the view's listeners and
// runs nothing.
TEST_F(ViewMembers, OnlyAStyleActionRecordRunsItsAction)
{
    // Static, because a lambda without captures can reach it; it also survives a repeated run of
    // the test, hence the reset on the next line.
    static int sHeard = 0;
    sHeard = 0;
    mpView->getView()->addListener(kEventStyleAction,
                                   C::EventHandler::function([](uint64_t, C::Event&, uint64_t) { ++sHeard; }));
    auto* counting = new Kiv::UI::Testing::CountingAction();
    EventAction action;
    // Set directly with no markup to resolve, so mBuilt counts only what the view asks of the
    // action.
    action.mpAction = counting;
    C::LayoutNode target;
    BaseElement owner;

    StyleActionEvent record(&action, &target, &owner);
    mpView->getView()->sendEvent(record, false);
    EXPECT_EQ(sHeard, 1);
    EXPECT_EQ(counting->mBuilt, 1) << "the record's action was asked once";
    EXPECT_EQ(counting->mpOwner, &owner);

    // Carries the same id and the same action. If the view cast by id alone, it would read this
    // event as a StyleActionEvent and mBuilt would go to 2.
    MarkupEvent impostor(kEventStyleAction, "", &action);
    mpView->getView()->sendEvent(impostor, false);
    EXPECT_EQ(sHeard, 2) << "the listener hears it";
    EXPECT_EQ(counting->mBuilt, 1) << "and nothing runs";
}

} // namespace
