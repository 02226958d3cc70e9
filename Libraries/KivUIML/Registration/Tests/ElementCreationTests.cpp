// Element creation through the registry's factories: the members every tag
// starts with, read through the descriptors after the completion pass; what
// a creation touches (nothing but the new element); the allocation the
// factories take their storage from, failing or handing out dirty blocks.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashedString.h"
#include "KivBase/Math/Color.h"
#include "KivBase/Math/Size.h"
#include "KivBase/Math/Vector.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/AtlasCacheElement.h"
#include "KivUIML/Elements/LabelElement.h"
#include "KivUIML/Elements/StretchElement.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivUIML/Registration/ElementRegistration.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <string>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;
using Kiv::Base::Color;
using Kiv::Base::HashedString;
using Kiv::Base::Size;
using Kiv::Base::String;
using Kiv::Base::WString;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;
using Kiv::Math::Vector4;

// Formats with %g, so whole numbers carry no decimal point and trailing zeros go: 36.0 gives "36",
// 0.5 gives "0.5". That is the spelling the expected lists below use. Six significant digits
// remain, so larger values that agree in those six read alike.
std::string number(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// A value as text; "" for zero, false, empty, null and the empty name.
std::string text(int value) { return value ? number(value) : ""; }
// A separate overload from int, because an unsigned value above the int range still has to reach
// number() as a positive double.
std::string text(unsigned int value) { return value ? number(value) : ""; }
std::string text(bool value) { return value ? "true" : ""; }
// The comparison with 0.0f also holds for negative zero, so -0.0f reads as "" like plain zero.
std::string text(float value) { return value != 0.0f ? number(value) : ""; }
// The quotes keep a string apart from a number in the output: the string 1 reads as "1" with its
// quotes, the integer as a bare 1.
std::string text(const String& value) { return value.empty() ? "" : "\"" + std::string(value.c_str()) + "\""; }
std::string text(const WString& value)
{
    // The wide text is converted first and the emptiness test runs on the narrow copy. The L
    // prefix tells the result from a String of the same letters.
    String narrow;
    value.toString(narrow);
    return narrow.empty() ? "" : "L\"" + std::string(narrow.c_str()) + "\"";
}
// A name is shown through its hash behind a #, and a hash of 0 counts as the empty name.
std::string text(const HashedString& value) { return value.mHash ? "#" + number(value.mHash) : ""; }
std::string text(Color value)
{
    // Eight hex digits and the terminator fit in 16 bytes. The digits are padded with zeros, so
    // 0x00ff0000 keeps its leading pair.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08x", value.mValue);
    // The test is on the whole 32-bit value. Thus ff000000 counts as set and has to be listed in
    // the tables below, while 00000000 is left out. The buffer is copied into the returned string
    // before it goes out of scope.
    return value.mValue ? buffer : "";
}
std::string text(const Size& value)
{
    // One side other than zero is enough to print both: width 0 and height 5 give "(0,5)".
    return value.mWidth || value.mHeight ? "(" + number(value.mWidth) + "," + number(value.mHeight) + ")" : "";
}
// The components are joined by a comma without a space. addValues() splits its lists at spaces, so
// a space here would make a vector impossible to state in the tables.
std::string text(const Vector2& value) { return value.x || value.y ? "(" + number(value.x) + "," + number(value.y) + ")" : ""; }
std::string text(const Vector3& value)
{
    return value.x || value.y || value.z ? "(" + number(value.x) + "," + number(value.y) + "," + number(value.z) + ")" : "";
}
std::string text(const Vector4& value)
{
    return value.x || value.y || value.z || value.w
               ? "(" + number(value.x) + "," + number(value.y) + "," + number(value.z) + "," + number(value.w) + ")"
               : "";
}

template <class T>
std::string plain(const void* address)
{
    // The cast is unchecked: the address must hold a live T. readers() keeps to this by pairing a
    // type's name with the instantiation for that same type.
    return text(*static_cast<const T*>(address));
}

// A holder with a markup text or value is not in its initial state.
template <class T>
std::string holder(const void* address)
{
    // A holder with markup is reported through its text, because its typed value alone would not
    // show that something had been set. An untouched holder reads exactly like a plain member of
    // type T, so UIMLProperty<int> with value 1 gives "1".
    const auto* property = static_cast<const UIMLProperty<T>*>(address);
    if (!property->isEmpty())
        return "markup " + std::string(property->text().c_str());
    return text(property->mValue);
}

using Reader = std::string (*)(const void*);

// Maps a descriptor's type name to the function that reads such a member. The key must match the
// descriptor's name letter for letter; a name not found here goes on to the general branches of
// memberText().
const std::map<std::string, Reader>& readers()
{
    // Built on the first call and kept for the process, since every member read looks its type up
    // here.
    static const std::map<std::string, Reader> sReaders = {
        {"int", &plain<int>},
        {"unsigned int", &plain<unsigned int>},
        {"bool", &plain<bool>},
        {"float", &plain<float>},
        {"Kiv::Base::String", &plain<String>},
        {"Kiv::Base::WString", &plain<WString>},
        {"Kiv::Base::HashedString", &plain<HashedString>},
        {"Kiv::Base::Color", &plain<Color>},
        {"Kiv::Base::Size", &plain<Size>},
        {"Kiv::Math::Vector2", &plain<Vector2>},
        {"Kiv::Math::Vector3", &plain<Vector3>},
        {"Kiv::Math::Vector4", &plain<Vector4>},
        {"Kiv::UI::UIMLProperty<int>", &holder<int>},
        {"Kiv::UI::UIMLProperty<unsigned int>", &holder<unsigned int>},
        {"Kiv::UI::UIMLProperty<bool>", &holder<bool>},
        {"Kiv::UI::UIMLProperty<float>", &holder<float>},
        {"Kiv::UI::UIMLProperty<Kiv::Base::String>", &holder<String>},
        {"Kiv::UI::UIMLProperty<Kiv::Base::WString>", &holder<WString>},
        {"Kiv::UI::UIMLProperty<Kiv::Base::HashedString>", &holder<HashedString>},
        {"Kiv::UI::UIMLProperty<Kiv::Base::Color>", &holder<Color>},
        {"Kiv::UI::UIMLProperty<Kiv::Base::Size>", &holder<Size>},
        {"Kiv::UI::UIMLProperty<Kiv::Math::Vector2>", &holder<Vector2>},
        {"Kiv::UI::UIMLProperty<Kiv::Math::Vector3>", &holder<Vector3>},
        {"Kiv::UI::UIMLProperty<Kiv::Math::Vector4>", &holder<Vector4>},
    };
    return sReaders;
}

// An enumeration's value, read at its size.
std::string enumText(const void* address, uint32_t size)
{
    // The signed reads widen with their sign, so a one-byte -1 stays -1. The size has to be
    // respected: reading four bytes of a one-byte enumeration would take in the members after it.
    // Sizes other than 1, 2 and 8 are read as four bytes.
    int64_t value = 0;
    if (size == 1)
        value = *static_cast<const int8_t*>(address);
    else if (size == 2)
        value = *static_cast<const int16_t*>(address);
    else if (size == 8)
        value = *static_cast<const int64_t*>(address);
    else
        value = *static_cast<const int32_t*>(address);
    // The enumerator is given as its number, as in mEasing=1 for the AlphaTo row.
    return value ? number(double(value)) : "";
}

// One member's initial value as text; the unreadable name their type.
std::string memberText(void* object, const R::PropertyAccessor& member)
{
    // The order of the branches matters: exact names first, then the kinds a descriptor can answer
    // for, then the two named classes, and last the name prefix shared by the holders.
    // UIMLProperty<int> is thus read with its real type before the prefix branch could take it for
    // an enumeration.
    const R::ITypeInfo* type = member.getType();
    void* address = nullptr;
    member.getAddress(object, &address);
    // A text that is not empty, so a member without type or address shows up in the comparison and
    // fails it. An empty text would pass as a zero value.
    if (!type || !address)
        return "unreadable";
    // A descriptor without a name gives an empty string here, because building a std::string from
    // a null pointer is undefined.
    const std::string name = type->getName() ? type->getName() : "";
    if (const auto found = readers().find(name); found != readers().end())
        return found->second(address);
    // A pointer is reported as set or null without its address, which would differ between two
    // otherwise equal elements.
    if (type->isPointer())
        return *static_cast<void**>(address) ? "non-null" : "";
    // An array is judged by its entry count alone; the entries themselves are not read.
    if (type->isArray())
        return type->getElementCount(address) ? number(type->getElementCount(address)) + " entries" : "";
    if (type->isEnum())
        return enumText(address, type->getSize());
    if (name == "Kiv::UI::BaseProperty") {
        // The untyped property has no value besides its markup, so the text is all there is to
        // compare.
        const auto* property = static_cast<const BaseProperty*>(address);
        return property->isEmpty() ? "" : "markup " + std::string(property->text().c_str());
    }
    if (name == "Kiv::UI::EventAction") {
        const auto* action = static_cast<const EventAction*>(address);
        // Either half makes the action count as set: the action pointer, or markup still held in
        // its property.
        return action->mpAction || !action->mProperty.isEmpty() ? "action" : "";
    }
    // A holder of an enumeration: its value follows the base property.
    if (name.rfind("Kiv::UI::UIMLProperty<", 0) == 0) {
        // Reading the start of the holder as a BaseProperty relies on that base lying at offset 0.
        const auto* property = static_cast<const BaseProperty*>(address);
        if (!property->isEmpty())
            return "markup " + std::string(property->text().c_str());
        // What is left of the holder's size after its base is the value plus any padding. The cap
        // of 4 covers the padding: a four-byte enumeration padded to 8 leaves 8, and reading all 8
        // would mix in bytes that carry no value.
        const uint32_t valueSize = type->getSize() - uint32_t(sizeof(BaseProperty));
        return enumText(static_cast<const char*>(address) + sizeof(BaseProperty),
                        valueSize >= 4 ? 4 : valueSize);
    }
    // Also a text that is not empty: a member of a type with no branch here fails the comparison
    // and names the type that needs a reader.
    return "unknown type " + name;
}

// Every reflected member with a value other than its type's zero.
std::map<std::string, std::string> initialValues(BaseElement* element)
{
    // Sorted by member name, which makes the result independent of the order in which the
    // descriptor lists its members.
    std::map<std::string, std::string> values;
    // The descriptor comes from the element itself, so the members are those reflected for its own
    // class, with inherited ones present once the completion pass has run.
    const R::ITypeInfo* type = element->getTypeInfo();
    const R::PropertyAccessor* members = type->getProperties();
    for (uint32_t i = 0, n = type->getPropertyCount(); i < n; ++i) {
        const std::string value = memberText(element, members[i]);
        // Leaving the zero values out is what lets the tables below state just the exceptions,
        // while a member that unexpectedly starts with a value still appears.
        if (!value.empty())
            values[members[i].mName] = value;
    }
    return values;
}

// Turns the sorted map into one line, so that two elements can be compared with a single string
// check and a failure prints both lists in full.
std::string describe(const std::map<std::string, std::string>& values)
{
    std::string out;
    for (const auto& [name, value] : values)
        out += name + "=" + value + " ";
    return out;
}

// Seams for the factories' storage.
void* failingAllocator(size_t) { return nullptr; }
// With the block filled, a member that neither the factory nor the constructor sets reads as 0xAB
// bytes instead of a zero that happened to be there. The nothrow form answers null when memory
// runs out, hence the check before the fill.
void* dirtyAllocator(size_t bytes)
{
    void* block = ::operator new(bytes, std::nothrow);
    if (block)
        std::memset(block, 0xAB, bytes);
    return block;
}
// Must be set before failingForOneSize is installed. At 0 it matches no element, since the size of
// a class is at least 1.
size_t sFailingSize = 0;
// The size is all it sees, so a request of exactly this many bytes fails whatever class it is for.
// Other sizes are served as usual.
void* failingForOneSize(size_t bytes) { return bytes == sFailingSize ? nullptr : ::operator new(bytes, std::nothrow); }

// Replaces the global allocator for one scope. The destructor puts the former one back even when
// an ASSERT leaves the test early, so a failing allocator cannot leak into the next test. Nested
// scopes unwind in reverse order.
class ScopedAllocator {
public:
    // The former allocator is saved in the initialiser, before the body overwrites the global.
    explicit ScopedAllocator(ElementAllocator allocator) : mPrevious(gElementAllocator) { gElementAllocator = allocator; }
    ~ScopedAllocator() { gElementAllocator = mPrevious; }
    // A copy would restore the allocator a second time, at a moment when another scope may be in
    // force.
    ScopedAllocator(const ScopedAllocator&) = delete;
    ScopedAllocator& operator=(const ScopedAllocator&) = delete;

private:
    ElementAllocator mPrevious;
};

class ElementCreation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs before each test, so this call repeats within one process. It has to come
        // before the elements are read: the factories and the completed member lists are what the
        // tests look at.
        registerUIMLCoreTypes();
        // Returns the table and writes its length into mTagCount, which bounds the loops of the
        // tests.
        mpTags = builtInElementTags(mTagCount);
        // A fatal failure in SetUp keeps the test body from running. A tag added to or taken from
        // the table needs this number and kInitialRows changed together.
        ASSERT_EQ(mTagCount, 91u);
    }

    std::unique_ptr<BaseElement> create(uint32_t tagHash, bool* created = nullptr) const
    {
        // The expectation does not stop the function, so the conditional below still has to keep a
        // missing entry from being dereferenced. The caller then gets null and decides whether to
        // stop.
        const FactoryEntry* entry = mRegistry.findFactory(tagHash);
        EXPECT_NE(entry, nullptr);
        // The caller owns the result. The created flag is handed to the factory as it came, null
        // included.
        return std::unique_ptr<BaseElement>(entry ? entry->mpFactory(*entry, created) : nullptr);
    }

    // A const reference: the tests look factories up and read counts through it but register
    // nothing.
    const UIMLTypeRegistry& mRegistry = UIMLTypeRegistry::get();
    const ElementTag* mpTags = nullptr;
    uint32_t mTagCount = 0;
};

// The values each tag's element starts with where they are not zero, false,
// empty or null: the base the class is built on, then its own.
enum class Base { kNone, kItem, kImage, kLabel };

// The layout item's constructor's values, and those the image and the label
// constructors add.
constexpr const char* kItemValues = "mActive=true mAffectsParentSize=true mAlignment=36 mAnchor=(0.5,0.5) "
                                    "mConstrainToParent=true mUseForChildBounds=true mVisible=true";
// Comes on top of the item's values, not in their place; see expectedValues().
constexpr const char* kImageValues = "mTint=ff000000";
constexpr const char* kLabelValues = "mEnabled=true mShadowColor=ff000000 mTextColor=ffffffff";

// One row per tag. The own values are written as text() spells them, with pairs parted by spaces
// and colors as eight hex digits.
struct InitialRow {
    const char* mpTag;
    Base mBase;
    const char* mpOwn;
};

// In the order of builtInElementTags(), because the test walks both with one index. PanelButton,
// for example, expects ten values: seven from the item, mTint from the image, and its own
// mContentAnchor and mEnabled.
const InitialRow kInitialRows[] = {
    {"Empty", Base::kNone, ""},
    {"Application", Base::kNone, ""},
    {"ContentPage", Base::kNone, ""},
    {"BoxLayout", Base::kItem, "mCollapseSafeArea=true"},
    {"Spacing", Base::kNone, "mValue=1"},
    {"Stretch", Base::kNone, ""},
    {"Strut", Base::kNone, "mValue=1"},
    {"StackLayout", Base::kItem, "mCollapseSafeArea=true mMode=1"},
    {"GridLayout", Base::kItem, "mCollapseSafeArea=true"},
    {"LayoutNode", Base::kItem, ""},
    {"ActionNode", Base::kItem, ""},
    {"Rect", Base::kItem, "mTint=ffffffff"},
    {"External", Base::kItem, ""},
    {"Image", Base::kImage, ""},
    {"Label", Base::kLabel, ""},
    {"PanelButton", Base::kImage, "mContentAnchor=(0.5,0.5) mEnabled=true"},
    {"ProgressBar", Base::kItem, ""},
    {"PushButton", Base::kImage, "mEnabled=true"},
    {"ImageButton", Base::kItem, "mEnabled=true"},
    {"ToggleButton", Base::kImage, "mEnabled=true mTogglable=true"},
    {"CheckBox", Base::kImage, "mEnabled=true mTogglable=true"},
    {"RadioButton", Base::kImage, "mEnabled=true mTogglable=true"},
    {"Slider", Base::kItem, "mMaximum=100 mStep=1"},
    {"WaitingSymbol", Base::kItem, ""},
    {"TabNavigator", Base::kImage, "mPosition=1"},
    {"TabBar", Base::kImage, ""},
    // Built on the image but reflected with the layout node's members.
    {"Dropdown", Base::kItem, "mEnabled=true"},
    {"TextField", Base::kImage, "mEditable=true mShadowColor=ff000000 mTextColor=ff000000"},
    {"List", Base::kImage, "mEnabled=true"},
    {"ListItem", Base::kImage, "mEnabled=true mHittable=true"},
    {"Tooltip", Base::kItem, ""},
    {"Switch", Base::kImage, "mEnabled=true mTogglable=true"},
    {"InputDeviceButtonImage", Base::kImage, "mColor=ff000000"},
    {"TabButton", Base::kNone, "mAcceptsFocus=true mEnabled=true"},
    {"ScrollView", Base::kItem, "mJoystickScrollingStick=1 mRubberBand=true"},
    {"HitTrap", Base::kItem, ""},
    {"VideoPlaybackNode", Base::kItem, "mBackgroundTint=ff000000 mTint=ff000000"},
    {"ViewNode", Base::kItem, ""},
    {"PlaqueBar", Base::kItem, ""},
    {"Focus", Base::kNone, ""},
    {"Resource", Base::kNone, ""},
    {"Style", Base::kNone, ""},
    {"State", Base::kNone, ""},
    {"Setter", Base::kNone, ""},
    {"Theme", Base::kNone, ""},
    {"Alias", Base::kNone, ""},
    {"Template", Base::kNone, ""},
    {"Music", Base::kNone, ""},
    {"Section", Base::kNone, ""},
    {"Part", Base::kNone, "mWeight=1"},
    {"Sound", Base::kNone, "mWeight=1"},
    {"SoundSelector", Base::kNone, "mWeight=1"},
    {"MusicSelector", Base::kNone, ""},
    {"Track", Base::kNone, "mWeight=1"},
    {"SoundBank", Base::kItem, ""},
    {"AtlasCache", Base::kItem, ""},
    {"Atlas", Base::kNone, ""},
    {"MusicPlayer", Base::kItem, "mPlaying=true mVolume=1"},
    {"Option", Base::kNone, ""},
    {"Actions", Base::kNone, ""},
    {"ParallelActions", Base::kNone, ""},
    {"Dispatch", Base::kNone, ""},
    {"Trigger", Base::kNone, ""},
    {"AlphaTo", Base::kNone, "mAlpha=1 mEasing=1"},
    {"TintTo", Base::kNone, "mColor=ffffffff mEasing=1"},
    {"ScaleTo", Base::kNone, "mEasing=1 mX=1 mY=1"},
    {"RotateTo", Base::kNone, "mEasing=1"},
    {"Delay", Base::kNone, ""},
    {"MoveTo", Base::kNone, "mEasing=1"},
    {"MoveBy", Base::kNone, "mEasing=1"},
    {"Shake", Base::kNone, "mFrequency=30 mStrengthEnd=1 mStrengthStart=5"},
    {"Show", Base::kNone, ""},
    {"Hide", Base::kNone, ""},
    {"PlaySound", Base::kNone, "mVolume=1"},
    {"PlayMusic", Base::kNone, "mVolume=1"},
    {"StopMusic", Base::kNone, ""},
    {"ApplyAction", Base::kNone, ""},
    {"Stop", Base::kNone, ""},
    {"Trace", Base::kNone, ""},
    {"Bool", Base::kNone, ""},
    {"Int", Base::kNone, ""},
    {"Float", Base::kNone, ""},
    {"String", Base::kNone, ""},
    {"WString", Base::kNone, ""},
    {"Color", Base::kNone, "mValue=ff000000"},
    {"Strings", Base::kNone, ""},
    {"WStrings", Base::kNone, ""},
    {"Vector2", Base::kNone, ""},
    {"Vector3", Base::kNone, ""},
    {"Vector4", Base::kNone, ""},
    {"Attribute", Base::kNone, ""},
};

// "name=value name=value" into the map.
void addValues(std::map<std::string, std::string>& values, const char* list)
{
    std::string rest = list;
    while (!rest.empty()) {
        // The last pair has no space after it, so find() gives npos. substr() then takes the whole
        // remainder and the next step empties it, which ends the loop. "mX=1 mY=1" yields mX with
        // 1, then mY with 1.
        const size_t end = rest.find(' ');
        const std::string pair = rest.substr(0, end);
        rest = end == std::string::npos ? "" : rest.substr(end + 1);
        const size_t equals = pair.find('=');
        // A piece without an equals sign is skipped, such as the empty one that two spaces in a
        // row would make.
        if (equals != std::string::npos)
            values[pair.substr(0, equals)] = pair.substr(equals + 1);
    }
}

std::map<std::string, std::string> expectedValues(const InitialRow& row)
{
    std::map<std::string, std::string> values;
    // The image and the label take this step too, since both are built on the item; their
    // additions follow in the next two steps.
    if (row.mBase != Base::kNone)
        addValues(values, kItemValues);
    if (row.mBase == Base::kImage)
        addValues(values, kImageValues);
    if (row.mBase == Base::kLabel)
        addValues(values, kLabelValues);
    // Applied last, so an own value would replace one of the same name from the base.
    addValues(values, row.mpOwn);
    return values;
}

TEST_F(ElementCreation, EveryTagStartsWithItsStatedValuesAndZeroElsewhere)
{
    // Checked before the loop, because the index runs over kInitialRows as well and a shorter
    // table would be read past its end.
    ASSERT_EQ(std::size(kInitialRows), size_t(mTagCount));
    for (uint32_t i = 0; i < mTagCount; ++i) {
        const InitialRow& row = kInitialRows[i];
        SCOPED_TRACE(row.mpTag);
        // Guards the pairing by position: with a tag inserted in the middle, this stops at the
        // first shifted row instead of comparing wrong values for the rest.
        ASSERT_STREQ(mpTags[i].mpName, row.mpTag);
        auto element = create(mpTags[i].mKey);
        ASSERT_NE(element, nullptr);
        // Works in both directions: a stated value that is missing fails, and so does a member
        // that starts with something the row does not state.
        EXPECT_EQ(describe(initialValues(element.get())), describe(expectedValues(row)));
    }
}

// What markup cannot set: the stretch factor, and the atlas cache's time
// budget and delay handed to the node it makes.
TEST_F(ElementCreation, TheUnreflectedStartingValues)
{
    auto stretch = create(Kiv::Base::hashFnv1a("Stretch"));
    ASSERT_NE(stretch, nullptr);
    // The first mValue is the element's holder, the second the value in it. Because the member is
    // not reflected, initialValues() cannot see this 1 and the Stretch row stays empty.
    EXPECT_EQ(static_cast<StretchElement*>(stretch.get())->mValue.mValue, 1);
    EXPECT_EQ(stretch->getTypeInfo()->findProperty("mValue"), nullptr);
    EXPECT_FLOAT_EQ(AtlasCacheElement::kBudgetSeconds, 0.15f);
    EXPECT_FLOAT_EQ(AtlasCacheElement::kDelaySeconds, 0.1f);
}

TEST_F(ElementCreation, TwoCreationsGiveDistinctEqualElementsAndTouchNothingElse)
{
    // The counts are taken before the loop and compared after it, so a creation that registers a
    // tag or a converter on the side is noticed.
    const uint32_t tags = mRegistry.tagCount();
    const uint32_t converters = mRegistry.converterCount();
    const size_t keyed = mRegistry.converterHashes().size();
    for (uint32_t i = 0; i < mTagCount; ++i) {
        SCOPED_TRACE(mpTags[i].mpName);
        // Starts false, so the true expected below must have been written by the factory.
        bool created = false;
        auto first = create(mpTags[i].mKey, &created);
        EXPECT_TRUE(created);
        auto second = create(mpTags[i].mKey);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // Both elements are alive here, so different addresses really mean two objects and not one
        // block used again.
        EXPECT_NE(first.get(), second.get());
        EXPECT_EQ(first->getTypeInfo(), mpTags[i].mpType);
        EXPECT_EQ(describe(initialValues(first.get())), describe(initialValues(second.get())));
        EXPECT_TRUE(first->children().empty());
        EXPECT_TRUE(first->bindings().empty());
    }
    EXPECT_EQ(mRegistry.tagCount(), tags);
    EXPECT_EQ(mRegistry.converterCount(), converters);
    EXPECT_EQ(mRegistry.converterHashes().size(), keyed);
}

TEST_F(ElementCreation, WithoutMemoryEveryFactoryAnswersNull)
{
    const ScopedAllocator failing(&failingAllocator);
    for (uint32_t i = 0; i < mTagCount; ++i) {
        SCOPED_TRACE(mpTags[i].mpName);
        // Starts true for the same reason turned round: the false must come from the failing
        // factory.
        bool created = true;
        EXPECT_EQ(create(mpTags[i].mKey, &created), nullptr);
        EXPECT_FALSE(created);
    }
}

// A tag whose element gets no memory reads as a tag nobody registered: the
// compiled reader drops it and its subtree, and keeps the rest.
TEST_F(ElementCreation, TheReaderDropsAnElementThatGotNoMemoryLikeAnUnknownTag)
{
    std::string bytes, unknownBytes, error;
    ASSERT_TRUE(Kiv::Testing::compileUiml(
        "<LayoutNode><Label Name=\"L\"><Rect/></Label><Rect Name=\"R\"/></LayoutNode>", bytes, error))
        << error;
    // The same document but for the tag name, so both readings should lose the same subtree: the
    // element named L and the Rect inside it.
    ASSERT_TRUE(Kiv::Testing::compileUiml(
        "<LayoutNode><Unheard Name=\"L\"><Rect/></Unheard><Rect Name=\"R\"/></LayoutNode>", unknownBytes, error))
        << error;
    // The reader lives for one call, while the tree it returns belongs to the caller and outlives
    // it.
    auto read = [](const std::string& data) {
        UIMLBinaryDataLoader reader;
        return std::unique_ptr<BaseElement>(reader.read(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    };
    sFailingSize = sizeof(LabelElement);
    std::unique_ptr<BaseElement> starved;
    {
        // The inner scope ends right after this read, so the two readings that follow get their
        // memory again.
        const ScopedAllocator failing(&failingForOneSize);
        starved = read(bytes);
    }
    auto unknown = read(unknownBytes);
    // The control case: the same bytes with memory give two children, which shows that the missing
    // child below is due to the allocator and not to the data.
    auto whole = read(bytes);
    ASSERT_NE(starved, nullptr);
    ASSERT_NE(unknown, nullptr);
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(whole->children().size(), 2u);
    ASSERT_EQ(starved->children().size(), 1u);
    ASSERT_EQ(unknown->children().size(), 1u);
    EXPECT_EQ(starved->children()[0]->getTypeInfo(), unknown->children()[0]->getTypeInfo());
    EXPECT_EQ(describe(initialValues(starved->children()[0])), describe(initialValues(unknown->children()[0])));
}

// The storage is cleared before the constructor runs: blocks handed out
// full of 0xAB give the same starting values as clean ones.
TEST_F(ElementCreation, DirtyStorageGivesTheSameStartingValues)
{
    for (uint32_t i = 0; i < mTagCount; ++i) {
        SCOPED_TRACE(mpTags[i].mpName);
        auto clean = create(mpTags[i].mKey);
        std::unique_ptr<BaseElement> dirty;
        {
            // In force for the second creation alone; the clean element already exists, and the
            // former allocator is back before the values are read.
            const ScopedAllocator marked(&dirtyAllocator);
            dirty = create(mpTags[i].mKey);
        }
        ASSERT_NE(clean, nullptr);
        ASSERT_NE(dirty, nullptr);
        EXPECT_EQ(describe(initialValues(dirty.get())), describe(initialValues(clean.get())));
    }
}

// Under the leak check: every element goes with everything it made.
TEST_F(ElementCreation, CreatingAndDestroyingEveryTagManyTimesKeepsNothing)
{
    // 1000 rounds over 91 tags make 91000 elements. The pointer create() returns is a temporary,
    // so an element is destroyed before the next one is made, and memory held back per element
    // would add up.
    for (int round = 0; round < 1000; ++round)
        for (uint32_t i = 0; i < mTagCount; ++i)
            ASSERT_NE(create(mpTags[i].mKey), nullptr) << mpTags[i].mpName;
}

} // namespace
