#include "catalogue/CatalogueDialogs.h"

#include "dialogs/DialogRunner.h"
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

    // The program's own message window, over the page (over the program's
    // window once the page has gone).
    void showMessage (bool, const juce::String& title, const juce::String& message) override
    {
        dialogs::MessageRequest request;
        request.windowName = request.title = title;
        request.message = message;
        dialogs::runner().showNoticeOver (mPage.getComponent(), request);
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
