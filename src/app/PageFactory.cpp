#include "app/PageFactory.h"

#include "app/MainView.h"
#include "controller/MainTraitement.h"
#include "editors/lumo/LumoArcadeComponent.h"
#include "editors/lumo/LumoComponent.h"
#include "editors/rx310/RXComponent.h"
#include "managers/memory/MemoryManagerPage.h"
#include "managers/presets/PresetManagerPage.h"
#include "online/catalogue/VendoryPage.h"
#include "setup/BrevionUpdateComponent.h"
#include "setup/SetupComponent.h"
#include "ui/lookandfeel/GuiScale.h"
#include "ui/widgets/IdleComponent.h"

namespace
{
struct PageKind
{
    const char* rxClass;
    const char* lumoClass;
    int designWidth, designHeight;
};

// Indexed by MainView.
const PageKind pageKinds[] = {
    { "IdleComponent", "IdleComponent", IdleComponent::designWidth, IdleComponent::designHeight },
    { "RXComponent", "LumoComponent", 1200, 760 },
    { "RXImpulseManager", "LumoImpulseManager", MemoryManagerPage::designWidth, MemoryManagerPage::designHeight },
    { "RXPresetManager", "LumoPresetManager", PresetManagerPage::designWidth, PresetManagerPage::designHeight },
    { "SetupComponent", "SetupComponent", 1000, 700 },
    { "BrevionUpdateComponent", "BrevionUpdateComponent", 900, 560 },
    { nullptr, "LumoArcadeComponent", 1200, 760 },
    { "RXVendoryComponent", "LumoVendoryComponent", 1200, 760 },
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
    const char* className = getPageClassName (view, deviceType);
    if (className == nullptr)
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
    const auto& kind = pageKinds[view];
    return std::make_unique<PlaceholderPage> (className, kind.designWidth, kind.designHeight, guiSize);
}

PlaceholderPage::PlaceholderPage (const juce::String& className, int designWidth, int designHeight, float guiSize)
    : juce::Component (className), mDesignWidth (designWidth), mDesignHeight (designHeight), mScaleFactor (guiSize)
{
    setSize (juce::roundToInt (designWidth * guiSize), juce::roundToInt (designHeight * guiSize));
}

// Asked to lay itself out again after a GUI size change: take the new size.
void PlaceholderPage::resized()
{
    const float scale = currentGuiScale();
    if (scale == mScaleFactor)
        return;
    mScaleFactor = scale;
    setSize (juce::roundToInt (mDesignWidth * scale), juce::roundToInt (mDesignHeight * scale));
}

void PlaceholderPage::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2b2d33));
    g.setColour (juce::Colour (0xff5a5d66));
    g.drawRect (getLocalBounds(), 2);
    g.setColour (juce::Colour (0xfff5f5f5));
    g.setFont (juce::Font (30.0f * mScaleFactor));
    g.drawFittedText (getName(), getLocalBounds().reduced (10), juce::Justification::centred, 2);
}
