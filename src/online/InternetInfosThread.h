#pragma once

#include "model/CabinetInfo.h"
#include "online/CatalogueTypes.h"
#include "online/ListenerList.h"
#include "online/ThreadRunState.h"

#include <atomic>
#include <optional>

class CxrListThread;

// Fetches the online cabinet catalogue and keeps the local cabinet
// descriptions in step with it, working a queue of actions per run.
class InternetInfosThread : public juce::Thread
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void internetInfosThreadFinished() = 0;
    };

    // The cabinet info cache waits for the listing; without one it never updates.
    explicit InternetInfosThread (const CxrListThread* listing = nullptr);
    ~InternetInfosThread() override;

    void reset();
    void clearProducts();
    // Queues an action once: one already queued stays where it is.
    void addAction (int action);
    // Starts a run of the queued actions. While the last run is still telling
    // its end, that run works the queue once more instead of the start being lost.
    void startActions();
    void requestCabinetInfoUpdate();

    juce::Array<int> getActions() const;
    // Empties the queue, except a description refresh the session has not
    // worked yet: without it every product after it lacks its description.
    // A run under way (or asked to work the queue again) keeps it.
    void clearActions();
    // One description refresh has read the service's product list this session.
    bool cabinetInfoUpdated() const { return mRefreshWorked.load(); }

    // Copies of the results, taken once a run has ended.
    juce::Array<CabinetInfo> getCatalogueCabinets() const;
    juce::Array<CatalogueProduct> getCatalogueProducts() const;
    juce::Array<CatalogueCategory> getCatalogueCategories() const;
    // The views write a rated product's row back.
    void setCatalogueProduct (int index, const CatalogueProduct& product);
    // A vote's answer: the rows with this id get the rating and the flag;
    // false when no row has the id.
    bool setProductRating (int productId, int rating, bool rated);

    juce::String getVersionGbv() const;
    juce::String getVersionGcv() const;
    juce::String getVersionGmv() const;

    Listener* getListener (int index) const { return mListeners.get (index); }
    void addListener (Listener* listener) { mListeners.add (listener); }
    void removeListener (Listener* listener) { mListeners.remove (listener); }

    void run() override;

    // Run steps and actions (worked on this thread).
    bool checkServerAccess();
    void fetchServerVersions();
    void readCatalogueCategories();
    void readCatalogueProducts();
    // The parts of actions 1 and 2 that read a reply.
    void applyCategoriesReply (const juce::String& reply);
    void applyProductsReply (const juce::String& reply);
    bool parseCatalogueProduct (const juce::XmlElement& product);
    void replaceCatalogueProduct (const juce::XmlElement& product);
    bool updateCabinetInfoCache();

    std::atomic<double> mProgress { 0.0 };
    std::atomic<bool> mSuccess { false };
    std::atomic<int> mServerAccessResult { 0 };
    std::atomic<int> mState { ThreadRunIdle };

    // How long a start waits for a run that has decided to return to leave its thread.
    static constexpr int kLeavingWaitMs = 2000;

private:
    juce::URL catalogueRequest (const char* option) const;
    int getNumActions() const;
    // The action at position i; none once i reaches the queue's end, which
    // the run's loop then has read.
    std::optional<int> nextAction (int i);
    void workActions();
    // Under mLock: starts a run, or has the run still telling its end work the
    // queue once more. False when no run could start.
    bool startOrRepeatLocked();
    void clearActionsLocked();

    const CxrListThread* const mListing;
    mutable juce::CriticalSection mDataLock;
    juce::Array<CabinetInfo> mCatalogueCabinets;
    juce::Array<CatalogueProduct> mCatalogueProducts;
    juce::Array<CatalogueCategory> mCatalogueCategories;
    juce::String mVersionGbv, mVersionGcv, mVersionGmv;

    mutable juce::CriticalSection mLock;
    juce::Array<int> mArrayListOfActions;
    ListenerList<Listener> mListeners;
    // Under mLock: a run has been started and has not yet decided to return;
    // its action loop has read the queue's end; a start came after that.
    bool mRunActive = false, mLoopDone = false, mRepeatPending = false;
    std::atomic<bool> mRefreshWorked { false };

    JUCE_DECLARE_NON_COPYABLE (InternetInfosThread)
};
