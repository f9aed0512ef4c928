#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Marks a nested modal loop that a page runs (a question, a menu, a file
// chooser). While any scope is alive the main window changes no page and
// opens no dialog; the request is carried out after the loop. A lost device
// ends the loops as Cancel. The page still checks that it exists when the
// loop returns (a SafePointer on itself). Message thread only.
//
//     juce::Component::SafePointer<MyPage> self (this);
//     int result;
//     {
//         PageModalScope scope (&window);
//         result = window.runModalLoop();
//     }
//     if (self == nullptr || result == PageModalScope::cancelResult) return;
class PageModalScope
{
public:
    // What a loop ended by cancelAll returns.
    static constexpr int cancelResult = 0;

    // loopWindow: the component whose loop runs; null for whatever enters the
    // modal state after the scope begins (a popup menu).
    explicit PageModalScope (juce::Component* loopWindow = nullptr);
    ~PageModalScope();

    // True when cancelAll ended this loop.
    bool wasCancelled() const { return mCancelled; }

    static bool isActive();
    // A number for the outermost loop now running (0: none); a new one for
    // each outermost loop, so a watcher can tell one loop from the next.
    static int currentLoopId();
    // Ends every page loop with cancelResult, innermost first.
    static void cancelAll();

private:
    void cancel();

    juce::Component::SafePointer<juce::Component> mWindow;
    int mLoopId = 0;
    int mModalCountAtStart = 0;
    bool mCancelled = false;

    JUCE_DECLARE_NON_COPYABLE (PageModalScope)
};
