// Replies of the web service: catalogue categories and products, and the
// update service's application and firmware entries, and the rating answers.
#include "catalogue/CatalogueVote.h"
#include "controller/MainTraitement.h"
#include "online/DownloadUpdateThread.h"
#include "online/InternetInfosThread.h"
#include "online/OnlineServiceConfig.h"
#include "online/OnlineText.h"

#include "FuzzSupport.h"

// Passes the same text to every reply reader in turn, whichever kind of reply it resembles. Both
// thread objects are static and are never started here: their reply methods are called directly,
// and what one input leaves in them is still there for the next.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    silenceLog();
    static const bool ready = []
    {
        gCabinetsFolder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("rx310-fuzz-empty");
        gCabinetsFolder.createDirectory();
        online::setDeviceFactsSource (
            []
            {
                online::DeviceFacts facts;
                facts.deviceType = 1;
                facts.firmwareMajor = 1;
                facts.binariesFolder = gCabinetsFolder;
                return facts;
            });
        return true;
    }();
    juce::ignoreUnused (ready);

    const auto text = online::textFromBytes (data, size);
    static InternetInfosThread catalogue;
    catalogue.applyCategoriesReply (text);
    catalogue.applyProductsReply (text);

    const auto vote = catalogue::parseVoteAnswer (text);
    // A rating outside 0 to 5 stops the process, so the fuzzer records a broken range as a crash.
    if (vote.rating < 0 || vote.rating > 5)
        __builtin_trap();

    static DownloadUpdateThread updates;
    // The tree stays owned here and both calls borrow it, so the first must leave it usable for
    // the second.
    auto root = online::parseXmlText (text);
    updates.applyApplicationReply (root.get());
    updates.applyFirmwareReply (root.get());
    return 0;
}
