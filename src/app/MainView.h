#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The page kinds of the main window.
enum MainView
{
    ViewIdle = 0,
    ViewEditor = 1,
    ViewMemoryManager = 2,
    ViewPresetManager = 3,
    ViewSetupManager = 4,
    ViewFirmwareUpdate = 5,
    ViewArcade = 6,
    ViewStore = 7
};

// The page kind last applied by MainComponent::setView; -1 before the first.
// Message thread only, like the three page requests below.
extern int gCurrentView;

// Page requests: a view sets one to ask for that manager; the manager clears
// it when the user leaves it.
extern bool gShowMemoryManager, gShowPresetManager, gShowSetupManager;

// The mouse-catching cover over the current page; null while no page exists.
extern juce::Component::SafePointer<juce::Component> gTransparentTopComponent;

// Show and hide the cover around long device or online operations; nothing
// happens while no page exists.
void showTransparentTopComponent();
void hideTransparentTopComponent();
