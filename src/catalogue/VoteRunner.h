#pragma once

#include "catalogue/CatalogueVote.h"
#include "online/CatalogueTypes.h"

#include <atomic>
#include <functional>
#include <memory>

class InternetInfosThread;

namespace catalogue
{
class CatalogueDialogs;

// Runs one vote request at a time off the message thread, with the
// service's time-outs, and hands the answer to the message thread while the
// runner still exists. Its destructor (message thread) ends the request.
class VoteRunner : private juce::Thread
{
public:
    using Done = std::function<void (const VoteAnswer&)>;

    VoteRunner();
    ~VoteRunner() override;

    // False while an earlier vote runs: the stars take no click then.
    bool start (const juce::URL& request, Done onDone);
    bool isBusy() const { return mBusy.load(); }

private:
    void run() override;

    struct Token
    {
        VoteRunner* owner;
    };
    std::shared_ptr<Token> mToken;
    std::atomic<bool> mBusy { false };
    juce::URL mRequest;
    Done mDone;
};

// What the page shows after an answer; the shown cabinet and the catalogue
// thread's rows with its id take the rating.
enum class VoteMessage
{
    None,
    Error,
    ThankYou
};
VoteMessage applyVoteAnswer (const VoteAnswer& answer, CatalogueProduct& shown, InternetInfosThread* catalogue);
void showVoteMessage (VoteMessage message, CatalogueDialogs& dialogs);

// The vote value of a click: the star (0..4) it was made on gives 1..5;
// nothing for a rated cabinet, another component or while a vote runs.
int voteForClick (int starIndex, bool rated, bool voteRunning);
} // namespace catalogue
