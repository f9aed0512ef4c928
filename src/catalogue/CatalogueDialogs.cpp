#include "catalogue/CatalogueDialogs.h"

#include "ui/Navigator.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace catalogue
{
namespace
{
class AlertDialogs final : public CatalogueDialogs
{
public:
    explicit AlertDialogs (juce::Component& page) : mPage (&page) {}

    void showMessage (bool warning, const juce::String& title, const juce::String& message) override
    {
        juce::AlertWindow::showMessageBoxAsync (
            warning ? juce::MessageBoxIconType::WarningIcon : juce::MessageBoxIconType::InfoIcon, title, message, "OK");
    }
    void coverPage() override
    {
        if (auto* page = mPage.getComponent())
            navigatorOf (*page).coverPage();
    }

private:
    juce::Component::SafePointer<juce::Component> mPage;
};
} // namespace

std::shared_ptr<CatalogueDialogs> defaultCatalogueDialogs (juce::Component& page)
{
    return std::make_shared<AlertDialogs> (page);
}
} // namespace catalogue
