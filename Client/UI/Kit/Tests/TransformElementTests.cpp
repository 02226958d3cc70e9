// The transform elements: the matrix a Transform builds from its
// components in document order (translations add, rotations and scales
// combine the axes, the last listed acting first), an axis outside X, Y
// and Z, a scale without a value, a bound angle read at each evaluation,
// and a Transform that takes only components.
#include "Client/UI/Kit/UIMLSupport/TransformElement.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Kiv::Solvane {
namespace {

namespace M = Kiv::Math;
namespace UI = Kiv::UI;

// Multiplies a point by a matrix stored column by column, with the translation in elements 12 to
// 14. The tests here build a TransformElement, either through TransformBuilder or from markup,
// take its matrix and check where it sends a point. TransformBuilder only adds components, and the
// matrix is worked out when getTransform is called. That call also takes the view in which bound
// values are looked up, which AngleView supplies.
M::Vector3 apply(const M::Matrix4& m, const M::Vector3& p)
{
    return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
            m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}

// Rotations by 90 or 180 degrees leave tiny remainders where the exact result is 0, so the
// coordinates are compared within a tolerance.
void expectNear(const M::Vector3& a, const M::Vector3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-6f);
    EXPECT_NEAR(a.y, b.y, 1e-6f);
    EXPECT_NEAR(a.z, b.z, 1e-6f);
}

constexpr M::Matrix4 kIdentity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// A transform built in code, each component given by its attribute texts.
class TransformBuilder {
public:
    // Each of these methods hands its new element to mTransform and returns the builder, so calls
    // can be chained in document order. The builder never deletes the elements, since an accepted
    // child belongs to the transform.
    TransformBuilder& translate(const char* value)
    {
        auto* c = new TranslateElement();
        c->mValue.parse(value);
        mTransform.addChild(c);
        return *this;
    }
    TransformBuilder& rotate(const char* axis, const char* degrees)
    {
        auto* c = new AxisRotationElement();
        // A null axis leaves the member as constructed, which lets a test see the default axis.
        if (axis)
            c->mAxis.parse(axis);
        c->mValue.parse(degrees);
        mTransform.addChild(c);
        return *this;
    }
    // An axis value markup cannot name.
    TransformBuilder& rotateAbout(int32_t axis, const char* degrees)
    {
        auto* c = new AxisRotationElement();
        // Set directly and not through parse(), so that a number such as 3 can get in.
        c->mAxis.mValue = AxisRotationElement::RotationAxis(axis);
        c->mValue.parse(degrees);
        mTransform.addChild(c);
        return *this;
    }
    TransformBuilder& scale(const char* value)
    {
        auto* c = new ScaleElement();
        // Null leaves the scale as constructed, just as markup without a Value would.
        if (value)
            c->mValue.parse(value);
        mTransform.addChild(c);
        return *this;
    }
    // Plain values need no view, hence the default. The matrix is returned by value, so calling
    // this on a temporary builder is fine.
    M::Matrix4 matrix(const UI::EvaluationContext* view = nullptr) const { return mTransform.getTransform(view); }

    TransformElement mTransform;
};

class TransformElementTest : public testing::Test {
protected:
    void SetUp() override { UI::registerUIMLCoreTypes(); }
    Kiv::Testing::UiHarness mHarness{64, 64};
};

TEST_F(TransformElementTest, NoComponentsGiveTheIdentity)
{
    const M::Matrix4 m = TransformBuilder().matrix();
    // Compared exactly, because without components there is no arithmetic that could round.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m[i], kIdentity.m[i]) << i;
}

TEST_F(TransformElementTest, TranslationsAddWhateverStandsAroundThem)
{
    // A rotation before or after leaves the offset exactly as written.
    for (bool rotateFirst : {false, true}) {
        SCOPED_TRACE(rotateFirst ? "rotation first" : "translation first");
        TransformBuilder b;
        if (rotateFirst)
            b.rotate("Z", "90").translate("1, 2, 3");
        else
            b.translate("1, 2, 3").rotate("Z", "90");
        const M::Matrix4 m = b.matrix();
        // If the offset took part in the product, a Z 90 listed before it would turn (1, 2, 3)
        // into (-2, 1, 3). Exact equality shows that no rotation touched it.
        EXPECT_EQ(m.m[12], 1.0f);
        EXPECT_EQ(m.m[13], 2.0f);
        EXPECT_EQ(m.m[14], 3.0f);
    }
    // Two translations add; a scale before or after does not double them.
    const M::Matrix4 m = TransformBuilder().translate("1, 0, 0").scale("2, 2, 2").translate("0, 1, 0").matrix();
    EXPECT_EQ(m.m[12], 1.0f);
    // An ordinary matrix product would scale the second translation and give 2 here. The offsets
    // are summed on their own: (1, 0, 0) + (0, 1, 0) = (1, 1, 0).
    EXPECT_EQ(m.m[13], 1.0f);
    EXPECT_EQ(m.m[14], 0.0f);
    // The scale is still present in the axes, so it was left out of the offsets only.
    EXPECT_EQ(m.m[0], 2.0f);
    EXPECT_EQ(m.m[15], 1.0f);
}

TEST_F(TransformElementTest, RotationsAndScalesCombineTheLastListedActingFirst)
{
    // The first two rows list the same components in opposite order. With the scale listed last,
    // (1, 0, 0) becomes (2, 0, 0) and then turns to (0, 2, 0). With the rotation listed last, it
    // turns to (0, 1, 0) first, and doubling X changes nothing.
    const struct {
        const char* mpWhat;
        M::Matrix4 mMatrix;
        M::Vector3 mPoint;
        M::Vector3 mExpected;
    } rows[] = {
        {"Z 90 then scale x2 on X: the scale acts first", TransformBuilder().rotate("Z", "90").scale("2, 1, 1").matrix(),
         {1, 0, 0}, {0, 2, 0}},
        {"scale x2 on X then Z 90", TransformBuilder().scale("2, 1, 1").rotate("Z", "90").matrix(), {1, 0, 0},
         {0, 1, 0}},
        {"Y 180 (cos is about -4.4e-8)", TransformBuilder().rotate("Y", "180").matrix(), {1, 0, 0}, {-1, 0, 0}},
        {"X 90 turns Y towards Z", TransformBuilder().rotate("X", "90").matrix(), {0, 1, 0}, {0, 0, 1}},
        {"Y 90 turns Z towards X", TransformBuilder().rotate("Y", "90").matrix(), {0, 0, 1}, {1, 0, 0}},
        {"the axis defaults to X", TransformBuilder().rotate(nullptr, "90").matrix(), {0, 1, 0}, {0, 0, 1}},
        {"an axis outside X..Z changes nothing", TransformBuilder().rotateAbout(3, "90").matrix(), {1, 2, 3},
         {1, 2, 3}},
        {"a scale without a value collapses the axes", TransformBuilder().scale(nullptr).matrix(), {1, 2, 3},
         {0, 0, 0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mpWhat);
        expectNear(apply(r.mMatrix, r.mPoint), r.mExpected);
        // apply() never reads this element, so it is checked separately. It has to stay 1 even
        // when a scale without a value zeroes the axes.
        EXPECT_EQ(r.mMatrix.m[15], 1.0f);
    }
}

// A view showing a page whose resources name the angle.
struct AngleView {
    // The angle goes in as a page resource and not as a property of the view, so a binding reaches
    // it only through its Default.
    explicit AngleView(const char* degrees)
    {
        const std::string xml = std::string("<ContentPage><ContentPage.Resources><Float Key=\"Angle\" Value=\"") +
                                degrees + "\"/></ContentPage.Resources></ContentPage>";
        UI::UIMLTextDataLoader reader;
        mDocument.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        mView.instantiate(&mDocument);
    }
    // Empties the view while the document it was instantiated from still exists.
    ~AngleView() { mView.instantiate(nullptr); }
    // Declared before mView, so it is destroyed after it.
    UI::UIMLDocument mDocument;
    UI::ViewController mView;
};

TEST_F(TransformElementTest, ABoundAngleIsReadAtEachEvaluationInTheGivenView)
{
    TransformBuilder b;
    // No view here has a property called Angle, so the binding falls back to the page's resource
    // of that name.
    b.rotate("Z", "{Binding Path=Angle, Default={Resource Angle}}");
    AngleView quarter("90");
    AngleView half("180");
    expectNear(apply(b.matrix(&quarter.mView), {1, 0, 0}), {0, 1, 0});
    expectNear(apply(b.matrix(&half.mView), {1, 0, 0}), {-1, 0, 0});
    // Asking the first view again shows that the 180 degrees read from the other view were not
    // kept.
    expectNear(apply(b.matrix(&quarter.mView), {1, 0, 0}), {0, 1, 0});
    // The element itself keeps its plain value.
    auto* rotation = static_cast<AxisRotationElement*>(b.mTransform.children()[0]);
    // A bound angle is not written back into the element, so one transform can serve several
    // views.
    EXPECT_EQ(rotation->mValue.mValue, 0.0f);
}

TEST_F(TransformElementTest, ATransformTakesOnlyComponents)
{
    TransformElement transform;
    // Null is refused like any other child that is not a component.
    EXPECT_FALSE(transform.addChild(nullptr));
    auto* stray = new TransformElement();
    EXPECT_FALSE(transform.addChild(stray)) << "a transform is no component";
    // A refused child stays with the caller, so it is deleted here. The accepted ScaleElement
    // below is not, since the transform has taken it over.
    delete stray;
    EXPECT_TRUE(transform.addChild(new ScaleElement()));
    EXPECT_EQ(transform.children().size(), 1u);

    // Through markup: the refused child is dropped by the reader and the
    // transform is built from the components alone.
    UI::registerElementType<TransformElement>(Kiv::Base::hashFnv1a("Transform"));
    UI::registerElementType<TranslateElement>(Kiv::Base::hashFnv1a("Translate"));
    // The tag is RotateAxis although the class is AxisRotationElement. The reader goes by the
    // registered hash, so the markup has to use this spelling.
    UI::registerElementType<AxisRotationElement>(Kiv::Base::hashFnv1a("RotateAxis"));
    UI::registerElementType<ScaleElement>(Kiv::Base::hashFnv1a("Scale"));
    const std::string xml = "<Transform><Translate Value=\"1,2,3\"/><Transform/><RotateAxis Axis=\"Z\" Value=\"90\"/>"
                            "<Scale Value=\"2,1,1\"/></Transform>";
    UI::UIMLTextDataLoader reader;
    std::unique_ptr<UI::BaseElement> root(reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
    auto* parsed = dynamic_cast<TransformElement*>(root.get());
    ASSERT_NE(parsed, nullptr);
    // The markup lists four children, and the nested Transform is the one missing.
    EXPECT_EQ(parsed->children().size(), 3u);
    const M::Matrix4 m = parsed->getTransform(nullptr);
    // The scale takes (1, 0, 0) to (2, 0, 0), the rotation turns that to (0, 2, 0), and adding the
    // offset (1, 2, 3) gives (1, 4, 3).
    expectNear(apply(m, {1, 0, 0}), {1, 4, 3});
}

} // namespace
} // namespace Kiv::Solvane
