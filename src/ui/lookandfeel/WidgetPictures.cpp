/*
 * Looks up a picture by resource name, either through an installed source function or in a fixed
 * table of embedded data. The source lives in one shared static that setSource replaces and get
 * consults on each call, so a change affects later lookups only.
 */
#include "ui/lookandfeel/WidgetPictures.h"

#include "resources/EmbeddedResources.h"
#include "ui/lookandfeel/EmbeddedAssets.h"

#include <cstring>

namespace
{
WidgetPictures::Source& customSource()
{
    // Starts out empty, which get reads as "use the embedded table".
    static WidgetPictures::Source source;
    return source;
}

// The pictures the basic widgets fetch themselves, by their block identifiers.
juce::Image fromEmbeddedResources (const char* name)
{
    struct Entry
    {
        const char* name;
        const char* data;
        int size;
    };
    using namespace EmbeddedResources;
    // Each name must match exactly what callers pass, case included; a picture without a row here
    // comes back as a null image.
    const Entry entries[] = {
        { "button_ok_png", button_ok_png, button_ok_pngSize },
        { "button_ok_pressed_png", button_ok_pressed_png, button_ok_pressed_pngSize },
        { "btnyes_up_png", btnyes_up_png, btnyes_up_pngSize },
        { "btnyes_down_png", btnyes_down_png, btnyes_down_pngSize },
        { "btnno_up_png", btnno_up_png, btnno_up_pngSize },
        { "btnno_down_png", btnno_down_png, btnno_down_pngSize },
        { "button_yes_for_all_png", button_yes_for_all_png, button_yes_for_all_pngSize },
        { "button_yes_for_all_pressed_png", button_yes_for_all_pressed_png, button_yes_for_all_pressed_pngSize },
        { "button_cancel_png", button_cancel_png, button_cancel_pngSize },
        { "button_cancel_pressed_png", button_cancel_pressed_png, button_cancel_pressed_pngSize },
        { "window_plain_png", window_plain_png, window_plain_pngSize },
    };
    for (const auto& e : entries)
        if (std::strcmp (e.name, name) == 0)
            return BrevionAssets::image (e.data, e.size);
    return {};
}
} // namespace

namespace WidgetPictures
{
juce::Image get (const char* resourceName)
{
    if (resourceName == nullptr)
        return {};
    // An installed source has the last word: a null image from it is returned as it is, without
    // trying the embedded table.
    if (auto& source = customSource())
        return source (resourceName);
    return fromEmbeddedResources (resourceName);
}

void setSource (Source source)
{
    customSource() = std::move (source);
}
} // namespace WidgetPictures
