// The list boxes (device and computer lists with numbered, placeholder and
// mode rows, during a drag) and the picture-based controls.

#include "Screens.h"

#include "resources/EmbeddedResources.h"
#include "ui/lookandfeel/EmbeddedAssets.h"
#include "ui/lookandfeel/ResizableEditor.h"
#include "ui/widgets/BackgroundSlider.h"
#include "ui/widgets/BrevionAnimImage.h"
#include "ui/widgets/BrevionImagesButton.h"
#include "ui/widgets/BrevionListBox.h"
#include "ui/widgets/BrevionRotaryVuMeter.h"
#include "ui/widgets/PowerAmpSlider.h"

// Needs the data and its length under matching names: PICTURE (vu_png) reads vu_png and
// vu_pngSize.
#define PICTURE(name) BrevionAssets::image (EmbeddedResources::name, EmbeddedResources::name##Size)

RX310_SCREEN (list - boxes)
{
    {
        const float scale = shot.scale();
        // Declared before the lists so that it is destroyed after them; a child component removes
        // itself from its parent as it goes.
        juce::Component view;
        view.setBounds (0, 0, juce::roundToInt (960 * scale), juce::roundToInt (340 * scale));
        BrevionListBox device (true, true, true, false, 32), local (false, false, false, false, -1);
        for (auto* list : { &device, &local })
        {
            view.addAndMakeVisible (*list);
            list->setMultipleSelectionEnabled (true);
            list->setOutlineThickness (1);
            list->setColour (juce::ListBox::outlineColourId, juce::Colours::grey);
            list->setRowHeight (juce::roundToInt (26 * scale));
        }
        local.mShowInfoButtons = true;
        // Not part of the picture: it only carries the scale and places the others from full-size
        // coordinates. The two lists reach 950 by 330, which leaves a margin of 10.
        ResizableEditor layout;
        layout.mScaleFactor = scale;
        layout.setBoundsScaled (&device, 10, 10, 450, 320);
        layout.setBoundsScaled (&local, 480, 10, 470, 320);

        const char* names[] = { "4x12 British Vintage", "2x12 Open Back", "1x12 Alnico Blue" };
        for (int i = 0; i < 3; ++i)
        {
            BrevionListItem item;
            item.mName = names[i];
            item.mColumn2 = i == 1 ? "Bass" : "Guitar";
            item.mColumn3 = i == 0 ? "4x12" : (i == 1 ? "2x12" : "1x12");
            device.mItems.add (item);
            // Set between the two adds, so the value is given for the local list; only the first
            // cabinet gets 1.
            item.mInDevice = i == 0 ? 1 : 0;
            local.mItems.add (item);
        }
        BrevionListItem mode;
        mode.mKind = ItemWithMode;
        mode.mName = "Arcade preset";
        mode.mSimulationMode = 1;
        device.mItems.add (mode);
        BrevionListItem placeholder;
        placeholder.mKind = ItemPlaceholder;
        placeholder.mName = "Drop your local cabinets here.";
        device.mItems.add (placeholder);
        // Three cabinets and the mode row; the placeholder that follows them is not counted.
        device.mUsedSlots = 4;
        // Must come before selectRow, because a list box ignores rows beyond the count it last
        // fetched.
        for (auto* list : { &device, &local })
            list->updateContent();
        local.selectRow (1);
        device.selectRow (2);

        // The device list as a drag of two local entries over its second row shows it.
        const juce::DragAndDropTarget::SourceDetails details ("0 1", &local, { 60, juce::roundToInt (26 * scale) + 6 });
        // The point lies 6 pixels below the first row's height: y is 32 at full size and 19 at
        // half size, where rows are 26 and 13 high. Enter comes before move, as in a real drag,
        // and no exit or drop follows, so the snapshot still shows the drag.
        device.itemDragEnter (details);
        device.itemDragMove (details);
        shot.save (view, "gallery-listbox");
    }
}

RX310_SCREEN (picture - controls)
{
    {
        const float scale = shot.scale();
        juce::Component view;
        view.setBounds (0, 0, juce::roundToInt (1000 * scale), juce::roundToInt (560 * scale));
        ResizableEditor layout;
        layout.mScaleFactor = scale;

        BrevionImagesButton off ("Power Amp OnOff"), on ("EQ OnOff");
        for (auto* b : { &off, &on })
        {
            // Each state takes three pictures, and the first two are the same here; only the
            // pushed one differs.
            b->setImagesForState (0, PICTURE (onofflnk_off_png), PICTURE (onofflnk_off_png),
                                  PICTURE (onofflnk_off_pushed_png));
            b->setImagesForState (1, PICTURE (onofflnk_on_png), PICTURE (onofflnk_on_png),
                                  PICTURE (onofflnk_on_pushed_png));
            b->setImagesForState (2, PICTURE (onofflnk_lnk_png), PICTURE (onofflnk_lnk_png),
                                  PICTURE (onofflnk_lnk_pushed_png));
            view.addAndMakeVisible (*b);
        }
        // Only this one is switched; off keeps the value it was built with.
        on.setValue (1.0, juce::dontSendNotification);
        layout.setImagesButtonBoundsScaled (&off, 20, 20);
        layout.setImagesButtonBoundsScaled (&on, 20, 80);

        BrevionAnimImage wait ("Wait Icon", false);
        wait.setImageStrip (PICTURE (loading_circlelist6_png), 31);
        // Steps the animation by hand, so the frame shown does not depend on how long the tool has
        // run.
        for (int i = 0; i < 5; ++i)
            wait.timerCallback();
        view.addAndMakeVisible (wait);
        layout.setBoundsScaled (&wait, 20, 150, 64, 64);

        BackgroundSlider distance ("Distance Slider"), tone ("Tone Slider"), level ("output volume");
        distance.setBackgroundImage (PICTURE (rack_distance_png));
        distance.setScaleImage (PICTURE (distance2_png), 45, true, true);
        distance.setKnobImage (PICTURE (distance_png), 45, true);
        distance.setScalePosition (189, 17);
        distance.setKnobPosition (80, 19);
        distance.setValue (30, juce::dontSendNotification);
        tone.setScaleImage (PICTURE (rack_tone_png), 45, true, false);
        tone.setKnobImage (PICTURE (tone_png), 45, true);
        tone.setKnobPosition (142, 20);
        tone.setValue (12, juce::dontSendNotification);
        level.setKnobImage (PICTURE (level_ouput_png), 108, true);
        // Given before the value so that 60 is judged against 0 to 95. The two sliders above keep
        // their own range.
        level.setRange (0.0, 95.0, 0.0);
        level.setValue (60, juce::dontSendNotification);
        for (auto* s : { &distance, &tone, &level })
            view.addAndMakeVisible (*s);
        layout.setBoundsScaled (&distance, 120, 20, 354, 111);
        layout.setBoundsScaled (&tone, 120, 140, 354, 111);
        layout.setBoundsScaled (&level, 120, 260, 84, 84);

        PowerAmpSlider amp ("Power Amp Slider");
        // Ordered from 20 to 100; setLevelImages is told the count as a bare 5, which must follow
        // any change to this array.
        const juce::Image halos[] = { PICTURE (halo_20_png), PICTURE (halo_40_png), PICTURE (halo_60_png),
                                      PICTURE (halo_80_png), PICTURE (halo_100_png) };
        amp.setBackgroundImage (PICTURE (socle_png), 0, 162);
        amp.setActiveImage (PICTURE (led_p_amp_on_png), 39, 174);
        amp.setKnobImage (PICTURE (p_amp_png), 31, 148, 174);
        amp.setIndicatorImage (PICTURE (tubes_cold_hot_16_png), 16, 63, 15);
        amp.setLevelImages (5, halos, 15, 63, 15);
        amp.setValue (20, juce::dontSendNotification);
        amp.setLevel (0.7f);
        view.addAndMakeVisible (amp);
        layout.setBoundsScaled (&amp, 500, 10, 372, 364);

        BrevionRotaryVuMeter meter ("Output Vu Meter");
        meter.setRange (0.1f, 1.0f, 2, 1);
        meter.setNeedleImage (PICTURE (vu_png), 50);
        meter.setClipLedImage (PICTURE (led_input_red_png));
        // Forced by hand, as the 0.8 below stays under the range's upper end of 1.0.
        meter.mClip = true;
        meter.setLevel (0.8f);
        view.addAndMakeVisible (meter);
        // Sized from the meter's own fields instead of fixed numbers, so it is placed after its
        // images are set.
        layout.setBoundsScaled (&meter, 500, 400, meter.mFrameWidth, meter.mFrameHeight);

        // view paints no background, so its snapshot is transparent between the controls. Laying
        // it over an opaque grey gives the same backdrop in every viewer.
        juce::Image canvas (juce::Image::RGB, view.getWidth(), view.getHeight(), true);
        {
            // The inner block ends the drawing before the canvas is saved.
            juce::Graphics g (canvas);
            g.fillAll (juce::Colour (0xff202020));
            g.drawImageAt (view.createComponentSnapshot (view.getLocalBounds()), 0, 0);
        }
        shot.save (canvas, "gallery-picture-controls");
    }
}
