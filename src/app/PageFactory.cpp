#include "app/PageFactory.h"

#include "app/MainView.h"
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
    if (view == ViewIdle)
        return pageKinds[0].rxClass;
    if (isRXFamily (deviceType))
        return pageKinds[view].rxClass;
    if (isLumoFamily (deviceType))
        return pageKinds[view].lumoClass;
    return nullptr;
}

std::unique_ptr<juce::Component> createPage (int view, int deviceType, float guiSize)
{
    if (getPageClassName (view, deviceType) == nullptr)
        return nullptr;
    if (view == ViewIdle)
        return std::make_unique<IdleComponent> (juce::String());
    if (view == ViewEditor && isRXFamily (deviceType))
        return std::make_unique<RXComponent>();
    if (view == ViewMemoryManager)
    {
        if (isRXFamily (deviceType))
            return std::make_unique<RXImpulseManager>();
        return std::make_unique<LumoImpulseManager>();
    }
    if (view == ViewPresetManager)
    {
        if (isRXFamily (deviceType))
            return std::make_unique<RXPresetManager>();
        return std::make_unique<LumoPresetManager>();
    }
    if (view == ViewSetupManager)
        return std::make_unique<SetupComponent>();
    if (view == ViewFirmwareUpdate)
        return std::make_unique<BrevionUpdateComponent>();
    if (view == ViewEditor && isLumoFamily (deviceType))
        return std::make_unique<LumoComponent>();
    if (view == ViewArcade && isLumoFamily (deviceType))
        return std::make_unique<LumoArcadeComponent>();
    if (view == ViewStore && MainTraitement::getInstance() != nullptr)
    {
        auto& controller = *MainTraitement::getInstance();
        if (isRXFamily (deviceType))
            return std::make_unique<RXVendoryComponent> (controller, guiSize);
        return std::make_unique<LumoVendoryComponent> (controller, guiSize);
    }
    return nullptr;
}
