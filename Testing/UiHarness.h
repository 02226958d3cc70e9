#pragma once
// The controls' test bench: the composite library started as the
// presentation start-up does it (CompositeFrame), its root at a chosen design
// size on the fake clock, the input system with a test mouse, and, when
// asked for, a render harness the root is drawn on. Pointer, focus, key and
// pad input go through the root's routing and the input stand-ins; step runs
// whole frames (input poll, update, layout); an event recorder writes one
// line per event a node hears; snapshot draws the root and compares it with
// Testing/Golden/ui/<name>.png. Everything is put back when it goes.
#include "KivComposite/Root/Root.h"
#include "Testing/CompositeFrame.h"
#include "Testing/RenderHarness.h"
#include "Testing/TestMouse.h"
#include "Testing/TimeHooks.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Composite {
class Event;
class LayoutNode;
class Node;
}

namespace Kiv::Testing {

class RecordingBackend;
class UiAtlasTextures;

class UiHarness {
public:
    // A root of width x height design points shown on as many pixels; with
    // gpu the root can be drawn (snapshots), which needs a device; without,
    // a recording back end stands in. The fixture atlas loads either way.
    UiHarness(uint32_t width = 256, uint32_t height = 128, bool gpu = false);
    ~UiHarness();
    UiHarness(const UiHarness&) = delete;
    UiHarness& operator=(const UiHarness&) = delete;

    // False when drawing was asked for and no device exists.
    bool ok() const { return mbOk; }
    Kiv::Composite::Root& root();
    // The frames stepped so far.
    uint32_t frame() const { return mFrame; }
    TestMouse& mouse() { return mMouse; }
    // The fixture atlas loader (UiStyleFixtures).
    UiAtlasTextures* textures() { return mpTextures.get(); }

    // Adds the node as the root's last child (not owned; the root's
    // children are detached, not freed, when the harness goes).
    void add(Kiv::Composite::Node& node);
    // Adds the node as a screen is hosted: an item of the root's stacked
    // layout, which sizes it to the root and places it by its anchor.
    // unhost takes it out of the layout and off the root.
    void host(Kiv::Composite::LayoutNode& node);
    void unhost(Kiv::Composite::LayoutNode& node);

    // Runs frames at fps on the fake clock: the input poll, the root's update
    // with the posted tasks and updaters, the layout pass; the mouse's
    // per-frame state is cleared after each.
    void step(uint32_t frames = 1, float fps = 60.0f);

    // The mouse, in design points (the root scale is 1): a move alone
    // hovers; press and release take effect on the next step; hold presses,
    // steps frames and releases; wheel scrolls by (dx, dy) on the next step.
    void hover(float x, float y);
    void press(float x, float y, uint32_t button = 0);
    void release(float x, float y, uint32_t button = 0);
    void hold(float x, float y, uint32_t frames, uint32_t button = 0);
    // A tap in the middle of the node as drawn: hover, press and release,
    // a frame each.
    void tap(Kiv::Composite::Node& node);
    void wheel(float dx, float dy);
    // A touch of the platform's touch callback (id any stable address).
    void touch(const void* id, int phase, float x, float y);
    // Focus navigation: node becomes the hover node as the focus engine
    // makes it (pointer kind 4).
    void focus(Kiv::Composite::Node* node);
    // A hardware key (HID usage) going down or up, through the keyboard
    // device's press callback; seen at the next step.
    void key(uint32_t usage, bool down);
    // A game pad of the stand-in: connect once, then press elements by name
    // of the profile ("buttonA", "dpadUp", ...). False when unknown.
    bool connectPad(uint32_t id);
    bool pad(uint32_t id, const char* element, bool down);

    // Records every event of the ids that the node hears, as
    // "frame F NAME EVENT value=V data=D handled=H"; node names are the
    // caller's. A recorded node is a listener of those ids, so the events
    // stop there as handled. Lines go to the sink when one is set (a scenario trace),
    // else into lines().
    void record(Kiv::Composite::Node& node, const char* name, const std::vector<uint32_t>& ids);
    void setSink(std::function<void(const std::string&)> sink) { mSink = std::move(sink); }
    const std::vector<std::string>& lines() const { return mLines; }
    void clearLines() { mLines.clear(); }
    // The name of an event id of the UI layer or of the composite layer;
    // "?" for another.
    static const char* eventName(uint32_t id);

    // Draws the root once (black first) and answers the image; empty
    // without gpu.
    RgbaImage snapshot();
    // snapshot's frame without the read-back, in its three steps: the
    // device's frame begun; the clear and the root's tree recorded and
    // prepared (draw items, vertices); the frame executed, presented and
    // waited for. Nothing without gpu.
    void beginDrawing();
    void recordDrawing();
    void finishDrawing();
    // The image presented last; empty without gpu.
    RgbaImage presented() const;
    // snapshot compared with Testing/Golden/ui/<name>.png exactly (written
    // there with KIV_WRITE_GOLDENS); a name with a folder ("hud/tray") is
    // under Testing/Golden as it stands. Empty on a match, else why not.
    std::string matchSnapshot(const std::string& name);

private:
    struct Recorded {
        UiHarness* mpHarness;
        std::string mName;
    };
    static void onRecorded(uint64_t stored, Kiv::Composite::Event& event, uint64_t userValue);
    // The clear pass of the frame being drawn (the frame refers to it until
    // it has executed).
    struct Clear;

    bool mbOk = true;
    uint32_t mWidth;
    uint32_t mHeight;
    uint32_t mFrame = 0;
    ScopedTimebase mTimebase{1, 1, true};
    std::unique_ptr<RenderHarness> mpRender;
    std::unique_ptr<RecordingBackend> mpRecording;
    std::unique_ptr<CompositeFrame> mpFrame;
    std::unique_ptr<UiAtlasTextures> mpTextures;
    std::unique_ptr<Clear> mpClear;
    bool mbTasks = false;
    TestMouse mMouse;
    std::vector<std::unique_ptr<Recorded>> mRecorded;
    std::vector<std::string> mLines;
    std::function<void(const std::string&)> mSink;
};

} // namespace Kiv::Testing
