/*
 * Sends a vote on a background thread, parses the reply there and posts the result to the message
 * thread, where the caller's handler runs. The free functions cover the steps around it: turning a
 * click into a vote value, storing an answer and choosing its message. A weak token ties each
 * posted answer to the runner's lifetime.
 */
#include "catalogue/VoteRunner.h"

#include "catalogue/CatalogueDialogs.h"
#include "catalogue/CatalogueFacts.h"
#include "online/InternetInfosThread.h"
#include "online/WebFetch.h"

#include <juce_events/juce_events.h>

namespace catalogue
{
namespace
{
// A request ends within a second of its thread being asked to exit.
constexpr int kVoteStopMs = 3000;
} // namespace

VoteRunner::VoteRunner() : juce::Thread ("catalogueVote"), mToken (std::make_shared<Token> (Token { this })) {}

VoteRunner::~VoteRunner()
{
    // Goes first, so an answer already queued finds no token and returns without touching the
    // runner.
    mToken.reset();
    stopThread (kVoteStopMs);
}

bool VoteRunner::start (const juce::URL& request, Done onDone)
{
    // The flag clears in the posted callback, which can run before the thread has quite ended,
    // hence both checks.
    if (mBusy.load() || isThreadRunning())
        return false;
    mBusy = true;
    // Written before the thread starts, as run() reads it without a lock.
    mRequest = request;
    mDone = std::move (onDone);
    startThread();
    return true;
}

void VoteRunner::run()
{
    const auto reply = online::fetchText (mRequest, this);
    if (threadShouldExit())
        return;
    const auto answer = parseVoteAnswer (reply);
    juce::MessageManager::callAsync (
        [alive = std::weak_ptr<Token> (mToken), answer]
        {
            const auto token = alive.lock();
            if (token == nullptr)
                return;
            auto* owner = token->owner;
            // Cleared before the handler, which therefore sees isBusy() as false.
            owner->mBusy = false;
            if (owner->mDone)
                owner->mDone (answer);
        });
}

VoteMessage applyVoteAnswer (const VoteAnswer& answer, CatalogueProduct& shown, InternetInfosThread* catalogue)
{
    switch (answer.kind)
    {
    case VoteAnswer::Refused: return VoteMessage::Error;
    case VoteAnswer::Recorded:
        shown.rated = answer.rated;
        shown.rating = answer.rating;
        if (catalogue != nullptr)
            catalogue->setProductRating (shown.id, answer.rating, answer.rated);
        return VoteMessage::ThankYou;
    case VoteAnswer::NoReply:
    // The rating stays as it was and no dialog opens.
    case VoteAnswer::NotXml: break;
    }
    return VoteMessage::None;
}

void showVoteMessage (VoteMessage message, CatalogueDialogs& dialogs)
{
    if (message == VoteMessage::Error)
        dialogs.showMessage (true, "Error!", "An error occurred.\n Try again later.");
    else if (message == VoteMessage::ThankYou)
        dialogs.showMessage (false, "Thank you", "Your rating has been registered.");
}

int voteForClick (int starIndex, bool rated, bool voteRunning)
{
    // Zero means no vote, since real votes start at 1.
    if (rated || voteRunning || starIndex < 0 || starIndex >= kStars)
        return 0;
    return starIndex + 1;
}
} // namespace catalogue
