/*
 * Keeps the open scopes in a static list, oldest first, so that nested page loops can be found and
 * ended. Cancelling only marks a scope and ends its modal state; the scope stays listed until its
 * owner destroys it after the loop has returned.
 */
#include "ui/lookandfeel/PageModalScope.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<PageModalScope*>& openScopes()
{
    static std::vector<PageModalScope*> scopes;
    return scopes;
}
} // namespace

PageModalScope::PageModalScope (juce::Component* loopWindow)
    : mWindow (loopWindow), mModalCountAtStart (juce::ModalComponentManager::getInstance()->getNumModalComponents())
{
    JUCE_ASSERT_MESSAGE_THREAD
    static int lastLoopId = 0;
    // A nested scope takes the number of the outermost one, so a new number appears only after the
    // list has been empty.
    mLoopId = openScopes().empty() ? ++lastLoopId : openScopes().front()->mLoopId;
    openScopes().push_back (this);
}

PageModalScope::~PageModalScope()
{
    auto& scopes = openScopes();
    scopes.erase (std::remove (scopes.begin(), scopes.end(), this), scopes.end());
}

bool PageModalScope::isActive()
{
    return ! openScopes().empty();
}

int PageModalScope::currentLoopId()
{
    return openScopes().empty() ? 0 : openScopes().front()->mLoopId;
}

void PageModalScope::cancelAll()
{
    // A copy: ending a loop never runs it, but a scope may be added meanwhile.
    const auto scopes = openScopes();
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it)
        (*it)->cancel();
}

void PageModalScope::cancel()
{
    mCancelled = true;
    if (auto* window = mWindow.getComponent())
    {
        // The false argument also accepts a window that lies under another modal one.
        if (window->isCurrentlyModal (false))
            window->exitModalState (cancelResult);
        return;
    }
    // Whatever went modal after the scope began; index 0 is the topmost.
    auto& manager = *juce::ModalComponentManager::getInstance();
    // With 1 modal component at the start and 3 now, indices 1 and 0 are ended and the older one
    // at 2 is left. Counting down keeps the remaining indices valid as entries end.
    for (int i = manager.getNumModalComponents() - mModalCountAtStart - 1; i >= 0; --i)
        if (auto* c = manager.getModalComponent (i))
            c->exitModalState (cancelResult);
}
