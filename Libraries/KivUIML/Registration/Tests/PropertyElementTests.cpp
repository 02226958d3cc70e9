// Members written as child tags: the array member's container element and
// the plain property element, read from markup with the full registry and
// driven directly. Tags name members without their leading "m", as
// attributes do.
#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ContainerPropertyElement.h"
#include "KivUIML/Elements/LabelElement.h"
#include "KivUIML/Elements/PropertyElement.h"
#include "KivUIML/Elements/StringValueElement.h"
#include "KivUIML/Elements/StringsValueElement.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;

// Registers the core types before each test, because tag and member names are looked up in the
// registry while markup is read. Some tests go through read() and look at the finished tree; the
// others bind an element by hand and call addChild directly.
class PropertyElements : public ::testing::Test {
protected:
    void SetUp() override { registerUIMLCoreTypes(); }

    // The caller owns the returned tree. A null root gives an empty pointer, and the tests'
    // dynamic_cast then yields null.
    std::unique_ptr<BaseElement> read(const std::string& xml)
    {
        UIMLTextDataLoader reader;
        return std::unique_ptr<BaseElement>(reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
    }

    // Copies the entries out as std::string, so that one comparison covers their number, order and
    // content.
    static std::vector<std::string> textsOf(const StringsValueElement& element)
    {
        std::vector<std::string> texts;
        for (uint32_t i = 0; i < element.mValue.mCount; ++i)
            texts.emplace_back(element.mValue.elements()[i].c_str());
        return texts;
    }
};

TEST_F(PropertyElements, ValueElementsInsideAnArrayTagAppendInOrderAndStayNoChildren)
{
    // Two tags name the same member on purpose: the second must append behind the first, 3 + 1 = 4
    // entries, and not start the array anew.
    auto root = read("<Strings><Strings.Value><String>one</String><String>two</String>"
                     "<String>three</String></Strings.Value>"
                     "<Strings.Value><String>four</String></Strings.Value></Strings>");
    auto* strings = dynamic_cast<StringsValueElement*>(root.get());
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(textsOf(*strings), (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_TRUE(strings->children().empty());
}

TEST_F(PropertyElements, ANonValueChildOfAnArrayTagIsRefusedAndAppendsNothing)
{
    // Three kinds of wrong child follow one good value: a label, a layout node and a nested array
    // element. The string read before them must survive the refusals.
    auto root = read("<Strings><Strings.Value><String>kept</String><Label Text=\"x\"/><LayoutNode/>"
                     "<Strings/></Strings.Value></Strings>");
    auto* strings = dynamic_cast<StringsValueElement*>(root.get());
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(textsOf(*strings), (std::vector<std::string>{"kept"})) << "a value of another type appends nothing";
    EXPECT_TRUE(strings->children().empty());
}

TEST_F(PropertyElements, AnUnknownMemberNameYieldsTheEmptyElement)
{
    UIMLTextDataLoader reader;
    // The string sits below a tag that matches no member, so it has nowhere to go. The root must
    // still be read, with an empty array.
    const std::string xml = "<Strings><Strings.mNoSuchMember><String>lost</String></Strings.mNoSuchMember></Strings>";
    std::unique_ptr<BaseElement> root(reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
    auto* strings = dynamic_cast<StringsValueElement*>(root.get());
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(strings->mValue.mCount, 0u);
    EXPECT_TRUE(strings->children().empty()) << "the placeholder is no child";
}

TEST_F(PropertyElements, TheContainerAppendsOnlyValuesOfTheArraysTypeAndKeepsNoChild)
{
    StringsValueElement target;
    // The lookup goes by the hash of the name without its leading "m"; hashing "mValue" would ask
    // for another name.
    const R::PropertyAccessor* member = UIMLTypeRegistry::get().findProperty(target.getTypeInfo(), Kiv::Base::hashFnv1a("Value"));
    ASSERT_NE(member, nullptr);
    ContainerPropertyElement container;
    EXPECT_EQ(container.mpTarget, nullptr);
    EXPECT_EQ(container.mpAccessor, nullptr);
    // An append needs both pointers: the object to change and the member in it. The target lives
    // on the stack, so the container must only refer to it.
    container.mpTarget = &target;
    container.mpAccessor = member;

    EXPECT_FALSE(container.addChild(nullptr));
    StringValueElement value;
    value.mValue = "appended";
    // False also tells the caller that the element was not taken over, which is why a value on the
    // stack can be passed here. The result alone can't tell an append from a refusal; the array's
    // content below does.
    EXPECT_FALSE(container.addChild(&value)) << "the value is appended, the child not kept";
    LabelElement label;
    EXPECT_FALSE(container.addChild(&label));
    EXPECT_EQ(textsOf(target), (std::vector<std::string>{"appended"}));
    EXPECT_TRUE(container.children().empty());

    ContainerPropertyElement unbound;
    EXPECT_FALSE(unbound.addChild(&value)) << "no target: nothing to append to";
}

TEST_F(PropertyElements, ThePlainPropertyElementKeepsTheBaseRuleForChildren)
{
    PropertyElement property;
    EXPECT_FALSE(property.addChild(nullptr));
    // True hands the child to the property, so it has to come from the heap, unlike the stack
    // values given to the container above.
    EXPECT_TRUE(property.addChild(new StringValueElement));
    EXPECT_EQ(property.children().size(), 1u) << "owned and freed with the element";
}

} // namespace
