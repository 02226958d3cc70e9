// Resource dictionaries as documents fill them, and the value elements they
// hold: lookups by key, theme sections, lists and typed reads.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Color.h"
#include "KivBase/Math/Vector.h"
#include "KivRTTI/Reflection/ArrayHeader.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ApplicationElement.h"
#include "KivUIML/Elements/ColorValueElement.h"
#include "KivUIML/Elements/ResourceElement.h"
#include "KivUIML/Elements/StringValueElement.h"
#include "KivUIML/Elements/StringsValueElement.h"
#include "KivUIML/Elements/ThemeElement.h"
#include "KivUIML/Elements/Vector3ValueElement.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;
using Kiv::Base::hashFnv1a;

class ResourceDictionaries : public ::testing::Test {
protected:
    void SetUp() override { registerUIMLCoreTypes(); }

    // The root of a compiled document.
    std::unique_ptr<BaseElement> read(const std::string& xml)
    {
        std::string bytes, error;
        EXPECT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        UIMLBinaryDataLoader reader;
        return std::unique_ptr<BaseElement>(
            reader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
    // The application's dictionary, read from the resources given.
    ResourceElement* resourcesOf(const std::string& resources)
    {
        mRoot = read("<Application><Application.Resources>" + resources + "</Application.Resources></Application>");
        auto* application = dynamic_cast<ApplicationElement*>(mRoot.get());
        EXPECT_NE(application, nullptr);
        return application ? application->mResources : nullptr;
    }

    std::unique_ptr<BaseElement> mRoot;
};

// What a screen does with a tuning value: the value of the key when it is
// an integer value element, else its own default.
int screenValue(const ResourceElement& resources, const char* key, int fallback)
{
    const auto* value = dynamic_cast<const ValueElement*>(resources.find(0, hashFnv1a(key)));
    int out = fallback;
    if (!value || !value->readValue(&out, R::typeOf<int>()))
        return fallback;
    return out;
}

TEST_F(ResourceDictionaries, ChildrenAreFoundByTheirKeys)
{
    ResourceElement* resources =
        resourcesOf("<Int Key=\"gap\" Value=\"4\"/><Int Key=\"gap\" Value=\"9\"/>"
                    "<Alias Key=\"\" Value=\"unnamed\"/><Alias Key=\"Title\" Value=\"Solvane\"/>"
                    "<Float Key=\"speed\" Value=\"2.5\"/><Trace/>"
                    "<Theme><Int Key=\"inner\" Value=\"1\"/></Theme>");
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(resources->children().size(), 7u) << "every child stays, indexed or not";

    struct Case {
        const char* key;
        uint32_t themeKey;
        const char* foundClass; // null: nothing found
    };
    const Case cases[] = {
        {"gap", 0, "Kiv::UI::IntValueElement"},
        {"Title", 0, "Kiv::UI::AliasElement"},
        {"", 0, nullptr},
        {"inner", 0, nullptr}, // a section's children are the section's
        {"gap", hashFnv1a("Title"), "Kiv::UI::IntValueElement"}, // the key names no theme
        {"gap", hashFnv1a("nobody"), "Kiv::UI::IntValueElement"},
        {"missing", 0, nullptr},
    };
    for (const Case& c : cases) {
        BaseElement* found = resources->find(c.themeKey, c.key[0] ? hashFnv1a(c.key) : 0);
        if (!c.foundClass) {
            EXPECT_EQ(found, nullptr) << c.key;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.key;
        EXPECT_STREQ(found->getTypeInfo()->getName(), c.foundClass) << c.key;
    }
    // The later of two children of one key; both are freed with the root.
    EXPECT_EQ(resources->find(0, hashFnv1a("gap")), resources->children()[1]);

    // Screens read values by key with their own fallback.
    EXPECT_EQ(screenValue(*resources, "gap", 75), 9);
    EXPECT_EQ(screenValue(*resources, "speed", 75), 75) << "a float is no int";
    EXPECT_EQ(screenValue(*resources, "Title", 75), 75) << "an alias is no value";
    EXPECT_EQ(screenValue(*resources, "missing", 75), 75);
}

// Compiled documents give an element its text as the text reader does.
TEST_F(ResourceDictionaries, CompiledTextGoesToTheContentMember)
{
    ResourceElement* resources = resourcesOf("<Alias Key=\"body\">build://UI/Body.font</Alias><Int Key=\"n\">12</Int>"
                                             "<Alias Key=\"both\" Value=\"attribute\">text</Alias>");
    ASSERT_NE(resources, nullptr);
    auto* body = dynamic_cast<AliasElement*>(resources->find(0, hashFnv1a("body")));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mValue, "build://UI/Body.font");
    EXPECT_EQ(screenValue(*resources, "n", 75), 12);
    auto* both = dynamic_cast<AliasElement*>(resources->find(0, hashFnv1a("both")));
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->mValue, "attribute") << "the attribute comes after the text";
}

TEST_F(ResourceDictionaries, AThemeKeyLooksInItsSectionFirst)
{
    ResourceElement dictionary;
    auto* section = new ThemeElement();
    auto* themed = new IntValueElement(1);
    themed->mKey.mHash = 10;
    section->addChild(themed);
    // A section carrying a key, as the dictionary indexes it.
    EXPECT_TRUE(dictionary.addResource(0, 500, section));
    auto* plain = new IntValueElement(2);
    plain->mKey.mHash = 10;
    auto* other = new IntValueElement(3);
    other->mKey.mHash = 11;
    EXPECT_TRUE(dictionary.addChild(plain));
    EXPECT_TRUE(dictionary.addChild(other));
    EXPECT_EQ(dictionary.find(500, 10), themed);
    EXPECT_EQ(dictionary.find(500, 11), other) << "the section lacks the key";
    EXPECT_EQ(dictionary.find(0, 10), plain);
    EXPECT_EQ(dictionary.find(501, 10), plain);
    EXPECT_EQ(dictionary.find(500, 12), nullptr);
}

TEST_F(ResourceDictionaries, EveryKeyIsFoundWhateverItsBits)
{
    ResourceElement empty;
    EXPECT_EQ(empty.find(0, 1), nullptr);
    EXPECT_EQ(empty.find(0, 0xFFFFFFFFu), nullptr);
    ResourceElement unkeyed;
    unkeyed.addChild(new BaseElement());
    unkeyed.addChild(new IntValueElement(5)); // key hash 0
    EXPECT_EQ(unkeyed.find(0, 0), nullptr);

    ResourceElement dictionary;
    std::mt19937 random(12345);
    std::vector<uint32_t> keys = {0x80000000u, 0xFFFFFFFFu, 1u};
    while (keys.size() < 1000) {
        const uint32_t key = uint32_t(random());
        if (key != 0 && std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    }
    std::vector<IntValueElement*> elements;
    for (uint32_t key : keys) {
        auto* element = new IntValueElement(int32_t(key));
        element->mKey.mHash = key;
        dictionary.addChild(element);
        elements.push_back(element);
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(dictionary.find(0, keys[i]), elements[i]) << std::hex << keys[i];
    }
    // Keys between the stored ones are not found.
    std::vector<uint32_t> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i] - sorted[i - 1] > 1) {
            EXPECT_EQ(dictionary.find(0, sorted[i - 1] + 1), nullptr);
        }
    }
}

class ValueElementLists : public ResourceDictionaries {};

TEST_F(ValueElementLists, ListsGatherTheirTextsAndReadOntoTheCallersList)
{
    ResourceElement* resources = resourcesOf("<Strings Key=\"names\"><String Value=\"a\"/><Int Value=\"5\"/>"
                                             "<String Value=\"b\"/></Strings>");
    ASSERT_NE(resources, nullptr);
    auto* list = dynamic_cast<StringsValueElement*>(resources->find(0, hashFnv1a("names")));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->mValue.mCount, 2u);
    EXPECT_EQ(list->mValue.elements()[0], "a");
    EXPECT_EQ(list->mValue.elements()[1], "b");
    EXPECT_TRUE(list->children().empty()) << "the entries' elements are not kept";

    const R::ITypeInfo* listType = list->getValueType();
    R::ArrayOf<Kiv::Base::String> out;
    EXPECT_TRUE(list->readValue(&out, listType));
    EXPECT_TRUE(list->readValue(&out, listType));
    ASSERT_EQ(out.mCount, 4u);
    const char* expected[] = {"a", "b", "a", "b"};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(out.elements()[i], expected[i]);
    EXPECT_FALSE(list->readValue(&out, R::typeOf<int>()));
    listType->destruct(&out);
}

TEST_F(ValueElementLists, TypedReadsAndDefaults)
{
    const IntValueElement number(7);
    float asFloat = 1.25f;
    EXPECT_FALSE(number.readValue(&asFloat, R::typeOf<float>()));
    EXPECT_EQ(asFloat, 1.25f);

    struct Holder {
        uint32_t mCount = 3;
    } holder;
    const R::PropertyAccessor count{"mCount", offsetof(Holder, mCount), R::typeOf<uint32_t>(), 1};
    EXPECT_FALSE(number.applyToProperty(&holder, &count));
    EXPECT_EQ(holder.mCount, 3u);

    ResourceElement* resources = resourcesOf("<Vector3 Key=\"v\"/><Color Key=\"c\"/>");
    ASSERT_NE(resources, nullptr);
    auto* vector = dynamic_cast<Vector3ValueElement*>(resources->find(0, hashFnv1a("v")));
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(vector->mValue.x, 0.0f);
    EXPECT_EQ(vector->mValue.y, 0.0f);
    EXPECT_EQ(vector->mValue.z, 0.0f);
    auto* colour = dynamic_cast<ColorValueElement*>(resources->find(0, hashFnv1a("c")));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->mValue.mValue, 0xff000000u);
}

TEST_F(ValueElementLists, TagsAndTheirHashes)
{
    struct Tag {
        const char* tag;
        uint32_t hash;
        const char* className;
    };
    const Tag tags[] = {
        {"Int", 0xf87415feu, "Kiv::UI::IntValueElement"},
        {"Float", 0x4c816225u, "Kiv::UI::FloatValueElement"},
        {"Bool", 0x2f742c5du, "Kiv::UI::BoolValueElement"},
        {"String", 0x604f4858u, "Kiv::UI::StringValueElement"},
        {"WString", 0xf5e93ea7u, "Kiv::UI::WStringValueElement"},
        {"Color", 0xe5b43cf8u, "Kiv::UI::ColorValueElement"},
        {"Strings", 0xc7ce9bb1u, "Kiv::UI::StringsValueElement"},
        {"WStrings", 0xf22de7bcu, "Kiv::UI::WStringsValueElement"},
        {"Vector2", 0x83007030u, "Kiv::UI::Vector2ValueElement"},
        {"Vector3", 0x840071c3u, "Kiv::UI::Vector3ValueElement"},
        {"Vector4", 0x890079a2u, "Kiv::UI::Vector4ValueElement"},
    };
    const UIMLTypeRegistry& registry = UIMLTypeRegistry::get();
    for (const Tag& t : tags) {
        EXPECT_EQ(hashFnv1a(t.tag), t.hash) << t.tag;
        const R::ITypeInfo* type = registry.findType(t.hash);
        ASSERT_NE(type, nullptr) << t.tag;
        EXPECT_STREQ(type->getName(), t.className);
    }
    // No tag makes the bare base.
    for (uint32_t hash : registry.tagHashes())
        EXPECT_NE(registry.findType(hash), R::typeOf<ValueElement>()) << std::hex << hash;
}

} // namespace
