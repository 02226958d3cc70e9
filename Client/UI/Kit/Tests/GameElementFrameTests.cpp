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
#include "KivBase/Hash/HashedString.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Math/Color.h"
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
#include "Testing/StringsWriter.h"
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
    const Kiv::Base::String letter("x");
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
        {"Gauge", "mLevel", R::typeOf<Kiv::Base::String>(), &letter, false, 5, true},
        {"Gauge", "mLit", R::typeOf<Kiv::Base::String>(), &letter, false, 5, true},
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

void pushLevel(RecordingGauge& gauge, const int32_t& level) { gauge.setLevel(level); }
void pushRatio(RecordingGauge& gauge, const float& ratio) { gauge.record("ratio " + std::to_string(ratio)); }
void pushLit(RecordingGauge& gauge, const bool& lit) { gauge.setLit(lit); }

// The value of a member of type T after a push, as the gauge recorded it.
std::string pushedText(const R::ITypeInfo* type, double value)
{
    if (type == R::typeOf<float>())
        return "ratio " + std::to_string(float(value));
    if (type == R::typeOf<bool>())
        return std::string("setLit ") + (value != 0.0 ? "1" : "0");
    return "setLevel " + std::to_string(int32_t(value));
}

// A literal attribute and a pushed text for a number or flag member take
// only a text that reads whole; the registered converters alone would read
// "x" as 0 and "12x" as 12.
TEST_F(GameElementFrameTest, TextsForNumbersAndFlagsConvertOnlyWhenTheyReadWhole)
{
    open("<TestGauge Name=\"Gauge\"/>");
    const UI::NamedItem* item = named("Gauge");
    ASSERT_NE(item, nullptr);
    const R::ITypeInfo* intType = R::typeOf<int32_t>();
    const R::ITypeInfo* floatType = R::typeOf<float>();
    const R::ITypeInfo* boolType = R::typeOf<bool>();
    struct Case {
        const R::ITypeInfo* mpType;
        const char* mpText;
        bool mbConverts;
        double mValue; // when it converts
    };
    const Case cases[] = {
        {intType, "7", true, 7},
        {intType, "+7", true, 7},
        {intType, "-2147483648", true, -2147483648.0},
        {intType, "x", false, 0},
        {intType, "", false, 0},
        {intType, "12x", false, 0},
        {intType, " 7", false, 0},
        {intType, "7 ", false, 0},
        {intType, "0x10", false, 0},
        {intType, "+-7", false, 0},
        {intType, "2147483648", false, 0},
        {intType, "99999999999999999999", false, 0},
        {floatType, "2.5", true, 2.5},
        {floatType, "-1.5e3", true, -1500},
        {floatType, "x", false, 0},
        {floatType, "", false, 0},
        {floatType, "12x", false, 0},
        {floatType, " 7", false, 0},
        {floatType, "1e39", false, 0},
        {floatType, "1e400", false, 0},
        {boolType, "true", true, 1},
        {boolType, "YES", true, 1},
        {boolType, "no", true, 0},
        {boolType, "0", true, 0},
        {boolType, "x", false, 0},
        {boolType, "", false, 0},
        {boolType, "12x", false, 0},
        {boolType, " 1", false, 0},
        {boolType, "2", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mpType->getName()) + " \"" + c.mpText + "\"");
        // The attribute: the stored default stays unless the text converts;
        // a text that does not is logged once, the empty text is unset.
        // Read twice: a page shown again reads what the literal kept, and
        // a refused text is refused (and logged) again.
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        double attribute = 0;
        double again = 0;
        if (c.mpType == intType) {
            UI::UIMLProperty<int32_t> member(5);
            member.parse(c.mpText);
            attribute = readMember(member, nullptr);
            again = readMember(member, nullptr);
            EXPECT_EQ(member.mValue, 5);
        } else if (c.mpType == floatType) {
            UI::UIMLProperty<float> member(0.25f);
            member.parse(c.mpText);
            attribute = readMember(member, nullptr);
            again = readMember(member, nullptr);
        } else {
            UI::UIMLProperty<bool> member(true);
            member.parse(c.mpText);
            attribute = readMember(member, nullptr) ? 1 : 0;
            again = readMember(member, nullptr) ? 1 : 0;
            // "true" is the default, so a refused text shows as true too.
        }
        const double stored = c.mpType == intType ? 5 : c.mpType == floatType ? 0.25 : 1;
        EXPECT_EQ(attribute, c.mbConverts ? (c.mpType == floatType ? double(float(c.mValue)) : c.mValue) : stored);
        EXPECT_EQ(again, attribute);
        const size_t refusals = log.countExact(Kiv::Base::kLogError, std::string("[UIML] ERROR Failed to convert value for ") +
                                                                         c.mpText + " to " + c.mpType->getName());
        EXPECT_EQ(refusals, !c.mbConverts && *c.mpText ? 2u : 0u);
        EXPECT_EQ(log.count(), refusals);

        // The setter, narrow and wide: one push when it converts, else false
        // and no call.
        UI::MemberSetter setter = nullptr;
        if (c.mpType == intType)
            setter = &setGameMember<RecordingGauge, int32_t, &pushLevel>;
        else if (c.mpType == floatType)
            setter = &setGameMember<RecordingGauge, float, &pushRatio>;
        else
            setter = &setGameMember<RecordingGauge, bool, &pushLit>;
        const Kiv::Base::String narrow(c.mpText);
        const Kiv::Base::WString wide(c.mpText);
        const std::vector<std::string> pushed =
            c.mbConverts ? std::vector<std::string>{pushedText(c.mpType, c.mValue)} : std::vector<std::string>{};
        RecordingGauge::calls().clear();
        EXPECT_EQ(setter(item->mpElement, item->mpItem, R::typeOf<Kiv::Base::String>(), &narrow, 0), c.mbConverts);
        EXPECT_EQ(RecordingGauge::calls(), pushed);
        RecordingGauge::calls().clear();
        EXPECT_EQ(setter(item->mpElement, item->mpItem, R::typeOf<Kiv::Base::WString>(), &wide, 0), c.mbConverts);
        EXPECT_EQ(RecordingGauge::calls(), pushed);
    }
}

// A colour, a hashed name or a vector read from a literal gives the text's
// value, and the same again when a page is shown again (from what the
// literal kept); the empty text leaves the stored value; nothing is logged.
TEST_F(GameElementFrameTest, AValueMemberReadsItsLiteralAgainAsTheFirstTime)
{
    const struct {
        const char* mpText;
        Kiv::Math::Vector3 mVector;
        uint32_t mColor;
        uint32_t mHash;
    } cases[] = {
        {"1, 2, 3", {1, 2, 3}, 0, 0},
        {"255, 128, 0, 255", {}, 0xFF0080FFu, 0},
        {"tip", {}, 0, hashFnv1a("tip")},
        {"", {7, 8, 9}, 0x01020304u, 0x55u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpText);
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        const bool empty = !*c.mpText;
        if (empty || c.mVector.x != 0) {
            UI::UIMLProperty<Kiv::Math::Vector3> member(Kiv::Math::Vector3{7, 8, 9});
            member.parse(c.mpText);
            for (int read = 0; read < 2; ++read) {
                const Kiv::Math::Vector3 value = readMember(member, &mScreen);
                EXPECT_EQ(value.x, c.mVector.x) << read;
                EXPECT_EQ(value.y, c.mVector.y) << read;
                EXPECT_EQ(value.z, c.mVector.z) << read;
            }
        }
        if (empty || c.mColor != 0) {
            UI::UIMLProperty<Kiv::Base::Color> member(Kiv::Base::Color{0x01020304u});
            member.parse(c.mpText);
            for (int read = 0; read < 2; ++read)
                EXPECT_EQ(readMember(member, &mScreen).mValue, c.mColor) << read;
        }
        if (empty || c.mHash != 0) {
            UI::UIMLProperty<Kiv::Base::HashedString> member(Kiv::Base::HashedString{0x55u});
            member.parse(c.mpText);
            for (int read = 0; read < 2; ++read)
                EXPECT_EQ(readMember(member, &mScreen).mHash, c.mHash) << read;
        }
        EXPECT_EQ(log.count(), 0u);
    }
}

// A text member reads as readMember gives it; a literal answers its own
// kept text (no copy, the scratch untouched), anything else the scratch.
TEST_F(GameElementFrameTest, ATextMemberReadsAsReadMemberAndALiteralWithoutACopy)
{
    const struct {
        const char* mpMarkup; // null: never parsed
        const char* mpRead;
        bool mbLiteral;
    } cases[] = {
        {"build://A/Long/Enough/Path.mesh", "build://A/Long/Enough/Path.mesh", true},
        {"short", "short", true},
        {"", "stored", false},
        {"{binding path=Source default=build://Default.mesh}", "build://Default.mesh", false},
        {"{binding path=Source}", "stored", false},
        {nullptr, "stored", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpMarkup ? c.mpMarkup : "(unparsed)");
        UI::UIMLProperty<Kiv::Base::String> member(Kiv::Base::String("stored"));
        if (c.mpMarkup)
            member.parse(c.mpMarkup);
        Kiv::Base::String scratch;
        const Kiv::Base::String& read = readTextMember(member, &mScreen, scratch);
        EXPECT_EQ(read, c.mpRead);
        EXPECT_EQ(read, readMember(member, &mScreen));
        const UI::LiteralExtension* literal = member.expression() ? member.expression()->asLiteral() : nullptr;
        EXPECT_EQ(literal != nullptr, c.mbLiteral);
        if (literal) {
            EXPECT_EQ(&read, literal->isEmpty() ? &member.mValue : &literal->text());
            EXPECT_TRUE(scratch.empty());
        } else {
            EXPECT_EQ(&read, &scratch);
        }
        EXPECT_EQ(member.mValue, "stored");
    }
}

// A page shown again reuses its elements, and with them what their
// literals kept of their conversions; localized and bound members still
// read what stands behind them at that time.
TEST_F(GameElementFrameTest, APageShownAgainReadsTodaysLocalizedAndBoundValues)
{
    Kiv::Base::Localization::init();
    const auto loadStrings = [](const char* level, const char* title) {
        const std::string table = Kiv::Testing::stringsRecord("gauge_level", level) +
                                  Kiv::Testing::stringsRecord("gauge_title", title);
        return Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false);
    };
    ASSERT_TRUE(loadStrings("7", "Reserve"));
    open("<TestGauge Name=\"Plain\" Level=\"3\" Caption=\"Tank\" Lit=\"false\"/>"
         "<TestGauge Name=\"Local\" Level=\"{localize gauge_level}\" Caption=\"{localize gauge_title}\"/>"
         "<TestGauge Name=\"Bound\" Level=\"{Binding Path=Fuel default=4}\"/>");
    const std::string url = "build://Screen" + std::to_string(mOpened) + ".xaml";
    struct Showing {
        const char* mpLevel;
        const char* mpTitle;
        std::vector<std::string> mCalls;
    };
    const Showing showings[] = {
        {"7", "Reserve",
         {"setLevel 3", "setCaption Tank", "setLit 0", "setLevel 7", "setCaption Reserve", "setLit 1", "setLevel 4",
          "setCaption gauge", "setLit 1"}},
        {"8", "Spare",
         {"setLevel 3", "setCaption Tank", "setLit 0", "setLevel 8", "setCaption Spare", "setLit 1", "setLevel 4",
          "setCaption gauge", "setLit 1"}},
    };
    int32_t fuel = 9;
    for (const Showing& showing : showings) {
        SCOPED_TRACE(showing.mpTitle);
        ASSERT_TRUE(loadStrings(showing.mpLevel, showing.mpTitle));
        mScreen.setLayout(nullptr);
        RecordingGauge::calls().clear();
        mScreen.setLayout(url.c_str());
        EXPECT_EQ(RecordingGauge::calls(), showing.mCalls);
        // The binding then takes the view's value, a new one each time.
        RecordingGauge::calls().clear();
        mScreen.setValue(Kiv::Base::String("Fuel"), &fuel, R::typeOf<int32_t>());
        EXPECT_EQ(RecordingGauge::calls(), std::vector<std::string>{"setLevel " + std::to_string(fuel)});
        ++fuel;
    }
    mScreen.setLayout(nullptr);
    Kiv::Base::Localization::shutdown();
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
