/*
 * Seeds the parameter mirror and the controller for one state at a time, builds a real page from
 * them, and saves a snapshot of it as a PNG. A table pairs each state with a step run before the
 * page exists and, where needed, one run on the finished page. Seven states at three sizes give 21
 * pictures, and two message windows drawn over the page add six more. No picture is compared with
 * a reference: the assertions only check that the PNG could be encoded, so the results have to be
 * looked at.
 */
#include "LumoTestSupport.h"

#include "editors/lumo/LumoMessages.h"

// Pictures of the simulation page in the states worth looking at, at the
// three sizes, written to the build's screenshot folder (lumo-<state>-<size>.png).
using namespace lumotest;

namespace
{
// The using declarations make two protected fixture members public. The lambdas in the state table
// reach them through a LumoScreens reference, which protected access would refuse even inside the
// test body, as that is a class derived from this one.
class LumoScreens : public PageFixture
{
protected:
    void write (juce::Component& page, const juce::String& name)
    {
        page.setBounds (page.getBounds().withPosition (0, 0));
        const auto image = page.createComponentSnapshot (page.getLocalBounds());
        const auto out = juce::File (RX310_SCREENSHOT_DIR).getChildFile (name + ".png");
        out.getParentDirectory().createDirectory();
        juce::FileOutputStream stream (out);
        // JUCE opens an existing file for appending, so the stream is rewound and cut to zero
        // length first. Without that, a second run would add its picture behind the old one, and
        // viewers would go on showing the old one.
        stream.setPosition (0);
        stream.truncate();
        // A failed ASSERT returns from this helper only. The test is marked as failed, but its
        // loop carries on with the remaining pictures.
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    }

public:
    using PageFixture::c;
    using PageFixture::setMirror;

    // A window drawn centred over the page, as the program's plain windows show.
    void writeWithWindow (juce::Component& page, juce::Component& window, const juce::String& name)
    {
        page.setBounds (page.getBounds().withPosition (0, 0));
        auto image = page.createComponentSnapshot (page.getLocalBounds());
        const auto over = window.createComponentSnapshot (window.getLocalBounds());
        {
            // The inner scope ends the Graphics object before the image is encoded, so all drawing
            // has reached the pixels by then.
            juce::Graphics g (image);
            // Half the difference in size centres the window: on a page 1000 wide, a window 400
            // wide starts at x = 300. A window larger than the page gets a negative offset and
            // loses its edges.
            g.drawImageAt (over, (image.getWidth() - over.getWidth()) / 2, (image.getHeight() - over.getHeight()) / 2);
        }
        const auto out = juce::File (RX310_SCREENSHOT_DIR).getChildFile (name + ".png");
        out.getParentDirectory().createDirectory();
        juce::FileOutputStream stream (out);
        stream.setPosition (0);
        stream.truncate();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    }

    // Every section on, push-pull amplifier, guitar EQ.
    void allOn()
    {
        // Each pair is a mirror entry and the raw value it holds, set without the changed flag.
        // Entries not named here keep whatever the caller filled the mirror with.
        for (auto [n, v] : std::initializer_list<std::pair<int, int>> {
                 { 0, 1 }, { 1, 5 }, { 2, 12 }, { 3, 80 }, { 4, 40 }, { 5, 1 }, { 6, 1 }, { 14, 50 }, { 15, 30 },
                 { 16, 0 }, { 17, 1 }, { 18, 0 }, { 19, 24 }, { 20, 18 }, { 21, 20 }, { 22, 26 }, { 23, 14 },
                 { 24, 80 }, { 25, 1 }, { 26, 4 }, { 27, 64 }, { 35, 95 }, { 36, 0 }, { 38, 4 }, { 39, 4 },
                 { 40, 0 } })
            setMirror (n, v);
        for (int i = 0; i < 128; ++i)
            c->setPresetName (i, "PRESET " + juce::String (i + 1));
        c->mDevicePresetSelected = true;
    }
};
} // namespace

TEST_F (LumoScreens, States)
{
    struct State
    {
        const char* name;
        std::function<void (LumoScreens&)> setUp;
        // Null when the state needs nothing done to the finished page.
        std::function<void (LumoComponent&)> after;
    };
    const State states[] = {
        { "nothing-received", [] (LumoScreens&) { gParameterMirror.fill (-1, false); }, nullptr },
        { "all-on-push-pull", [] (LumoScreens& t) { t.allOn(); }, nullptr },
        { "all-on-single-ended-bass-eq",
          [] (LumoScreens& t) { t.allOn(), t.setMirror (1, 2), t.setMirror (18, 1); }, nullptr },
        { "kvd", [] (LumoScreens& t) { t.allOn(), t.c->mDeviceType = DeviceTypeKVD; }, nullptr },
        { "all-off",
          [] (LumoScreens& t) {
              t.allOn();
              // Starting from allOn means that only these four entries differ from the push-pull
              // picture.
              for (int p : { 0, 6, 17, 25 })
                  t.setMirror (p, 0);
          },
          nullptr },
        { "value-box-mute-silence",
          [] (LumoScreens& t) {
              t.allOn();
              t.setMirror (36, 1);
              t.c->mCurrentCabinet.location = 2;
              MainTraitement::setSetupValue (5, 1);
              MainTraitement::setSetupValue (0, 200), MainTraitement::setSetupValue (1, 120);
              MainTraitement::setSetupValue (2, 1);
          },
          [] (LumoComponent& page) {
              // No message loop runs between building the page and the snapshot, so the timer's
              // work is called by hand.
              page.timerCallback();
              dynamic_cast<BrevionSlider*> (page.getParameterControl (24))->setValueBoxVisible (true);
          } },
        { "save-panel", [] (LumoScreens& t) { t.allOn(); },
          [] (LumoComponent& page) {
              // Location 0 is the one for which saveRefusal gives no refusal; 1 and 2 are refused.
              MainTraitement::getInstance()->mCurrentCabinet.location = 0;
              page.buttonClicked (static_cast<juce::Button*> (page.getChild ("Save Button")));
          } },
    };
    for (float size : { 0.5f, 0.75f, 1.0f })
        for (const auto& s : states)
        {
            c->mDeviceType = DeviceTypeLumo;
            c->mGUISize = size;
            // The order matters: the common values go in first, the state overrides some of them,
            // and only then is the page built from the result.
            gParameterMirror.fill (10, false);
            s.setUp (*this);
            auto page = makePage();
            if (s.after)
                s.after (*page);
            write (*page, juce::String ("lumo-") + s.name + "-" + juce::String (juce::roundToInt (size * 100)));
            // The two windows do not depend on the state, so one state per size is enough to draw
            // them on.
            if (juce::String (s.name) == "all-on-push-pull")
            {
                const auto suffix = "-" + juce::String (juce::roundToInt (size * 100));
                // The optional may be dereferenced because location 1 is refused, whatever the
                // preset's kind.
                const auto refusal = *lumo::saveRefusal (1, "Lumo", false);
                juce::AlertWindow message (refusal.title, refusal.message, juce::MessageBoxIconType::NoIcon);
                message.addButton ("OK", 0);
                writeWithWindow (*page, message, "lumo-refusal-message" + suffix);
                const auto question = lumo::conversionQuestion (true);
                juce::AlertWindow ask (question.title, question.message, juce::MessageBoxIconType::NoIcon);
                // An AlertWindow does not own a custom component, so the toggle lives on the stack
                // beside it for as long as the picture needs it.
                juce::ToggleButton toggle;
        toggle.setButtonText ("Don't Show again");
                toggle.setSize (200, 24);
                ask.addCustomComponent (&toggle);
                ask.addButton ("Cancel", 0);
                ask.addButton ("Continue", 1);
                writeWithWindow (*page, ask, "lumo-conversion-question" + suffix);
            }
            // Undoes what single states changed beyond the resets at the top of the loop, so that
            // the next state does not inherit a cabinet location or this setup value.
            MainTraitement::setSetupValue (5, -1);
            c->mCurrentCabinet.location = -1;
        }
}
