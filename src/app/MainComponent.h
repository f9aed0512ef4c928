#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ControllerAccess.h"
#include "app/MainTick.h"
#include "app/MainView.h"
#include "app/ShellDialogs.h"
#include "controller/MainTraitement.h"
#include "online/DownloadUpdateThread.h"

#include <memory>

class RemoteWindow;
class IdleComponent;

// The content of the main window: shows one page at a time, follows the
// device every 100 ms, and is the window's menu bar model and key listener.
class MainComponent : public juce::Component,
                      public juce::MenuBarModel,
                      public juce::Timer,
                      public juce::KeyListener,
                      public MainTraitement::Listener,
                      public DownloadUpdateThread::Listener
{
public:
    // Carries a window's number from its modal end to handleModalResult.
    class EditorModalComponentManager : public juce::ModalComponentManager::Callback
    {
    public:
        EditorModalComponentManager (MainComponent* owner, int windowNumber);
        void modalStateFinished (int result) override;

        juce::Component::SafePointer<MainComponent> mOwner;
        int mWindowNumber;
    };

    explicit MainComponent (RemoteWindow* owner, std::unique_ptr<ShellDialogs> dialogs = createPlainDialogs(),
                            std::unique_ptr<ShellLauncher> launcher = createSystemLauncher());
    ~MainComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Menu bar (MainComponentMenus.cpp)
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;
    int confirmLogOut();

    // The 100 ms state machine (MainComponentTick.cpp)
    void timerCallback() override;
    MainTickSnapshot takeSnapshot() const;
    // The main component takes the page's size (the window follows).
    void followPageSize();

    // Hotkeys (MainComponentKeys.cpp), heard as the window's key listener.
    using juce::Component::keyPressed;
    using juce::Component::keyStateChanged;
    bool keyStateChanged (bool isKeyDown, juce::Component* originatingComponent) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    void deviceLinkReset() override {}
    // The update thread's end-of-run report (on its own thread).
    void downloadUpdateThreadFinished() override;

    // Pages
    void setView (int view);
    juce::Component* getCurrentPage() const { return mCurrentPage.get(); }
    bool findNewerFirmwareFile();

    // Prompts and title (MainComponentPrompts.cpp)
    juce::String getWindowTitle() const;
    void setWindowTitle (const juce::String& title);
    int askDefaultCabinets();
    int runMigrationWindow();
    int showStoreUpgradeNotice();
    void setPageMouseCursor (const juce::MouseCursor& cursor);

    // Dialogs
    void openModalWindow (int windowNumber);
    int openDialogChain (int code);
    void handleModalResult (int windowNumber, int result);
    bool checkOnlineAccess();
    void startConnectThread (int requestId);
    // Shows a window without blocking; its end reaches handleModalResult.
    void showWindowWithoutBlocking (std::unique_ptr<juce::Component> window, int dispatchCode);
    // Runs a window in a nested modal loop as the stored dialog.
    int runStoredDialog (std::unique_ptr<juce::Component> window);
    bool isDialogOpen() const;

    // Where the user manual is looked for.
    static juce::File getUserManualFile();

    float mGUISize = 0.75f;
    MainTickState mTickState;
    int mNewFirmwareMajor = 0, mNewFirmwareMinor = 0;
    IdleComponent* mIdleComponent = nullptr;
    std::unique_ptr<juce::Component> mUpdateSerialComponent;
    std::unique_ptr<juce::Component> mDialogWindow;
    EditorModalComponentManager* mModalCallback = nullptr;

    // How long the hotkeys and the Device menu wait for an enumeration pass.
    static constexpr int enumerationWaitMs = 2000;

private:
    class TickEffects;
    friend class TickEffects;

    void selectDeviceCommand (int index);
    void managersCommand (int item);
    void userCommand (int item);
    void viewCommand (int item);
    void helpCommand (int item);
    void updateCommand (int item);
    void exitCommand();

    RemoteWindow* mOwner;
    std::unique_ptr<ShellDialogs> mDialogs;
    std::unique_ptr<ShellLauncher> mLauncher;
    std::unique_ptr<MainTickEffects> mTickEffects;
    std::unique_ptr<juce::Component> mCurrentPage;
    std::unique_ptr<juce::Component> mTopComponent;
    std::unique_ptr<juce::TooltipWindow> mTooltipWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
