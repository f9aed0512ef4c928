/*
 * Maps a page kind and a device type to a page of the main window, first as a class name from a
 * table, then as a built component. createPage asks getPageClassName before anything else, so both
 * agree on which pairs have no page, and the branches after the idle page meet known families
 * only. Pages made by makePage hold the navigator before the caller sees them; the idle and
 * firmware update pages are built without one.
 */
#include "app/PageFactory.h"

#include "catalogue/VendoryPage.h"
#include "controller/MainTraitement.h"
#include "editors/lumo/LumoArcadeComponent.h"
#include "editors/lumo/LumoComponent.h"
#include "editors/rx310/RXComponent.h"
#include "managers/memory/MemoryManagerPage.h"
#include "managers/presets/PresetManagerPage.h"
#include "setup/BrevionUpdateComponent.h"
#include "setup/SetupComponent.h"
#include "ui/widgets/IdleComponent.h"

namespace
{
// A null name means the family has no page of that kind, and createPage then returns null. A new
// MainView value needs its row at the matching index.
struct PageKind
{
    const char* rxClass;
    const char* lumoClass;
};

// Indexed by MainView.
const PageKind pageKinds[] = {
    { "IdleComponent", "IdleComponent" },         { "RXComponent", "LumoComponent" },
    { "RXImpulseManager", "LumoImpulseManager" }, { "RXPresetManager", "LumoPresetManager" },
    { "SetupComponent", "SetupComponent" },       { "BrevionUpdateComponent", "BrevionUpdateComponent" },
    { nullptr, "LumoArcadeComponent" },           { "RXVendoryComponent", "LumoVendoryComponent" },
};
} // namespace

const char* getPageClassName (int view, int deviceType)
{
    if (view < 0 || view >= (int) std::size (pageKinds))
        return nullptr;
    // Answered before the family checks, so a device type of neither family still gets the idle
    // page.
    if (view == ViewIdle)
        return pageKinds[0].rxClass;
    if (isRXFamily (deviceType))
        return pageKinds[view].rxClass;
    if (isLumoFamily (deviceType))
        return pageKinds[view].lumoClass;
    return nullptr;
}

namespace
{
template <typename Page, typename... Args>
std::unique_ptr<juce::Component> makePage (Navigator& navigator, Args&&... args)
{
    auto page = std::make_unique<Page> (std::forward<Args> (args)...);
    // Set after construction, so a page's constructor cannot reach the window through it.
    page->setNavigator (navigator);
    return page;
}
} // namespace

std::unique_ptr<juce::Component> createPage (int view, int deviceType, float guiSize, Navigator& navigator)
{
    if (getPageClassName (view, deviceType) == nullptr)
        return nullptr;
    if (view == ViewIdle)
        return std::make_unique<IdleComponent> (juce::String());
    if (view == ViewEditor && isRXFamily (deviceType))
        return makePage<RXComponent> (navigator);
    if (view == ViewMemoryManager)
    {
        if (isRXFamily (deviceType))
            return makePage<RXImpulseManager> (navigator);
        // Not RX means Lumo here: the name lookup above already turned away other families.
        return makePage<LumoImpulseManager> (navigator);
    }
    if (view == ViewPresetManager)
    {
        if (isRXFamily (deviceType))
            return makePage<RXPresetManager> (navigator);
        return makePage<LumoPresetManager> (navigator);
    }
    if (view == ViewSetupManager)
        return makePage<SetupComponent> (navigator);
    if (view == ViewFirmwareUpdate)
        return std::make_unique<BrevionUpdateComponent>();
    if (view == ViewEditor && isLumoFamily (deviceType))
        return makePage<LumoComponent> (navigator);
    if (view == ViewArcade && isLumoFamily (deviceType))
        return makePage<LumoArcadeComponent> (navigator);
    if (view == ViewStore && MainTraitement::getInstance() != nullptr)
    {
        auto& controller = *MainTraitement::getInstance();
        if (isRXFamily (deviceType))
            return makePage<RXVendoryComponent> (navigator, controller, guiSize);
        return makePage<LumoVendoryComponent> (navigator, controller, guiSize);
    }
    // The store page without a controller ends here.
    return nullptr;
}
