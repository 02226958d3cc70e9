/*
 * Matches response rules against a query and gives playback read access to the line that was
 * picked. select passes each rule through matchRule, which takes its criteria from a cache kept in
 * the rule, then advances the winner's line list and may remove the rule. The Response handed back
 * copies the rule's data but only points at the line list, so later line reads depend on that list
 * staying in place. One select therefore changes what the next one meets.
 */
#include "KivGameplay/Common/Session/ResponseSelection.h"

#include <cmath>
#include <utility>

namespace Kiv::Gameplay {

// ---- Read access -------------------------------------------------------------

bool Response::currentLine(ResponseLine& line) const
{
    // Covers a fired rule, which has no list, and an empty list, where index 0 is already past the
    // end.
    if (!mpLineList || mLineIndex >= mpLineList->lineCount())
        return false;
    line = ResponseLines::read(mpLineList->mpLines, mLineIndex);
    return true;
}

uint8_t Response::lineKind() const
{
    ResponseLine line;
    return currentLine(line) ? line.mKind : uint8_t(kLineNone);
}

float Response::lineDelay() const
{
    ResponseLine line;
    return currentLine(line) ? std::trunc(line.mDelay) : 0.0f;
}

ResponseFollowup Response::followup() const
{
    ResponseLine line;
    // Event 0 on the line means it names no follow-up, so the rule's own one applies.
    if (currentLine(line) && line.mFollowup.mEvent != 0)
        return line.mFollowup;
    return mFollowup;
}

// The view keeps a pointer to the response and reads the payload later, so the response and its
// line list must outlive it.
ResponseLineView::ResponseLineView(const Response& response, uint8_t kind) : mpResponse(&response), mbMatches(false)
{
    mbMatches = kind != kLineNone && response.currentLine(mLine) && mLine.mKind == kind;
}

const char* ResponseLineView::resource() const
{
    if (!mbMatches)
        return "";
    return mpResponse->mPool.text(ResponseLines::readU32(mpResponse->mpLineList->mpLines, mLine.mPayloadOffset));
}

float ResponseLineView::soundVolume() const
{
    // Offset 4 of the payload is the volume of a sound line but the caption reference of a vo
    // line, so the kind must be checked before reading.
    if (!mbMatches || mLine.mKind != kLineSound)
        return 0.0f;
    return ResponseLines::readFloat(mpResponse->mpLineList->mpLines, mLine.mPayloadOffset + 4);
}

const char* ResponseLineView::caption() const
{
    if (!mbMatches || mLine.mKind != kLineVo)
        return "";
    return mpResponse->mPool.text(ResponseLines::readU32(mpResponse->mpLineList->mpLines, mLine.mPayloadOffset + 4));
}

float ResponseLineView::voVolume() const
{
    if (!mbMatches || mLine.mKind != kLineVo)
        return 0.0f;
    return ResponseLines::readFloat(mpResponse->mpLineList->mpLines, mLine.mPayloadOffset + 8);
}

// ---- Selection ---------------------------------------------------------------

const std::vector<const ResponseCriterion*>& ResponseDatabase::resolvedCriteria(const ResponseRule& rule) const
{
    // The pointers are looked up again only when the criteria generation or the number of criteria
    // has changed; a change to the criteria table must move the generation on, or rules keep old
    // pointers.
    if (rule.mResolvedGeneration != mCriteriaGeneration || rule.mResolved.size() != rule.mCriteria.size()) {
        rule.mResolved.resize(rule.mCriteria.size());
        for (size_t i = 0; i < rule.mCriteria.size(); ++i)
            rule.mResolved[i] = findCriterion(rule.mCriteria[i]);
        rule.mResolvedGeneration = mCriteriaGeneration;
    }
    return rule.mResolved;
}

bool ResponseDatabase::matchRule(const ResponseFactSet& query, const ResponseRule& rule, float& score) const
{
    score = 0.0f;
    if (rule.mEvent != query.mEvent)
        return false;
    if (rule.mWho != query.mWho && rule.mWho != kResponseWhoAny)
        return false;
    for (const ResponseCriterion* criterion : resolvedCriteria(rule)) {
        // A criterion no longer there is passed over.
        if (!criterion)
            continue;
        const ResponseCriterionResult result = criterion->evaluate(query);
        if (result.mbFound) {
            if (!result.mbHolds)
                return false;
            continue;
        }
        // A missing fact counts as 0 for "= 0" only.
        const bool equalsZero =
            criterion->mKind == kCriterionNumber && criterion->mOp == kOpEqual && criterion->mValue == 0.0f;
        if (!equalsZero)
            return false;
    }
    // Criteria that were passed over count too: three criteria, one of them gone, still score 3.
    score = static_cast<float>(rule.mCriteria.size());
    return true;
}

ResponseSelection ResponseDatabase::select(const ResponseFactSet& query)
{
    ResponseSelection selection;
    float score = 0.0f;
    for (const auto& rule : mFiredRules) {
        if (!matchRule(query, *rule, score))
            continue;
        Response& fired = selection.mFired.emplace_back();
        fired.mContext = rule->mContext;
        fired.mFollowup = rule->mFollowup;
        fired.mInteractions = rule->mInteractions;
        fired.mPool = mPool;
    }

    // Starting at 0 lets a rule without criteria win with score 0, while a negative priority never
    // gets into the ties.
    float best = 0.0f;
    mTies.clear();
    for (uint32_t i = 0; i < mRules.size(); ++i) {
        const ResponseRule& rule = *mRules[i];
        if (!matchRule(query, rule, score))
            continue;
        if (rule.mbHasPriority)
            score = rule.mPriority;
        if (score < best)
            continue;
        // A better score drops the ties so far: scores 2, 3, 1, 3 leave the rules at 1 and 3.
        if (score > best) {
            mTies.clear();
            best = score;
        }
        mTies.push_back(i);
    }
    if (mTies.empty())
        return selection;

    const uint32_t ruleIndex =
        mTies.size() == 1 ? mTies[0] : mTies[nextTieIndex(static_cast<uint32_t>(mTies.size()))];
    ResponseRule& rule = *mRules[ruleIndex];
    ResponseLineList* list = findLineList(rule.mResponse);

    Response& chosen = selection.mChosen;
    selection.mbHasChosen = true;
    chosen.mpLineList = list;
    chosen.mbImportant = rule.mbImportant;
    chosen.mContext = rule.mContext;
    chosen.mFollowup = rule.mFollowup;
    chosen.mInteractions = rule.mInteractions;
    chosen.mPool = mPool;

    bool usedUp = rule.mbOnce != 0;
    if (list) {
        const uint32_t cursor = list->mCursor;
        chosen.mLineIndex = list->mbRandom && cursor < list->mOrder.size() ? list->mOrder[cursor] : cursor;
        if (chosen.lineKind() == kLineScene)
            chosen.mbImportant = 1;
        list->mCursor = cursor + 1;
        // True as the last line is handed out, so a non-repeating rule goes with that line and not
        // one query later.
        if (list->mCursor >= list->lineCount()) {
            list->mCursor = 0;
            if (list->mbRandom)
                list->reshuffle();
            usedUp = usedUp || !list->mbRepeats;
        }
    }
    // Erasing comes last because rule and ruleIndex refer to the entry that is removed here.
    if (usedUp)
        mRules.erase(mRules.begin() + ruleIndex);
    return selection;
}

} // namespace Kiv::Gameplay
