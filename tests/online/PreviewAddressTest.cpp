/*
 * Checks how a cabinet name becomes a preview address, first as text and then by a real download.
 * The first test compares addresses built from a table of names; the second puts a package on a
 * local service, fetches it through DownloadThread and compares both the bytes and the path the
 * service saw.
 */
#include "online/PreviewAddress.h"
#include "online/DownloadThread.h"
#include "OnlineTestSupport.h"
#include "support/LocalService.h"
#include "support/PreviewPackages.h"

TEST (PreviewAddress, TheNameIsOneEscapedPathSegment)
{
    const juce::String root = "http://127.0.0.1:9/kestrune_data/qrl/";
    const std::pair<juce::String, juce::String> rows[] = {
        { "Big Box", root + "qrl_preview_cabinets/Big%20Box.kscab" },
        { "Box #1", root + "qrl_preview_cabinets/Box%20%231.kscab" },
        { "100% Tone", root + "qrl_preview_cabinets/100%25%20Tone.kscab" },
        { "Why? Not", root + "qrl_preview_cabinets/Why%3F%20Not.kscab" },
        { "a/b", "" },
        { "..", "" },
        { ".", "" },
        { "", "" },
        { juce::String ("line\nfeed"), "" },
    };
    // A name that cannot stand as one path segment, such as a/b or a lone dot, gives an empty
    // address.
    for (const auto& [name, address] : rows)
        EXPECT_EQ (online::previewCabinetAddress (root, name), address) << name;
}

// Every catalogue name reaches the service intact and its package comes back whole.
TEST (PreviewAddress, ReservedCharactersReachTheServiceIntact)
{
    rx310test::LocalService service;
    ASSERT_TRUE (service.isRunning());
    const auto root = service.root() + "kestrune_data/qrl/";
    for (const auto& name : rx310test::previewNamesWithReservedCharacters())
    {
        SCOPED_TRACE (name);
        const auto package = rx310test::putPreviewPackage (service, name);
        // Forgets earlier requests, so that the count of one below belongs to this download.
        service.clearRequests();
        Guarded<juce::MemoryBlock> received;
        DownloadThread thread ("preview", 5);
        thread.setDownloadToMemory (juce::URL (online::previewCabinetAddress (root, name)), name, &received);
        thread.startDownload();
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! thread.isThreadRunning(); }, 20000));
        EXPECT_TRUE (thread.hasSucceeded());
        EXPECT_EQ (received.get(), package);
        const auto requests = service.requests();
        ASSERT_EQ (requests.size(), 1);
        // The path is compared with the plain name, so the escapes must decode back to it exactly.
        EXPECT_EQ (requests[0]["path"].toString(), "/kestrune_data/qrl/qrl_preview_cabinets/" + name + ".kscab");
    }
}
