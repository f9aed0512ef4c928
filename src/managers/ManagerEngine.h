#pragma once

#include "base/DebugLog.h"
#include "controller/MainTraitement.h"
#include "managers/ManagerLink.h"
#include "managers/ManagerPageParts.h"
#include "managers/ManagerQueue.h"
#include "ui/widgets/BrevionListBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The queue of a manager page with the effects every kind has alike: the
// device link's common requests and the page while it exists. Shared with
// each running tick, so a page deleted during one of the tick's windows
// leaves the tick a live queue and effects that no longer touch it. Each
// kind derives its engine from this with its own page, queue state, windows
// and further effects.
template <typename Page, typename State, typename Prompts, typename Effects> struct ManagerPageEngine : public Effects
{
    ManagerPageEngine (Page& owner, bool lumoFamily, std::shared_ptr<Prompts> w)
        : page (&owner), lumo (lumoFamily), windows (std::move (w))
    {
        windows->showOver (&owner);
    }

    // Once the page is gone its queue has been reported as not done: nothing
    // more reaches the device, whatever a late answer of a window asks for.
    void clearOperationDone() override
    {
        if (page != nullptr)
            managerlink::clearOperationDone();
    }
    void refreshLists() override
    {
        if (page != nullptr)
            managerlink::refreshLists();
    }
    void resetProgress() override { managerlink::resetProgress (lumo); }

    void showCover() override
    {
        if (auto* p = page.getComponent())
            cover.show (p->navigator());
    }
    void hideCover() override { cover.hide(); }
    void setLabel (const juce::String& text) override
    {
        if (page != nullptr)
            page->getActionLabel()->setText (text, juce::dontSendNotification);
    }
    void selectRow (int row) override
    {
        if (page != nullptr)
            page->getDeviceList()->selectRow (row, true, false);
    }
    void deselectAllRows() override
    {
        if (page != nullptr)
            page->getDeviceList()->deselectAllRows();
    }
    void clearDropRecord() override
    {
        if (page != nullptr)
            managerparts::clearDropRecord (*page->getDeviceList());
    }
    void setTimerPeriod (int ms) override
    {
        if (page != nullptr)
            page->startTimer (ms);
    }
    void log (const juce::String& line) override { gDebugLog.logMessage ("%s", line.toRawUTF8()); }

protected:
    // The page is being deleted: the log lines of what was left, the queue
    // and the page forgotten, the end of operation it may have cleared given
    // back (RX), and message (when there is one) left once from the message
    // loop.
    // giveBackDone false: the caller gives the end of operation back itself,
    // once the step it waits for has ended.
    void leavePage (const juce::StringArray& logLines, const juce::String& title, const juce::String& message,
                    bool giveBackDone = true)
    {
        for (const auto& line : logLines)
            log (line);
        windows->keepWindow();
        state.operations.clear();
        windows->closeWelcome();
        cover.hide();
        page = nullptr;
        if (! lumo && giveBackDone)
            managerlink::markOperationDone();
        // A page the program's end took away leaves nothing: the close has
        // said what closing would leave, and no window may open on the way out.
        if (message.isNotEmpty())
            juce::MessageManager::callAsync (
                [w = windows, title, message]
                {
                    if (! gApplicationQuitting)
                        w->leaveMessage (title, message);
                });
    }

    // The page's timer stopped while a window runs its modal loop, and
    // started again at the queue's period after it.
    void pauseTimer (bool pause)
    {
        auto* p = page.getComponent();
        if (p == nullptr)
            return;
        if (pause)
            p->stopTimer();
        else
            p->startTimer (state.tickMs > 0 ? state.tickMs : managerqueue::idleTickMs);
    }

public:
    juce::Component::SafePointer<Page> page;
    bool lumo = true;
    State state;
    std::shared_ptr<Prompts> windows;
    managerparts::QueueCover cover;
};
