/*
 * Compiles a small application document to binary, reads it back and checks the element tree that
 * results. The types must be registered before reading, since the reader creates elements from
 * their tags. The root owns everything below it, so the other pointers are only borrowed.
 */
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ApplicationElement.h"
#include "KivUIML/Elements/ResourceElement.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;

// The shipped application document's shape, read through the built-in
// tags: the resources property becomes the application's owned resources
// element.
TEST(ApplicationDocument, ReadsIntoTheApplicationAndItsOwnedResources)
{
    registerUIMLCoreTypes();
    const std::string xml = "<Application><Application.Resources><Resource>"
                            "<Alias Key=\"Title\" Value=\"Solvane\"/><Style Key=\"panelbutton\"/>"
                            "</Resource></Application.Resources></Application>";
    std::string bytes, error;
    ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
    UIMLBinaryDataLoader reader;
    // The reader gets a pointer and a length into bytes, which stays alive until the end of the
    // test.
    std::unique_ptr<BaseElement> root(reader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_NE(root, nullptr);
    auto* application = dynamic_cast<ApplicationElement*>(root.get());
    ASSERT_NE(application, nullptr);
    EXPECT_TRUE(application->children().empty()) << "the resources are a member, not a child";
    ASSERT_NE(application->mResources, nullptr);
    // The property's element holds the document's resources element.
    ASSERT_EQ(application->mResources->children().size(), 1u);
    // There are two levels here: the element in mResources stands for the property, and its only
    // child is the Resource element written in the document. The alias and the style are children
    // of that inner element, in document order.
    auto* resources = dynamic_cast<ResourceElement*>(application->mResources->children()[0]);
    ASSERT_NE(resources, nullptr);
    ASSERT_EQ(resources->children().size(), 2u);
    auto* alias = dynamic_cast<AliasElement*>(resources->children()[0]);
    ASSERT_NE(alias, nullptr);
    EXPECT_STREQ(alias->mKey.c_str(), "Title");
    EXPECT_STREQ(alias->mValue.c_str(), "Solvane");
    auto* style = dynamic_cast<StyleElement*>(resources->children()[1]);
    ASSERT_NE(style, nullptr);
    EXPECT_STREQ(style->mKey.c_str(), "panelbutton");
    // Destroying the root frees the resources once (the sanitizer checks).
}

} // namespace
