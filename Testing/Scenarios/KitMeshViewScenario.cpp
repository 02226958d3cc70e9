// The mesh view element's settings ("kit-mesh-view"): four views from
// markup on the UI bench (no attributes; orthographic with a box; masked
// with a look-up table, occlusion, shadows, a pivot bone and a tint; scales
// out of range and not numbers, a malformed mask and a bone out of range),
// each with what the element set on the view: camera, projection, clear
// colour, occlusion, pivot, shadows, mask, look-up table, scales and tint.
// The bench has no file system, so the mask's atlas loads nothing (one
// error line, declared).
#include "Client/UI/Kit/UIMLSupport/MeshViewElement.h"
#include "Client/Views/HUD/MeshView.h"
#include "Client/Views/HUD/MeshViewMarkup.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <string>

namespace Kiv::Testing {

namespace {

constexpr struct {
    const char* mpName;
    const char* mpAttributes;
} kViews[] = {
    {"default", ""},
    {"orthographic", "IsPerspective=\"false\" Ortho=\"-2, 2, 2, -2\" Near=\"1\" Far=\"50\" FOV=\"90\""},
    {"masked", "Mask=\"build://MenuImages.atlas:MeshViewMask\" ColorLUT=\"build://Textures/Warm.lut\" "
               "SSAOEnabled=\"true\" SSAOKernel=\"0.5\" Shadows=\"true\" PivotBone=\"3\" Pivot=\"0, 1, 0\" "
               "Tint=\"2164260863\" ClearColor=\"2147549183\""},
    {"clamped", "ContentScale=\"5\" DynamicScale=\"0\" Mask=\"nocolon\" PivotBone=\"70000\""},
    {"not numbers", "ContentScale=\"nan\" DynamicScale=\"nan\" CameraPosition=\"0, 0, 0\""},
};

void traceView(ScenarioTrace& trace, const Kiv::Solvane::MeshView& view)
{
    trace.line("  camera eye (%.2f, %.2f, %.2f) target (%.2f, %.2f, %.2f) up (%.2f, %.2f, %.2f)",
               double(view.eye().x), double(view.eye().y), double(view.eye().z), double(view.target().x),
               double(view.target().y), double(view.target().z), double(view.up().x), double(view.up().y),
               double(view.up().z));
    const Kiv::Math::Matrix4 projection = const_cast<Kiv::Solvane::MeshView&>(view).projectionMatrix(1.0f);
    trace.line("  projection %s fov %.1f near %.2f far %.1f; m0 %.4f m5 %.4f m12 %.4f m13 %.4f",
               view.projection() == Kiv::Solvane::MeshView::Projection::Perspective ? "perspective" : "orthographic",
               double(view.fieldOfView()), double(view.nearPlane()), double(view.farPlane()), double(projection.m[0]),
               double(projection.m[5]), double(projection.m[12]), double(projection.m[13]));
    const float* clear = view.clearColor();
    trace.line("  clear (%.4f, %.4f, %.4f, %.4f)", double(clear[0]), double(clear[1]), double(clear[2]),
               double(clear[3]));
    trace.line("  occlusion %s colour %08x kernel %.2f; shadows %s", view.isAmbientOcclusionEnabled() ? "on" : "off",
               unsigned(view.ambientOcclusionColor()), double(view.ambientOcclusionKernel()),
               view.hasShadows() ? "on" : "off");
    trace.line("  pivot (%.2f, %.2f, %.2f) bone %u", double(view.pivotOffset().x), double(view.pivotOffset().y),
               double(view.pivotOffset().z), unsigned(view.pivotBone()));
    trace.line("  mask \"%s\" \"%s\"; table \"%s\"", view.maskAtlas().c_str(), view.maskImage().c_str(),
               view.colorLut().c_str());
    trace.line("  scales content %.2f dynamic %.2f; tint %08x", double(view.getResolutionFactor()),
               double(view.getRenderScale()), unsigned(*const_cast<Kiv::Solvane::MeshView&>(view).getColor()));
}

} // namespace

void runKitMeshView(ScenarioTrace& trace)
{
    UiHarness harness(512, 256);
    Kiv::UI::registerUIMLCoreTypes();
    Kiv::UI::registerElementType<Kiv::Solvane::MeshViewElement>(Kiv::Base::hashFnv1a("MeshView"));
    Kiv::Solvane::registerMeshViewMarkup();
    // The bench has no file system: the masked view's atlas has no data.
    trace.expectError("Rasterizer: no file data for texture");
    for (const auto& v : kViews) {
        trace.line("view %s", v.mpName);
        const std::string xml =
            std::string("<LayoutNode><MeshView Name=\"Model\" ") + v.mpAttributes + "/></LayoutNode>";
        Kiv::UI::UIMLDocument document;
        Kiv::UI::UIMLTextDataLoader reader;
        document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        Kiv::UI::ViewController view;
        view.instantiate(&document);
        auto* model = dynamic_cast<Kiv::Solvane::MeshView*>(view.findInstanceNode("Model"));
        if (model)
            traceView(trace, *model);
        else
            trace.line("  no view");
        view.instantiate(nullptr);
    }
}

} // namespace Kiv::Testing
