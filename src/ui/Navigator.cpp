/*
 * Gives pages that no window has adopted a navigator that ignores requests and answers with fixed
 * values, so callers need no null test.
 */
#include "ui/Navigator.h"

namespace
{
class NullNavigator final : public Navigator
{
public:
    int currentPage() const override { return -1; }
    void requestManager (int, bool) override {}
    bool isManagerRequested (int) const override { return false; }
    void coverPage() override {}
    void uncoverPage() override {}
    float guiSize() const override { return 0.75f; }
    bool checkOnlineAccess() override { return false; }
    int showStoreUpgradeNotice() override { return 0; }
    void startConnectThread (int) override {}
};
} // namespace

Navigator& nullNavigator()
{
    // Built on first use and then shared, so a page created during static start-up can already
    // point to it.
    static NullNavigator navigator;
    return navigator;
}

Navigator& navigatorOf (juce::Component& page)
{
    if (auto* navigated = dynamic_cast<NavigatedPage*> (&page))
        return navigated->navigator();
    return nullNavigator();
}
