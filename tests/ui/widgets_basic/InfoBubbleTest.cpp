/*
 * Checks the info bubble in two ways: its geometry as plain arithmetic, and its life on screen.
 * The ShownBubble fixture opens a real desktop window, because clicks and wheel moves are fed in
 * through the window's peer. Removal happens later on the message loop, so the tests pump messages
 * until the bubble is hidden or deleted.
 */
#include <gtest/gtest.h>

#include "ui/lookandfeel/BrevionInfoBubbleComp.h"

#include "StandInPictures.h"
#include "support/TestEnvironment.h"

TEST (InfoBubble, ContentGeometry)
{
    struct Row
    {
        float layoutW, layoutH;
        int w, h;
        float textTop;
        int pictureH;
    };
    // Width is the text width plus 170, cut to an int: 80.7 gives 250. The picture is at least 166
    // high and grows with the text, and the content adds 14. Shorter text is centred beside the
    // picture: 7 + (166 - 15) / 2 = 82.5.
    const Row rows[] = {
        { 80.0f, 15.0f, 250, 180, 82.5f, 166 },
        { 200.0f, 300.0f, 370, 314, 7.0f, 300 },
        { 80.7f, 166.0f, 250, 180, 7.0f, 166 },
    };
    for (const auto& r : rows)
    {
        const auto g = BrevionInfoBubbleComp::geometryFor (r.layoutW, r.layoutH);
        EXPECT_EQ (g.contentWidth, r.w);
        EXPECT_EQ (g.contentHeight, r.h);
        EXPECT_FLOAT_EQ (g.textArea.getY(), r.textTop);
        EXPECT_FLOAT_EQ (g.textArea.getX(), 160.0f);
        EXPECT_EQ (g.imageArea, juce::Rectangle<int> (10, 7, 150, r.pictureH));
    }

    BrevionInfoBubbleComp bubble (500);
    juce::AttributedString text ("No description available");
    text.setFont (juce::Font (15.0f));
    bubble.setText (text);
    int w = 0, h = 0;
    bubble.getContentSize (w, h);
    EXPECT_EQ (w, (int) (bubble.getTextLayout().getWidth() + 170.0f));
    EXPECT_EQ (h, 180);
    EXPECT_LE (bubble.getTextLayout().getWidth(), 256.0f);
}

class ShownBubble : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setBounds (100, 100, 600, 400);
        window.addToDesktop (0);
        window.setVisible (true);
        target.setBounds (20, 20, 20, 20);
        window.addAndMakeVisible (target);
        bubble = new BrevionInfoBubbleComp (100);
        window.addChildComponent (bubble);
        bubble->mImage = standin::picture (64, 64, juce::Colours::teal);
        bubble->setAllowedPlacement (juce::BubbleComponent::right);
        text.append ("A short description", juce::Font (15.0f));
    }
    void TearDown() override
    {
        // The bubble can delete itself during a test. The SafePointer is then null, and deleting
        // null does nothing.
        delete bubble.getComponent();
        window.removeFromDesktop();
    }

    void click()
    {
        auto* peer = window.getPeer();
        const auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 500.0f, 350.0f },
                                juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, now);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 500.0f, 350.0f },
                                juce::ModifierKeys(), 0.0f, 0.0f, now + 5);
    }
    void wheel()
    {
        juce::MouseWheelDetails w {};
        w.deltaY = 0.5f;
        window.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, { 500.0f, 350.0f },
                                            juce::Time::currentTimeMillis(), w);
    }
    // The null test has to come first, as a bubble that deleted itself also counts as hidden.
    bool hidden() { return bubble == nullptr || ! bubble->isVisible(); }

    juce::Component window, target;
    juce::Component::SafePointer<BrevionInfoBubbleComp> bubble;
    juce::AttributedString text;
};

TEST_F (ShownBubble, ClickRemovesItAtOnce)
{
    // The -1 means no time-out, which shows as an expiry time of 0. The last argument keeps the
    // object alive, so its alpha can still be read after it is hidden.
    bubble->showAt (&target, text, -1, true, false);
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_EQ (bubble->getExpiryTime(), 0);
    EXPECT_GT (bubble->getBounds().getCentreX(), target.getRight()); // placed to the right
    click();
    EXPECT_TRUE (rx310test::pumpUntil ([this] { return hidden(); }, 2000));
    EXPECT_EQ (bubble->getAlpha(), 1.0f); // hidden, not faded
}

TEST_F (ShownBubble, WheelRemovesItEvenWhenClicksDoNot)
{
    bubble->showAt (&target, text, -1, false, false);
    click();
    // Removal is not immediate, so the loop runs for a while to give a wrong removal the chance to
    // show.
    rx310test::pumpFor (250);
    EXPECT_TRUE (bubble->isVisible());
    wheel();
    EXPECT_TRUE (rx310test::pumpUntil ([this] { return hidden(); }, 2000));
}

TEST_F (ShownBubble, TimeOutFadesAndSelfDeletionEndsIt)
{
    bubble->showAt (&target, text, 200, true, false);
    EXPECT_NE (bubble->getExpiryTime(), 0);
    // Shown at once; a loaded machine may pass its 200 ms before any pump ends.
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_TRUE (rx310test::pumpUntil ([this] { return hidden(); }, 10000));

    // The same bubble is shown again after its fade, now with self-deletion on, so the pointer
    // itself must become null.
    bubble->showAt (&target, text, -1, true, true);
    click();
    EXPECT_TRUE (rx310test::pumpUntil ([this] { return bubble == nullptr; }, 2000));
}
