#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/Navigator.h"

#include <memory>

class BrevionListBox;
class ManagerPrompts;
class MainTraitement;
struct ManagerTickSnapshot;

// What both kinds of manager page build and do alike.
namespace managerparts
{
// A caption: the page's typeface, centred, not editable, light on the dark background.
void setUpCaption (juce::Label& label, const juce::Typeface::Ptr& face);

// The LCD, drag-and-drop and trash pictures, added to the page in that order;
// each kind of page has its own drag-and-drop picture.
void addPagePictures (juce::Component& page, std::unique_ptr<juce::ImageComponent>& lcd,
                      std::unique_ptr<juce::ImageComponent>& dragDrop, std::unique_ptr<juce::ImageComponent>& trash,
                      const juce::Image& dragDropPicture);

// The page follows the program's size setting: the skin's scale and its layout.
void followGuiSize (juce::Component& page, float& scaleFactor);

// The page's welcome window, once a run: setShownThisRun raises the run's flag,
// and its "Don't Show again" turns the setting off through setShow and saves
// the configuration.
void showWelcome (ManagerPrompts& prompts, juce::Component* page, void (MainTraitement::*setShownThisRun) (bool),
                  void (MainTraitement::*setShow) (bool));

// Forgets the device list's pending drop and its highlight.
void clearDropRecord (BrevionListBox& list);

// What a tick reads of the page: the device list's drop record and drag
// state, whether a drag runs anywhere on the page, and the page's label.
void readPage (ManagerTickSnapshot& s, const BrevionListBox& deviceList, const juce::DragAndDropContainer& page,
               const juce::Label& actionLabel);

// The cover the close button puts up with its request to leave the page.
// The window normally replaces the page on its next tick; a page it keeps
// (the request came back) lifts the cover itself, never to stay covered.
class CloseCover
{
public:
    void close (Navigator& navigator, int view);
    // The page's tick.
    void tick (Navigator& navigator, int view);

private:
    bool mClosing = false;
};

// The main window's input-blocking cover over a running queue, put up and
// taken down once however often asked.
class QueueCover
{
public:
    // The cover of the page's window; hide() takes down the one shown, even
    // once the page is gone.
    void show (Navigator& navigator);
    void hide();
    bool isShown() const noexcept { return mShown; }

private:
    bool mShown = false;
    juce::WeakReference<Navigator> mNavigator;
};
} // namespace managerparts
