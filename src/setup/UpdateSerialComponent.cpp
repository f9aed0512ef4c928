/*
 * Takes a serial number typed for a blank device, sends it and waits until the device reports back
 * under it. A text change fills the boxes in manual mode and then runs check, which sets the
 * message and enables the button. A click tests the text once more, sends it and starts the
 * restart timer, which polls the facts until the device answers or the time is up. A second timer
 * shows or hides the button meanwhile. Device state, sending and time come in through three
 * functions, so the logic itself does not depend on the controller.
 */
#include "setup/UpdateSerialComponent.h"

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "ui/lookandfeel/BrevionComboBox.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/EmbeddedAssets.h"

namespace serialnumber
{
// Stricter than the length test in check: lower-case digits fail. The blank number "FFFFFFFF"
// passes, since it is made of valid digits.
bool isWellFormed (const juce::String& text)
{
    return text.length() == 8 && text.containsOnly ("0123456789ABCDEF");
}

// "0113A201" gives product 1, day 19, month 10, year 2 (2010) and index 1. Nothing is checked for
// range: "FFFFFFFF" decodes to day 255 and month 15, so callers judge the fields themselves.
Fields decode (const juce::String& text)
{
    const auto v = (juce::uint32) text.getHexValue64();
    return { (int) (v >> 24) & 0xff, (int) (v >> 16) & 0xff, (int) (v >> 12) & 0xf, (int) (v >> 8) & 0xf,
             (int) v & 0xff };
}

// Each field is cut to its width so that it cannot spill into its neighbour; the year has four
// bits and must be 0 to 15. The padding restores the leading zero of products below 16, and the
// upper case is what isWellFormed expects.
juce::String encode (const Fields& f)
{
    const auto v = ((juce::uint32) (f.product & 0xff) << 24) | ((juce::uint32) (f.day & 0xff) << 16)
                   | ((juce::uint32) (f.month & 0xf) << 12) | ((juce::uint32) (f.year & 0xf) << 8)
                   | (juce::uint32) (f.index & 0xff);
    return juce::String::toHexString ((juce::int64) v).paddedLeft ('0', 8).toUpperCase();
}
} // namespace serialnumber

namespace
{
enum Timers
{
    timerButton = 0,
    timerRestart = 1
};
constexpr int timerMs = 50;
// The device's first reports after it came back, before the serial counts as taken.
constexpr int settleMs = 1001;
// Year 0 in a serial. The year box uses ids counted from 1, because id 0 means "nothing selected"
// in a JUCE combo box, hence the firstYear - 1 in the conversions.
constexpr int firstYear = 2008;
} // namespace

// Either source may be absent, and its fields then keep their defaults. Without a receive thread
// receiverConnected stays false, which keeps the send button hidden.
UpdateSerialComponent::Facts UpdateSerialComponent::Facts::fromController()
{
    Facts f;
    if (auto* c = MainTraitement::getInstance())
    {
        f.serial = c->serialNumber();
        f.deviceType = c->deviceType();
        f.deviceSeen = c->deviceSeen();
    }
    if (auto* in = linkthreads::currentReceiveThread())
    {
        f.receiverConnected = in->mConnected;
        f.firstReportTime = in->mFirstReportTime;
    }
    return f;
}

UpdateSerialComponent::UpdateSerialComponent (int expectedIndex)
    : UpdateSerialComponent (
        expectedIndex, &Facts::fromController,
        [] (const juce::String& serial)
        {
            // Without a send thread the serial is dropped and the caller is not told, so the wait
            // for the restart begins all the same.
            if (auto* out = linkthreads::currentSendThread())
                out->writeSerialNumber (serial);
        },
        [] { return juce::Time::currentTimeMillis(); })
{
}

// The widgets must all exist before the mode is set and the size given, because both reach into
// them. The functions are called during construction already, the clock for the list of years and
// the facts for the device type.
UpdateSerialComponent::UpdateSerialComponent (int expectedIndex, std::function<Facts()> facts,
                                              std::function<void (const juce::String&)> sendSerial,
                                              std::function<juce::int64()> clock)
    : mValue (expectedIndex),
      // Indexes start at 1: a serial with index 0 names no device.
      mExpectedIndex (juce::jmax (1, expectedIndex)),
      mFacts (std::move (facts)),
      mSendSerial (std::move (sendSerial)),
      mClock (std::move (clock))
{
    auto label = [this] (const juce::String& name, const juce::String& text)
    {
        auto l = std::make_unique<juce::Label> (name, text);
        l->setFont (BrevionAssets::font (BrevionAssets::Face::sans, 15.0f));
        l->setJustificationType (juce::Justification::centredLeft);
        l->setEditable (false, false, false);
        addAndMakeVisible (*l);
        return l;
    };
    auto combo = [this] (const juce::String& nothing)
    {
        auto b = std::make_unique<BrevionComboBox> (juce::String(), false, nullptr, false);
        b->setEditableText (false);
        b->setJustificationType (juce::Justification::centredLeft);
        b->setTextWhenNothingSelected (nothing);
        b->setTextWhenNoChoicesAvailable ("(no choices)");
        b->addListener (this);
        addAndMakeVisible (*b);
        return b;
    };

    setLookAndFeel (&mPlainLook);
    mSendButton = std::make_unique<juce::TextButton> ("Send Button");
    mSendButton->setButtonText (juce::String::fromUTF8 ("Ecrire le num\xc3\xa9ro"));
    mSendButton->addListener (this);
    addAndMakeVisible (*mSendButton);
    mSerialEditor = std::make_unique<juce::TextEditor> ("new text editor");
    mSerialEditor->setMultiLine (false);
    addAndMakeVisible (*mSerialEditor);
    mRdBAuto = std::make_unique<juce::ToggleButton> ("Automatique");
    mRdBManuel = std::make_unique<juce::ToggleButton> ("Manuel");
    for (auto* b : { mRdBAuto.get(), mRdBManuel.get() })
    {
        b->setRadioGroupId (1);
        b->addListener (this);
        addAndMakeVisible (*b);
    }
    mLblProduct = label ("mLblProduct", "Produit:");
    mLblDay = label ("mLblDay", "Date:");
    mLblSerial = label ("mLblSerial", juce::String::fromUTF8 ("N\xc2\xb0 de s\xc3\xa9rie:"));
    mLblIndex = label ("mLblIndex", "Index:");

    mCBDevice = combo ("Device ?");
    const char* devices[] = { "Brevion RX-310", "Brevion PX-606", "Brevion Lumo",
                              "Brevion K.V.D",  "Brevion Fandor", "Brevion Zendra" };
    // The ids double as product codes: the device type is selected by id and compared with this
    // box's id, so the order of the names must match the type numbers.
    for (int i = 0; i < 6; ++i)
        mCBDevice->addItem (devices[i], i + 1);
    mCBMonth = combo ("Mois ?");
    const char* months[] = { "janvier", "fevrier", "mars",      "avril",   "mai",      "juin",
                             "juillet", "aout",    "septembre", "octobre", "novembre", "decembre" };
    for (int i = 0; i < 12; ++i)
        mCBMonth->addItem (months[i], i + 1);
    mCBYear = combo (juce::String::fromUTF8 ("Ann\xc3\xa9"
                                             "e ?"));
    mCBDay = combo ("Jour ?");
    mCBIndex = combo ("Index ?");
    mLblInfo = label ("mLblInfo", "\n");
    mLblInfo->setJustificationType (juce::Justification::centred);

    // Keeps typed text to what isWellFormed accepts; lower-case letters are filtered out, not
    // converted.
    mSerialEditor->setInputRestrictions (8, "0123456789ABCDEF");
    mSerialEditor->setLookAndFeel (BrevionLookAndFeel::getInstance());
    mSendButton->setEnabled (false);
    mSerialEditor->addListener (this);

    for (int d = 1; d <= 31; ++d)
        mCBDay->addItem (juce::String (d), d);
    for (int i = 1; i <= 255; ++i)
        mCBIndex->addItem (juce::String (i), i);
    const int thisYear = juce::Time (mClock()).getYear();
    // Goes one year past the clock's. In 2020 the list runs from 2008 with id 1 to 2021 with id
    // 14.
    for (int y = firstYear; y <= thisYear + 1; ++y)
        mCBYear->addItem (juce::String (y), y - (firstYear - 1));

    // No click is sent for this change, so the mode has to be entered by hand on the next line.
    mRdBAuto->setToggleState (true, juce::dontSendNotification);
    enterAutomaticMode();
    mLblInfo->setColour (juce::Label::textColourId, juce::Colour (0xffff0000));
    // Setting the size calls resized, which uses every widget without a null test, so it must come
    // after they are made.
    setSize (500, 300);
    startTimer (timerButton, timerMs);
}

// The plain look is a member and goes before the Component base does, so it has to be detached
// here; JUCE expects no component to use a look-and-feel that is being destroyed. The editor has
// its own look and is detached separately.
UpdateSerialComponent::~UpdateSerialComponent()
{
    stopTimer (timerButton);
    stopTimer (timerRestart);
    mSerialEditor->setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

// A number out of range is clamped, so 9 gives the index box instead of reading past the array.
juce::ComboBox& UpdateSerialComponent::box (int which)
{
    BrevionComboBox* boxes[] = { mCBDevice.get(), mCBDay.get(), mCBMonth.get(), mCBYear.get(), mCBIndex.get() };
    return *boxes[juce::jlimit (0, 4, which)];
}

void UpdateSerialComponent::resized()
{
    mSendButton->setBounds (175, 256, 150, 24);
    mSerialEditor->setBounds (175, 192, 150, 24);
    mRdBAuto->setBounds (8, 8, 104, 24);
    mRdBManuel->setBounds (350, 8, 72, 24);
    mLblProduct->setBounds (24, 56, 75, 24);
    mLblDay->setBounds (24, 88, 75, 24);
    mLblSerial->setBounds (56, 192, 104, 24);
    mLblIndex->setBounds (24, 128, 75, 24);
    // The boxes start right of their captions, each wide enough for its
    // longest item ("septembre") and its "nothing chosen" text beside the arrow.
    constexpr int boxesX = 120, gap = 6;
    mCBDevice->setBounds (boxesX, 56, 150, 24);
    mCBDay->setBounds (boxesX, 91, 80, 24);
    mCBMonth->setBounds (mCBDay->getRight() + gap, 91, 116, 24);
    mCBYear->setBounds (mCBMonth->getRight() + gap, 91, 96, 24);
    mCBIndex->setBounds (boxesX, 128, 92, 24);
    mLblInfo->setBounds (125, 224, 250, 24);
}

void UpdateSerialComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffcdcdcd));
}

// Selects the connected device and today's date and locks the inputs. JUCE months count from 0, so
// October is 9 there and 10 in the box. A device type without an item leaves the box with nothing
// selected.
void UpdateSerialComponent::enterAutomaticMode()
{
    for (auto* b : { mCBDevice.get(), mCBDay.get(), mCBMonth.get(), mCBYear.get(), mCBIndex.get() })
        b->setEnabled (false);
    mSerialEditor->setEnabled (false);
    // Today by the window's clock.
    const juce::Time now (mClock());
    mCBDevice->setSelectedId (mFacts().deviceType, juce::dontSendNotification);
    mCBDay->setSelectedId (now.getDayOfMonth(), juce::dontSendNotification);
    mCBMonth->setSelectedId (now.getMonth() + 1, juce::dontSendNotification);
    mCBYear->setSelectedId (now.getYear() - (firstYear - 1), juce::dontSendNotification);
}

void UpdateSerialComponent::buttonClicked (juce::Button* button)
{
    if (button == mRdBAuto.get())
        return enterAutomaticMode();
    if (button == mRdBManuel.get())
    {
        for (auto* b : { mCBDevice.get(), mCBDay.get(), mCBMonth.get(), mCBYear.get(), mCBIndex.get() })
            b->setEnabled (true);
        mSerialEditor->setEnabled (true);
        return;
    }
    if (button != mSendButton.get())
        return;

    // What the button's state stood for is checked again now: the device may have changed.
    const auto text = mSerialEditor->getText();
    // Reads the fields from the text, not from the boxes, which can be changed by hand without the
    // text following. So the number tested here is exactly the one that is sent.
    const auto facts = mFacts();
    const auto fields = serialnumber::decode (text);
    if (! serialnumber::isWellFormed (text) || facts.serial != serialnumber::blank || fields.product != facts.deviceType
        || fields.index < mExpectedIndex)
        return;
    // The serial and the time are noted before the timer starts, since its callback compares the
    // reports with the one and measures the wait from the other. Disabling the button prevents a
    // second send during the wait.
    mSendSerial (text);
    mSentSerial = text;
    mSentAt = mClock();
    mLblInfo->setText (juce::String::fromUTF8 ("Attente de red\xc3\xa9marrage..."), juce::dontSendNotification);
    mSendButton->setEnabled (false);
    startTimer (timerRestart, timerMs);
}

// In manual mode the boxes follow the text: eight characters fill them and another length clears
// them. In automatic mode they are left alone, but check runs in both.
void UpdateSerialComponent::textEditorTextChanged (juce::TextEditor&)
{
    const auto text = mSerialEditor->getText();
    if (mRdBManuel->getToggleState())
    {
        BrevionComboBox* boxes[] = { mCBDevice.get(), mCBDay.get(), mCBMonth.get(), mCBYear.get(), mCBIndex.get() };
        if (text.length() == 8)
        {
            const auto f = serialnumber::decode (text);
            // Same order as the boxes above. The year is shifted by one to become an id: field 2
            // is id 3, the item 2010. A value without an item, such as index 0, reads back as id
            // 0.
            const int ids[] = { f.product, f.day, f.month, f.year + 1, f.index };
            for (int i = 0; i < 5; ++i)
                boxes[i]->setSelectedId (ids[i], juce::dontSendNotification);
        }
        else
            for (auto* b : boxes)
                b->setSelectedId (0, juce::dontSendNotification);
    }
    check();
}

// With an expected index of 5, index 5 is accepted without a message, 7 is accepted with a
// warning, and 3 is refused as already existing. An index that is high enough gets no message when
// the refusal has another cause, such as a device that is not blank.
void UpdateSerialComponent::check()
{
    const auto facts = mFacts();
    const int index = mCBIndex->getSelectedId();
    const bool acceptable =
        mSerialEditor->getText().length() == 8 && index >= mExpectedIndex && facts.serial == serialnumber::blank;
    juce::String info;
    if (acceptable && index > mExpectedIndex)
        info = "Index non conforme";
    else if (! acceptable && index < mExpectedIndex)
        info = juce::String::fromUTF8 ("Numero d\xc3\xa9ja existant");
    mLblInfo->setText (info, juce::dontSendNotification);
    // The device must match as well, but a mismatch disables the button without changing the
    // message.
    mSendButton->setEnabled (acceptable && mCBDevice->getSelectedId() == facts.deviceType);
}

// The button timer runs for the window's whole life and changes only visibility; whether the
// button is enabled is up to check and the click. The restart timer runs from a send until one of
// its two outcomes stops it.
void UpdateSerialComponent::timerCallback (int timerId)
{
    const auto facts = mFacts();
    if (timerId == timerButton)
    {
        mSendButton->setVisible (facts.serial == serialnumber::blank && facts.receiverConnected);
        return;
    }
    if (timerId != timerRestart)
        return;
    const auto now = mClock();
    // Taken when the device, restarted, is linked under the serial sent.
    const bool settled = facts.firstReportTime == 0 || now - facts.firstReportTime >= settleMs;
    // Tested before the time limit, so a device found on a late tick still counts as written.
    // Comparing with the serial sent keeps a device that still reports the blank number from
    // passing.
    if (facts.deviceSeen && settled && facts.serial == mSentSerial)
    {
        stopTimer (timerRestart);
        mLblInfo->setText (juce::String::fromUTF8 ("Num\xc3\xa9ro \xc3\xa9"
                                                   "crit"),
                           juce::dontSendNotification);
        return;
    }
    // The limit itself still counts as waiting: 30000 ms goes on, 30001 gives up. Only the polling
    // ends; the serial sent is not withdrawn.
    if (now - mSentAt > restartBoundMs)
    {
        stopTimer (timerRestart);
        mLblInfo->setText (juce::String::fromUTF8 ("Pas de r\xc3\xa9ponse du Brevion"), juce::dontSendNotification);
    }
}
