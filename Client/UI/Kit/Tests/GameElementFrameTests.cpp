// The game element frame over the test element TestGaugeElement
// (Testing/Scenarios/GaugeElement.h), whose widget records every setter
// call: what instantiation pushes (constructor defaults, literals, bindings
// that yield nothing), what the member setters do with converted and
// unconvertible values, the "Set" aliases, setters
// inherited by a derived element, a parent that refuses the widget and an
// element without a creator; and the frame's descriptors (tag, base, pointer
// type, members, registration) with the enumeration helper.
#include "Testing/Scenarios/GaugeElement.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Vector.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivRTTI/Reflection/MemberIterator.h"
#include "KivRTTI/Reflection/PointerDescriptor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Reflection/Visitor.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/LogCapture.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;

class GameElementFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        C::LayoutPool::create();
        UI::registerUIMLCoreTypes();
        registerGaugeTags();
        Kiv::VFS::createFileSystem(false);
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        C::createPostedTaskList();
        UI::UIMLDocumentManager::create();
        RecordingGauge::calls().clear();
    }
    void TearDown() override
    {
        mScreen.setLayout(nullptr);
        UI::UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        C::LayoutPool::destroy();
        EXPECT_EQ(RecordingGauge::alive(), 0);
    }
    // Shows the body inside a page's stack layout, as a document of its own
    // (documents are kept by name).
    void open(const std::string& body)
    {
        const std::string url = "build://Screen" + std::to_string(++mOpened) + ".xaml";
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml("<ContentPage><StackLayout>" + body + "</StackLayout></ContentPage>",
                                              bytes, error))
            << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(url.c_str(), hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
        mScreen.setLayout(url.c_str());
    }
    const UI::NamedItem* named(const char* name) const { return mScreen.findNamedItem(hashFnv1a(name)); }
    RecordingGauge* gauge(const char* name) const
    {
        const UI::NamedItem* item = named(name);
        return item ? dynamic_cast<RecordingGauge*>(item->mpItem->getNode()) : nullptr;
    }

    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
    UI::ViewController mScreen;
    int mOpened = 0;
};

TEST_F(GameElementFrameTest, InstantiationPushesEachMemberOnceInOrder)
{
    struct Case {
        const char* mpAttributes;
        std::vector<std::string> mCalls;
    };
    const Case cases[] = {
        // Nothing given: exactly the constructor's defaults.
        {"", {"setLevel 5", "setCaption gauge", "setLit 1"}},
        {"Level=\"3\" Caption=\"full\" Lit=\"false\"", {"setLevel 3", "setCaption full", "setLit 0"}},
        // A binding with nothing behind it yet pushes the stored default.
        {"Level=\"{Binding Path=Fuel}\"", {"setLevel 5", "setCaption gauge", "setLit 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpAttributes);
        RecordingGauge::calls().clear();
        open(std::string("<TestGauge Name=\"Gauge\" ") + c.mpAttributes + "/>");
        ASSERT_NE(gauge("Gauge"), nullptr);
        EXPECT_EQ(RecordingGauge::calls(), c.mCalls);
    }
}

TEST_F(GameElementFrameTest, BindingsReachTheLiveWidgetThroughTheSetters)
{
    open("<TestGauge Name=\"Gauge\" Level=\"{Binding Path=Fuel}\" Caption=\"{Binding Path=Title}\"/>");
    RecordingGauge* widget = gauge("Gauge");
    ASSERT_NE(widget, nullptr);
    auto* element = static_cast<TestGaugeElement*>(named("Gauge")->mpElement);
    RecordingGauge::calls().clear();
    const int32_t fuel = 9;
    mScreen.setValue(Kiv::Base::String("Fuel"), &fuel, R::typeOf<int32_t>());
    const Kiv::Base::String text("12");
    mScreen.setValue(Kiv::Base::String("Fuel"), &text, R::typeOf<Kiv::Base::String>());
    // The caption has no setter, so its binding was never recorded.
    const Kiv::Base::WString title("empty");
    mScreen.setValue(Kiv::Base::String("Title"), &title, UI::markupTypeNamed("Kiv::Base::WString"));
    EXPECT_EQ(RecordingGauge::calls(), (std::vector<std::string>{"setLevel 9", "setLevel 12"}));
    EXPECT_EQ(widget->mLevel, 12);
    // The element keeps what the layout stored.
    EXPECT_EQ(element->mLevel.mValue, 5);
}

TEST_F(GameElementFrameTest, SettersConvertOrRefuseAndLeaveTheStoredMember)
{
    open("<TestGauge Name=\"Gauge\"/><TestDial Name=\"Dial\"/>");
    const Kiv::Base::String three("3");
    const Kiv::Base::String off("0");
    const Kiv::Base::String minusSeven("-7");
    const int32_t eleven = 11;
    const Kiv::Math::Vector2 point{1.0f, 2.0f};
    struct Case {
        const char* mpElement;
        const char* mpMember;
        const R::ITypeInfo* mpType;
        const void* mpValue;
        bool mbApplied;
        int32_t mLevel;
        bool mbLit;
    };
    const Case cases[] = {
        // A text is converted; a value of the member's type is taken as it is.
        {"Gauge", "mLevel", R::typeOf<Kiv::Base::String>(), &three, true, 3, true},
        {"Gauge", "mLevel", R::typeOf<int32_t>(), &eleven, true, 11, true},
        {"Gauge", "mLit", R::typeOf<Kiv::Base::String>(), &off, true, 5, false},
        // A value that does not convert is refused and the widget kept.
        {"Gauge", "mLevel", UI::markupTypeNamed("Kiv::Math::Vector2"), &point, false, 5, true},
        {"Gauge", "mLit", UI::markupTypeNamed("Kiv::Math::Vector2"), &point, false, 5, true},
        // The derived element finds its base's setter.
        {"Dial", "mLevel", R::typeOf<Kiv::Base::String>(), &minusSeven, true, -7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mpElement) + " " + c.mpMember + " " + c.mpType->getName());
        const UI::NamedItem* item = named(c.mpElement);
        ASSERT_NE(item, nullptr);
        RecordingGauge* widget = gauge(c.mpElement);
        ASSERT_NE(widget, nullptr);
        widget->mLevel = 5;
        widget->mbLit = true;
        UI::MemberSetter setter = UI::findMemberSetter(item->mpElement->getTypeInfo(), hashFnv1a(c.mpMember));
        ASSERT_NE(setter, nullptr);
        EXPECT_EQ(setter(item->mpElement, item->mpItem, c.mpType, c.mpValue, 0), c.mbApplied);
        EXPECT_EQ(widget->mLevel, c.mLevel);
        EXPECT_EQ(widget->mbLit, c.mbLit);
        const auto* element = static_cast<const TestGaugeElement*>(item->mpElement);
        EXPECT_EQ(element->mLevel.mValue, 5);
        EXPECT_TRUE(element->mLit.mValue);
    }
    // A member without a setter has none, on the class and on the derived one.
    EXPECT_EQ(UI::findMemberSetter(R::typeOf<TestGaugeElement>(), hashFnv1a("mCaption")), nullptr);
    EXPECT_EQ(UI::findMemberSetter(R::typeOf<TestDialElement>(), hashFnv1a("mCaption")), nullptr);
}

TEST_F(GameElementFrameTest, TheSetAliasReachesTheMembersSetter)
{
    open("<TestDial Name=\"Dial\"/>");
    const UI::NamedItem* item = named("Dial");
    ASSERT_NE(item, nullptr);
    const uint32_t key = hashFnv1a("SetLevel");
    EXPECT_EQ(UI::memberForSetterKey(key), hashFnv1a("mLevel"));
    const Kiv::Base::String text("42");
    EXPECT_TRUE(item->mpElement->invokeSetter(&mScreen, item->mpItem, &key, &text, nullptr));
    EXPECT_EQ(gauge("Dial")->mLevel, 42);
    const uint32_t caption = hashFnv1a("SetCaption");
    EXPECT_FALSE(item->mpElement->invokeSetter(&mScreen, item->mpItem, &caption, &text, nullptr));
}

TEST_F(GameElementFrameTest, ARefusingParentGetsNoWidgetAndTheWidgetIsDeleted)
{
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    open("<TestRefusing Name=\"Box\"><TestGauge Name=\"Gauge\"/></TestRefusing><TestGauge Name=\"Other\"/>");
    EXPECT_EQ(named("Gauge"), nullptr);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogError,
                             "[UIML] ERROR Failed to add Kiv::Solvane::TestGaugeElement to parent "
                             "Kiv::Solvane::TestRefusingElement"),
              1u);
    // The parent's other children are unaffected; only Other's widget is left.
    ASSERT_NE(gauge("Other"), nullptr);
    EXPECT_EQ(RecordingGauge::alive(), 1);
}

TEST_F(GameElementFrameTest, AnElementWithoutCreatorOrOwnNodeIsLogged)
{
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    open("<TestBare Name=\"Bare\"/>");
    EXPECT_EQ(named("Bare"), nullptr);
    EXPECT_TRUE(log.contains("Failed to creator LayoutItem object for Kiv::Solvane::TestBareElement"));
}

// Counts the visits a pointer value gets and the type it is reported as.
class PointerProbe : public R::Visitor {
public:
    void visitPointer(void*, const R::ITypeInfo*, const R::ITypeInfo* dynamicType, const R::PropertyAccessor*) override
    {
        mpType = dynamicType;
        ++mVisits;
    }
    const R::ITypeInfo* mpType = nullptr;
    int mVisits = 0;
};

TEST(GameElementTypes, TheFrameBuildsTaggedRegisteredDescriptors)
{
    const R::ITypeInfo* gauge = R::typeOf<TestGaugeElement>();
    EXPECT_STREQ(gauge->getName(), "Kiv::Solvane::TestGaugeElement");
    EXPECT_EQ(gauge->getClassTag(), kGameElementTag);
    EXPECT_TRUE(gauge->isClass());
    EXPECT_EQ(gauge->getSize(), sizeof(TestGaugeElement));
    EXPECT_TRUE(gauge->isKindOf(R::typeOf<UI::LayoutNodeElement>()));
    EXPECT_TRUE(R::typeOf<TestDialElement>()->isKindOf(gauge));
    EXPECT_NE(gauge->findProperty("mLevel"), nullptr);
    EXPECT_EQ(gauge->findProperty("mNothing"), nullptr);
    EXPECT_EQ(R::findDescriptorByName("Kiv::Solvane::TestGaugeElement"), gauge);
    // A second registration of the id is refused and the first factory kept.
    const R::TypeFactory first = R::findFactoryByName("Kiv::Solvane::TestGaugeElement");
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(R::registerDescriptor(gauge, &R::createInstance<int>));
    EXPECT_EQ(R::findFactoryByName("Kiv::Solvane::TestGaugeElement"), first);
    // The factory gives a constructed element with its defaults.
    auto* made = static_cast<TestGaugeElement*>(first());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->mLevel.mValue, 5);
    EXPECT_TRUE(made->mLevel.isEmpty());
    delete made;

    // A member-less element over the plain base: no properties, and a
    // cursor over it ends at once.
    const R::ITypeInfo* mark = R::typeOf<TestMarkElement>();
    EXPECT_EQ(mark->getPropertyCount(), 0u);
    EXPECT_EQ(mark->getProperties(), nullptr);
    TestMarkElement object;
    R::MemberIterator cursor = mark->createIterator(&object);
    cursor.begin();
    EXPECT_TRUE(cursor.atEnd());

    // The pointer type: named with "*", pointing at the class, a null slot
    // reported as the class itself.
    const R::ITypeInfo* pointer = R::findDescriptorByName("Kiv::Solvane::TestGaugeElement*");
    ASSERT_NE(pointer, nullptr);
    EXPECT_TRUE(pointer->isPointer());
    EXPECT_EQ(pointer->getClassTag(), -1);
    EXPECT_EQ(pointer->getPointeeType(), gauge);
    TestGaugeElement* none = nullptr;
    PointerProbe probe;
    pointer->accept(&none, probe, nullptr);
    EXPECT_EQ(probe.mVisits, 1);
    EXPECT_EQ(probe.mpType, gauge);
}

TEST(GameElementTypes, TheEnumerationHelperBuildsTheTypeAndItsHolder)
{
    const R::ITypeInfo* needle = R::typeOf<TestNeedle>();
    EXPECT_TRUE(needle->isEnum());
    EXPECT_EQ(needle->getClassTag(), -1);
    EXPECT_EQ(needle->getSize(), 4u);
    ASSERT_EQ(needle->getEnumValueCount(), 3u);
    const char* const names[] = {"LEFT", "UP", "RIGHT"};
    const uint32_t values[] = {0, 1, 4};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(needle->getEnumValues()[i].mName, names[i]);
        EXPECT_EQ(needle->getEnumValues()[i].mValue, values[i]);
    }
    const R::TypeFactory makeNeedle = R::findFactoryByName("Kiv::Solvane::TestNeedle");
    ASSERT_NE(makeNeedle, nullptr);
    auto* value = static_cast<TestNeedle*>(makeNeedle());
    EXPECT_EQ(int32_t(*value), 0);
    delete value;

    const R::ITypeInfo* holder = R::typeOf<UI::UIMLProperty<TestNeedle>>();
    EXPECT_EQ(holder->getClassTag(), 1);
    EXPECT_TRUE(holder->isKindOf(R::typeOf<UI::BaseProperty>()));
    const R::TypeFactory makeHolder = R::findFactoryByName("Kiv::UI::UIMLProperty<Kiv::Solvane::TestNeedle>");
    ASSERT_NE(makeHolder, nullptr);
    auto* held = static_cast<UI::UIMLProperty<TestNeedle>*>(makeHolder());
    EXPECT_EQ(int32_t(held->mValue), 0);
    EXPECT_TRUE(held->isEmpty());
    delete held;
}

} // namespace
} // namespace Kiv::Solvane
