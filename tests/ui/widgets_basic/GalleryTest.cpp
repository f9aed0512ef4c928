/*
 * Looks up six pictures by name through WidgetPictures::get and compares their pixel sizes with
 * fixed numbers. The failing name is printed with a mismatch.
 */
#include <gtest/gtest.h>

#include "ui/lookandfeel/WidgetPictures.h"

TEST (Gallery, AlertPicturesComeFromTheEmbeddedSet)
{
    struct Row
    {
        const char* name;
        int w, h;
    };
    const Row rows[] = { { "button_ok_png", 39, 24 },
                         { "btnyes_up_png", 54, 24 },
                         { "btnno_down_png", 54, 24 },
                         { "button_yes_for_all_png", 109, 24 },
                         { "button_cancel_pressed_png", 109, 24 },
                         { "window_plain_png", 700, 300 } };
    for (const auto& r : rows)
    {
        const auto image = WidgetPictures::get (r.name);
        EXPECT_EQ (image.getWidth(), r.w) << r.name;
        EXPECT_EQ (image.getHeight(), r.h) << r.name;
    }
    // An unknown name has to give a null image, which callers can test with isNull().
    EXPECT_TRUE (WidgetPictures::get ("no_such_picture_png").isNull());
}
