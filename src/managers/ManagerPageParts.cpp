/*
 * Holds the pieces manager pages share: building captions and pictures, following the size
 * setting, opening the welcome window, and copying the page's drag state into a tick's snapshot.
 * The two cover classes block and release the window through the Navigator, each with a flag that
 * pairs one cover with one uncover. CloseCover depends on the page's tick being called after
 * close().
 */
#include "managers/ManagerPageParts.h"

#include "controller/MainTraitement.h"
#include "managers/ManagerPrompts.h"
#include "managers/ManagerQueue.h"
#include "resources/EmbeddedResources.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/EmbeddedAssets.h"
#include "ui/Navigator.h"
#include "ui/widgets/BrevionListBox.h"

namespace managerparts
{
void setUpCaption (juce::Label& label, const juce::Typeface::Ptr& face)
{
    label.setFont (juce::Font (face));
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (false, false, false);
    label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    // The program's background picture is dark: captions are drawn light on it.
    label.setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8));
}

void addPagePictures (juce::Component& page, std::unique_ptr<juce::ImageComponent>& lcd,
                      std::unique_ptr<juce::ImageComponent>& dragDrop, std::unique_ptr<juce::ImageComponent>& trash,
                      const juce::Image& dragDropPicture)
{
    using namespace EmbeddedResources;
    // The page only shows the component; the caller's unique_ptr owns it and must keep it alive as
    // long as it is to be seen.
    auto add = [&page] (std::unique_ptr<juce::ImageComponent>& slot, const char* name, const juce::Image& image)
    {
        slot = std::make_unique<juce::ImageComponent> (name);
        slot->setImage (image);
        page.addAndMakeVisible (*slot);
    };
    add (lcd, "LCD Image Comp", BrevionAssets::image (lcd_png, lcd_pngSize));
    add (dragDrop, "Drag Drop Image Comp", dragDropPicture);
    add (trash, "Trash Image Comp", BrevionAssets::image (trash_png, trash_pngSize));
}

void followGuiSize (juce::Component& page, float& scaleFactor)
{
    // Needs a live controller, unlike showWelcome(), which copes without one.
    const auto size = MainTraitement::getInstance()->guiSize();
    if (scaleFactor == size)
        return;
    // The caller's copy is updated so that the next call with the same setting returns early. The
    // skin's scale is set before the layout runs, and resized() is called directly because the
    // page's bounds have not changed.
    scaleFactor = size;
    BrevionLookAndFeel::getInstance()->mScaleFactor = scaleFactor;
    page.resized();
}

void showWelcome (ManagerPrompts& prompts, juce::Component* page, void (MainTraitement::*setShownThisRun) (bool),
                  void (MainTraitement::*setShow) (bool))
{
    // Raised before the window opens, so the run counts as having shown it whatever the answer is.
    if (auto* c = MainTraitement::getInstance())
        (c->*setShownThisRun) (true);
    prompts.showWelcomeOver (page,
                             [setShow] (bool dontShowAgain)
                             {
                                 // The answer comes later, so the controller is looked up again.
                                 // Only the setter is captured, not the page, which may be gone by
                                 // then.
                                 auto* c = MainTraitement::getInstance();
                                 if (! dontShowAgain || c == nullptr)
                                     return;
                                 (c->*setShow) (false);
                                 c->saveConfiguration();
                             });
}

void clearDropRecord (BrevionListBox& list)
{
    // The target row is left as it was, so it means something only while mDropped is set.
    list.mDropped = false;
    list.mMovedWithin = false;
    list.mInsertMode = false;
    list.mTargetRows.clear();
    list.repaint();
}

void readPage (ManagerTickSnapshot& s, const BrevionListBox& deviceList, const juce::DragAndDropContainer& page,
               const juce::Label& actionLabel)
{
    // Fills only the page's part of the snapshot; the clock and the end of operation keep the
    // values the caller gave them.
    s.dropPending = deviceList.mDropped;
    s.dropRow = deviceList.mTargetRow;
    s.dropFromSelf = deviceList.mMovedWithin;
    s.insertMode = deviceList.mInsertMode;
    s.dragOver = deviceList.mDragOver;
    s.dragFromSelf = deviceList.mDragFromSelf;
    s.dragActive = page.isDragAndDropActive();
    s.label = actionLabel.getText();
}

void CloseCover::close (Navigator& navigator, int view)
{
    navigator.coverPage();
    navigator.requestManager (view, false);
    mClosing = true;
}

void CloseCover::tick (Navigator& navigator, int view)
{
    // While the request stands, nothing happens on a tick. Once the requested manager is this view
    // again, the page is staying, and clearing the flag makes the uncover happen once.
    if (mClosing && navigator.isManagerRequested (view))
    {
        mClosing = false;
        navigator.uncoverPage();
    }
}

void QueueCover::show (Navigator& navigator)
{
    // The exchange sets the flag and tells whether it was already set: a second show() covers
    // nothing more, so a single hide() is enough.
    if (! std::exchange (mShown, true))
    {
        mNavigator = &navigator;
        navigator.coverPage();
    }
}

void QueueCover::hide()
{
    // The flag drops even when the navigator is gone; the weak reference then gives null and there
    // is nothing left to uncover.
    if (std::exchange (mShown, false))
        if (auto* navigator = mNavigator.get())
            navigator->uncoverPage();
}
} // namespace managerparts
