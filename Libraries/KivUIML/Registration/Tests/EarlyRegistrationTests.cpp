// The markup core types read from a static initialiser of this file, which
// may run before the registration file's own: building the descriptors on
// first use makes the order of the two files irrelevant.
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;

struct EarlyRead {
    std::string mHolderName;
    bool mbHolderFactory = false;
    bool mbHolderValue = true;
    bool mbHolderExpression = true;
    uint32_t mMoveMembers = 0;
    std::string mFirstMoveMember;
    uint32_t mEasingNames = 0;
    bool mbActionFactory = true;
};

EarlyRead readEarly()
{
    buildUIMLCoreTypes();
    EarlyRead read;
    const R::ITypeInfo* holder = R::typeOf<UIMLProperty<bool>>();
    read.mHolderName = holder->getName();
    const R::TypeFactory factory = R::findFactoryByName("Kiv::UI::UIMLProperty<bool>");
    read.mbHolderFactory = factory != nullptr;
    if (factory) {
        auto* value = static_cast<UIMLProperty<bool>*>(factory());
        read.mbHolderValue = value->mValue;
        read.mbHolderExpression = value->expression() != nullptr;
        delete value;
    }
    const R::ITypeInfo* move = R::typeOf<MoveToElement>();
    read.mMoveMembers = move->getPropertyCount();
    read.mFirstMoveMember = move->getProperties() ? move->getProperties()->mName : "";
    read.mEasingNames = R::typeOf<Kiv::Math::EasingType>()->getEnumValueCount();
    read.mbActionFactory = R::findFactoryByName("Kiv::UI::ActionElement") != nullptr;
    return read;
}

const EarlyRead gEarly = readEarly();

TEST(EarlyRegistration, TypesReadFromAnotherFilesStaticInitialiserAreComplete)
{
    EXPECT_EQ(gEarly.mHolderName, "Kiv::UI::UIMLProperty<bool>");
    EXPECT_TRUE(gEarly.mbHolderFactory);
    EXPECT_FALSE(gEarly.mbHolderValue);
    EXPECT_FALSE(gEarly.mbHolderExpression);
    // Its own members; the inherited duration joins when inherited
    // properties are resolved at start-up.
    EXPECT_EQ(gEarly.mMoveMembers, 3u);
    EXPECT_EQ(gEarly.mFirstMoveMember, "mEasing");
    EXPECT_EQ(gEarly.mEasingNames, 24u);
    EXPECT_FALSE(gEarly.mbActionFactory);
}

} // namespace
