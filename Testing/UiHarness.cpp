#include "Testing/UiHarness.h"

#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/InputKindsReset.h"
#include "KivGameEntry/Input/PlatformKeyPress.h"
#include "KivGameEntry/Input/PlatformTouch.h"
#include "KivUI/Events/UIEventIds.h"
#include "Platform/GameController/ControllerList.h"
#include "Platform/GameController/VirtualController.h"
#include "Platform/UIKit/UIPress.h"
#include "Testing/RecordingBackend.h"
#include "Testing/UiStyleFixtures.h"

#include <algorithm>
#include <cstdio>

namespace Kiv::Testing {

// The task holds pointers to the target and the camera beside it, so both are declared before it
// and the object must stay in place, which the unique_ptr sees to.
struct UiHarness::Clear {
    Clear(uint32_t width, uint32_t height) : mTarget(0, 0, uint16_t(width), uint16_t(height))
    {
        mTask.setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    }
    Kiv::Rasterizer::PassTarget mTarget;
    Kiv::Rasterizer::RenderCamera mCamera;
    Kiv::Rasterizer::TargetTask mTask{"clear", &mTarget, &mCamera};
};

UiHarness::UiHarness(uint32_t width, uint32_t height, bool gpu) : mWidth(width), mHeight(height)
{
    Kiv::Composite::registerUIEvents();
    Kiv::Input::initInput(Kiv::Input::kDefaultInputFlags);
    Kiv::Platform::resetGameControllers();
    if (gpu) {
        mpRender = std::make_unique<RenderHarness>(width, height);
        mbOk = mpRender->ok();
    } else {
        mpRecording = std::make_unique<RecordingBackend>();
    }
    // A test that runs its own task system keeps it.
    mbTasks = !Kiv::Base::TaskSystem::exists() && Kiv::Base::TaskSystem::create(1 << 20);
    // Without a usable device the library starts on a null frame, so the rest of the harness works
    // while ok() is false. The destructor tells the two starts apart by mpFrame.
    if (mbOk && gpu)
        mpFrame = std::make_unique<CompositeFrame>();
    else
        Kiv::Composite::initialize(nullptr);
    if (mbOk)
        mpTextures = std::make_unique<UiAtlasTextures>();
    // Screen and design size are equal, so a design point is a pixel; tap relies on this when it
    // uses a pixel rectangle as mouse coordinates.
    Kiv::Composite::setScreenSize(float(width), float(height));
    Kiv::Composite::setDesignSize(float(width), float(height));
    root().setSize(float(width), float(height));
    // The first update applies the sizes.
    Kiv::Composite::update(0.0f);
}

UiHarness::~UiHarness()
{
    // Whatever is still under the root is the test's and stays alive.
    root().detachChildren(false, false);
    // The reverse of the constructor's order: textures, composite library, tasks, then the device
    // or recording back end that the others were built on.
    mpTextures.reset();
    if (mpFrame)
        mpFrame.reset();
    else
        Kiv::Composite::shutdown();
    if (mbTasks)
        Kiv::Base::TaskSystem::destroy();
    mpRender.reset();
    mpRecording.reset();
    Kiv::Platform::resetGameControllers();
    Kiv::Input::shutdownInput();
    // The game's input shutdown keeps the kinds (a process ends after it):
    // the next harness of this process starts with no device used, as the
    // game's first start does, not with this test's pad or keyboard.
    Kiv::Input::resetInputKindsToProcessStart();
}

Kiv::Composite::Root& UiHarness::root() { return *Kiv::Composite::getRoot(); }

void UiHarness::add(Kiv::Composite::Node& node)
{
    root().addChild(&node, true);
}

// Falls back to a plain child when the root's layout is not a stacked one. unhost handles both
// cases, since it leaves the layout first, if there is one, and then the parent.
void UiHarness::host(Kiv::Composite::LayoutNode& node)
{
    if (auto* stack = dynamic_cast<Kiv::Composite::LayoutStacked*>(root().mpLayout))
        stack->addNode(&node, Kiv::Composite::ALIGN_NONE, 0, 0, 0, 0, true, false);
    else
        add(node);
}

void UiHarness::unhost(Kiv::Composite::LayoutNode& node)
{
    if (root().mpLayout)
        root().mpLayout->removeNode(&node);
    node.removeFromParent(false);
}

void UiHarness::step(uint32_t frames, float fps)
{
    const float dt = fps > 0.0f ? 1.0f / fps : 0.0f;
    // Nanoseconds per frame, rounded: 60 fps gives 16666667. With fps 0 the frames run while the
    // clock stands still.
    const uint64_t ticks = fps > 0.0f ? uint64_t(1e9 / double(fps) + 0.5) : 0;
    for (uint32_t index = 0; index < frames; ++index) {
        mTimebase.advance(ticks);
        Kiv::Input::updateInput();
        Kiv::Composite::update(dt);
        Kiv::Composite::runLayoutPass(dt);
        // Comes after update and layout, so that a press or wheel step is seen by this frame and
        // not by the next. mFrame also grows last, so events of the first step are recorded as
        // frame 0.
        mMouse.nextFrame();
        ++mFrame;
    }
}

void UiHarness::hover(float x, float y) { mMouse.moveTo(x, y); }

void UiHarness::press(float x, float y, uint32_t button)
{
    mMouse.moveTo(x, y);
    mMouse.press(button);
}

void UiHarness::release(float x, float y, uint32_t button)
{
    mMouse.moveTo(x, y);
    mMouse.release(button);
}

void UiHarness::hold(float x, float y, uint32_t frames, uint32_t button)
{
    press(x, y, button);
    // At least one frame runs between press and release, even for frames = 0; otherwise no frame
    // would see the button down.
    step(std::max(frames, 1u));
    release(x, y, button);
    step();
}

void UiHarness::tap(Kiv::Composite::Node& node)
{
    Kiv::Math::Vector2 topLeft, bottomRight;
    node.getPixelRect(topLeft, bottomRight);
    const float x = (topLeft.x + bottomRight.x) * 0.5f;
    const float y = (topLeft.y + bottomRight.y) * 0.5f;
    hover(x, y);
    step();
    press(x, y);
    step();
    release(x, y);
    step();
}

void UiHarness::wheel(float dx, float dy) { mMouse.wheel(dx, dy); }

// Calls the registered touch callback directly, with one record; without a callback the touch is
// dropped.
void UiHarness::touch(const void* id, int phase, float x, float y)
{
    Kiv::Input::TouchCallback callback = Kiv::Input::getTouchCallback();
    if (!callback)
        return;
    Kiv::Input::PlatformTouch record;
    record.mpTouch = id;
    record.mPhase = Kiv::Input::TouchPhase(phase);
    record.mX = x;
    record.mY = y;
    callback(&record, 1, 1.0f);
}

void UiHarness::focus(Kiv::Composite::Node* node) { Kiv::Composite::setHoverNode(node, Kiv::Composite::kPointerFocusClick); }

void UiHarness::key(uint32_t usage, bool down)
{
    Kiv::Input::KeyPressCallback callback = Kiv::Input::getKeyPressCallback();
    if (callback)
        callback(Kiv::Platform::makeKeyPressEvent(
            usage, down ? Kiv::Platform::UIPressPhase::Began : Kiv::Platform::UIPressPhase::Ended));
}

bool UiHarness::connectPad(uint32_t id)
{
    return Kiv::Platform::connectVirtualController(id, "Xbox One", "Microsoft") != nullptr;
}

bool UiHarness::pad(uint32_t id, const char* element, bool down)
{
    Kiv::Platform::ControllerRef controller = Kiv::Platform::findVirtualController(id);
    Kiv::Platform::GCElement which;
    if (!controller || !element || !Kiv::Platform::elementFromName(element, which))
        return false;
    return controller->setPressed(which, down);
}

const char* UiHarness::eventName(uint32_t id)
{
    for (const Kiv::UI::UIEventName& entry : Kiv::UI::kUIEventNames) {
        if (entry.mId == id)
            return entry.mpName;
    }
    // This table holds pointers to the ids, not the ids, so they are read at the time of the call
    // and a null entry is skipped.
    for (const Kiv::Composite::UIEventName& entry : Kiv::Composite::kUIEventNames) {
        if (entry.mpId && *entry.mpId == id)
            return entry.mpName;
    }
    return "?";
}

void UiHarness::onRecorded(uint64_t stored, Kiv::Composite::Event& event, uint64_t)
{
    // stored is the address that record packed into the handler. It is read back without a check,
    // so the Recorded must still exist when the event arrives.
    const Recorded& recorded = *reinterpret_cast<const Recorded*>(uintptr_t(stored));
    UiHarness& harness = *recorded.mpHarness;
    char text[256];
    std::snprintf(text, sizeof text, "frame %u %s %s value=%d data=%llu handled=%u", harness.mFrame,
                  recorded.mName.c_str(), eventName(event.mId), event.mValue,
                  static_cast<unsigned long long>(uintptr_t(event.getData())), uint32_t(event.isHandled()));
    if (harness.mSink)
        harness.mSink(text);
    else
        harness.mLines.emplace_back(text);
}

void UiHarness::record(Kiv::Composite::Node& node, const char* name, const std::vector<uint32_t>& ids)
{
    // Each entry has its own allocation, so its address holds while the vector grows. Entries live
    // as long as the harness; a node that keeps the listener must not hear these events after
    // that.
    mRecorded.push_back(std::make_unique<Recorded>(Recorded{this, name ? name : ""}));
    const auto handler =
        Kiv::Composite::EventHandler::function(&onRecorded, uint64_t(uintptr_t(mRecorded.back().get())));
    for (uint32_t id : ids)
        node.addListener(id, handler);
}

RgbaImage UiHarness::snapshot()
{
    if (!mpFrame || !mpRender)
        return {};
    beginDrawing();
    recordDrawing();
    finishDrawing();
    return mpRender->presented();
}

RgbaImage UiHarness::presented() const { return mpRender ? mpRender->presented() : RgbaImage{}; }

void UiHarness::beginDrawing()
{
    if (mpFrame && mpRender)
        mpRender->beginFrame();
}

void UiHarness::recordDrawing()
{
    if (!mpFrame || !mpRender)
        return;
    // As the game's frame records it: the root's tree, then the glyph
    // atlas's uploads.
    Kiv::Rasterizer::RenderFrame& frame = mpFrame->frame();
    mpClear = std::make_unique<Clear>(mWidth, mHeight);
    // The clear goes into the frame before the root's tree, so the tree is drawn over black.
    Kiv::Rasterizer::RenderFrame::addTask(*frame.newCommandList(false), mpClear->mTask, false);
    Kiv::Composite::recordRenderTasks(&frame);
    frame.prepare();
}

void UiHarness::finishDrawing()
{
    if (!mpFrame || !mpRender)
        return;
    mpFrame->frame().execute();
    mpRender->endFrame();
    // Released only after execute and endFrame, since the frame's command list refers to its task
    // until then.
    mpClear.reset();
}

std::string UiHarness::matchSnapshot(const std::string& name)
{
    // Without a device the answer is a text and not an empty string, so a test that could not draw
    // does not count as a match.
    if (!mpFrame || !mpRender)
        return "no device to draw on";
    snapshot();
    return mpRender->matchPresented(name.find('/') == std::string::npos ? "ui/" + name : name);
}

} // namespace Kiv::Testing
