// The video element in a view, on the platform player's stand-in and the
// harness's frames: playing from markup, the three named actions, the end
// of the clip, the tints and the fit of the picture.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Video/VideoPlayback.h"
#include "KivComposite/Video/VideoPlaybackNode.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/VideoPlaybackNode.h"
#include "KivUIML/Core/UIMLEvents.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/VideoPlaybackNodeElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivUIML/Registration/Tests/MarkupTestElements.h"
#include "KivVFS/FileSystem.h"
#include "Platform/AVFoundation/AVPlayer.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/TempDir.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"
#include "Testing/VideoWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
using Document = Kiv::UI::Testing::OwnedDocument;
using Kiv::Base::hashFnv1a;

// The same URL is used to store the clip and to open it, and its first part has to match the
// "build" mount made in SetUp().
constexpr const char* kClipUrl = "build://Videos/Wide.mp4";

// The player takes its time from a plain function, which can't reach a fixture object, so the time
// is a global. It moves only when frames() advances it.
double gClock = 0.0;
double clock() { return gClock; }

// A 16:9 clip of a third of a second, the platform player's main queue and
// clock, the harness, and a view holding one video element in a
// 1000 x 1000 box.
class VideoElements : public ::testing::Test {
protected:
    // The clip is written once for the whole suite and kept in sClip. Its 10 frames last a third
    // of a second, which is 30 frames a second, the same step that frames() takes.
    static void SetUpTestSuite()
    {
        Kiv::Testing::TempDir scratch;
        Kiv::Testing::VideoSpec spec;
        spec.mWidth = 1920;
        spec.mHeight = 1080;
        spec.mFrames = 10;
        spec.mToneLevel = 0.0f;
        sClip = Kiv::Testing::writeTestVideo(spec, scratch.file("wide.mp4"));
    }
    void SetUp() override
    {
        // If the clip could not be written, each test stops here, before anything is opened.
        ASSERT_FALSE(sClip.empty());
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::mount("build", mDir.path().c_str(), false));
        ASSERT_TRUE(Kiv::Testing::FontDocumentWriter::putHashed(mDir.path(), kClipUrl, sClip));
        ASSERT_TRUE(Kiv::GameEntry::MainThreadQueue::main().open());
        Kiv::GameEntry::installPlatformMainQueue();
        // The clock and the main queue are in place before any test creates an element, so a
        // player opened from markup runs on them from the start. The time is reset as well,
        // because the global keeps its value from the test before.
        Kiv::Platform::setAVPlayerClock(&clock);
        gClock = 100.0;
    }
    // The order matters. The view leaves the harness's tree and is dropped before the document it
    // was built from. The queue is then drained once more, so that work still waiting runs while
    // the queue, clock and file system exist. The harness goes last.
    void TearDown() override
    {
        if (mView.getView())
            mView.getView()->removeFromParent(false);
        mView.instantiate(nullptr);
        mpDocument.reset();
        Kiv::GameEntry::MainThreadQueue::main().drain();
        Kiv::GameEntry::removePlatformMainQueue();
        Kiv::GameEntry::MainThreadQueue::main().close();
        Kiv::Platform::setAVPlayerClock(nullptr);
        Kiv::VFS::destroyFileSystem();
        mpHarness.reset();
    }

    // Completes the element, wraps it in a root and builds the view from it. Sources, bindings and
    // actions have to be set on the element before this call, because the view is built here. The
    // result is null if there is no view or its first child is not a video node, so callers assert
    // on it.
    VideoPlaybackNode* instantiate(VideoPlaybackNodeElement* element)
    {
        // act() looks the element up by this same hash.
        element->mName.mHash = hashFnv1a("clip");
        element->mWidth.parse("1000");
        element->mHeight.parse("1000");
        auto* root = new LayoutNodeElement();
        root->addChild(element);
        // The document is kept in a member because the view goes on using it after this method
        // returns.
        mpDocument = std::make_unique<Document>(root);
        mView.instantiate(&mpDocument->mDocument);
        C::LayoutNode* content = mView.getView();
        if (!content)
            return nullptr;
        mpHarness->add(*content);
        mpElement = element;
        auto* node = content->mpFirstChild ? dynamic_cast<VideoPlaybackNode*>(content->mpFirstChild) : nullptr;
        if (node)
            node->setSize(1000.0f, 1000.0f);
        return node;
    }
    // One frame of 1/30 s: the player's clock, its main queue, the harness.
    void frames(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            gClock += 1.0 / 30.0;
            Kiv::GameEntry::MainThreadQueue::main().drain();
            mpHarness->step(1, 30.0f);
        }
    }
    // A named action as a trigger sends it to the element named "clip".
    bool act(const char* name, const char* text = "")
    {
        const uint32_t key = hashFnv1a(name);
        const Kiv::Base::String parameter = text;
        const NamedItem* named = mView.findNamedItem(hashFnv1a("clip"));
        return named && named->mpElement->invokeSetter(&mView, named->mpItem, &key, &parameter, nullptr);
    }
    // A node without a player counts as not finished, so this can be asked before a clip is open.
    static bool finished(VideoPlaybackNode& node)
    {
        return node.video().getPlayer() && node.video().getPlayer()->isPlaybackFinished();
    }

    static std::string sClip;
    Kiv::Testing::TempDir mDir;
    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<Document> mpDocument;
    ViewController mView;
    VideoPlaybackNodeElement* mpElement = nullptr;
};

std::string VideoElements::sClip;

TEST_F(VideoElements, TheActionHashesAreThoseOfTheirNames)
{
    // Actions arrive as hashes of their names, so each constant must match the exact spelling,
    // capitals included.
    EXPECT_EQ(kVideoPlayAction, hashFnv1a("Play"));
    EXPECT_EQ(kVideoPauseAction, hashFnv1a("Pause"));
    EXPECT_EQ(kVideoRewindAction, hashFnv1a("Rewind"));
}

TEST_F(VideoElements, PlayingInMarkupStartsAtOnceAndTheActionsDriveIt)
{
    auto* element = new VideoPlaybackNodeElement();
    element->mSource.parse(kClipUrl);
    element->mPlaying.parse("true");
    // The pointer is kept so that the test can read the action's counter after handing it to the
    // element.
    auto* finishedAction = new Kiv::UI::Testing::CountingAction;
    element->mFinished.mpAction = finishedAction;
    VideoPlaybackNode* node = instantiate(element);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->video().getPlayer(), nullptr) << "the markup source opened the clip";
    frames(2);
    // The counter is compared with an earlier reading and not with a fixed number, so it doesn't
    // matter how many pictures the first two frames delivered.
    const uint32_t started = node->video().getFrameCounter();
    frames(2);
    EXPECT_GT(node->video().getFrameCounter(), started) << "playing from the start";

    ASSERT_TRUE(act("Pause"));
    // One frame passes before the paused count is read, so a picture still on its way is not taken
    // for playback.
    frames(1);
    const uint32_t paused = node->video().getFrameCounter();
    frames(3);
    EXPECT_EQ(node->video().getFrameCounter(), paused) << "paused";
    ASSERT_TRUE(act("Play"));
    // Twenty frames are two thirds of a second, twice the length of the clip, so the end is passed
    // wherever the pause fell.
    frames(20);
    EXPECT_TRUE(finished(*node));
    EXPECT_EQ(finishedAction->mBuilt, 1) << "the end runs mFinished once";
    // More frames past the end must not run the action again.
    frames(5);
    EXPECT_EQ(finishedAction->mBuilt, 1);

    ASSERT_TRUE(act("Rewind"));
    // No frame runs between the action and this check, so the rewind has to take effect at once.
    EXPECT_FALSE(finished(*node)) << "rewinding clears the finished state";
    ASSERT_TRUE(act("Play"));
    frames(20);
    EXPECT_EQ(finishedAction->mBuilt, 2) << "the clip played again from its start";
}

TEST_F(VideoElements, OtherActionNamesDoNothingAndTintsComeOnlyFromSetters)
{
    auto* element = new VideoPlaybackNodeElement();
    element->mSource.parse(kClipUrl);
    element->mTint.parse("#FF0000");
    // Ties the element's mTint to the view value named "Tint". It is registered before the view is
    // built and is used by setValue() at the end of the test.
    element->registerBinding(hashFnv1a("mTint"), hashFnv1a("Tint"), 0);
    VideoPlaybackNode* node = instantiate(element);
    ASSERT_NE(node, nullptr);
    // The colour of a newly made node is the reference, so the test does not depend on what that
    // default is.
    const uint32_t untinted = C::VideoPlaybackNode().mColor;
    EXPECT_EQ(node->video().mColor, untinted) << "the markup's tint is not applied";
    struct Row {
        const char* mAction;
        // These names resemble setters or playback commands, but none is taken as an action. The
        // checks after the loop show that their texts had no effect either: same colour, still
        // visible, no picture played.
        const char* mText;
    } rows[] = {{"SetTint", "#00FF00"}, {"SetPlaying", "true"}, {"SetVisible", "false"}, {"Stop", ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mAction);
        EXPECT_FALSE(act(row.mAction, row.mText));
    }
    EXPECT_EQ(node->video().mColor, untinted);
    EXPECT_TRUE(node->isVisible());
    frames(3);
    // The markup does not ask for playback, so a count above 0 would mean that the refused
    // SetPlaying had started the clip.
    EXPECT_EQ(node->video().getFrameCounter(), 0u) << "not played";

    const Kiv::Base::String green = "#00FF00";
    // The string goes from the view value through the binding to the tint setter, the one route in
    // this test that changes the colour.
    mView.setValue("Tint", &green, R::typeOf<Kiv::Base::String>());
    EXPECT_NE(node->video().mColor, untinted) << "a bound value reaches the tint setter";
}

TEST_F(VideoElements, ContainFitsAWideClipIntoTheBox)
{
    auto* element = new VideoPlaybackNodeElement();
    element->mSource.parse(kClipUrl);
    element->mResizeMode.parse("CONTAIN");
    VideoPlaybackNode* node = instantiate(element);
    ASSERT_NE(node, nullptr);
    frames(2);
    // The size is given again after the clip has run for two frames, and the fit is read one frame
    // later.
    node->setSize(1000.0f, 1000.0f);
    frames(1);
    EXPECT_EQ(node->resizeMode(), uint32_t(VideoPlaybackNode::kFit));
    EXPECT_NEAR(node->video().mWidth, 1000.0f, 0.01f);
    // The smaller of the two scales wins. 1000 / 1920 is about 0.521 and 1000 / 1080 about 0.926,
    // so the width fills the box and the height is 1080 * 1000 / 1920 = 562.5. The larger scale
    // would make the picture about 1778 wide.
    EXPECT_NEAR(node->video().mHeight, 562.5f, 0.01f);
}

TEST_F(VideoElements, AMaskThatDoesNotResolveKeepsThePreviousOne)
{
    // The harness's fixture atlas.
    auto* element = new VideoPlaybackNodeElement();
    // A mask is written as the atlas, a colon and the entry's name. No clip is set here, so the
    // mask has to work without a player.
    element->mMask.parse((std::string(Kiv::Testing::kUiAtlas) + ":ring").c_str());
    VideoPlaybackNode* node = instantiate(element);
    ASSERT_NE(node, nullptr);
    const C::AtlasEntry* mask = node->video().mpMaskEntry;
    ASSERT_NE(mask, nullptr) << "the markup's mask";
    const NamedItem* named = mView.findNamedItem(hashFnv1a("clip"));
    ASSERT_NE(named, nullptr);
    // The setter is fetched and called directly because its own result is of interest: it tells
    // whether the text converted, not whether a mask was found.
    MemberSetter setter = findMemberSetter(R::typeOf<VideoPlaybackNodeElement>(), hashFnv1a("mMask"));
    ASSERT_NE(setter, nullptr);
    // The texts fail in different ways: no colon at all, nothing before the colon, and nothing
    // after the last one. The third also has a colon inside its path, so the first colon is not
    // the one that separates the name.
    for (const char* text : {"masks", ":ring", "build://UI/Plaque.tex:"}) {
        SCOPED_TRACE(text);
        const Kiv::Base::String value = text;
        EXPECT_TRUE(setter(mpElement, named->mpItem, R::typeOf<Kiv::Base::String>(), &value, 0))
            << "the text itself converted";
        // The pointer must be the same as before: a failed lookup neither clears the mask nor
        // replaces it.
        EXPECT_EQ(node->video().mpMaskEntry, mask);
    }
}

} // namespace
