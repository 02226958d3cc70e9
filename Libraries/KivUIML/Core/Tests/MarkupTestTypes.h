#pragma once
// Reflected test types of the markup tests: an action element with three
// members registered under the tag "TestMove", and an enumeration.
#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/EnumDescriptor.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"

#include <cstdint>

namespace MarkupTest {

extern int gLiveMoves;

class TestMoveElement : public Kiv::UI::ActionElement {
public:
    TestMoveElement() { ++gLiveMoves; }
    ~TestMoveElement() override { --gLiveMoves; }
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    float mX = -1.0f;
    float mY = -1.0f;
    float mDuration = -1.0f;
};

// A registered element that is no action element.
class TestPlainElement : public Kiv::UI::BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    int mCount = 0;
};

enum class TestAxis : uint32_t { Pitch = 0, Yaw = 7, Roll = 9 };

inline constexpr uint32_t kTestMoveTag = Kiv::Base::hashFnv1a("TestMove");
inline constexpr uint32_t kTestPlainTag = Kiv::Base::hashFnv1a("TestPlain");

// Registers both test tags (again after a registry clear).
void registerTestTypes();

} // namespace MarkupTest

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<MarkupTest::TestMoveElement>();
template <> const ITypeInfo* typeOf<MarkupTest::TestPlainElement>();
template <> const ITypeInfo* typeOf<MarkupTest::TestAxis>();
} // namespace Kiv::RTTI
