#include "app/ShellDialogs.h"

namespace
{
// Web pages and files go to the applications the desktop chose for them.
class SystemLauncher : public ShellLauncher
{
public:
    bool openURL (const juce::URL& url) override { return url.launchInDefaultBrowser(); }
    bool openFile (const juce::File& file) override { return file.existsAsFile() && file.startAsProcess(); }
};
} // namespace

std::unique_ptr<ShellLauncher> createSystemLauncher()
{
    return std::make_unique<SystemLauncher>();
}
