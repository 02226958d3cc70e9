// The statistics lines over the shipped row layouts: the caption and the
// number at creation (empty and 0 when not given), a bound number that
// follows its property, a text that does not convert, the four kinds with
// their own row layouts, and a parent that refuses the row.
#include "Client/UI/Kit/WidgetElements.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/LogCapture.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/SourceTree.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;

// Each test writes a small screen in markup, compiles it into a memory device, loads it through
// mScreen and reads the label texts of the row it holds. The fixture first copies the shipped row
// layouts from the source tree into the same device, so a row element finds its own layout under
// the url it uses in the game. kKinds drives both that copying and the loops in the tests, so a
// new kind needs an entry here and a registerElementType call in SetUp. A url has to be served
// before setLayout names it.
struct Kind {
    const char* tag;
    const char* layout;
    const char* typeName;
};
constexpr Kind kKinds[] = {
    {"StatsItem", StatsItemElement::kRowLayout, "Kiv::Solvane::StatsItemElement"},
    {"StatsItemSub", StatsItemSubElement::kRowLayout, "Kiv::Solvane::StatsItemSubElement"},
    {"StatsItemUndiscovered", StatsItemUndiscoveredElement::kRowLayout,
     "Kiv::Solvane::StatsItemUndiscoveredElement"},
    {"StatsItemSubUndiscovered", StatsItemSubUndiscoveredElement::kRowLayout,
     "Kiv::Solvane::StatsItemSubUndiscoveredElement"},
};

class StatsRowTest : public ::testing::Test {
protected:
    // The order matters: the file system has to exist before the device is added, and the device
    // before serve() puts a layout into it. The tag hashes registered here must match the tags in
    // kKinds, because open() writes those tags into its markup.
    void SetUp() override
    {
        C::LayoutPool::create();
        UI::registerUIMLCoreTypes();
        UI::registerElementType<StatsItemElement>(hashFnv1a("StatsItem"));
        UI::registerElementType<StatsItemSubElement>(hashFnv1a("StatsItemSub"));
        UI::registerElementType<StatsItemUndiscoveredElement>(hashFnv1a("StatsItemUndiscovered"));
        UI::registerElementType<StatsItemSubUndiscoveredElement>(hashFnv1a("StatsItemSubUndiscovered"));
        Kiv::VFS::createFileSystem(false);
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        for (const Kind& kind : kKinds) {
            const std::string path = std::string(kind.layout).substr(std::string("build://").size());
            std::ifstream file(Kiv::Testing::sourcePath("Data/" + path));
            ASSERT_TRUE(file.good()) << path;
            std::stringstream text;
            text << file.rdbuf();
            serve(kind.layout, text.str());
        }
        C::createPostedTaskList();
        UI::UIMLDocumentManager::create();
    }
    void TearDown() override
    {
        // mScreen is a member and is destroyed only after TearDown, so its view is released here,
        // while the document manager and the layout pool still exist. The rest goes down in the
        // reverse order of SetUp.
        mScreen.setLayout(nullptr);
        UI::UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        C::LayoutPool::destroy();
    }
    // Compiles the markup and stores the result under the url. It returns void because the fatal
    // ASSERT macros need that, and a failed ASSERT leaves only this helper, not its caller.
    void serve(const char* url, const std::string& xml)
    {
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }
    // A screen with one row of the tag and attributes; the row's view.
    UI::ControllerView* open(const char* tag, const std::string& attributes)
    {
        // A new document each time: the document manager keeps what it
        // loaded.
        const std::string url = "build://Screen" + std::to_string(++mScreens) + ".xaml";
        // The StackLayout is what accepts the row. Directly under ContentPage the same tag is
        // refused, which the last test relies on.
        serve(url.c_str(), std::string("<ContentPage><StackLayout><") + tag + " Name=\"Row\" " + attributes +
                               "/></StackLayout></ContentPage>");
        mScreen.setLayout(url.c_str());
        // The result is null when no member is called Row or when it is not a ControllerView.
        // Finish reading a row before the next open(), which puts another layout on the same
        // mScreen.
        return dynamic_cast<UI::ControllerView*>(mScreen.getView()->existingMember(hashFnv1a("Row")));
    }
    static std::string text(UI::ControllerView* row, const char* label)
    {
        auto* node = dynamic_cast<UI::Label*>(row ? row->existingMember(hashFnv1a(label)) : nullptr);
        return node ? node->getText().str() : "<none>";
    }

    // Declared first, so it is constructed before mScreen and destroyed after it.
    Kiv::Testing::UiHarness mHarness{640, 360};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
    UI::ViewController mScreen;
    // Numbers the urls: the first screen of a test is Screen1.xaml. Each test gets a new fixture,
    // so the count starts over.
    uint32_t mScreens = 0;
};

TEST_F(StatsRowTest, EachKindShowsItsLabelAndValueInItsOwnRow)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.tag);
        UI::ControllerView* empty = open(kind.tag, "");
        ASSERT_NE(empty, nullptr);
        ASSERT_NE(empty->controller(), nullptr);
        // Ties the tag to its own layout file; the two label texts alone would look the same for
        // every kind.
        EXPECT_EQ(empty->controller()->layoutPath(), kind.layout);
        EXPECT_EQ(text(empty, "LabelText"), "");
        EXPECT_EQ(text(empty, "ValueText"), "0");
        UI::ControllerView* given = open(kind.tag, "Label=\"Kills\" Value=\"12\"");
        ASSERT_NE(given, nullptr);
        EXPECT_EQ(text(given, "LabelText"), "Kills");
        EXPECT_EQ(text(given, "ValueText"), "12");
    }
}

TEST_F(StatsRowTest, ABoundValueFollowsItsPropertyAndATextThatDoesNotConvertChangesNothing)
{
    UI::ControllerView* row = open("StatsItem", "Label=\"{Binding Path=Caption}\" Value=\"{Binding Path=Kills}\"");
    ASSERT_NE(row, nullptr);
    const int32_t seven = 7;
    // mScreen is the source of both bindings, so setting its property has to reach the row at
    // once: the text is read without running a frame.
    mScreen.setValue("Kills", &seven, Kiv::RTTI::typeOf<int32_t>());
    EXPECT_EQ(text(row, "ValueText"), "7");
    const WString caption("Enemies defeated");
    mScreen.setValue("Caption", &caption, Kiv::RTTI::typeOf<WString>());
    EXPECT_EQ(text(row, "LabelText"), "Enemies defeated");
    const WString notANumber("many");
    // "many" has no integer value, so the row keeps the 7 it showed before and does not fall back
    // to 0.
    mScreen.setValue("Kills", &notANumber, Kiv::RTTI::typeOf<WString>());
    EXPECT_EQ(text(row, "ValueText"), "7");
}

TEST_F(StatsRowTest, AParentThatRefusesTheRowLogsAndDeletesIt)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.tag);
        // A new capture for each kind, so a refusal logged for one is not counted for the next.
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        const std::string url = std::string("build://Refused") + kind.tag + ".xaml";
        serve(url.c_str(), std::string("<ContentPage><") + kind.tag + " Name=\"Row\"/></ContentPage>");
        mScreen.setLayout(url.c_str());
        const std::string expected = std::string("Failed to add ") + kind.typeName + " to parent Kiv::UI::ContentPageElement";
        uint32_t refusals = 0;
        for (const Kiv::Testing::LoggedMessage& message : log.messages())
            if (message.level == Kiv::Base::kLogError && message.text.find(expected) != std::string::npos)
                ++refusals;
        // Exactly one message is expected: none would hide the refusal, and two would mean it was
        // reported twice.
        EXPECT_EQ(refusals, 1u);
        // ASan: the refused view and its controller are gone.
    }
}

} // namespace
} // namespace Kiv::Solvane
