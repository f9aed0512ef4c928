/*
 * Tests a control that shows two values, distance and centre, as one handle in an area whose width
 * changes with depth. Values are turned into a handle position by the setters and back into values
 * by a drag, and both ways are checked at several scales. Cabinet numbers reach the control either
 * directly through setCabinetInfo or by name through setCabinet, which looks in the cabinets
 * folder. The fixture chooses the device type before a test makes its first positioner, and the
 * stand, floor and room checks read the resulting layout.
 */
#include "ui/widgets/MicPositioner.h"
#include "online/OnlineText.h"
#include "online/OnlineThreads.h"
#include "support/ControllerFixture.h"

namespace
{
struct Counter : MicPositioner::Listener
{
    int calls = 0;
    void micPositionChanged (MicPositioner*) override { ++calls; }
};

class Positioner : public rx310test::ControllerFixture
{
protected:
    // An RX device whose two first microphone tables are empty.
    void SetUp() override
    {
        // The base class goes first, since the steps after it work on its controller.
        ControllerFixture::SetUp();
        c = &controller();
        c->setDeviceType (DeviceTypeRX310);
        c->editMicrophoneTables (
            [] (auto& tables)
            {
                tables[0].fill ({});
                tables[1].fill ({});
            });
    }

    MainTraitement* c = nullptr;

    std::unique_ptr<MicPositioner> make (float s)
    {
        // Builds a control of 521 by 405 pixels times s, with the scale set before the bounds and
        // the cabinet given last. roundToInt takes a half to the even number, so s 0.5 gives 260
        // by 202 from 260.5 by 202.5.
        auto p = std::make_unique<MicPositioner>();
        p->scaleFactor = s;
        p->setBounds (0, 0, juce::roundToInt (521 * s), juce::roundToInt (405 * s));
        CabinetInfo info;
        info.name = "Alder 212";
        info.geometry = { 208, 76, 265, 120, 200, 220, 150 };
        p->setCabinetInfo (info);
        return p;
    }

    // The press position is the event's own position, so the distance from the start of a drag is
    // zero in each event. A drag is told by the sequence of calls and their positions.
    static juce::MouseEvent event (MicPositioner& p, juce::Point<int> at, juce::ModifierKeys mods)
    {
        const auto pos = at.toFloat();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &p, &p, juce::Time(), pos, juce::Time(), 1, false);
    }

    static void drag (MicPositioner& p, juce::Point<int> from, juce::Point<int> to)
    {
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        p.mouseDown (event (p, from, left));
        p.mouseDrag (event (p, to, left));
        p.mouseUp (event (p, to, {}));
    }
};
} // namespace

// Values place the handle; a drag to that handle gives the values back.
TEST_F (Positioner, HandleAndValuesAgreeAtEachScale)
{
    for (float s : { 0.5f, 0.75f, 1.0f })
    {
        auto p = make (s);
        const auto& g = p->geometry();
        EXPECT_EQ (g.right, juce::roundToInt (356 * s));
        for (float d : { 0.0f, 0.3f, 1.0f })
            for (float cen : { 0.0f, 0.6f, 1.0f })
            {
                SCOPED_TRACE (juce::String (s) + " " + juce::String (d) + " " + juce::String (cen));
                p->setDistanceNormalised (d);
                p->setCenterNormalised (cen);
                const auto h = p->getHandle();
                EXPECT_EQ (h.y, g.top + juce::roundToInt (d * (float) g.height));
                // Centre 0 is the right edge and 1 the left edge at the handle's depth. The width
                // is taken at h.y, so x can be checked only once y is known.
                EXPECT_NEAR (h.x, g.right - cen * (float) g.widthAt (h.y), 1.0);
                // Dragging the handle onto itself does not move it but works out both values again
                // from whole pixels. They are compared in pixels, where one pixel of rounding is
                // allowed, since the same error in the values differs with the scale.
                drag (*p, h, h);
                EXPECT_NEAR (p->distance * (float) g.height, d * (float) g.height, 1.0f);
                EXPECT_NEAR (p->center * (float) g.widthAt (h.y), cen * (float) g.widthAt (h.y), 1.0f);
            }
    }
}

TEST_F (Positioner, SettersClampAndNeverNotifyDragsDo)
{
    auto p = make (1.0f);
    Counter counter;
    // The same listener is added twice, and the single drag further down still has to count as one
    // call.
    p->addListener (&counter);
    p->addListener (&counter);
    // These setters count from 0 to 100 and clamp: 150 ends at 1.0 and -5 at 0.0. setCenter (100)
    // then puts the handle the full top width left of the right edge.
    p->setDistance (150);
    EXPECT_EQ (p->distance, 1.0f);
    EXPECT_EQ (p->getHandle().y, p->geometry().bottom);
    p->setDistance (-5);
    EXPECT_EQ (p->distance, 0.0f);
    EXPECT_EQ (p->getHandle().y, p->geometry().top);
    p->setCenter (100);
    EXPECT_EQ (p->getHandle().x, p->geometry().right - p->geometry().widthTop);
    p->setCenter (0);
    EXPECT_EQ (counter.calls, 0);

    // Dragged far below and to the left: the bottom edge, the left edge at that depth.
    const auto h = p->getHandle();
    drag (*p, h, { -500, 2000 });
    EXPECT_EQ (counter.calls, 1);
    EXPECT_EQ (p->getHandle().y, p->geometry().bottom);
    EXPECT_EQ (p->getHandle().x, p->geometry().leftBottom);
    EXPECT_FLOAT_EQ (p->distance, 1.0f);
    EXPECT_FLOAT_EQ (p->center, 1.0f);

    // Outside the hot zone, or with another button, no drag starts.
    const auto zone = p->getHotZone();
    // The press is 5 pixels to the right of the hot zone. The next two use its centre with the
    // right and the left button, so that just one thing differs at a time.
    p->mouseDown (
        event (*p, { zone.getRight() + 5, zone.getY() }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_FALSE (p->isDragging());
    p->mouseDown (event (*p, zone.getCentre(), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    EXPECT_FALSE (p->isDragging());
    p->mouseDown (event (*p, zone.getCentre(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_TRUE (p->isDragging());
    // counter is destroyed before p, so it has to leave the listener list here.
    p->removeListener (&counter);
}

TEST_F (Positioner, OnlyTheDynamicMicrophoneTurnsAndBackViewUsesItsNumbers)
{
    auto p = make (1.0f);
    p->setCenterNormalised (1.0f);
    // The centre is already at its far end, so type 0 keeps the angle 0 because of its type and
    // not because of its position.
    p->setMicrophoneType (0);
    EXPECT_EQ (p->getMicrophoneAngle(), 0.0f);
    p->setMicrophoneType (1);
    EXPECT_NEAR (p->getMicrophoneAngle(), 0.87266463f, 1e-6);
    const int frontTop = p->geometry().top;
    p->setFrontBack (1);
    EXPECT_NE (p->geometry().top, frontTop); // micY of the back view
    EXPECT_TRUE (p->getLayerImage().isValid());
}

// Unknown height: the default placement, no division by zero.
TEST_F (Positioner, ZeroHeightUsesTheDefaultPlacement)
{
    // The expected top comes from a second control that is given the default numbers openly. Both
    // records are named "Zero", so the name cannot explain a difference.
    auto reference = make (1.0f);
    CabinetInfo defaults = reference->getCabinetRecord();
    defaults.name = "Zero";
    defaults.geometry.hauteur = 208;
    defaults.geometry.hauteurCm = 76;
    defaults.geometry.offsetY = 265;
    defaults.geometry.crdMicY = 200;
    reference->setCabinetInfo (defaults);
    const auto expected = reference->geometry().top;

    auto p = make (1.0f);
    CabinetInfo zero;
    zero.name = "Zero";
    p->setCabinetInfo (zero);
    EXPECT_EQ (p->geometry().top, expected);
    EXPECT_GT (p->geometry().height, 0);
}

TEST_F (Positioner, UnlistedCabinetsAndNamesThatWouldLeaveTheFolder)
{
    gCabinetsFolder = dataHome().getChildFile ("cabinets");
    gCabinetsFolder.createDirectory();
    juce::XmlElement root ("Cab");
    root.setAttribute ("Hauteur", 100);
    root.setAttribute ("HauteurCm", 50);
    const auto data = online::compressXml (root);
    // A cabinet is stored as compressed XML in a file called by its name plus ".kscab". The same
    // data also goes one folder up, outside the cabinets folder.
    gCabinetsFolder.getChildFile ("Own.kscab").replaceWithData (data.getData(), data.getSize());
    gCabinetsFolder.getParentDirectory().getChildFile ("Escape.kscab").replaceWithData (data.getData(), data.getSize());

    auto p = make (1.0f);
    CabinetInfo own;
    own.name = "Own";
    p->setCabinet (own);
    EXPECT_EQ (p->getCabinetRecord().geometry.hauteur, 100);
    EXPECT_EQ (p->getCabinetRecord().geometry.crdMicXB, 0); // no back-view fall-back here
    EXPECT_TRUE (p->getCabinetRecord().frontImage.isValid());

    // The file that this name would lead to exists and holds the height 100. Getting 208 and 76
    // therefore shows that it was not read and that the defaults were used.
    CabinetInfo escape;
    escape.name = "../Escape";
    p->setCabinet (escape);
    EXPECT_EQ (p->getCabinetRecord().geometry.hauteur, 208);
    EXPECT_EQ (p->getCabinetRecord().geometry.hauteurCm, 76);

    // With no file at all the whole default record applies, including 220 for the back view, while
    // the file found above left that number at 0.
    CabinetInfo missing;
    missing.name = "Nowhere";
    p->setCabinet (missing);
    EXPECT_EQ (p->getCabinetRecord().geometry.crdMicXB, 220);
    EXPECT_TRUE (p->getTopImage().isValid());
}

TEST_F (Positioner, LumoTypesShowTheRoomAndFloor)
{
    // The device type is set before the control is made, and resized() is called again so that the
    // layout is worked out for that type.
    c->setDeviceType (DeviceTypeLumo);
    auto p = make (1.0f);
    p->resized();
    EXPECT_EQ (p->getFloorOverlay()->getBounds(), p->getLocalBounds());
    // juce compares images by their shared pixel data, so one of the two room components must hold
    // this very picture and not just another black one.
    juce::Image room (juce::Image::RGB, 8, 8, true);
    p->setRoomImage (room);
    p->setRoomVisible (true);
    // The visible room now shows the custom picture.
    EXPECT_TRUE (p->getRoomComponent (0)->getImage() == room || p->getRoomComponent (1)->getImage() == room);
    c->setDeviceType (DeviceTypeRX310);
    auto rx = make (1.0f);
    rx->resized();
    EXPECT_TRUE (rx->getFloorOverlay()->getBounds().isEmpty());
}

// The stand in pixels, worked by hand for the default height (208 pixels for
// 76 cm, k = 0.5846...), the microphone at distance 0 on the axis (handle
// x 356 s, m = 0.8 s). offsetY 265 puts the floor 8 pixels below the
// microphone (g = 8): one row is stretched over 8 s. offsetY 100 puts it
// above (g = -88.46): the foot moves up by that much, over the top piece.
TEST_F (Positioner, StandPiecesFollowTheFloor)
{
    struct Row
    {
        int offsetY;
        float s;
        int x, y, topHeight, stretchHeight, footY;
    };
    const Row rows[] = {
        // y = nearest((230 - nearest(g)) s), top nearest(63 m), foot y + nearest(g s + 63 m)
        { 265, 1.0f, 256, 222, 50, 8, 280 },  // 222 + nearest(8 + 50.4)
        { 265, 0.5f, 128, 111, 25, 4, 140 },  // 111 + nearest(4 + 25.2)
        { 100, 1.0f, 256, 318, 50, 0, 280 },  // 318 + nearest(-88.46 + 50.4)
        { 100, 0.5f, 128, 159, 25, 0, 140 },  // 159 + nearest(-44.23 + 25.2)
        { 100, 0.75f, 192, 238, 38, 0, 209 }, // 238.5 to the even 238; 238 + nearest(-66.35 + 37.8)
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (juce::String (r.offsetY) + " at " + juce::String (r.s));
        auto p = make (r.s);
        CabinetInfo info = p->getCabinetRecord();
        info.name = "Floor " + juce::String (r.offsetY);
        info.geometry.offsetY = r.offsetY;
        p->setCabinetInfo (info);
        // Distance 0 and centre 0 put the handle at the top of the right edge, the position for
        // which the table was worked out.
        p->setDistanceNormalised (0.0f);
        p->setCenterNormalised (0.0f);
        const auto pieces = p->getStandPieces();
        EXPECT_EQ (pieces.top.getX(), r.x);
        EXPECT_EQ (pieces.top.getY(), r.y);
        EXPECT_EQ (pieces.top.getHeight(), r.topHeight);
        EXPECT_EQ (pieces.stretch.getHeight(), r.stretchHeight);
        // With the floor above the microphone nothing is stretched, and the position of the empty
        // piece is not checked.
        if (r.stretchHeight > 0)
        {
            EXPECT_EQ (pieces.stretch.getY(), r.y + r.topHeight);
        }
        // The floor offset g is taken off y and added again for the foot, so the foot stays near
        // (230 + 50.4) s whatever offsetY is: 280 in both rows at full size. Rounding on the way
        // can shift it by a pixel, as at 0.75, where 209 stands against 210.3.
        EXPECT_EQ (pieces.foot.getY(), r.footY);
        EXPECT_EQ (pieces.foot.getX(), r.x);
    }
}
