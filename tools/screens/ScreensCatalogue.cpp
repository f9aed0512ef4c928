// The online catalogue pages of both families, in list mode (a short and a
// long category description) and in details mode (a long description) with a
// loaded two-microphone preview and three hovered stars. Drawn from a catalogue
// reply given directly and small cabinet packages written here; the device
// values are set in the mirror (no device).

#include "Screens.h"

#include "catalogue/CatalogueSelection.h"
#include "catalogue/VendoryPage.h"
#include "online/account/FilterThread.h"
#include "online/OnlineText.h"
#include "online/OnlineThreads.h"

using screens::pumpFor;
using screens::setMirror;
using screens::withWindow;

namespace
{
// The catalogue's cabinets as the program keeps them: a package and a picture each.
void writeCabinets (const juce::File& folder)
{
    folder.createDirectory();
    for (auto name : { "Big Box", "alpha", "Zed" })
    {
        juce::XmlElement root ("Cabinet");
        root.setAttribute ("Version", "2");
        root.setAttribute ("Size", "5");
        root.setAttribute ("Studio", "Studio K");
        // "Big Box" (the one shown in details) has a description longer than its box.
        juce::String description = juce::String (name) + ": a closed back cabinet with two speakers.";
        if (juce::String (name) == "Big Box")
            for (int line = 1; line <= 40; ++line)
                description << "\nLine " << line << " of the story of this cabinet and its two microphones.";
        root.createNewChildElement ("CabDsc")->addTextElement (description);
        const auto package = online::compressXml (root);
        folder.getChildFile (juce::String (name) + ".kscab").replaceWithData (package.getData(), package.getSize());
        juce::Image picture (juce::Image::ARGB, 300, 220, true);
        juce::Graphics g (picture);
        g.setColour (juce::Colour (0xff3a2a20));
        g.fillRoundedRectangle (10.0f, 10.0f, 280.0f, 200.0f, 12.0f);
        g.setColour (juce::Colours::black);
        g.fillEllipse (60.0f, 60.0f, 100.0f, 100.0f);
        g.fillEllipse (150.0f, 60.0f, 100.0f, 100.0f);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (picture, out);
        folder.getChildFile (juce::String (name) + "C").replaceWithData (out.getData(), out.getDataSize());
    }
}

// A sound as a device would report it, and a previewed cabinet with its microphones.
void setDeviceSound (MainTraitement& c, bool rx)
{
    const std::pair<int, int> lumo[] = {
        { 0, 1 },  { 1, 5 },   { 2, 12 },  { 3, 80 }, { 4, 64 },  { 5, 1 },   { 6, 1 },
        { 13, 1 }, { 14, 40 }, { 15, 30 }, { 16, 1 }, { 24, 85 }, { 35, 95 }, { 36, 0 }
    };
    const std::pair<int, int> rxValues[] = { { 1, 1 },   { 2, 5 },    { 3, 12 },  { 4, 80 },  { 5, 64 }, { 6, 1 },
                                             { 7, 4 },   { 10, 1 },   { 11, 40 }, { 12, 30 }, { 13, 1 }, { 14, 20 },
                                             { 15, 15 }, { 16, 127 }, { 35, 95 }, { 36, 95 } };
    MainTraitement::setParameterMirror (89, 0);
    // Levels: RX attenuations in dB (inputs 0 and 2, outputs 4 and 6), Lumo linear 0..255.
    for (const auto& [index, value] :
         rx ? std::vector<std::pair<int, int>> { { 0, 12 }, { 2, 18 }, { 4, 9 }, { 6, 24 } }
            : std::vector<std::pair<int, int>> { { 0, 150 }, { 1, 200 } })
        MainTraitement::setSetupValue (index, value);
    if (rx)
        for (const auto& [index, value] : rxValues)
            MainTraitement::setParameterMirror (index, value);
    else
        for (const auto& [index, value] : lumo)
            MainTraitement::setParameterMirror (index, value);
    // A previewed cabinet recorded with two microphones only; the device is on the second.
    c.editMicrophoneTables (
        [] (auto& tables)
        {
            tables[2] = {};
            for (int i = 0; i < 2; ++i)
                tables[2][(size_t) i] = { i, "Mic " + juce::String (i + 1), {}, {}, i % 4 };
        });
    for (const auto& cabinet : onlineThreads().internetInfos.getCatalogueCabinets())
        if (cabinet.name == "Big Box")
            c.setPreviewCabinet (cabinet);
    c.setPreviewCabinetName ("Big Box");
}
} // namespace

RX310_SCREEN (catalogue)
{
    auto& c = shot.controller();
    {
        // A page with nothing listed asks for the lists: here of a service
        // that refuses every connection at once, so it says it cannot be reached.
        const juce::String addresses[] = { serverRootURL.get(), moduleURL.get(), apiURL.get(), cabinetDataURL.get() };
        const juce::String refused = "http://127.0.0.1:1/";
        serverRootURL = refused;
        moduleURL = refused;
        apiURL = refused + "api.php?";
        cabinetDataURL = refused;
        // As a user meets the Lumo catalogue before its data: the first
        // filter pass runs and its wait icon turns beside the search field.
        c.setDeviceType (DeviceTypeLumo);
        onlineThreads().filter.mState = 1;
        LumoVendoryComponent waiting (c, shot.scale(), [] { return true; });
        waiting.timerTick();
        shot.save (waiting, "catalogue-lumo-waiting");
        onlineThreads().filter.mState = 0;
        for (const bool rx : { true, false })
        {
            c.setDeviceType (rx ? DeviceTypeRX310 : DeviceTypeLumo);
            std::unique_ptr<catalogue::VendoryPage> page;
            if (rx)
                page = std::make_unique<RXVendoryComponent> (c, shot.scale(), [] { return true; });
            else
                page = std::make_unique<LumoVendoryComponent> (c, shot.scale(), [] { return true; });
            for (int i = 0; i < 1000 && ! page->getEmptyStoreText().contains ("could not be reached"); ++i)
            {
                page->timerTick();
                pumpFor (10);
            }
            shot.save (*page, juce::String ("catalogue-") + (rx ? "rx" : "lumo") + "-unreachable");
        }
        onlineThreads().internetInfos.reset();
        onlineThreads().internetInfos.clearActions();
        serverRootURL = addresses[0];
        moduleURL = addresses[1];
        apiURL = addresses[2];
        cabinetDataURL = addresses[3];
    }
    gCabinetsFolder = screens::scratchFolder ("Cabinets");
    writeCabinets (gCabinetsFolder);
    screens::fixDates (gCabinetsFolder);
    onlineThreads().internetInfos.reset();
    onlineThreads().internetInfos.applyCategoriesReply (
        "<reply><category catID=\"1\" catName=\"Guitar\" catDescription=\"Closed backs\">"
        "<cabsNotBought a=\"4\" b=\"99\" c=\"2\"/><cabsBought d=\"3\"/></category>"
        // Bass's description is longer than the list's few lines of it.
        "<category catID=\"2\" catName=\"Bass\" catDescription=\"Bass cabinets from the small practice combos "
        "of the sixties to the eight by ten fridges of the arenas, each recorded in the room it was built for, "
        "with every microphone of the session and a direct line beside them.\"><cabsNotBought a=\"3\"/>"
        "</category></reply>");
    onlineThreads().internetInfos.applyProductsReply (
        "<reply><products><cab id=\"4\" name=\"Big Box\" cabSize=\"4x12\"/>"
        "<cab id=\"2\" name=\"alpha\" cabSize=\"1x12\"/>"
        "<cab id=\"3\" name=\"Zed\" cabSize=\"2x12\"/></products></reply>");
    onlineThreads().internetInfos.mSuccess = true;
    onlineThreads().filter.setOnlineCabinets (onlineThreads().internetInfos.getCatalogueCabinets());
    onlineThreads().filter.startFiltering (0);
    for (int i = 0; i < 500 && onlineThreads().filter.mState != 2; ++i)
        pumpFor (10);
    gServerReachable = true;
    gUserLoggedIn = true;

    for (const bool rx : { true, false })
    {
        c.setDeviceType (rx ? DeviceTypeRX310 : DeviceTypeLumo);
        setDeviceSound (c, rx);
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
        // A store of three figures: the longest count the column shows.
        for (auto* child : page->getChildren())
            if (auto* count = dynamic_cast<juce::Label*> (child);
                count != nullptr && count->isVisible() && count->getName() == "Search Label")
            {
                count->setText (catalogue::availableItemsText (165), juce::dontSendNotification);
                shot.save (*page, base + "-count");
                count->setText (catalogue::availableItemsText (page->getProducts().size()), juce::dontSendNotification);
            }
        if (auto* categories = dynamic_cast<juce::ListBox*> (page->sound().find ("Category List Box")))
        {
            // The long description's category, then back to the first.
            for (const int row : { 1, 0 })
            {
                categories->selectRow (row);
                for (int i = 0; i < 500 && (onlineThreads().filter.mState == 1 || page->getProducts().isEmpty()); ++i)
                {
                    page->timerTick();
                    pumpFor (10);
                }
                page->timerTick();
                if (row == 1)
                    shot.save (*page, base + "-list-long");
            }
        }
        page->showCabinet (1, false);
        page->timerTick();
        for (int k = 0; k < 3; ++k)
            page->getStar (k)->setVisible (true);
        shot.save (*page, base + "-details");
    }

    gServerReachable = false;
    gUserLoggedIn = false;
    onlineThreads().filter.setSearchText ({});
    onlineThreads().filter.reset (false);
    onlineThreads().internetInfos.reset();
    onlineThreads().internetInfos.mSuccess = false;
    gParameterMirror.fill (-1, false);
    gSetupValues.fill (-1);
    c.setPreviewCabinet ({});
    c.setPreviewCabinetName ({});
    c.editMicrophoneTables ([] (auto& tables) { tables[2] = {}; });
    gCabinetsFolder.deleteRecursively();
}
