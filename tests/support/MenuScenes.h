#pragma once

// Menus driven by hand: a scripted pointer and clock, and the preset combo box
// with its device and folder sub-menus. Shared by the menu tests and the
// screens tool, so both look at the same scene.

#include "ui/lookandfeel/ResizableEditor.h"
#include "ui/widgets/popupmenu/BrevPopupMenuWindow.h"
#include "ui/widgets/popupmenu/MenuEnvironment.h"
#include "ui/widgets/SubMenuComboBox.h"

namespace menuscene
{
// A pointer, buttons, clock and screen that the caller moves by hand.
class ScriptedEnvironment : public MenuEnvironment
{
public:
    ScriptedEnvironment() { install (this); }
    ~ScriptedEnvironment() override { install (nullptr); }

    juce::Point<int> getPointerPosition() override { return pointer; }
    bool isMouseButtonDown() override { return buttonDown; }
    juce::uint32 getMillisecondCounter() override { return now; }
    bool applicationHasFocus (bool&) override { return focused; }
    juce::Rectangle<int> getUserAreaAt (juce::Point<int>) override { return userArea; }

    juce::Point<int> pointer { 5000, 5000 };
    bool buttonDown = false;
    juce::uint32 now = 1000000;
    bool focused = true;
    juce::Rectangle<int> userArea { 0, 0, 1600, 1000 };
};

inline juce::BrevPopupMenu::Window* topWindow()
{
    for (auto* w : juce::BrevPopupMenu::Window::getOpenWindows())
        if (w->getParentWindow() == nullptr)
            return w;
    return nullptr;
}

// Every open window polls once, outermost first (a poll may close windows).
inline void tickAll()
{
    const auto windows = juce::BrevPopupMenu::Window::getOpenWindows();
    for (auto* w : windows)
        if (juce::BrevPopupMenu::Window::getOpenWindows().contains (w))
            w->tick();
}

inline juce::Point<int> centreOfRow (juce::BrevPopupMenu::Window& window, int rowIndex)
{
    return window.getRows()[rowIndex]->getScreenBounds().getCentre();
}

// Moves the pointer onto a point and lets time pass so hovering takes effect.
inline void hover (ScriptedEnvironment& env, juce::Point<int> p, int ms = 60)
{
    env.pointer = p;
    env.now += (juce::uint32) ms;
    tickAll();
}

// Shows a menu asynchronously and records its result (-1 until it closes).
struct ShownMenu
{
    void show (juce::BrevPopupMenu& menu, const juce::BrevPopupMenu::Options& options)
    {
        result = -1;
        auto* r = &result;
        menu.showMenuAsync (options, juce::ModalCallbackFunction::create ([r] (int chosen) { *r = chosen; }));
    }
    int result = -1;
};

// A folder of preset files, two of them in sub-folders.
inline void writePresetFolder (const juce::File& presets)
{
    for (auto name : { "Crunch.brp", "Clean.brp", "Lead.preset", "Old sets/Blues.brp", "Live/Set1.brp" })
    {
        presets.getChildFile (name).getParentDirectory().createDirectory();
        presets.getChildFile (name).replaceWithText ("x");
    }
}

// The preset combo box at a scale: four device presets (the second chosen)
// under "Brevion", the folder's files under "Computer".
struct PresetComboScene
{
    PresetComboScene (const juce::File& presets, float scale)
    {
        view.setBounds (0, 0, 700, 420);
        layout.mScaleFactor = scale;
        view.addAndMakeVisible (box);
        layout.setBoundsScaled (&box, 40, 30, 300, 24);
        for (int i = 1; i <= 4; ++i)
            box.addItem ("Preset " + juce::String (i), i);
        box.selectItemId (2, juce::dontSendNotification);

        folderMenu.createFileLists();
        folderMenu.mPopupParam = &kind;
        folderMenu.setOwnerComboBox (&box);
        folderMenu.addItemsFromFolder (presets, {}, true, {}, "Select directory...", 5000);
        for (int i = 1; i <= 4; ++i)
            device.addItem (i, "Preset " + juce::String (i), true, i == 2);
        device.setOwnerComboBox (&box);
        top.addSubMenu ("Brevion", device, true, juce::Image(), true);
        top.addSubMenu ("Computer", folderMenu);
        box.setMenu (top);
        box.setFolderMenu (&folderMenu);
        box.setExtraItem (5000, "Select directory...");
    }

    juce::Component view;
    SubMenuComboBox box { "Preset Combo Box" };
    ResizableEditor layout;
    PresetPopupParam kind;
    juce::BrevPopupMenu folderMenu, device, top;
};
} // namespace menuscene
