// The "MeshView" markup tag once the game's markup types are registered:
// it makes the mesh view, owned by its parent, with the element's values
// applied.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/UIMLSupport/MeshViewElement.h"
#include "Client/Views/HUD/MeshView.h"
#include "Client/Views/HUD/MeshViewMarkup.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;

TEST(MeshViewMarkup, TheTagMakesTheViewWithTheElementsValues)
{
    Kiv::Testing::UiHarness harness(256, 128);
    registerUIMLCoreTypes();
    Kiv::Solvane::registerGameMarkupTypes();
    EXPECT_NE(findLayoutItemCreator(Kiv::RTTI::typeOf<Kiv::Solvane::MeshViewElement>()), nullptr);
    EXPECT_TRUE(Kiv::Solvane::registerMeshViewMarkup()) << "a second call finds it in place";

    const std::string xml = "<LayoutNode><MeshView Name=\"Model\" FOV=\"55\" Near=\"0.5\" Shadows=\"true\" "
                            "SSAOEnabled=\"true\" PivotBone=\"2\" CameraPosition=\"0, 0, 6\"/></LayoutNode>";
    auto document = std::make_unique<UIMLDocument>();
    UIMLTextDataLoader reader;
    document->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    ASSERT_NE(document->mpRoot, nullptr);
    ViewController view;
    view.instantiate(document.get());
    auto* model = dynamic_cast<Kiv::Solvane::MeshView*>(view.findInstanceNode("Model"));
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->hasFlag(C::kNodeOwnedByParent));
    EXPECT_FLOAT_EQ(model->fieldOfView(), 55.0f);
    EXPECT_FLOAT_EQ(model->nearPlane(), 0.5f);
    EXPECT_FLOAT_EQ(model->farPlane(), 1000.0f) << "the element's default";
    EXPECT_TRUE(model->hasShadows());
    EXPECT_TRUE(model->isAmbientOcclusionEnabled());
    EXPECT_EQ(model->pivotBone(), 2);
    EXPECT_FLOAT_EQ(model->eye().z, 6.0f);
    EXPECT_FLOAT_EQ(model->eye().y, 0.0f);
    EXPECT_EQ(model->clearColor()[3], 1.0f) << "opaque black by default";
    view.instantiate(nullptr);
}

} // namespace
