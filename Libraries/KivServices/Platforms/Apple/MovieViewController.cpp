/*
 * Shows movies in a view laid over the root view. prepareMovie builds an item and hands it to the
 * player, and playback starts when the status observer sees the item ready. Player, layer and view
 * are created once and reused; unprepareMovie only hides and pauses them. The end of an item, or a
 * move to the background during playback, goes through movieFinishes, which tells the delegate. A
 * mutex guards the player pointer and the delegate is swapped atomically, because isPlaying and
 * unsetDelegate can run outside the main thread.
 */
#include "KivServices/Platforms/Apple/MovieViewController.h"

#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivServices/MainQueueJob.h"
#include "KivServices/MoviePlayer.h"
#include "Platform/AVFoundation/AVURLAsset.h"
#include "Platform/UIKit/RootView.h"

#include <cstring>

namespace Kiv::Services {

using namespace Kiv::Platform;

namespace {

constexpr const char kStatusKeyPath[] = "mpAVPlayer.currentItem.status";

// The dispatch queue takes a plain function and one pointer, so the delegate travels as that
// pointer.
void tellFinished(void* argument) { static_cast<VideoPlaybackDelegate*>(argument)->onPlaybackFinished(); }

} // namespace

MovieViewController::~MovieViewController()
{
    // The observations go first: a status change or an end that comes
    // later must find nothing of this controller.
    stopObservingEnd();
    std::shared_ptr<AVPlayer> player;
    {
        // Moving the pointer out makes avPlayer answer null from here on, and the rest of the
        // tear-down runs without holding the lock.
        std::lock_guard<std::mutex> lock(mPlayerMutex);
        player = std::move(mpAVPlayer);
    }
    if (player) {
        player->removeCurrentItemStatusObserver(mStatusToken);
        // The resource loader was given a raw pointer to the loader delegate destroyed below, and
        // the asset may outlive this controller.
        if (const std::shared_ptr<AVPlayerItem>& item = player->currentItem())
            item->asset()->resourceLoader()->setDelegate(nullptr);
        player->pause();
    }
    // The root view was given a raw pointer to this view, so it has to let go before the view is
    // freed.
    if (mpNSViewVideo)
        mpNSViewVideo->removeFromSuperview();
    mpNSViewVideo.reset();
    if (mpAVPlayerLayer)
        mpAVPlayerLayer->setPlayer(nullptr);
    mpAVPlayerLayer.reset();
    player.reset();
    if (mpLoaderDelegate)
        mpLoaderDelegate->cancel();
    mpLoaderDelegate.reset();
    mpDelegate.store(nullptr);
}

std::shared_ptr<AVPlayer> MovieViewController::avPlayer()
{
    // The returned copy keeps the player alive for the caller after the lock is released.
    std::lock_guard<std::mutex> lock(mPlayerMutex);
    return mpAVPlayer;
}

void MovieViewController::setAVPlayer(std::shared_ptr<AVPlayer> player)
{
    std::lock_guard<std::mutex> lock(mPlayerMutex);
    mpAVPlayer = std::move(player);
}

void MovieViewController::playMovie(const std::string& url, bool, bool streaming, VideoPlaybackDelegate* delegate)
{
    // Whether to offer the player's controls is left open: the movie shows
    // without them.
    prepareMovie(url, streaming);
    // Stored after prepareMovie, which clears the delegate; the other way round it would be lost.
    mpDelegate.store(delegate);
}

void MovieViewController::stopObservingEnd()
{
    // The token belongs to the item that issued it, so that item is remembered separately from the
    // player's current one.
    if (mpEndItem)
        mpEndItem->removeObserver(mEndToken);
    mpEndItem.reset();
    mEndToken = 0;
}

void MovieViewController::observeEnd()
{
    std::shared_ptr<AVPlayer> player = avPlayer();
    mpEndItem = player ? player->currentItem() : nullptr;
    // The observer captures a plain this, which holds because the destructor removes the
    // observation first.
    if (mpEndItem)
        mEndToken = mpEndItem->addDidPlayToEndObserver([this](AVPlayerItem*) { movieFinishes(); });
}

void MovieViewController::prepareMovie(const std::string& url, bool)
{
    // The loader delegate gets the new address before the new asset is attached to it.
    if (mpLoaderDelegate)
        mpLoaderDelegate->setURL(url);
    else
        mpLoaderDelegate = std::make_unique<MovieViewResourceLoaderDelegate>(url);

    auto asset = std::make_shared<AVURLAsset>(url, std::string());
    asset->resourceLoader()->setDelegate(mpLoaderDelegate.get());
    auto item = std::make_shared<AVPlayerItem>(asset);

    std::shared_ptr<AVPlayer> player = avPlayer();
    if (player) {
        // Removed before the swap, so the end of the old item cannot finish the new movie.
        stopObservingEnd();
        // The item that goes keeps its asset, which must not reach the
        // loader any more: the loader serves the new one.
        if (const std::shared_ptr<AVPlayerItem>& previous = player->currentItem())
            previous->asset()->resourceLoader()->setDelegate(nullptr);
        player->replaceCurrentItemWithPlayerItem(item);
        if (mpNSViewVideo)
            mpNSViewVideo->setHidden(false);
    } else {
        player = std::make_shared<AVPlayer>();
        setAVPlayer(player);
        mContext = 0;
        // Added once per player, since it follows whichever item is current. The player is stored
        // and observed before its first item is set, so an early ready status is seen and finds
        // the player.
        mStatusToken = player->addCurrentItemStatusObserver(
            [this](AVPlayer*) { observeValueForKeyPath(kStatusKeyPath, &mContext); });
        player->replaceCurrentItemWithPlayerItem(item);
    }
    observeEnd();
    // The previous movie's delegate is dropped without being told of an end.
    mpDelegate.store(nullptr);

    RootView& root = RootView::shared();
    const CGRect frame = root.frame();
    if (!mpAVPlayerLayer) {
        mpAVPlayerLayer = std::make_shared<AVPlayerLayer>(player);
        mpAVPlayerLayer->setFrame(frame);
        mpAVPlayerLayer->setVideoGravity(AVLayerVideoGravityResizeAspectFill);
        mpAVPlayerLayer->setBackgroundColor(0, 0, 0, 255);
    }
    if (!mpNSViewVideo) {
        mpNSViewVideo = std::make_unique<UIView>(frame);
        // Switched off so that the four edge constraints below alone decide the size and follow
        // the root view.
        mpNSViewVideo->setTranslatesAutoresizingMaskIntoConstraints(false);
        mpNSViewVideo->addSublayer(mpAVPlayerLayer);
        root.addSubview(mpNSViewVideo.get());
        const void* view = mpNSViewVideo.get();
        const void* rootItem = &root;
        root.activateConstraints({
            {view, NSLayoutAttribute::Top, rootItem, NSLayoutAttribute::Top, 1.0, 0.0},
            {view, NSLayoutAttribute::Bottom, rootItem, NSLayoutAttribute::Bottom, 1.0, 0.0},
            {view, NSLayoutAttribute::Left, rootItem, NSLayoutAttribute::Left, 1.0, 0.0},
            {view, NSLayoutAttribute::Right, rootItem, NSLayoutAttribute::Right, 1.0, 0.0},
        });
    }
}

void MovieViewController::observeValueForKeyPath(const char* keyPath, const void* context)
{
    std::shared_ptr<AVPlayer> player = avPlayer();
    // The address of mContext marks this controller's own observation; a call with another context
    // or key path is ignored.
    if (!player || !keyPath || context != &mContext || std::strcmp(keyPath, kStatusKeyPath) != 0)
        return;
    const std::shared_ptr<AVPlayerItem>& item = player->currentItem();
    // A failed or still unknown item starts nothing.
    if (item && item->status() == AVPlayerItemStatusReadyToPlay)
        player->play();
}

bool MovieViewController::isPlaying()
{
    std::shared_ptr<AVPlayer> player = avPlayer();
    if (!player)
        return false;
    const AVPlayerTimeControlStatus status = player->timeControlStatus();
    if (status == AVPlayerTimeControlStatusPlaying)
        return true;
    // The brief wait in which the player judges its buffering rate counts as playing; waiting for
    // another reason does not. The reason may be null, so it is tested before the comparison.
    const char* reason = player->reasonForWaitingToPlay();
    return status == AVPlayerTimeControlStatusWaitingToPlayAtSpecifiedRate && reason
        && std::strcmp(reason, AVPlayerWaitingWhileEvaluatingBufferingRateReason) == 0;
}

void MovieViewController::unprepareMovie()
{
    if (mpNSViewVideo)
        mpNSViewVideo->setHidden(true);
    // The player and its item are kept, so the next prepareMovie takes the reuse branch.
    if (std::shared_ptr<AVPlayer> player = avPlayer())
        player->pause();
    if (mpLoaderDelegate)
        mpLoaderDelegate->cancel();
    mpDelegate.store(nullptr);
}

void MovieViewController::unsetDelegate(VideoPlaybackDelegate* delegate)
{
    VideoPlaybackDelegate* current = mpDelegate.load();
    // Null clears whatever delegate is set; otherwise only a matching one is cleared. The weak
    // exchange can fail and reload current, so the match is tested again: if another thread has
    // stored a different delegate meanwhile, the loop ends and leaves it.
    while (!delegate || delegate == current) {
        if (mpDelegate.compare_exchange_weak(current, nullptr))
            return;
    }
}

void MovieViewController::movieFinishes()
{
    // Read before unprepareMovie clears it. A later second finish then finds null and tells no
    // one.
    VideoPlaybackDelegate* delegate = mpDelegate.load();
    unprepareMovie();
    if (!delegate)
        return;
    // The delegate is told from a queue, after this call, so it must stay alive until then. The
    // main queue serves when there is no default queue or it refuses the job.
    if (Kiv::Base::DispatchQueue* queue = Kiv::Base::getDefaultQueue()) {
        if (queue->async(&tellFinished, delegate))
            return;
    }
    postMainQueueJob([delegate] { delegate->onPlaybackFinished(); }, "end of a movie");
}

void MovieViewController::movieAppEnterBackground()
{
    // A movie that is playing ends with a call to its delegate; one that is only prepared or
    // paused is put away without it.
    if (isPlaying())
        movieFinishes();
    else
        unprepareMovie();
}

// On termination the delegate is dropped without a finished call.
void MovieViewController::movieAppTerminate() { unprepareMovie(); }

} // namespace Kiv::Services
