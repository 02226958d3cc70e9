// The members of the six core-source element classes, one row each: their
// order among the class's own members, their value type, the value a
// factory's construct leaves in storage that held garbage, and whether a
// run-time setter is registered for them.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashedString.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;

template <class T>
bool holds(const void* at, T value)
{
    return static_cast<const UIMLProperty<T>*>(at)->mValue == value;
}

bool emptyWideHolder(const void* at)
{
    return static_cast<const UIMLProperty<Kiv::Base::WString>*>(at)->mValue.isEmpty();
}
bool noName(const void* at) { return static_cast<const Kiv::Base::HashedString*>(at)->mHash == 0; }
bool nullPointer(const void* at) { return *static_cast<void* const*>(at) == nullptr; }
bool noAction(const void* at)
{
    const auto* action = static_cast<const EventAction*>(at);
    return action->mpAction == nullptr && action->mProperty.isEmpty();
}
bool emptyText(const void* at) { return static_cast<const Kiv::Base::String*>(at)->empty(); }
bool holdsTrue(const void* at) { return holds<bool>(at, true); }
bool holdsFalse(const void* at) { return holds<bool>(at, false); }
bool holdsZero(const void* at) { return holds<int32_t>(at, 0); }

struct MemberRow {
    const char* mClass;
    const char* mMember;
    const char* mType;
    bool (*mDefault)(const void* at);
    bool mbSetter;
};

// In registration order within each class. The grid layout has no members
// of its own (its two rows are the layout element's, checked for their
// defaults) and the hit trap none at all.
const MemberRow kMembers[] = {
    {"Kiv::UI::ContentPageElement", "mTitle", "Kiv::UI::UIMLProperty<Kiv::Base::WString>", &emptyWideHolder, false},
    {"Kiv::UI::ContentPageElement", "mFocusEngine", "Kiv::Base::HashedString", &noName, false},
    {"Kiv::UI::DropdownElement", "mEnabled", "Kiv::UI::UIMLProperty<bool>", &holdsTrue, true},
    {"Kiv::UI::DropdownElement", "mOptions", "Kiv::UI::WStringsValueElement*", &nullPointer, true},
    {"Kiv::UI::DropdownElement", "mExpandedListHeight", "Kiv::UI::UIMLProperty<int>", &holdsZero, true},
    {"Kiv::UI::DropdownElement", "mSelectedIndex", "Kiv::UI::UIMLProperty<int>", &holdsZero, true},
    {"Kiv::UI::DropdownElement", "mSelected", "Kiv::UI::EventAction", &noAction, false},
    {"Kiv::UI::DropdownElement", "mExpanded", "Kiv::UI::EventAction", &noAction, false},
    {"Kiv::UI::ExternalElement", "mSource", "Kiv::Base::String", &emptyText, true},
    {"Kiv::UI::GridLayoutElement", "mRespectSafeArea", "Kiv::UI::UIMLProperty<bool>", &holdsFalse, true},
    {"Kiv::UI::GridLayoutElement", "mCollapseSafeArea", "Kiv::UI::UIMLProperty<bool>", &holdsTrue, true},
    {"Kiv::UI::ImageButtonElement", "mClicked", "Kiv::UI::EventAction", &noAction, false},
    {"Kiv::UI::ImageButtonElement", "mEnabled", "Kiv::UI::UIMLProperty<bool>", &holdsTrue, true},
    {"Kiv::UI::ImageButtonElement", "mMainImage", "Kiv::UI::ImageElement*", &nullPointer, false},
    {"Kiv::UI::ImageButtonElement", "mOverlayImage", "Kiv::UI::ImageElement*", &nullPointer, false},
    {"Kiv::UI::ImageButtonElement", "mOverlayLabel", "Kiv::UI::LabelElement*", &nullPointer, false},
};

class CoreSourceMembers : public ::testing::Test {
protected:
    void SetUp() override { registerUIMLCoreTypes(); }
};

// The index of the named property among the class's properties; -1 when
// absent.
int indexOf(const R::ITypeInfo* type, const char* name)
{
    const R::PropertyAccessor* first = type->getProperties();
    for (uint32_t i = 0; first && i < type->getPropertyCount(); ++i) {
        if (std::strcmp(first[i].mName, name) == 0)
            return int(i);
    }
    return -1;
}

TEST_F(CoreSourceMembers, EachMemberHasItsTypeDefaultAndSetterInOrder)
{
    std::string previousClass;
    int previousIndex = -1;
    for (const MemberRow& row : kMembers) {
        SCOPED_TRACE(std::string(row.mClass) + "." + row.mMember);
        const R::ITypeInfo* type = R::findDescriptorByName(row.mClass);
        ASSERT_NE(type, nullptr);
        const R::PropertyAccessor* member = type->findProperty(row.mMember);
        ASSERT_NE(member, nullptr);
        ASSERT_NE(member->getType(), nullptr);
        EXPECT_STREQ(member->getType()->getName(), row.mType);

        const int index = indexOf(type, row.mMember);
        if (row.mClass == previousClass) {
            EXPECT_GT(index, previousIndex) << "registered after the row before";
        }
        previousClass = row.mClass;
        previousIndex = index;

        const uint32_t hash = Kiv::Base::hashFnv1a(row.mMember);
        EXPECT_EQ(findMemberSetter(type, hash) != nullptr, row.mbSetter);

        // Storage full of garbage, built by the class's construct.
        std::vector<unsigned char> storage(type->getSize() + 16, 0xAB);
        void* at = storage.data() + (16 - reinterpret_cast<uintptr_t>(storage.data()) % 16) % 16;
        type->construct(at);
        void* address = nullptr;
        member->getAddress(at, &address);
        ASSERT_NE(address, nullptr);
        EXPECT_TRUE(row.mDefault(address));
        type->destruct(at);
    }
}

TEST_F(CoreSourceMembers, TheClassesHaveTheirBasesAndTheHitTrapNoMembersOfItsOwn)
{
    struct Row {
        const char* mClass;
        const char* mBase;
    };
    const Row rows[] = {
        {"Kiv::UI::ContentPageElement", "Kiv::UI::ResourceContainerElement"},
        {"Kiv::UI::DropdownElement", "Kiv::UI::LayoutNodeElement"},
        {"Kiv::UI::ExternalElement", "Kiv::UI::LayoutNodeElement"},
        {"Kiv::UI::GridLayoutElement", "Kiv::UI::LayoutElement"},
        {"Kiv::UI::HitTrapElement", "Kiv::UI::LayoutNodeElement"},
        {"Kiv::UI::ImageButtonElement", "Kiv::UI::LayoutNodeElement"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mClass);
        const R::ITypeInfo* type = R::findDescriptorByName(row.mClass);
        const R::ITypeInfo* base = R::findDescriptorByName(row.mBase);
        ASSERT_NE(type, nullptr);
        ASSERT_NE(base, nullptr);
        EXPECT_TRUE(type->isKindOf(base));
        EXPECT_TRUE(type->isClass());
        const R::ITypeInfo* pointer = R::findDescriptorByName((std::string(row.mClass) + "*").c_str());
        ASSERT_NE(pointer, nullptr);
        EXPECT_TRUE(pointer->isPointer());
    }
    const R::ITypeInfo* trap = R::findDescriptorByName("Kiv::UI::HitTrapElement");
    const R::ITypeInfo* node = R::findDescriptorByName("Kiv::UI::LayoutNodeElement");
    EXPECT_EQ(trap->getPropertyCount(), node->getPropertyCount());
    const R::ITypeInfo* grid = R::findDescriptorByName("Kiv::UI::GridLayoutElement");
    const R::ITypeInfo* layout = R::findDescriptorByName("Kiv::UI::LayoutElement");
    EXPECT_EQ(grid->getPropertyCount(), layout->getPropertyCount());
}

} // namespace
