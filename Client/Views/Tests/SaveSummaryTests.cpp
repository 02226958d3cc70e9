// The save summary over a layout that shows the properties it writes as
// labels: the prefix rule, the handle rule, the health and its bar, the
// power-up widgets shown empty, the run and lifetime statistics with the
// total of clears, and saved values no save should hold (not a number,
// infinities, huge numbers, a timestamp local time cannot break down).
#include "Client/Models/ProgressionModel.h"
#include "Client/UI/Kit/UIMLSupport/RunDetailsElement.h"
#include "Client/Views/RunDetails/RunDetailsWidget.h"
#include "Client/Views/SaveSlots/SaveSummary.h"
#include "Common/Models/AttributeSet.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivServices/Services.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;

// Checks what SaveSummary::populate writes into a view when it is given a saved progression
// document. The fixture serves two compiled layouts from a memory device; a SummaryView
// instantiates the first, populate sets the bound properties, and shown() and icon() read back the
// text that reached the labels. Tests that call populate start from document() and change only the
// fields they are about. The fixture must be set up before a view is built, because the view's
// constructor sets its layout at once.
constexpr const char* kPath = "build://UI/Layouts/Tests/Summary.xaml";

// One label per property, under the names the summary writes (with the
// prefix "Local" for the second set).
std::string summaryLayout()
{
    std::string xml = "<ContentPage><StackLayout>";
    // The empty prefix gives the plain set and "Local/" the second one, so a test can fill one set
    // and see that the other stays blank.
    for (const char* prefix : {"", "Local/"}) {
        for (const char* name : {"Timestamp", "Device", "IsInRun", "Handle", "LevelName", "Health", "VonnelIndex",
                                 "Run/Kills", "Run/Clears", "Lifetime/Clears", "Lifetime/Total/Clears"}) {
            const std::string path = std::string(prefix) + name;
            // Slashes stay in the binding path but become underscores in the node name: "Local/"
            // and "Run/Kills" bind to Local/Run/Kills under the name Local_Run_Kills. Lookups
            // through shown() must use the underscore form.
            std::string id = path;
            for (char& c : id)
                if (c == '/')
                    c = '_';
            xml += "<Label Name=\"" + id + "\" Text=\"{Binding Path=" + path + "}\"/>";
        }
    }
    // powerUp() rebuilds these names from the same index, so the two spellings must stay in step.
    for (int i = 0; i < 4; ++i)
        xml += "<RunDetailsWidget Name=\"PowerUpWidget_" + std::to_string(i) + "\"/>";
    xml += "</StackLayout></ContentPage>";
    return xml;
}

// The layout is set in the constructor, so kPath must already be served when a test creates one;
// the tests then read the view without a further load step.
class SummaryView : public UI::ViewController {
public:
    SummaryView() { setLayout(kPath); }
};

// The harness is a member, so it exists before SetUp runs and outlives TearDown. The views are
// locals of the test bodies and are therefore gone before TearDown destroys the services they use.
class SaveSummaryTest : public ::testing::Test {
protected:
    // Types and markup are registered and both layouts served before the document manager is
    // created, so a view built in a test body finds everything in place.
    void SetUp() override
    {
        C::LayoutPool::create();
        UI::registerUIMLCoreTypes();
        UI::registerElementType<RunDetailsElement>(hashFnv1a("RunDetailsWidget"));
        ASSERT_TRUE(RunDetailsWidget::registerMarkup());
        Kiv::VFS::createFileSystem(false);
        // The fixture hands the device to the file system and has no delete of its own; the
        // pointer is kept so that serve() can add files later.
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        serve(kPath, summaryLayout());
        // A minimal widget layout with just the label that icon() reads, which keeps these tests
        // independent of the real widget's look.
        serve(RunDetailsWidget::kLayoutPath,
              "<ContentPage><StackLayout><Label Name=\"WidgetIcon\" Text=\"{Binding Path=WidgetIcon}\"/></StackLayout>"
              "</ContentPage>");
        C::createPostedTaskList();
        UI::UIMLDocumentManager::create();
    }
    // Takes the services down in the reverse order of their creation in SetUp.
    void TearDown() override
    {
        UI::UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        C::LayoutPool::destroy();
    }
    // Compiles the markup to bytes and stores them under the hashed form of the URL. A compile
    // error fails the test with the compiler's own message.
    void serve(const char* url, const std::string& xml)
    {
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }
    // Gives null when the node is not a ControllerView or its controller is another type, so
    // callers assert on the result before they use it.
    static RunDetailsWidget* powerUp(SummaryView& view, int i)
    {
        const std::string name = "PowerUpWidget_" + std::to_string(i);
        auto* element = dynamic_cast<UI::ControllerView*>(view.getView()->existingMember(hashFnv1a(name.c_str())));
        return element ? dynamic_cast<RunDetailsWidget*>(element->controller()) : nullptr;
    }
    static std::string icon(RunDetailsWidget* widget)
    {
        auto* label = dynamic_cast<UI::Label*>(widget->getView()->existingMember(hashFnv1a("WidgetIcon")));
        return label ? std::string(label->getText().str().c_str()) : "<none>";
    }
    static std::string shown(SummaryView& view, const char* name)
    {
        auto* label = dynamic_cast<UI::Label*>(view.getView()->existingMember(hashFnv1a(name)));
        return label ? std::string(label->getText().str().c_str()) : "<none>";
    }
    // The values are picked so that each rule shows: health 12.2 lies above the maximum 10, and
    // kills of 42.9 have a fraction to lose. The clears are 5 as the plain value and 2 and 3 in
    // two contexts, so a total that also counted the plain value would read 10 instead of 5.
    static ProgressionDocument document()
    {
        ProgressionDocument saved;
        saved.mDevice = "Phone";
        saved.mPlayerId = "player-7";
        saved.mHandle = Kiv::Base::WString("Ada");
        saved.mTimestamp = 1700000000;
        saved.mState.mLevel.mCurrentRoomSequenceIndex = 3;
        saved.mState.mRun.mPlayerHealth = 12.2f;
        saved.mState.mRun.mPlayerMaxHealth = 10.0f;
        saved.mState.mRun.mStats.setPlainValue(kKills, 42.9f);
        saved.mState.mLifetime.mStats.setPlainValue(kClears, 5.0f);
        saved.mState.mLifetime.mStats.setValue(kClears, 0x22391967, 2.0f);
        saved.mState.mLifetime.mStats.setValue(kClears, 0x1234, 3.0f);
        return saved;
    }

    static constexpr uint32_t kClears = 11;
    // The statistic named "Kills".
    static inline const uint32_t kKills = [] {
        for (uint32_t id = 0; id < kAttributeCount; ++id)
            if (std::string(attributeDisplayName(id)) == "Kills")
                return id;
        return kInvalidAttribute;
    }();
    Kiv::Testing::UiHarness mHarness{320, 240};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
};

TEST_F(SaveSummaryTest, ThePrefixGoesBeforeEveryName)
{
    struct Case {
        const char* mPrefix;
        const char* mLevel;
        const char* mKills;
        const char* mOther;
    };
    for (const Case& c : {Case{"", "Run_Kills", "Run_Kills", "Local_Run_Kills"},
                          Case{"Local", "Local_Run_Kills", "Local_Run_Kills", "Run_Kills"}}) {
        SCOPED_TRACE(c.mPrefix);
        // A new view for each case, otherwise the labels filled by the first prefix would still
        // hold text when the second case expects them blank.
        SummaryView view;
        ASSERT_NE(view.document(), nullptr);
        ProgressionDocument saved = document();
        SaveSummary::populate(&view, &saved, c.mPrefix);
        EXPECT_EQ(shown(view, c.mKills), "42");
        EXPECT_EQ(shown(view, c.mOther), "");
        // Node names join the prefix with an underscore, unlike the property names checked at the
        // end, which use a slash. An empty prefix adds no separator.
        const std::string base = std::string(c.mPrefix).empty() ? "" : std::string(c.mPrefix) + "_";
        EXPECT_EQ(shown(view, (base + "Device").c_str()), "Phone");
        EXPECT_EQ(shown(view, (base + "Lifetime_Clears").c_str()), "5");
        EXPECT_EQ(shown(view, (base + "Lifetime_Total_Clears").c_str()), "5") << "context 0 left out";
        // Only checked for being filled, since the text depends on the local time of the machine
        // running the test.
        EXPECT_NE(shown(view, (base + "Timestamp").c_str()), "");
    }
    EXPECT_EQ(SaveSummary::propertyName("Local", "LevelName"), "Local/LevelName");
    EXPECT_EQ(SaveSummary::propertyName("", "Run/Kills"), "Run/Kills");
}

TEST_F(SaveSummaryTest, AHandleWithoutAPlayerIdIsTheSignedInPlayers)
{
    SummaryView view;
    ProgressionDocument saved = document();
    SaveSummary::populate(&view, &saved, "");
    EXPECT_EQ(shown(view, "Handle"), "Ada") << "another player's save keeps its handle";
    // The saved handle is still "Ada" here, so the second populate must ignore it and overwrite
    // the label because the player id is empty.
    saved.mPlayerId.clear();
    SaveSummary::populate(&view, &saved, "");
    EXPECT_EQ(shown(view, "Handle"), Kiv::Services::serviceGameConnectDisplayName().str().c_str());
}

TEST_F(SaveSummaryTest, HealthIsRoundedUpAndTheMaximumIsNeverBelowIt)
{
    struct Case {
        float mValue;
        int32_t mExpected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Fractions go up, so 12.2 gives 13 and -0.5 gives 0, while 10.0 stays 10. Converting a NaN or
    // an out-of-range float to int32_t is undefined in C++, so NaN must become 0 and values beyond
    // the range must stop at its ends.
    for (const Case& c : {Case{12.2f, 13}, Case{10.0f, 10}, Case{-0.5f, 0}, Case{nan, 0}, Case{inf, INT32_MAX},
                          Case{-inf, INT32_MIN}, Case{1e30f, INT32_MAX}, Case{-1e30f, INT32_MIN}}) {
        SCOPED_TRACE(c.mValue);
        EXPECT_EQ(SaveSummary::healthValue(c.mValue), c.mExpected);
    }
}

TEST_F(SaveSummaryTest, SavedValuesOutOfRangeAreBounded)
{
    SummaryView view;
    ProgressionDocument saved = document();
    // 2^63 seconds is far beyond any date that can be broken down, so the label must stay blank
    // while the other values are still written.
    saved.mTimestamp = uint64_t(1) << 63;
    saved.mState.mRun.mPlayerHealth = std::numeric_limits<float>::quiet_NaN();
    saved.mState.mRun.mPlayerMaxHealth = std::numeric_limits<float>::infinity();
    // Both statistics lie far outside int32_t and must show as its largest and smallest value, one
    // for each sign.
    saved.mState.mRun.mStats.setPlainValue(kKills, 1e30f);
    saved.mState.mLifetime.mStats.setPlainValue(kClears, -1e30f);
    SaveSummary::populate(&view, &saved, "");
    EXPECT_EQ(shown(view, "Run_Kills"), std::to_string(INT32_MAX));
    EXPECT_EQ(shown(view, "Lifetime_Clears"), std::to_string(INT32_MIN));
    EXPECT_EQ(shown(view, "Timestamp"), "") << "no local time for that moment";
    // A view without a layout document takes nothing and survives it.
    UI::ViewController bare;
    SaveSummary::populate(&bare, &saved, "Local");
    EXPECT_EQ(bare.document(), nullptr);
}

TEST_F(SaveSummaryTest, ThePowerUpWidgetsStartFromTheEmptySlot)
{
    SummaryView view;
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(powerUp(view, i), nullptr) << i;
        ASSERT_NE(powerUp(view, i)->document(), nullptr) << i;
        // Every widget first gets another icon, so the empty slot seen afterwards can only come
        // from populate and not from the widget's initial state.
        powerUp(view, i)->set("build://Icons.atlas", "Old", Kiv::Base::WString("old"));
    }
    ProgressionDocument saved = document();
    // A power-up whose definition the design data does not hold shows
    // nothing.
    saved.mState.mRun.mEnhancements.add(EnhancementRecord());
    saved.mState.mRun.mEnhancements[0].mEnhancementSymbol = hashFnv1a("Nothing");
    SaveSummary::populate(&view, &saved, "");
    for (int i = 0; i < 4; ++i) {
        // This holds for slot 0 as well, although the save has a record there: its symbol resolves
        // to no definition, so it looks like the unused slots.
        EXPECT_EQ(icon(powerUp(view, i)), "build://MenuImages.atlas:Item_PowerSlot") << i;
        EXPECT_EQ(powerUp(view, i)->mAcceptsSelection, 0u);
    }
}

TEST_F(SaveSummaryTest, NothingHappensWithoutAViewOrADocument)
{
    SummaryView view;
    ProgressionDocument saved = document();
    SaveSummary::populate(nullptr, &saved, "");
    SaveSummary::populate(&view, nullptr, "");
    // The document names the device "Phone", so a blank label shows that neither call wrote to the
    // view.
    EXPECT_EQ(shown(view, "Device"), "");
}

} // namespace
} // namespace Kiv::Solvane
