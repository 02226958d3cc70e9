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

// Instantiates mesh view markup and reads the resulting view back through its accessors, first
// with well-formed values and then with a scene full of mistakes. Both tests register the types,
// read a string into a document, instantiate it and find the view by the name "Model". The first
// shows that attributes reach the view and that an attribute left out takes its default. The
// second shows which fallback each bad value ends in. Both drop the view before the document goes
// out of scope.
TEST(MeshViewMarkup, TheTagMakesTheViewWithTheElementsValues)
{
    Kiv::Testing::UiHarness harness(256, 128);
    registerUIMLCoreTypes();
    Kiv::Solvane::registerGameMarkupTypes();
    EXPECT_NE(findLayoutItemCreator(Kiv::RTTI::typeOf<Kiv::Solvane::MeshViewElement>()), nullptr);
    EXPECT_TRUE(Kiv::Solvane::registerMeshViewMarkup()) << "a second call finds it in place";

    // The far plane and the clear colour are left out on purpose of the string, so the checks
    // below can see their defaults. The camera position has blanks after its commas, which the
    // conversion has to accept.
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
    // Reading z as 6 and y as 0 shows that the three numbers land in their own components.
    EXPECT_FLOAT_EQ(model->eye().z, 6.0f);
    EXPECT_FLOAT_EQ(model->eye().y, 0.0f);
    EXPECT_EQ(model->clearColor()[3], 1.0f) << "opaque black by default";
    view.instantiate(nullptr);
}

// A scene written wrongly: children outside the view or under the wrong
// parent, values that do not convert, NaN and out-of-range numbers, a
// second transform, a transform holding a mesh. It builds what it can and
// lets everything go again (ASan).
TEST(MeshViewMarkup, AWronglyWrittenSceneBuildsWhatItCanAndFallsBack)
{
    Kiv::Testing::UiHarness harness(256, 128);
    registerUIMLCoreTypes();
    Kiv::Solvane::registerGameMarkupTypes();
    // The string is well-formed XML, so the reader must accept it; the mistakes lie in values and
    // nesting and come to light when it is instantiated. 1e39 is beyond the largest float, about
    // 3.4e38.
    const std::string xml =
        "<LayoutNode><MeshView Name=\"Model\" ActiveMesh=\"70000\" PivotBone=\"-4\" ContentScale=\"nan\" "
        "DynamicScale=\"inf\" Mask=\"::\"><Mesh Name=\"bar\" Source=\"a\" Skeleton=\"b\">"
        "<Mesh.Transform><Translate Value=\"nan,1,2\"/><RotateAxis Axis=\"Q\" Value=\"1e39\"/><Mesh/>"
        "</Mesh.Transform><Mesh.Transform><Translate Value=\"1,2,3\"/></Mesh.Transform>"
        "<Anim Source=\"c\" Weight=\"-1\" Speed=\"nan\"/><Mesh Source=\"nested\"/></Mesh>"
        "<Mesh AttachMesh=\"bar\" BoneIndex=\"tip\" Source=\"d\"/><ParticleEffect Source=\"e\" "
        "Started=\"maybe\" Timer=\"7\"><ParticleEffect.Transform><Scale/></ParticleEffect.Transform>"
        "</ParticleEffect><OmniLight Color=\"300,-1,x\"/><Light/><Anim Source=\"loose\"/></MeshView>"
        "<Mesh Source=\"outside\"/><DirLight/><Anim/><Translate/></LayoutNode>";
    auto document = std::make_unique<UIMLDocument>();
    UIMLTextDataLoader reader;
    document->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    ASSERT_NE(document->mpRoot, nullptr);
    ViewController view;
    view.instantiate(document.get());
    auto* model = dynamic_cast<Kiv::Solvane::MeshView*>(view.findInstanceNode("Model"));
    ASSERT_NE(model, nullptr);
    // The two meshes are the view's direct children: index 0 is "bar" and index 1 is the one that
    // attaches to it. The checks below rely on that order.
    ASSERT_EQ(model->meshes().size(), 2u) << "a mesh nested in a mesh and one outside the view make nothing";
    // ActiveMesh is 70000, far past the two meshes. Even cut to 16 bits it would be 4464, so
    // neither mesh may be picked by accident.
    EXPECT_FALSE(model->meshes()[0]->isActive());
    // Element 14 holds the z translation. The first transform asks for 2 and the second for 3, so
    // 3 means replaced, while a sum would give 5.
    EXPECT_EQ(model->meshes()[0]->mTransform.m[14], 3.0f) << "the second transform replaced the first";
    EXPECT_TRUE(model->meshes()[1]->isRoot()) << "the target has no pose";
    // A negative index such as -4 ends as the "no bone" value and is not kept as written.
    EXPECT_EQ(model->pivotBone(), Kiv::Solvane::kMeshViewNoBone);
    // Neither the NaN content scale nor the infinite dynamic scale may reach the factor, which
    // stays at 1.
    EXPECT_FLOAT_EQ(model->getResolutionFactor(), 1.0f);
    // A mask made up of separators alone names nothing, so the view counts as unmasked.
    EXPECT_FALSE(model->isMasked());
    view.instantiate(nullptr);
}

} // namespace
