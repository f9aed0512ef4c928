/*
 * Draws plain rounded pictures in memory and supplies them to WidgetPictures by name, so widgets
 * can be tested without image files. installAlertPictures sets a lookup function as the source,
 * and removePictures replaces it with an empty one.
 */
#include "StandInPictures.h"

#include "ui/lookandfeel/WidgetPictures.h"

#include <map>
#include <string>

namespace standin
{
juce::Image picture (int w, int h, juce::Colour fill, const juce::String& text)
{
    // Sizes below 1 are raised to 1, so the image is always valid. It starts cleared, which leaves
    // the corners transparent.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, h), true);
    juce::Graphics g (image);
    g.setColour (fill);
    g.fillRoundedRectangle (image.getBounds().toFloat(), 3.0f);
    g.setColour (fill.contrasting (0.8f));
    // Moving in by half a pixel keeps the one-pixel outline inside the image.
    g.drawRoundedRectangle (image.getBounds().toFloat().reduced (0.5f), 3.0f, 1.0f);
    if (text.isNotEmpty())
    {
        g.setFont ((float) h * 0.6f);
        g.drawText (text, image.getBounds(), juce::Justification::centred, false);
    }
    return image;
}

void installAlertPictures()
{
    struct StandIn
    {
        int w, h;
        juce::uint32 colour;
        const char* text;
    };
    // Static storage lets the lambda below use the table without a capture, after this function
    // has returned.
    static const std::map<std::string, StandIn> standIns {
        { "button_ok_png", { 39, 24, 0xff4a6fa5, "Ok" } },
        { "button_ok_pressed_png", { 39, 24, 0xff2c4770, "Ok" } },
        { "btnyes_up_png", { 54, 24, 0xff4a8f5a, "Yes" } },
        { "btnyes_down_png", { 54, 24, 0xff2e5c39, "Yes" } },
        { "btnno_up_png", { 54, 24, 0xffa54a4a, "No" } },
        { "btnno_down_png", { 54, 24, 0xff702c2c, "No" } },
        { "button_yes_for_all_png", { 109, 24, 0xff4a8f5a, "Yes for all" } },
        { "button_yes_for_all_pressed_png", { 109, 24, 0xff2e5c39, "Yes for all" } },
        { "button_cancel_png", { 109, 24, 0xff777777, "Cancel" } },
        { "button_cancel_pressed_png", { 109, 24, 0xff555555, "Cancel" } },
        { "window_plain_png", { 700, 300, 0xffc8c9cc, "" } },
    };
    WidgetPictures::setSource (
        [] (const char* name) -> juce::Image
        {
            const auto it = standIns.find (name);
            // Unknown names give a null image, not an error.
            if (it == standIns.end())
                return {};
            const auto& s = it->second;
            return picture (s.w, s.h, juce::Colour (s.colour), s.text);
        });
}

void removePictures()
{
    WidgetPictures::setSource ({});
}
} // namespace standin
