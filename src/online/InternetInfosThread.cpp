/*
 * Works a queue of catalogue actions against the online service: reading categories, reading
 * products, and refreshing the cabinet descriptions on the computer. Callers queue an action and
 * start the thread; run checks the account, works the queue by index and tells the listeners, and
 * goes round again for a start that came too late for its loop. mLock guards the queue and the run
 * flags, mDataLock the catalogue and the version texts, and neither is held during a network
 * request. Product rows are built from local description files, which the refresh brings in.
 */
#include "online/InternetInfosThread.h"

#include "base/DebugLog.h"
#include "base/UntrustedXml.h"
#include "online/CabinetDescription.h"
#include "online/CabinetPackage.h"
#include "online/CxrListThread.h"
#include "online/OnlineServiceConfig.h"
#include "online/OnlineText.h"
#include "online/WebFetch.h"

#include <cmath>
#include <utility>

namespace
{
// Each attribute's value is an id and its name is ignored: the values "12" and "7" add 12 and 7. A
// null element, when the category has no such child, adds nothing.
void appendAttributeValues (const juce::XmlElement* element, juce::Array<int>& ids)
{
    if (element == nullptr)
        return;
    for (int i = 0; i < element->getNumAttributes(); ++i)
        ids.add (online::leadingInt (element->getAttributeValue (i)));
}
// The catalogue's rows are shown in name order.
void sortByName (juce::Array<CatalogueProduct>& products)
{
    std::stable_sort (products.begin(), products.end(),
                      [] (const CatalogueProduct& a, const CatalogueProduct& b)
                      { return online::compareFoldedAscii (a.name, b.name) < 0; });
}
} // namespace

InternetInfosThread::InternetInfosThread (const CxrListThread* listing)
    : juce::Thread ("InternetInfosThread"), mListing (listing)
{
    reset();
}

InternetInfosThread::~InternetInfosThread()
{
    stopThread (5000);
}

// Stops the run before touching any state, and outside mLock, which the run itself needs to
// finish. The queue and the product lists are kept; only the categories, the version texts and the
// run's state are cleared.
void InternetInfosThread::reset()
{
    if (isThreadRunning())
        stopThread (5000);
    {
        const juce::ScopedLock lock (mLock);
        mRunActive = mLoopDone = mRepeatPending = false;
    }
    {
        const juce::ScopedLock lock (mDataLock);
        mCatalogueCategories.clear();
        mVersionGbv = mVersionGcv = mVersionGmv = {};
    }
    mServerAccessResult = 0;
    mState = ThreadRunIdle;
    mSuccess = false;
    mProgress = 0.0;
}

void InternetInfosThread::clearProducts()
{
    const juce::ScopedLock lock (mDataLock);
    mCatalogueProducts.clear();
    mCatalogueCabinets.clear();
}

void InternetInfosThread::addAction (int action)
{
    // A run that could not reach the service keeps its queue, and each load
    // queues its actions again: once is enough.
    const juce::ScopedLock lock (mLock);
    mArrayListOfActions.addIfNotAlreadyThere (action);
}

// Called with mLock held. Returns true when a run is active or has been started, false when the
// old thread did not leave in time. The wait below keeps mLock, which works because a run clears
// mRunActive as its last act under that lock and takes no further lock.
bool InternetInfosThread::startOrRepeatLocked()
{
    if (mRunActive)
    {
        // A loop that has not yet read the queue's end works what is queued now.
        if (mLoopDone)
            mRepeatPending = true;
        return true;
    }
    // The last run has decided to return and may still be leaving its thread:
    // a start now would be lost.
    if (isThreadRunning() && ! waitForThreadToExit (kLeavingWaitMs))
    {
        gDebugLog.logMessage ("InternetInfosThread: the last run did not end in time");
        return false;
    }
    mRunActive = true;
    mLoopDone = false;
    startThread (juce::Thread::Priority::normal);
    return true;
}

void InternetInfosThread::startActions()
{
    const juce::ScopedLock lock (mLock);
    // While the loop is still reading the queue, an action added before this call is reached
    // without a new start. Once the loop is done, or the state is not running, a start or a repeat
    // is needed.
    if (mState == ThreadRunRunning && ! (mRunActive && mLoopDone))
        return;
    if (startOrRepeatLocked())
        mState = ThreadRunRunning;
}

// While a run is still to come or its loop is still reading, queueing is enough. Otherwise the
// actions already worked are dropped first, because a pass starts at index 0 and would work them
// again along with the refresh.
void InternetInfosThread::requestCabinetInfoUpdate()
{
    const juce::ScopedLock lock (mLock);
    if (mState != ThreadRunFinished || (mRunActive && ! mLoopDone))
    {
        // An idle thread works it at its next start, a running loop before it ends.
        mArrayListOfActions.addIfNotAlreadyThere (InternetInfosUpdateCabinetInfo);
        return;
    }
    // A finished thread refreshes alone, and its state stays finished meanwhile.
    mArrayListOfActions.clearQuick();
    mArrayListOfActions.add (InternetInfosUpdateCabinetInfo);
    startOrRepeatLocked();
}

juce::Array<int> InternetInfosThread::getActions() const
{
    const juce::ScopedLock lock (mLock);
    return mArrayListOfActions;
}

void InternetInfosThread::clearActions()
{
    const juce::ScopedLock lock (mLock);
    // The end of a run is heard late, on the message thread: a run started
    // since then works the queue as it is now, the page's request included.
    if (mRunActive && (! mLoopDone || mRepeatPending))
        return;
    clearActionsLocked();
}

// Called with mLock held. A queued refresh survives until one has been worked, because a run can
// pass over it when the listing has not finished: categories, products, refresh then shrinks to
// the refresh alone.
void InternetInfosThread::clearActionsLocked()
{
    const bool keepRefresh = ! mRefreshWorked && mArrayListOfActions.contains (InternetInfosUpdateCabinetInfo);
    mArrayListOfActions.clearQuick();
    if (keepRefresh)
        mArrayListOfActions.add (InternetInfosUpdateCabinetInfo);
}

int InternetInfosThread::getNumActions() const
{
    const juce::ScopedLock lock (mLock);
    return mArrayListOfActions.size();
}

juce::Array<CabinetInfo> InternetInfosThread::getCatalogueCabinets() const
{
    const juce::ScopedLock lock (mDataLock);
    return mCatalogueCabinets;
}

juce::Array<CatalogueProduct> InternetInfosThread::getCatalogueProducts() const
{
    const juce::ScopedLock lock (mDataLock);
    return mCatalogueProducts;
}

juce::Array<CatalogueCategory> InternetInfosThread::getCatalogueCategories() const
{
    const juce::ScopedLock lock (mDataLock);
    return mCatalogueCategories;
}

void InternetInfosThread::setCatalogueProduct (int index, const CatalogueProduct& product)
{
    const juce::ScopedLock lock (mDataLock);
    if (juce::isPositiveAndBelow (index, mCatalogueProducts.size()))
        mCatalogueProducts.set (index, product);
}

// Goes on after a match, so that rows sharing an id all get the rating; false means no row has it.
bool InternetInfosThread::setProductRating (int productId, int rating, bool rated)
{
    const juce::ScopedLock lock (mDataLock);
    bool found = false;
    for (auto& product : mCatalogueProducts)
    {
        if (product.id == productId)
        {
            product.rating = rating;
            product.rated = rated;
            found = true;
        }
    }
    return found;
}

juce::String InternetInfosThread::getVersionGbv() const
{
    const juce::ScopedLock lock (mDataLock);
    return mVersionGbv;
}

juce::String InternetInfosThread::getVersionGcv() const
{
    const juce::ScopedLock lock (mDataLock);
    return mVersionGcv;
}

juce::String InternetInfosThread::getVersionGmv() const
{
    const juce::ScopedLock lock (mDataLock);
    return mVersionGmv;
}

// Reading the queue's end and setting mLoopDone happen under one lock. An action queued before
// that is returned here, and a start after it sees mLoopDone and asks for a repeat, so no start
// falls between the two.
std::optional<int> InternetInfosThread::nextAction (int i)
{
    const juce::ScopedLock lock (mLock);
    if (i < mArrayListOfActions.size())
        return mArrayListOfActions[i];
    mLoopDone = true;
    return std::nullopt;
}

void InternetInfosThread::workActions()
{
    mProgress = 0.0;
    if (! checkServerAccess())
    {
        mSuccess = false;
        const juce::ScopedLock lock (mLock);
        // Set here too, since this pass never reaches nextAction: a later start must ask for a
        // repeat instead of counting on a loop that has ended.
        mLoopDone = true;
        return;
    }
    bool emptyVersion;
    {
        const juce::ScopedLock lock (mDataLock);
        emptyVersion = mVersionGbv.isEmpty() || mVersionGcv.isEmpty() || mVersionGmv.isEmpty();
    }
    if (emptyVersion)
        fetchServerVersions();
    {
        // Until a refresh has been worked this session, a queued one goes
        // first: the products read after it find their descriptions.
        const juce::ScopedLock lock (mLock);
        const int refresh = mArrayListOfActions.indexOf (InternetInfosUpdateCabinetInfo);
        // With categories, products, refresh queued, the refresh at index 2 moves to 0 and the
        // others keep their order. An index of -1 (not queued) or 0 (already first) needs no move.
        if (! mRefreshWorked && refresh > 0)
            mArrayListOfActions.move (refresh, 0);
    }

    bool allWorked = true;
    for (int i = 0;; ++i)
    {
        const auto action = nextAction (i);
        if (! action.has_value())
            break;
        if (threadShouldExit())
        {
            allWorked = false;
            break;
        }
        // The second of three actions starts at 1/3. The count is read anew each time, so actions
        // queued meanwhile can make the progress step back.
        mProgress = (double) i / (double) juce::jmax (1, getNumActions());
        switch (*action)
        {
        case InternetInfosReadCategories: readCatalogueCategories(); break;
        case InternetInfosReadProducts: readCatalogueProducts(); break;
        case InternetInfosUpdateCabinetInfo: updateCabinetInfoCache(); break;
        default: gDebugLog.logMessage ("Error! Unknown mArrayListOfActions index"); break;
        }
    }
    // Says that the queue was read to its end without a stop; an action that got no usable reply
    // does not make it false.
    mSuccess = allWorked;
    mProgress = 1.0;
}

void InternetInfosThread::run()
{
    for (;;)
    {
        workActions();
        {
            // A start that came once the loop had read the queue's end is
            // worked before the end is told.
            const juce::ScopedLock lock (mLock);
            if (std::exchange (mRepeatPending, false) && ! threadShouldExit())
            {
                mLoopDone = false;
                continue;
            }
            mState = ThreadRunFinished;
        }
        // A stopped run tells no listener and clears the queue itself.
        if (threadShouldExit())
        {
            const juce::ScopedLock lock (mLock);
            clearActionsLocked();
            mRunActive = false;
            return;
        }
        mListeners.callLastFirst ([] (Listener& l) { l.internetInfosThreadFinished(); });

        const juce::ScopedLock lock (mLock);
        // Catches a start made while the listeners were being called. mRunActive goes false under
        // the lock that checked for a repeat, so the next start either leaves a repeat for this
        // run or finds it over and starts a thread.
        if (! std::exchange (mRepeatPending, false) || threadShouldExit())
        {
            mRunActive = false;
            return;
        }
        mLoopDone = false;
    }
}

bool InternetInfosThread::checkServerAccess()
{
    const auto account = online::accountCredentials();
    const int result = online::checkAccount (account.login, account.password);
    // Kept for readers of the result; only 0, 1 and 2 end the pass, and any other value lets it go
    // on.
    mServerAccessResult = result;
    switch (result)
    {
    case 0: gDebugLog.logMessage ("warning 602"); return false;
    case 1: gDebugLog.logMessage ("Err 604"); return false;
    case 2: gDebugLog.logMessage ("warning 603"); return false;
    default: return true;
    }
}

void InternetInfosThread::fetchServerVersions()
{
    // targets and options run in parallel: the same index gives the text and the option asked for.
    // A text that is already there is not asked for again, and one that stays empty is retried by
    // the next pass.
    juce::String* const targets[] = { &mVersionGbv, &mVersionGcv, &mVersionGmv };
    const char* const options[] = { "gbv", "gcv", "gmv" };
    for (int i = 0; i < 3; ++i)
    {
        {
            const juce::ScopedLock lock (mDataLock);
            if (targets[i]->isNotEmpty())
                continue;
        }
        const auto url = juce::URL (online::serviceAddresses().module + "api.php")
                             .withParameter ("device", "remote")
                             .withParameter ("opt", options[i]);
        const auto text = online::fetchText (url, this);
        const juce::ScopedLock lock (mDataLock);
        *targets[i] = text;
    }
}

juce::URL InternetInfosThread::catalogueRequest (const char* option) const
{
    const auto account = online::accountCredentials();
    return juce::URL (online::serviceAddresses().api)
        .withParameter ("opt", option)
        .withParameter ("login", account.login)
        .withParameter ("pwdR", account.encryptedPassword);
}

// Cleared before the request, so a failed read leaves an empty list and not the old one.
void InternetInfosThread::readCatalogueCategories()
{
    {
        const juce::ScopedLock lock (mDataLock);
        mCatalogueCategories.clear();
    }
    applyCategoriesReply (online::fetchText (catalogueRequest ("glct"), this));
}

// The list is built locally and stored in one step, so a reader sees no half-read list. After a
// stop the categories read up to then are still stored.
void InternetInfosThread::applyCategoriesReply (const juce::String& reply)
{
    if (reply == "false")
        return;
    auto root = online::parseXmlText (reply);
    if (root == nullptr)
        return;

    juce::Array<CatalogueCategory> categories;
    for (auto* element : root->getChildIterator())
    {
        if (! element->getTagName().equalsIgnoreCase ("category"))
            continue;
        if (threadShouldExit())
            break;
        CatalogueCategory category;
        category.catID = online::leadingInt (element->getStringAttribute ("catID"));
        category.catName = element->getStringAttribute ("catName");
        category.catDescription = element->getStringAttribute ("catDescription");
        appendAttributeValues (online::findChild (*element, "cabsNotBought"), category.cabIDs);
        appendAttributeValues (online::findChild (*element, "cabsBought"), category.cabIDs);
        // Cabinets not bought and bought count together, so 3 and 2 make 5, and a category with
        // none is left out.
        category.cabCount = category.cabIDs.size();
        if (category.cabCount > 0)
            categories.add (category);
    }
    std::stable_sort (categories.begin(), categories.end(),
                      [] (const CatalogueCategory& a, const CatalogueCategory& b) { return a.cabCount > b.cabCount; });

    const juce::ScopedLock lock (mDataLock);
    mCatalogueCategories = categories;
    if (mCatalogueCategories.isEmpty())
        gDebugLog.logMessage ("Empty store cat list");
}

void InternetInfosThread::readCatalogueProducts()
{
    clearProducts();
    applyProductsReply (online::fetchText (catalogueRequest ("lic"), this));
}

void InternetInfosThread::applyProductsReply (const juce::String& reply)
{
    if (reply == "false")
    {
        gDebugLog.logMessage ("Err 640");
        return;
    }
    auto root = online::parseXmlText (reply);
    if (root == nullptr)
    {
        gDebugLog.logMessage ("Err 641");
        return;
    }
    auto* products = online::findChild (*root, "products");
    if (products == nullptr)
    {
        gDebugLog.logMessage ("Err 642");
        return;
    }

    int accepted = 0;
    for (auto* product : products->getChildIterator())
    {
        if (threadShouldExit())
            return;
        if (parseCatalogueProduct (*product))
            ++accepted;
    }
    if (accepted == 0)
        gDebugLog.logMessage ("Empty store cab list");

    const juce::ScopedLock lock (mDataLock);
    // Only the rows are sorted, not mCatalogueCabinets, so the same index can mean different
    // products in the two lists; match them by id or name.
    sortByName (mCatalogueProducts);
}

// Joins the service's entry with the description file already on the computer. Both lists are
// appended at the very end under one lock, so a refused product leaves no trace in either.
bool InternetInfosThread::parseCatalogueProduct (const juce::XmlElement& product)
{
    const auto name = product.getStringAttribute ("name");
    const auto* nameText = name.toRawUTF8();
    if (name.isEmpty())
    {
        gDebugLog.logMessage ("Err 610");
        return false;
    }
    // The name becomes part of file names below, so it is checked before any path is built from
    // it.
    if (! online::isSafeFileName (name))
    {
        gDebugLog.logMessage ("Err 611 cabName = %s", nameText);
        return false;
    }

    const auto folder = online::cabinetsFolder();
    const auto file = folder.getChildFile (name + ".kscab");
    if (! file.existsAsFile())
    {
        gDebugLog.logMessage ("Err 612 cabName = %s", nameText);
        return false;
    }
    bool couldOpen = false;
    auto root = online::parseZlibXmlFile (file, &couldOpen);
    if (! couldOpen)
    {
        gDebugLog.logMessage ("Err 613 cabName = %s", nameText);
        return false;
    }
    if (root == nullptr)
    {
        gDebugLog.logMessage ("Err 615 cabName = %s", nameText);
        return false;
    }

    CabinetInfo record;
    record.name = name;
    CabinetDescription::loadPictureIfPresent (folder, name, "F", record.frontImage);
    CabinetDescription::loadPictureIfPresent (folder, name, "T", record.topImage);
    CabinetDescription::loadPictureIfPresent (folder, name, "B", record.backImage);
    CabinetDescription::readBasics (*root, record);
    if (CabinetDescription::version (*root) < 2)
    {
        gDebugLog.logMessage ("Err 616 cabName = %s", nameText);
        return false;
    }
    CabinetDescription::readDetails (*root, folder, name, record);
    record.cabSize = product.getStringAttribute ("cabSize");
    record.online = true;
    record.productId = online::leadingInt (product.getStringAttribute ("id"));

    CatalogueProduct row;
    row.id = record.productId;
    row.name = record.name;
    row.description = record.description;
    row.instrument = record.instrument;
    row.studio = record.studio;
    row.cabSize = record.cabSize;
    const double rate = untrustedDoubleAttribute (product, "cabRate");
    // The rate is clamped before it becomes an int, as a value beyond int's range has no defined
    // conversion: 4.6 gives 5, 3e9 gives 1000000, and a non-finite one gives 0.
    row.rating = std::isfinite (rate) ? juce::roundToInt (juce::jlimit (-1.0e6, 1.0e6, rate)) : 0;
    row.picture = record.catalogueImage;
    row.rated = online::flagText (product.getStringAttribute ("rated"));

    const juce::ScopedLock lock (mDataLock);
    mCatalogueCabinets.add (record);
    mCatalogueProducts.add (row);
    return true;
}

// Puts a freshly installed description into the lists. The old cabinet record is removed before
// parsing appends the new one; the old row is only remembered, so it stays visible until the new
// row can take its index.
void InternetInfosThread::replaceCatalogueProduct (const juce::XmlElement& product)
{
    const auto name = product.getStringAttribute ("name");
    int oldRow = -1;
    {
        const juce::ScopedLock lock (mDataLock);
        for (int i = 0; i < mCatalogueCabinets.size(); ++i)
        {
            if (mCatalogueCabinets.getReference (i).name == name)
            {
                mCatalogueCabinets.remove (i);
                break;
            }
        }
        for (int i = 0; i < mCatalogueProducts.size(); ++i)
            if (mCatalogueProducts.getReference (i).name == name)
                oldRow = i;
    }
    if (! parseCatalogueProduct (product))
        return;
    if (oldRow < 0)
    {
        // A product whose description was missing until now joins in its place.
        const juce::ScopedLock lock (mDataLock);
        sortByName (mCatalogueProducts);
        return;
    }

    // The fresh row takes the old row's place, so a view never finds the stale one first.
    const juce::ScopedLock lock (mDataLock);
    // Parsing appended the new row last. Rows A, B, C with B replaced are now A, B, C, B2; the
    // swap gives A, B2, C, B, and removing the last leaves A, B2, C.
    mCatalogueProducts.swap (oldRow, mCatalogueProducts.size() - 1);
    mCatalogueProducts.removeLast();
}

// Returns whether a package was installed. While the listing has not finished it returns before
// mRefreshWorked is set, so clearActionsLocked keeps a first request for a later run.
bool InternetInfosThread::updateCabinetInfoCache()
{
    if (mListing == nullptr || mListing->mState != ThreadRunFinished)
        return false;

    const auto reply = online::fetchText (catalogueRequest ("lic"), this);
    if (reply == "false")
    {
        gDebugLog.logMessage ("Err 620");
        return false;
    }
    auto root = online::parseXmlText (reply);
    if (root == nullptr)
    {
        gDebugLog.logMessage ("Err 621");
        return false;
    }
    auto* products = online::findChild (*root, "products");
    if (products == nullptr)
    {
        gDebugLog.logMessage ("Err 622");
        return false;
    }

    const int n = products->getNumChildElements();
    const double p0 = mProgress;
    const auto folder = online::cabinetsFolder();
    bool installed = false;
    int k = 0;
    for (auto* product : products->getChildIterator())
    {
        if (threadShouldExit())
            return false;
        // One product's share of this action's slice: with two actions queued and the 6th of 10
        // products, k is 5 and the step is 0.5 / 2 = 0.25 on top of p0. n cannot be 0 inside the
        // loop.
        const float step = ((float) k / (float) n) / (float) juce::jmax (1, getNumActions());
        mProgress = p0 + step;
        ++k;

        const auto name = product->getStringAttribute ("name");
        const auto* nameText = name.toRawUTF8();
        if (name.isEmpty())
            continue;
        if (! online::isSafeFileName (name))
        {
            gDebugLog.logMessage ("Err 611 cabName = %s", nameText);
            continue;
        }

        // A missing or zero date counts as 2000-01-01, which is also the default for the local
        // file, so two undated descriptions are equal and nothing is fetched.
        auto serviceDate = product->getStringAttribute ("infDate", "2000-01-01");
        if (serviceDate == "0000-00-00")
            serviceDate = "2000-01-01";

        const auto description = folder.getChildFile (name + ".kscab");
        if (description.existsAsFile())
        {
            bool couldOpen = false;
            auto local = online::parseZlibXmlFile (description, &couldOpen);
            if (! couldOpen)
            {
                gDebugLog.logMessage ("Err 623 %s", nameText);
                continue;
            }
            if (local == nullptr)
            {
                gDebugLog.logMessage ("Err 624 %s", nameText);
                continue;
            }
            const auto localDate = online::parseCalendarDate (local->getStringAttribute ("InfDate", "2000-01-01"));
            // Only a strictly older local file is fetched again: 2021-03-04 against 2021-03-05 is,
            // the same day is not. A product without a local file skips this test.
            if (! (localDate < online::parseCalendarDate (serviceDate)))
                continue;
        }

        // The name is escaped for the address only; the local file keeps it as it stands.
        const juce::URL address (online::serviceAddresses().serverRoot + "kestrune_data/cabinets_info/"
                                 + online::escapePathSegment (name) + ".infocab");
        const auto target = folder.getChildFile (name + ".infocab");
        // On a new computer the folder is made by its first description.
        folder.createDirectory();
        online::FileFetch fetch (target);
        const auto result = fetch.run (address, this);
        if (! result.accepted())
        {
            gDebugLog.logMessage ("Err 625 %s", nameText);
            continue;
        }
        if (result.announced == 0)
        {
            gDebugLog.logMessage ("Err 626 %s", nameText);
            continue;
        }
        if (fetch.couldNotOpen())
        {
            const bool writable = target.hasWriteAccess() && folder.hasWriteAccess();
            gDebugLog.logMessage (writable ? "Err 628" : "Err 627");
            continue;
        }
        // Only a whole package replaces a left-over one and gets installed.
        if (! result.complete || ! fetch.commit())
        {
            gDebugLog.logMessage ("Err 625 %s", nameText);
            continue;
        }

        if (extractCabinetPackage (target, true))
        {
            installed = true;
            replaceCatalogueProduct (*product);
        }
        else
            gDebugLog.logMessage ("Err 629");
    }
    // Reached when the loop ran to its end, even if single products failed on the way; an unusable
    // reply or a stop returns earlier and leaves the flag as it was.
    mRefreshWorked = true;
    return installed;
}
