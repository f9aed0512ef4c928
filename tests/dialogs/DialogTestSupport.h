#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "dialogs/AccountService.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/UpdateWindow.h"
#include "online/account/UserStore.h"
#include "support/StateSteps.h"
#include "support/TestEnvironment.h"

#include <atomic>
#include <functional>

namespace dialogtest
{
// The component as it paints itself on white.
inline juce::Image paintedOnWhite (juce::Component& c)
{
    juce::Image image (juce::Image::RGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    c.paintEntireComponent (g, true);
    return image;
}

// Where two pictures of one component differ: what a change drew.
inline juce::Rectangle<int> changedArea (const juce::Image& a, const juce::Image& b)
{
    juce::Rectangle<int> area;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                      : area.getUnion (juce::Rectangle<int> (x, y, 1, 1));
    return area;
}

inline bool isInk (juce::Colour c)
{
    return c.getPerceivedBrightness() < 0.6f;
}

// The runs of rows (or columns) of area that hold ink: for rows, one for
// each line of text whose ink stays apart from its neighbours'.
inline std::vector<juce::Range<int>> inkRuns (const juce::Image& image, juce::Rectangle<int> area, bool rows = true)
{
    std::vector<juce::Range<int>> runs;
    const auto along = rows ? area.getVerticalRange() : area.getHorizontalRange();
    const auto across = rows ? area.getHorizontalRange() : area.getVerticalRange();
    for (int i = along.getStart(); i < along.getEnd(); ++i)
    {
        bool ink = false;
        for (int j = across.getStart(); j < across.getEnd() && ! ink; ++j)
            ink = isInk (rows ? image.getPixelAt (j, i) : image.getPixelAt (i, j));
        if (! ink)
            continue;
        if (! runs.empty() && runs.back().getEnd() == i)
            runs.back().setEnd (i + 1);
        else
            runs.push_back ({ i, i + 1 });
    }
    return runs;
}

// Runs the window's modal loop and does `action` once the loop is running;
// a loop that is still running after timeoutMs ends with -99. The limit goes
// with the call, so no callback of it outlives the test.
inline int runModalWith (juce::Component& window, std::function<void()> action, int timeoutMs = 20000)
{
    const rx310test::ModalLoopLimit limit (window, timeoutMs);
    juce::MessageManager::callAsync (
        [action]
        {
            if (action)
                action();
        });
    if (! window.isOnDesktop() && window.getParentComponent() == nullptr)
        window.addToDesktop (0);
    window.setVisible (true);
    return window.runModalLoop();
}

// Records the addresses the frame's links open.
struct LinkRecorder
{
    juce::StringArray opened;
    LinkRecorder()
    {
        dialogs::setLinkOpener ([this] (const juce::URL& url) { opened.add (url.toString (true)); });
    }
    ~LinkRecorder() { dialogs::setLinkOpener ({}); }
};

// Clicks a button as a user would: through its own click handling.
inline void click (juce::Button& button)
{
    button.triggerClick();
    rx310test::pumpFor (20);
}

// The download thread, the controller and the device as the test sets them.
struct FakeUpdates : UpdateWindow::Environment
{
    DownloadItem app, firmware[2];
    bool downloading = false;
    float progress = 0.0f;
    int files = 1, type = 3;
    bool backInUpdateMode = false, alert = true, updateRequested = false;
    int alertSaves = 0, updateModeMessages = 0;
    juce::StringArray log;

    DownloadItem applicationItem() override { return app; }
    DownloadItem firmwareItem (int index) override { return firmware[index]; }
    void setApplicationStatus (int s) override { app.status = s; }
    void setFirmwareStatus (int s) override { firmware[0].status = s; }
    void startDownload (bool fw) override
    {
        log.add (fw ? "download firmware" : "download application");
        downloading = true;
    }
    bool isDownloading() override { return downloading; }
    float downloadProgress() override { return progress; }
    int numFirmwareFiles() override { return files; }
    int deviceType() override { return type; }
    void enterUpdateMode() override { ++updateModeMessages; }
    bool deviceBackInUpdateMode() override { return backInUpdateMode; }
    void setFirmwareUpdateRequested() override { updateRequested = true; }
    bool updateAlert() override { return alert; }
    void setUpdateAlert (bool on) override
    {
        alert = on;
        ++alertSaves;
    }
    int foundFirmwareMajor() override { return 3; }
    int foundFirmwareMinor() override { return 7; }
    void showFile (const juce::File& f) override { log.add ("show " + f.getFileName()); }
};

// The service and the store as a test scripts them.
struct ScriptedAccount : AccountService
{
    std::atomic<int> check { 3 };
    juce::String reply = "OK";
    int selected = 0; // what selectUser answers
    UserInfos stored;
    juce::StringArray calls;
    std::atomic<int> checks { 0 }, signIns { 0 };

    int checkLogin (const juce::String& email, const juce::String& password) override
    {
        ++checks;
        juce::ignoreUnused (email, password);
        return check;
    }
    juce::String requestSignIn (const juce::String& email, const juce::String& enciphered) override
    {
        ++signIns;
        juce::ignoreUnused (email, enciphered);
        return reply;
    }
    void setRememberUser (bool remember) override { calls.add (remember ? "remember" : "forget"); }
    int selectUser (const juce::String& email, const juce::String&) override
    {
        calls.add ("select " + email);
        return selected;
    }
    bool getCurrentUser (UserInfos& user, int& id) override
    {
        user = stored;
        id = 42;
        return selected == 8;
    }
    void clearCurrentUser() override { calls.add ("clear"); }
    juce::String encryptPassword (const juce::String& p) override { return "enc:" + p; }
};
} // namespace dialogtest
