#pragma once

#include <gtest/gtest.h>

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "editors/rx310/RXComponent.h"
#include "editors/rx310/RXOutside.h"
#include "support/ControllerFixture.h"

#include <mutex>
#include <utility>
#include <vector>

namespace rxtest
{
using Bytes = std::vector<int>;

// A send thread that never sends: the test reads what the view deposited, in
// call order, through the mailbox's deposit observer.
class MailboxReader : public USBThread
{
public:
    MailboxReader()
    {
        setDepositObserver (
            [this] (const std::vector<int>& deposit)
            {
                const std::lock_guard<std::mutex> lock (mSeenLock);
                mSeen.push_back (deposit);
            });
    }
    ~MailboxReader() override
    {
        setDepositObserver (nullptr);
        stopThread (1000);
    }
    void run() override
    {
        while (! threadShouldExit())
            wait (20);
    }
    // Each message as its bytes, each parameter as {1, index, value}. The
    // mailbox is emptied too, as a send pass would.
    std::vector<Bytes> drain()
    {
        std::array<Message, numSlots> messages;
        takeMessages (messages);
        if (beginParameters())
            for (int i = 0; i < numSlots; ++i)
                takeParameter (i);
        const std::lock_guard<std::mutex> lock (mSeenLock);
        return std::exchange (mSeen, {});
    }

private:
    std::mutex mSeenLock;
    std::vector<Bytes> mSeen;
};

class IdleReceiver : public USBThreadR
{
public:
    ~IdleReceiver() override { stopThread (1000); }
    void run() override
    {
        while (! threadShouldExit())
            wait (20);
    }
};

// A controller with an RX device selected, the mirror at known values and
// link threads that only hold what the view deposits.
class EditorFixture : public rx310test::ControllerFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Every channel value 0 unless set; 8 (cabinet) and 10 (microphone) 0.
    void setMirror (int entry, int value) { gParameterMirror.set (entry, value, false); }
    std::unique_ptr<RXComponent> makeView();
    MailboxReader& mailbox();
    IdleReceiver& receiver();
    // A used device cabinet slot.
    void setCabinetSlot (int slot, const juce::String& name, int layout, int instrument);
    void setImpulseSlot (int slot, const juce::String& name);

    MainTraitement* c = nullptr;
};

juce::Component* child (RXComponent& view, const char* key);

// The program's own outside, with the account's online access granted (it
// asks the main window, which a page alone does not have) and, when given,
// the store's version text.
class GrantedOutside : public RXOutside
{
public:
    explicit GrantedOutside (juce::String version = {}) : mVersion (std::move (version)) {}
    int runWindow (Window w, juce::Component& over) override { return inner->runWindow (w, over); }
    void endWindow (Window w, int result) override { inner->endWindow (w, result); }
    bool isWindowOpen (Window w) const override { return inner->isWindowOpen (w); }
    void showLoginRefused() override { inner->showLoginRefused(); }
    void setVendoryMode (bool on) override { inner->setVendoryMode (on); }
    void sendVendoryModeFlag (bool on) override { inner->sendVendoryModeFlag (on); }
    void refreshPreviewCabinet() override { inner->refreshPreviewCabinet(); }
    void showUpgradeNotice (juce::Component& over) override { inner->showUpgradeNotice (over); }
    void startCatalogueRun() override { inner->startCatalogueRun(); }
    bool checkOnlineAccess (juce::Component&) override { return true; }
    juce::String storeVersion() const override { return mVersion.isNotEmpty() ? mVersion : inner->storeVersion(); }
    std::unique_ptr<RXOutside> inner = makeDefaultRXOutside();

private:
    juce::String mVersion;
};
} // namespace rxtest
