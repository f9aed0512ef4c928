// The online catalogue pages of both families, in list mode and in details
// mode with the vote stars shown. Drawn from a catalogue reply given
// directly, with no cabinet packages on disk: no cabinet pictures and no
// loaded preview in these pictures.

#include "Screens.h"

#include "online/account/FilterThread.h"
#include "online/catalogue/VendoryPage.h"
#include "online/OnlineGlobals.h"

namespace
{
void pumpFor (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}
} // namespace

RX310_SCREEN (catalogue)
{
    auto& c = shot.controller();
    gInternetInfosThread.reset();
    gInternetInfosThread.applyCategoriesReply (
        "<reply><category catID=\"1\" catName=\"Guitar\" catDescription=\"Closed backs\">"
        "<cabsNotBought a=\"4\" b=\"99\" c=\"2\"/><cabsBought d=\"3\"/></category>"
        "<category catID=\"2\" catName=\"Bass\"><cabsNotBought a=\"3\"/></category></reply>");
    gInternetInfosThread.applyProductsReply ("<reply><products><cab id=\"4\" name=\"Big Box\" cabSize=\"4x12\"/>"
                                             "<cab id=\"2\" name=\"alpha\" cabSize=\"1x12\"/>"
                                             "<cab id=\"3\" name=\"Zed\" cabSize=\"2x12\"/></products></reply>");
    gInternetInfosThread.mSuccess = true;
    gFilterThread.setOnlineCabinets (gInternetInfosThread.getCatalogueCabinets());
    gFilterThread.startFiltering (0);
    for (int i = 0; i < 500 && gFilterThread.mState != 2; ++i)
        pumpFor (10);
    gServerReachable = true;
    gUserLoggedIn = true;

    for (const bool rx : { true, false })
    {
        c.mDeviceType = rx ? DeviceTypeRX310 : DeviceTypeLumo;
        std::unique_ptr<catalogue::VendoryPage> page;
        if (rx)
            page = std::make_unique<RXVendoryComponent> (c, shot.scale(), [] { return true; });
        else
            page = std::make_unique<LumoVendoryComponent> (c, shot.scale(), [] { return true; });
        for (int i = 0; i < 500 && page->getProducts().size() < 3; ++i)
        {
            page->timerTick();
            pumpFor (10);
        }
        const auto base = juce::String ("catalogue-") + (rx ? "rx" : "lumo");
        shot.save (*page, base + "-list");
        page->showCabinet (1, false);
        page->timerTick();
        for (int k = 0; k < 3; ++k)
            page->getStar (k)->setVisible (true);
        shot.save (*page, base + "-details");
    }

    gServerReachable = false;
    gUserLoggedIn = false;
    gFilterThread.setSearchText ({});
    gFilterThread.reset (false);
    gInternetInfosThread.reset();
    gInternetInfosThread.mSuccess = false;
}
