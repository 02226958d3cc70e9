#include "Platform/UIKit/UserNotifications.h"

#include "KivBase/Files/AtomicWrite.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Time/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/HostProfile.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/UIKit/UIApplication.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace Kiv::Platform {

namespace {

constexpr char kStoreName[] = "notifications.json";
// More deliveries than this in one advance of a repeating request are not
// listed one by one: the clock skips to the last one due.
constexpr uint32_t kMaxDeliveriesPerAdvance = 1000;
// What a file may hold: dates from the epoch to well past any clock here,
// intervals up to a few centuries; others are not this centre's.
constexpr double kLatestDate = 1e12;
constexpr double kLongestInterval = 1e10;

void countCompletion(void* center, int32_t) { ++*static_cast<uint32_t*>(center); }

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void writeText(Writer& writer, const char* key, const std::string& value)
{
    writer.Key(key);
    writer.String(value.c_str(), rapidjson::SizeType(value.size()));
}

bool readText(const rapidjson::Value& object, const char* key, std::string& out)
{
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsString())
        return false;
    out.assign(member->value.GetString(), member->value.GetStringLength());
    return true;
}

bool readNumber(const rapidjson::Value& object, const char* key, double low, double high, double& out)
{
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsNumber())
        return false;
    out = member->value.GetDouble();
    return out >= low && out <= high;
}

bool readBool(const rapidjson::Value& object, const char* key, bool& out)
{
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsBool())
        return false;
    out = member->value.GetBool();
    return true;
}

} // namespace

std::string writePendingNotifications(const std::vector<UNNotificationRequest>& pending,
                                      const std::vector<UNNotification>& delivered)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("pending");
    writer.StartArray();
    for (const UNNotificationRequest& request : pending) {
        writer.StartObject();
        writeText(writer, "identifier", request.mIdentifier);
        writeText(writer, "title", request.mContent.mTitle);
        writeText(writer, "body", request.mContent.mBody);
        writer.Key("badge");
        writer.Int(request.mContent.mBadge);
        writer.Key("sound");
        writer.Bool(request.mContent.mbDefaultSound);
        writer.Key("interval");
        writer.Double(request.mTrigger.mTimeInterval);
        writer.Key("repeats");
        writer.Bool(request.mTrigger.mbRepeats);
        writer.Key("fire");
        writer.Double(request.mFireDate);
        writer.EndObject();
    }
    writer.EndArray();
    writer.Key("delivered");
    writer.StartArray();
    for (const UNNotification& notification : delivered) {
        writer.StartObject();
        writeText(writer, "identifier", notification.mIdentifier);
        writeText(writer, "title", notification.mTitle);
        writeText(writer, "body", notification.mBody);
        writer.Key("push");
        writer.Bool(notification.mbPushTrigger);
        writer.Key("date");
        writer.Double(notification.mDate);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

bool readPendingNotifications(const std::string& text, std::vector<UNNotificationRequest>& pending,
                              std::vector<UNNotification>& delivered)
{
    pending.clear();
    delivered.clear();
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject())
        return false;
    const auto pendingMember = document.FindMember("pending");
    const auto deliveredMember = document.FindMember("delivered");
    if (pendingMember == document.MemberEnd() || !pendingMember->value.IsArray()
        || deliveredMember == document.MemberEnd() || !deliveredMember->value.IsArray())
        return false;
    bool good = true;
    for (const rapidjson::Value& item : pendingMember->value.GetArray()) {
        UNNotificationRequest request;
        double badge = 0.0;
        good = good && item.IsObject() && readText(item, "identifier", request.mIdentifier)
            && readText(item, "title", request.mContent.mTitle) && readText(item, "body", request.mContent.mBody)
            && readNumber(item, "badge", -1.0, 2147483647.0, badge) && badge == std::floor(badge)
            && readBool(item, "sound", request.mContent.mbDefaultSound)
            && readNumber(item, "interval", 0.0, kLongestInterval, request.mTrigger.mTimeInterval)
            && request.mTrigger.mTimeInterval > 0.0 && readBool(item, "repeats", request.mTrigger.mbRepeats)
            && readNumber(item, "fire", 0.0, kLatestDate, request.mFireDate)
            && (!request.mTrigger.mbRepeats || request.mTrigger.mTimeInterval >= kUNMinimumRepeatInterval);
        if (!good)
            break;
        request.mContent.mBadge = int32_t(badge);
        pending.push_back(std::move(request));
    }
    for (const rapidjson::Value& item : deliveredMember->value.GetArray()) {
        if (!good)
            break;
        UNNotification notification;
        good = item.IsObject() && readText(item, "identifier", notification.mIdentifier)
            && readText(item, "title", notification.mTitle) && readText(item, "body", notification.mBody)
            && readBool(item, "push", notification.mbPushTrigger)
            && readNumber(item, "date", 0.0, kLatestDate, notification.mDate);
        if (good)
            delivered.push_back(std::move(notification));
    }
    if (!good) {
        pending.clear();
        delivered.clear();
    }
    return good;
}

UNUserNotificationCenter& UNUserNotificationCenter::currentNotificationCenter()
{
    static UNUserNotificationCenter sCenter;
    return sCenter;
}

UNUserNotificationCenter::UNUserNotificationCenter() = default;

UNUserNotificationCenter::~UNUserNotificationCenter()
{
    if (mpAnswers)
        mpAnswers->stop();
}

bool UNUserNotificationCenter::answer(std::function<void()> job)
{
    std::lock_guard<std::mutex> lock(mAnswersLock);
    if (!mpAnswers)
        mpAnswers = std::make_unique<OperationQueue>("UserNotifs");
    return mpAnswers->addOperation(std::move(job));
}

std::string UNUserNotificationCenter::storePath()
{
    const std::string root = HostProfile::current().deviceRoot();
    return root.empty() ? root : root + kStoreName;
}

void UNUserNotificationCenter::loadLocked()
{
    if (mbLoaded || !mbFileBacked)
        return;
    mbLoaded = true;
    mPending.clear();
    mDelivered.clear();
    const std::string path = storePath();
    struct stat info {};
    if (path.empty() || (::stat(path.c_str(), &info) != 0 && errno == ENOENT))
        return;
    std::string text;
    if (!S_ISREG(info.st_mode) || !readTextFile(path, text) || !readPendingNotifications(text, mPending, mDelivered))
        KIV_LOG(Kiv::Base::kLogWarning, "UserNotifications: %s cannot be read; no notifications are pending",
                path.c_str());
}

void UNUserNotificationCenter::saveLocked()
{
    const std::string path = mbFileBacked ? storePath() : std::string();
    if (path.empty())
        return;
    const std::string root = HostProfile::current().deviceRoot();
    if (!createFolderWithParents(root)
        || !Kiv::Base::writeFileAtomically(path, writePendingNotifications(mPending, mDelivered)))
        KIV_LOG(Kiv::Base::kLogWarning, "UserNotifications: %s was not written", path.c_str());
}

void UNUserNotificationCenter::reload()
{
    std::lock_guard<std::mutex> lock(mLock);
    mbLoaded = false;
    mbFileBacked = true;
    loadLocked();
}

double UNUserNotificationCenter::now()
{
    std::lock_guard<std::mutex> lock(mLock);
    return Kiv::Base::wallClockSeconds() + mClockOffset;
}

std::vector<UNNotification> UNUserNotificationCenter::deliveredNotifications()
{
    std::lock_guard<std::mutex> lock(mLock);
    loadLocked();
    return mDelivered;
}

void UNUserNotificationCenter::removeAllDeliveredNotifications()
{
    std::lock_guard<std::mutex> lock(mLock);
    loadLocked();
    mDelivered.clear();
    saveLocked();
}

std::vector<UNNotificationRequest> UNUserNotificationCenter::pendingNotificationRequests()
{
    std::lock_guard<std::mutex> lock(mLock);
    loadLocked();
    return mPending;
}

void UNUserNotificationCenter::removeAllPendingNotificationRequests()
{
    std::lock_guard<std::mutex> lock(mLock);
    loadLocked();
    mPending.clear();
    saveLocked();
}

bool UNUserNotificationCenter::addNotificationRequest(const UNNotificationRequest& request, AddHandler handler)
{
    // Taken at the call, so that a removal after it removes it; only the
    // answer comes later.
    std::string error;
    const UNTimeIntervalNotificationTrigger& trigger = request.mTrigger;
    if (!(trigger.mTimeInterval > 0.0)) {
        error = "Error Domain=UNErrorDomain Code=1 \"time interval must be greater than 0\"";
    } else if (!(trigger.mTimeInterval <= kLongestInterval)) {
        error = "Error Domain=UNErrorDomain Code=1 \"time interval is too long\"";
    } else if (trigger.mbRepeats && trigger.mTimeInterval < kUNMinimumRepeatInterval) {
        error = "Error Domain=UNErrorDomain Code=1 \"time interval must be at least 60 if repeating\"";
    } else {
        std::lock_guard<std::mutex> lock(mLock);
        loadLocked();
        UNNotificationRequest added = request;
        added.mFireDate = Kiv::Base::wallClockSeconds() + mClockOffset + trigger.mTimeInterval;
        auto same = std::find_if(mPending.begin(), mPending.end(), [&](const UNNotificationRequest& pending) {
            return pending.mIdentifier == added.mIdentifier;
        });
        if (same != mPending.end())
            *same = std::move(added);
        else
            mPending.push_back(std::move(added));
        saveLocked();
    }
    return answer([handler = std::move(handler), error] {
        if (handler)
            handler(error);
    });
}

void UNUserNotificationCenter::setNotificationCategories(const std::vector<std::string>& categories)
{
    std::lock_guard<std::mutex> lock(mLock);
    mCategories = categories;
    ++mCategoryWrites;
}

std::vector<std::string> UNUserNotificationCenter::notificationCategories()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mCategories;
}

uint32_t UNUserNotificationCenter::categoryWriteCount()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mCategoryWrites;
}

bool UNUserNotificationCenter::requestAuthorizationWithOptions(uint32_t options, AuthorizationHandler handler)
{
    if (!handler)
        return false;
    ++mAuthorizationRequests;
    mLastOptions = options;
    // Decided at the call; the profile is set up before other threads read it.
    DeviceProfile& profile = DeviceProfile::current();
    UNAuthorizationStatus& status = profile.mNotificationPermission;
    if (status == kUNAuthorizationNotDetermined)
        status = profile.mbNotificationAnswerAllows ? kUNAuthorizationAuthorized : kUNAuthorizationDenied;
    const bool granted = status != kUNAuthorizationDenied;
    return answer([handler = std::move(handler), granted] { handler(granted, std::string()); });
}

bool UNUserNotificationCenter::getNotificationSettings(SettingsHandler handler)
{
    if (!handler)
        return false;
    ++mSettingsRequests;
    UNNotificationSettings settings;
    settings.mAuthorizationStatus = DeviceProfile::current().mNotificationPermission;
    return answer([handler = std::move(handler), settings] { handler(settings); });
}

void UNUserNotificationCenter::waitForAnswers()
{
    OperationQueue* answers = nullptr;
    {
        std::lock_guard<std::mutex> lock(mAnswersLock);
        answers = mpAnswers.get();
    }
    if (answers)
        answers->waitUntilAllOperationsAreFinished();
}

bool UNUserNotificationCenter::isAnswerThread() const { return mpAnswers && mpAnswers->isCurrent(); }

std::vector<UNNotification> UNUserNotificationCenter::advanceClock(double seconds)
{
    std::vector<UNNotification> out;
    int32_t badge = -1;
    {
        std::lock_guard<std::mutex> lock(mLock);
        loadLocked();
        if (seconds > 0.0 && std::isfinite(seconds))
            mClockOffset += seconds;
        const double clock = Kiv::Base::wallClockSeconds() + mClockOffset;
        bool changed = false;
        // Deliveries in the order of their dates, repeats among them.
        for (;;) {
            auto due = mPending.end();
            for (auto it = mPending.begin(); it != mPending.end(); ++it) {
                if (it->mFireDate <= clock && (due == mPending.end() || it->mFireDate < due->mFireDate))
                    due = it;
            }
            if (due == mPending.end())
                break;
            changed = true;
            UNNotification notification;
            notification.mIdentifier = due->mIdentifier;
            notification.mTitle = due->mContent.mTitle;
            notification.mBody = due->mContent.mBody;
            notification.mDate = due->mFireDate;
            if (due->mContent.mBadge >= 0)
                badge = due->mContent.mBadge;
            mDelivered.push_back(notification);
            out.push_back(std::move(notification));
            if (due->mTrigger.mbRepeats && due->mTrigger.mTimeInterval >= kUNMinimumRepeatInterval) {
                due->mFireDate += due->mTrigger.mTimeInterval;
                if (out.size() >= kMaxDeliveriesPerAdvance && due->mFireDate <= clock) {
                    const double skipped = std::floor((clock - due->mFireDate) / due->mTrigger.mTimeInterval) + 1.0;
                    due->mFireDate += skipped * due->mTrigger.mTimeInterval;
                }
            } else {
                mPending.erase(due);
            }
        }
        if (changed)
            saveLocked();
    }
    if (badge >= 0)
        UIApplication::sharedApplication().setApplicationIconBadgeNumber(badge);
    return out;
}

void UNUserNotificationCenter::injectDelivered(const UNNotification& notification)
{
    std::lock_guard<std::mutex> lock(mLock);
    loadLocked();
    mDelivered.push_back(notification);
    saveLocked();
}

bool UNUserNotificationCenter::injectResponse(const UNNotification& notification)
{
    if (!mpDelegate)
        return false;
    CompletionHandler completion{countCompletion, &mCompletions};
    mpDelegate->didReceiveNotificationResponse(notification, completion);
    return true;
}

uint32_t UNUserNotificationCenter::injectPresentation(const UNNotification& notification)
{
    return mpDelegate ? mpDelegate->willPresentNotification(notification) : 0;
}

void UNUserNotificationCenter::reset()
{
    waitForAnswers();
    mpDelegate = nullptr;
    std::lock_guard<std::mutex> lock(mLock);
    mbFileBacked = false;
    mClockOffset = 0.0;
    mDelivered.clear();
    mPending.clear();
    mCategories.clear();
    mCategoryWrites = 0;
    mCompletions = 0;
    mAuthorizationRequests = 0;
    mLastOptions = 0;
    mSettingsRequests = 0;
}

} // namespace Kiv::Platform
