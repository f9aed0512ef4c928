#include "app/RemoteWindow.h"

#include "app/MainComponent.h"
#include "controller/MainTraitement.h"

RemoteWindow::RemoteWindow()
    : juce::DocumentWindow ("Brevion Remote RX310", juce::Colours::lightgrey, juce::DocumentWindow::allButtons, true)
{
    auto content = std::make_unique<MainComponent> (this);
    mMainComponent = content.get();
    setContentOwned (content.release(), true);
    setMenuBar (mMainComponent, 0);
    setTopLeftPosition (10, 30);
    setResizable (false, false);
    setVisible (true);
    setUsingNativeTitleBar (true);
}

RemoteWindow::~RemoteWindow()
{
    // The menu bar refers to the main component as its model.
    setMenuBar (nullptr);
}

void RemoteWindow::closeButtonPressed()
{
    closeMainComponent();
    juce::JUCEApplicationBase::quit();
}

void RemoteWindow::closeMainComponent()
{
    setMenuBar (nullptr);
    gApplicationQuitting = true;
    MainTraitement::stopLinkThreads();
    clearContentComponent();
    mMainComponent = nullptr;
}
