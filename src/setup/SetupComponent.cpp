/*
 * Shows a device's settings as rows of labels, combo boxes and one slider, and sends the user's
 * changes to the device. Construction creates the widgets of every row, then shows and fills those
 * the model has. From then on a timer copies the controller's state into a snapshot, and refresh
 * moves the widgets to it without notifying. Changes by the user travel the other way, through the
 * listener callbacks to the send thread. The synced ids join the two paths: they tell a choice
 * still waiting for its callback from a value the device has changed.
 */
#include "setup/SetupComponent.h"

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "resources/EmbeddedResources.h"
#include "ui/lookandfeel/BrevionComboBox.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/EmbeddedAssets.h"
#include "ui/Navigator.h"

using namespace setuprows;

SetupSnapshot SetupSnapshot::fromController()
{
    SetupSnapshot s;
    auto* c = MainTraitement::getInstance();
    // Without a controller the snapshot keeps its default values, so the caller needs no test of
    // its own.
    if (c == nullptr)
        return s;
    s.deviceType = c->deviceType();
    s.guiSize = c->guiSize();
    s.serial = c->serialNumber();
    s.deviceName = c->deviceName();
    s.firmwareMajor = c->firmwareVersionMajor();
    s.firmwareMinor = c->firmwareVersionMinor();
    s.temperature = MainTraitement::getSetupValue (temperatureSetupValue);
    for (int r = 0; r < numRows; ++r)
    {
        // A row that has no parameter on this model gets -1, which refresh turns into an empty
        // combo box or the slider's minimum.
        const int p = parameterOf ((Row) r, s.deviceType);
        s.values[(size_t) r] = p < 0 ? -1 : MainTraitement::getParameterMirror (p, 0).value;
    }
    return s;
}

SetupComponent::SetupComponent() : SetupComponent (SetupSnapshot::fromController())
{
    // Only this constructor starts the timer, after the delegated one has built every widget that
    // refresh touches. A page made from a given snapshot stays still until refresh is called.
    startTimer (refreshPeriodMs);
}

// The model is fixed here: refresh takes a new scale from later snapshots but not a new device
// type. The order matters, as configureForDeviceType sets the size and so runs resized, which uses
// the captions, headings and quit button that build creates.
SetupComponent::SetupComponent (const SetupSnapshot& initial)
    : juce::Component ("Setup Component"),
      FrameTimer (static_cast<juce::Component&> (*this)),
      mDeviceType (initial.deviceType)
{
    mScaleFactor = initial.guiSize;
    // The look-and-feel sizes this page's combo box text from its own scale.
    BrevionLookAndFeel::getInstance()->mScaleFactor = mScaleFactor;
    setLookAndFeel (BrevionLookAndFeel::getInstance());
    build();
    configureForDeviceType();
    // Id 0 is what a combo box returns with nothing selected, so the first refresh finds every box
    // in step and may fill it.
    mSyncedIds.fill (0);
}

SetupComponent::~SetupComponent()
{
    stopTimer();
    // The look-and-feel is shared and not owned by the page, so the page lets go of it before its
    // own parts are destroyed.
    setLookAndFeel (nullptr);
}

// Gives the one widget that holds a row's value, whatever its kind, so that visibility and
// placement need no case per kind. Before build has run the result is null.
juce::Component* SetupComponent::controlOf (Row row)
{
    switch (info (row).kind)
    {
    case Kind::value: return mValueLabels[(size_t) row].get();
    case Kind::combo: return mCombos[(size_t) row].get();
    case Kind::slider: return mBrightness.get();
    }
    return nullptr;
}

void SetupComponent::build()
{
    // Adds the label as a child, which does not pass ownership in JUCE: the caller has to keep the
    // returned pointer.
    auto label = [this] (const juce::String& text)
    {
        auto l = std::make_unique<juce::Label> ("new label", text);
        l->setJustificationType (juce::Justification::centredLeft);
        l->setEditable (false, false, false);
        // Our backgrounds are dark: light text reads on them and on the panels.
        l->setColour (juce::Label::textColourId, juce::Colours::white);
        addAndMakeVisible (*l);
        return l;
    };

    const char* headings[numHeadings] = { "System", "Audio", "MIDI" };
    for (int h = 0; h < numHeadings; ++h)
        mHeadings[(size_t) h] = label (headings[h]);

    for (int r = 0; r < numRows; ++r)
    {
        const auto row = (Row) r;
        mCaptions[(size_t) r] = label (info (row).caption);
        switch (info (row).kind)
        {
        case Kind::value: mValueLabels[(size_t) r] = label ({}); break;
        case Kind::combo:
        {
            auto box = std::make_unique<BrevionComboBox> (juce::String(), false, nullptr, false);
            box->setLookAndFeel (BrevionLookAndFeel::getInstance());
            box->addListener (this);
            addAndMakeVisible (*box);
            mCombos[(size_t) r] = std::move (box);
            break;
        }
        case Kind::slider:
            mBrightness = std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
            mBrightness->setRange (0.0, 100.0, 1.0);
            mBrightness->addListener (this);
            addAndMakeVisible (*mBrightness);
            break;
        }
    }
    // The MIDI lists are the same on every model.
    for (auto row : { rowMidiCC, rowMidiPC, rowMidiChannel })
        for (const auto& item : items (row, DeviceTypeRX310))
            mCombos[(size_t) row]->addItem (item.text, item.id);

    mQuitButton = std::make_unique<juce::ImageButton> ("Quit Button");
    mQuitButton->setTooltip ("Quit the Setup Manager");
    mQuitButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    using namespace EmbeddedResources;
    const auto normal = BrevionAssets::image (btn_quit_png, btn_quit_pngSize);
    const auto pressed = BrevionAssets::image (btn_quit_pressed_png, btn_quit_pressed_pngSize);
    mQuitButton->setImages (false, true, true, normal, 1.0f, {}, normal, 1.0f, {}, pressed, 1.0f, {});
    mQuitButton->addListener (this);
    addAndMakeVisible (*mQuitButton);
}

// Hides what the model lacks instead of removing it, so code that walks the rows can rely on the
// widgets being there.
void SetupComponent::configureForDeviceType()
{
    const bool rx = isRXFamily (mDeviceType);
    for (auto& heading : mHeadings)
        heading->setVisible (rx);
    for (int r = 0; r < numRows; ++r)
    {
        const auto row = (Row) r;
        const bool shown = shownOn (row, mDeviceType);
        mCaptions[(size_t) r]->setVisible (shown);
        if (auto* control = controlOf (row))
            control->setVisible (shown);
        // Only empty boxes are filled: the MIDI lists are already in place from build and would
        // otherwise get their ids twice. A row the model does not show keeps its empty list.
        if (auto& box = mCombos[(size_t) r]; box != nullptr && shown && box->getNumItems() == 0)
            for (const auto& item : items (row, mDeviceType))
                box->addItem (item.text, item.id);
    }
    using namespace EmbeddedResources;
    // A model of neither family gets no image, and paint leaves its page on the plain white fill.
    if (isRXFamily (mDeviceType))
        mBackground = BrevionAssets::image (background_setup_wide_png, background_setup_wide_pngSize);
    else if (isLumoFamily (mDeviceType))
        mBackground = BrevionAssets::image (background_empty_grey2_png, background_empty_grey2_pngSize);
    const auto size = backgroundSize (mDeviceType);
    setSize (truncScaled (size.x, mScaleFactor), truncScaled (size.y, mScaleFactor));
}

void SetupComponent::resized()
{
    const float s = mScaleFactor;
    for (auto& heading : mHeadings)
        heading->setFont (BrevionAssets::font (BrevionAssets::Face::sansBold, 30.0f * s));
    for (int r = 0; r < numRows; ++r)
    {
        mCaptions[(size_t) r]->setFont (BrevionAssets::font (BrevionAssets::Face::sans, 26.0f * s));
        if (auto& value = mValueLabels[(size_t) r])
            value->setFont (BrevionAssets::font (BrevionAssets::Face::sans, 26.0f * s));
    }

    // The page sets its own size from the scale. When the size differs, setSize calls resized
    // again and that inner call places the children, so this one returns; the second time the
    // sizes match and the recursion ends.
    const auto size = backgroundSize (mDeviceType);
    const int w = truncScaled (size.x, s), h = truncScaled (size.y, s);
    if (getWidth() != w || getHeight() != h)
    {
        setSize (w, h); // runs resized again at the new size
        return;
    }

    for (int hd = 0; hd < numHeadings; ++hd)
        mHeadings[(size_t) hd]->setBounds (placeHeading ((Heading) hd, mDeviceType, s));
    for (int r = 0; r < numRows; ++r)
    {
        const auto place = placeRow ((Row) r, mDeviceType, s);
        // A caption ends before its control, which would otherwise cover its
        // last letters ("Load Compensation"); a long one is condensed instead.
        auto caption = place.caption;
        // The gap is 6 units at scale 1. At scale 1.5 it is 9 pixels, so a control starting at x =
        // 450 ends its caption at 441 at the latest. A control that does not start to the right of
        // the caption's left edge leaves the caption as placed.
        if (! place.control.isEmpty() && place.control.getX() > caption.getX())
            caption.setRight (juce::jmin (caption.getRight(), place.control.getX() - juce::roundToInt (6 * s)));
        mCaptions[(size_t) r]->setBounds (caption);
        if (auto* control = controlOf ((Row) r))
            control->setBounds (place.control);
    }
    mQuitButton->setBounds (quitButtonBounds (mDeviceType, s));
}

void SetupComponent::paint (juce::Graphics& g)
{
    const float s = mScaleFactor;
    g.fillAll (juce::Colours::white);
    if (mBackground.isValid())
    {
        const auto size = backgroundSize (mDeviceType);
        g.drawImage (mBackground, 0, 0, truncScaled (size.x, s), truncScaled (size.y, s), 0, 0, mBackground.getWidth(),
                     mBackground.getHeight());
    }
    g.setColour (juce::Colours::white);
    g.setFont (BrevionAssets::font (BrevionAssets::Face::sansBoldItalic, 36.0f * s));
    // Its baseline stands clear of the panels' top edge (128) at every size.
    g.drawSingleLineText ("SETUP MANAGER", truncScaled (120, s), truncScaled (114, s));

    g.setColour (juce::Colour::fromRGBA (127, 127, 127, 127));
    for (auto heading : { headingAudio, headingMidi, headingSystem })
    {
        const auto area = panel (heading, mDeviceType, s);
        // An empty area means there is no panel to draw for that heading.
        if (! area.isEmpty())
            g.fillRoundedRectangle (area, 0.5f);
    }
}

void SetupComponent::timerCallback()
{
    refresh (SetupSnapshot::fromController());
}

// Skips rows without a value label, and leaves equal text alone so that a tick without news causes
// no repaint.
void SetupComponent::setText (Row row, const juce::String& text)
{
    if (auto& label = mValueLabels[(size_t) row]; label != nullptr && label->getText() != text)
        label->setText (text, juce::dontSendNotification);
}

// Widgets change only when they differ from the device, and never notify, so a
// refresh sends nothing back.
void SetupComponent::refresh (const SetupSnapshot& s)
{
    if (s.guiSize != mScaleFactor)
    {
        mScaleFactor = s.guiSize;
        BrevionLookAndFeel::getInstance()->mScaleFactor = s.guiSize;
        // Called directly because setSize does nothing when the truncated size stays the same,
        // while the fonts still need the new scale. The shared look-and-feel has its scale by
        // then.
        resized();
    }
    setText (rowSerial, s.serial);
    setText (rowFirmware, firmwareText (s.firmwareMajor, s.firmwareMinor));
    if (! isRXFamily (mDeviceType) && ! isLumoFamily (mDeviceType))
        return;

    if (isRXFamily (mDeviceType))
    {
        setText (rowDeviceId, s.deviceName);
        setText (rowTemperature, temperatureText (s.temperature));
    }
    for (auto row : refreshOrder (mDeviceType))
    {
        // Every row in the refresh order must have a combo box, since the pointer is used
        // untested.
        auto& box = *mCombos[(size_t) row];
        // Say the synced id is 3 and the user picks 5: the box returns 5 until comboBoxChanged
        // records it, and writing the device's old value in between would undo the choice.
        if (box.getSelectedId() != mSyncedIds[(size_t) row])
            continue; // a choice not yet reported
        // Item ids are the device's values plus one, because JUCE keeps 0 for no selection: value
        // 0 selects id 1, and -1 gives id 0, which clears the box.
        const int id = s.values[(size_t) row] + 1;
        if (box.getSelectedId() != id)
            box.setSelectedId (id, juce::dontSendNotification);
        // Read back from the box instead of storing id: for a value not in the list the box
        // returns 0, and a stored id would then look like a waiting choice and block later
        // refreshes.
        mSyncedIds[(size_t) row] = box.getSelectedId();
    }
    if (! isRXFamily (mDeviceType))
        return;

    // Not yet reported (-1) rests at the minimum; compared as the slider holds it,
    // so an unreported value does not set (and repaint) the slider every tick.
    const int brightness = juce::jlimit (0, 100, s.values[rowBrightness]);
    if (mBrightness->getValue() != (double) brightness)
        mBrightness->setValue (brightness, juce::dontSendNotification);

    // What is enabled follows the values in the snapshot, not the selections in the boxes, so a
    // new input choice takes effect here once the controller's mirror holds it.
    const int input = s.values[rowInput];
    const bool output = outputEnabled (input);
    if (mCombos[rowOutputRX]->isEnabled() != output)
        mCombos[rowOutputRX]->setEnabled (output);
    const bool compensation = loadCompensationEnabled (mDeviceType, input, s.values[rowLoadbox]);
    if (mCombos[rowLoadCompensation]->isEnabled() != compensation)
        mCombos[rowLoadCompensation]->setEnabled (compensation);
}

void SetupComponent::send (int parameter, int value)
{
    // With no send thread the change is dropped without a message, and a later refresh returns the
    // widget to the mirror's value.
    if (auto* out = linkthreads::currentSendThread())
        out->sendParameter (parameter, value);
}

void SetupComponent::comboBoxChanged (juce::ComboBox* box)
{
    for (int r = 0; r < numRows; ++r)
    {
        if (mCombos[(size_t) r].get() != box)
            continue;
        const int p = parameterOf ((Row) r, mDeviceType);
        // Marks the choice as handled, so the next refresh follows the device again for this row.
        // It is recorded even when nothing is sent.
        mSyncedIds[(size_t) r] = box->getSelectedId();
        // Undoes the plus one of refresh: id 3 sends value 2. An empty selection, id 0, would give
        // -1 and is not sent.
        if (p >= 0 && box->getSelectedId() > 0)
            send (p, box->getSelectedId() - 1);
        return;
    }
}

void SetupComponent::sliderValueChanged (juce::Slider* slider)
{
    // The slider moves in whole steps from 0 to 100, so the cast loses nothing.
    if (slider == mBrightness.get() && isRXFamily (mDeviceType))
        send (rxBrightness, (int) slider->getValue());
}

void SetupComponent::buttonClicked (juce::Button* button)
{
    if (button != mQuitButton.get())
        return;
    // The page does not remove itself here; it covers itself first and then leaves the change of
    // view to the navigator.
    navigator().coverPage();
    navigator().requestManager (ViewSetupManager, false);
}
