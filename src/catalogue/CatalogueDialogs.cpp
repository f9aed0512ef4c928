#include "catalogue/CatalogueDialogs.h"

#include "app/MainView.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace catalogue
{
namespace
{
class AlertDialogs final : public CatalogueDialogs
{
public:
    void showMessage (bool warning, const juce::String& title, const juce::String& message) override
    {
        juce::AlertWindow::showMessageBoxAsync (
            warning ? juce::MessageBoxIconType::WarningIcon : juce::MessageBoxIconType::InfoIcon, title, message, "OK");
    }
    void coverPage() override { showTransparentTopComponent(); }
};
} // namespace

std::shared_ptr<CatalogueDialogs> defaultCatalogueDialogs()
{
    return std::make_shared<AlertDialogs>();
}
} // namespace catalogue
