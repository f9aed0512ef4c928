// The overrides for what the framework builds itself: popup menus,
// scrollbars, tooltips and the file browser.

#include "ui/lookandfeel/BrevionLookAndFeel.h"

#include "ui/lookandfeel/EmbeddedAssets.h"

#include "resources/EmbeddedResources.h"

using namespace juce;

//==============================================================================
// Popup menus

void BrevionLookAndFeel::drawPopupMenuItem (Graphics& g, const Rectangle<int>& area, bool isSeparator, bool isActive,
                                            bool isHighlighted, bool isTicked, bool hasSubMenu, const String& text,
                                            const String& shortcutKeyText, const Drawable* icon,
                                            const Colour* textColourToUse)
{
    // A dark line with a light one under it, inset 5 pixels each side: in an area 10 high, 4 rows
    // are skipped, the dark line falls on row 4 and the light one on row 5.
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        r.removeFromTop (r.getHeight() / 2 - 1);
        g.setColour (Colour (0x33000000));
        g.fillRect (r.removeFromTop (1));
        g.setColour (Colour (0x66ffffff));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    // An item's own colour comes before the table's, but a highlighted row uses neither: it takes
    // the highlighted text colour.
    auto textColour = textColourToUse != nullptr ? *textColourToUse : findColour (PopupMenu::textColourId);
    auto r = area.reduced (1);

    if (isHighlighted)
    {
        g.setColour (findColour (PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (textColour);
    }
    // This changes the opacity of the colour just set, so it must come after the branch above.
    // Text, tick and arrow are all drawn with that colour.
    if (! isActive)
        g.setOpacity (0.3f);

    auto font = getPopupMenuFont();
    // The same 1.3 ratio as in getIdealPopupMenuItemSize, so text is drawn at the size it was
    // measured at. A row 26 high allows a font of 20.
    const auto maxFontHeight = (float) area.getHeight() / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    // The column is reserved whether or not there is an icon, so the texts of plain and ticked
    // rows line up. An area 22 high leaves r 20 high, a column 25 wide and an icon box of 19 by
    // 14.
    const int iconWidth = (5 * r.getHeight()) / 4;
    auto iconArea = r.removeFromLeft (iconWidth).reduced (3).toFloat();

    // Small icons are centred at their own size; only larger ones are scaled, and then down.
    if (icon != nullptr)
        icon->drawWithin (g, iconArea, RectanglePlacement::centred | RectanglePlacement::onlyReduceInSize, 1.0f);
    // The tick shares the icon's box and is drawn second, so on an item with both it lies on top.
    if (isTicked)
    {
        auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
    {
        // The arrow is sized from the uncapped menu font. With an ascent of 15 it is 9 high and
        // 5.4 wide, in a strip 9 wide.
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        // Removing the strip also shortens r, which keeps the text drawn below clear of the arrow.
        const auto x = (float) r.removeFromRight ((int) arrowH).getX();
        // Despite its name this is the y of the row's centre line, on which the arrow's tip lies.
        const auto halfH = (float) r.getCentreY();
        Path arrow;
        arrow.addTriangle (x, halfH - arrowH * 0.5f, x, halfH + arrowH * 0.5f, x + arrowH * 0.6f, halfH);
        g.fillPath (arrow);
        r.removeFromRight (3);
    }
    else if (icon != nullptr)
    {
        r = r.translated (iconWidth, 0).withWidth (r.getWidth() + iconWidth);
    }
    else
    {
        r.removeFromRight (3);
    }

    // One line only: text too long for r is squeezed, then cut short with an ellipsis.
    g.drawFittedText (text, r, Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // Works on a copy of the capped font, so the shortcut shrinks along with the row: a text
        // height of 12 gives 9. It shares the text's rectangle and is set against its right edge.
        auto small = font;
        small.setHeight (small.getHeight() * 0.75f);
        small.setHorizontalScale (0.95f);
        g.setFont (small);
        g.drawText (shortcutKeyText, r, Justification::centredRight, true);
    }
}

// Must agree with drawPopupMenuItem on font, cap and ratio, because the menu is laid out from
// these sizes before a row is drawn.
void BrevionLookAndFeel::getIdealPopupMenuItemSize (const String& text, bool isSeparator, int standardMenuItemHeight,
                                                    int& idealWidth, int& idealHeight)
{
    // A separator takes half a standard row, so 16 gives 8, or 10 pixels where no standard height
    // is set.
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }
    auto font = getPopupMenuFont();
    // Measuring with the uncapped font would make menus with low rows wider than their text needs.
    if (standardMenuItemHeight > 0 && font.getHeight() > (float) standardMenuItemHeight / 1.3f)
        font.setHeight ((float) standardMenuItemHeight / 1.3f);
    // Without a standard height the font decides: a height of 17 gives 22.1, rounded to 22.
    idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight : roundToInt (font.getHeight() * 1.3f);
    // Two row heights and 10 pixels make room for the icon column, the arrow and the margins. Text
    // 60 wide in a row 20 high asks for 110.
    idealWidth = font.getStringWidth (text) + idealHeight * 2 + 10;
}

PopupMenu::Options BrevionLookAndFeel::getOptionsForComboBoxPopupMenu (ComboBox& box, Label& label)
{
    // Keeps the base class's options and replaces just the row height, which then arrives in
    // getIdealPopupMenuItemSize as the standard height. A label 12 high gives rows of 16, one 20
    // high gives rows of 20.
    return LookAndFeel_V3::getOptionsForComboBoxPopupMenu (box, label)
        .withStandardItemHeight (jmax (label.getHeight(), minimumComboMenuRowHeight));
}

//==============================================================================
// Scrollbars

void BrevionLookAndFeel::drawScrollbarButton (Graphics& g, ScrollBar&, int width, int height, int buttonDirection, bool,
                                              bool, bool isButtonDown)
{
    using namespace EmbeddedResources;
    // Direction 0 is up and 2 is down. For the sideways directions the picture stays null and
    // nothing is drawn.
    Image picture;
    if (buttonDirection == 0)
        picture = isButtonDown ? BrevionAssets::image (scroll_up_pushed_png, scroll_up_pushed_pngSize)
                               : BrevionAssets::image (scroll_up_png, scroll_up_pngSize);
    else if (buttonDirection == 2)
        picture = isButtonDown ? BrevionAssets::image (scroll_down_pushed_png, scroll_down_pushed_pngSize)
                               : BrevionAssets::image (scroll_down_png, scroll_down_pngSize);
    // Stretches the whole picture over the button without keeping its proportions.
    if (picture.isValid())
        g.drawImage (picture, 0, 0, width, height, 0, 0, picture.getWidth(), picture.getHeight());
}

int BrevionLookAndFeel::getMinimumScrollbarThumbSize (ScrollBar& bar)
{
    // The shorter side is the thickness whichever way the bar lies, so 12 by 200 and 200 by 12
    // both give 12.
    return jmin (bar.getWidth(), bar.getHeight());
}

// Paints from back to front: background, slot, shading on the slot's far side, thumb, shading on
// the thumb, outline. Both shadings use the same gradient points, so the steps depend on their
// order.
void BrevionLookAndFeel::drawScrollbar (Graphics& g, ScrollBar& bar, int x, int y, int width, int height,
                                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool, bool)
{
    g.fillAll (bar.findColour (ScrollBar::backgroundColourId));

    // Only bars thicker than 15 pixels show a rim around the slot, and the thumb sits one pixel
    // further in. At 16 the slot is 14 thick and the thumb 12; at 15 they are 15 and 13.
    const float slotIndent = jmin (width, height) > 15 ? 1.0f : 0.0f;
    const float thumbIndent = slotIndent + 1.0f;
    const float fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    Path slot, thumb;
    // The ends of the gradient line, which runs across the bar's thickness. They are set here for
    // the track and partly overwritten below for the shading.
    float gx1, gy1, gx2, gy2;
    if (isScrollbarVertical)
    {
        slot.addRectangle (fx + slotIndent, fy + slotIndent, fw - 2 * slotIndent, fh - 2 * slotIndent);
        // With no thumb the path stays empty, and the fills and the stroke below draw nothing. The
        // start position already counts from the component's edge, so y is not added to it.
        if (thumbSize > 0)
            thumb.addRectangle (fx + thumbIndent, (float) thumbStartPosition + thumbIndent, fw - 2 * thumbIndent,
                                (float) thumbSize - 2 * thumbIndent);
        gx1 = fx;
        gx2 = fx + fw * 0.7f;
        gy1 = gy2 = fy;
    }
    else
    {
        // A horizontal bar gets round ends, with a radius of half the thickness; the vertical one
        // is square.
        slot.addRoundedRectangle (fx + slotIndent, fy + slotIndent, fw - 2 * slotIndent, fh - 2 * slotIndent,
                                  (fh - 2 * slotIndent) * 0.5f);
        if (thumbSize > 0)
            thumb.addRoundedRectangle ((float) thumbStartPosition + thumbIndent, fy + thumbIndent,
                                       (float) thumbSize - 2 * thumbIndent, fh - 2 * thumbIndent,
                                       (fh - 2 * thumbIndent) * 0.5f);
        gx1 = gx2 = fx;
        gy1 = fy;
        gy2 = fy + fh * 0.7f;
    }

    const auto thumbColour = bar.findColour (ScrollBar::thumbColourId);
    Colour track1, track2;
    // Looks at the bar's own colours, not the skin's table. A track colour set on the bar gives a
    // flat track; otherwise the thumb colour is darkened, by about 27 percent black at the near
    // edge and 10 percent further in.
    if (bar.isColourSpecified (ScrollBar::trackColourId))
        track1 = track2 = bar.findColour (ScrollBar::trackColourId);
    else
    {
        track1 = thumbColour.overlaidWith (Colour (0x44000000));
        track2 = thumbColour.overlaidWith (Colour (0x19000000));
    }
    g.setGradientFill (ColourGradient (track1, gx1, gy1, track2, gx2, gy2, false));
    g.fillPath (slot);

    // Moves the gradient to the last 40 percent of the thickness: on a bar 15 wide at x 0 it runs
    // from 9 to 15. The coordinate along the bar keeps its value from above.
    if (isScrollbarVertical)
    {
        gx1 = fx + fw * 0.6f;
        gx2 = fx + fw;
    }
    else
    {
        gy1 = fy + fh * 0.6f;
        gy2 = fy + fh;
    }
    g.setGradientFill (ColourGradient (Colours::transparentBlack, gx1, gy1, Colour (0x19000000), gx2, gy2, false));
    g.fillPath (slot);

    g.setColour (thumbColour);
    g.fillPath (thumb);

    // The same points with the colours swapped: the thumb's shade is strongest at 60 percent of
    // the thickness and fades out at the far edge.
    g.setGradientFill (ColourGradient (Colour (0x10000000), gx1, gy1, Colours::transparentBlack, gx2, gy2, false));
    {
        // Before its first point a gradient goes on in its first colour, so the clip keeps the
        // shade off the thumb's near half. The saved state ends with this block, so that the
        // outline goes round the whole thumb.
        Graphics::ScopedSaveState state (g);
        if (isScrollbarVertical)
            g.reduceClipRegion (x + width / 2, y, width, height);
        else
            g.reduceClipRegion (x, y + height / 2, width, height);
        g.fillPath (thumb);
    }

    g.setColour (Colour (0x4c000000));
    g.strokePath (thumb, PathStrokeType (0.4f));
}

//==============================================================================
// Tooltips

float BrevionLookAndFeel::tooltipFontHeight() const
{
    // Scales of 0.5, 0.75 and 1.0 give 12, 18 and 24. Measuring and drawing both ask here, so a
    // tip's box and its text use the same height.
    return Component::getNumCurrentlyModalComponents() > 0 ? 16.0f : 24.0f * mScaleFactor;
}

Rectangle<int> BrevionLookAndFeel::getTooltipBounds (const String& tipText, Point<int> screenPos,
                                                     Rectangle<int> parentArea)
{
    // Only measured, never drawn, so the black here does not show.
    AttributedString text;
    text.append (tipText, BrevionAssets::font (BrevionAssets::Face::sans, tooltipFontHeight()), Colours::black);
    TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (text, 400.0f);

    // Room around the text: a layout of 100 by 18 gives a box of 114 by 24.
    const int w = (int) (layout.getWidth() + 14.0f);
    const int h = (int) (layout.getHeight() + 6.0f);
    // The tip opens towards the roomier side. In a parent 1000 wide starting at 0, a box 114 wide
    // goes to x 674 for a pointer at 800, and to 124 for one at 100.
    const int x = screenPos.x > parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x - w - 12 : screenPos.x + 24;
    const int y = screenPos.y > parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y - h - 6 : screenPos.y + 6;
    // Near an edge the box is moved back inside, and it shrinks only if it is larger than the
    // parent area.
    return Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void BrevionLookAndFeel::drawTooltip (Graphics& g, const String& text, int width, int height)
{
    // "Unset" is the framework's own default: no view has chosen a colour yet.
    static const Colour frameworkDefault = []
    {
        // Built on the first call only; later calls reuse the colour.
        LookAndFeel_V3 plain;
        return plain.findColour (TooltipWindow::backgroundColourId);
    }();
    // The base class fills this entry when it is constructed, so being specified does not yet mean
    // that a view chose it. The light grey is written to the shared table and stays there for
    // later tips.
    if (! isColourSpecified (TooltipWindow::backgroundColourId)
        || findColour (TooltipWindow::backgroundColourId) == frameworkDefault)
        setColour (TooltipWindow::backgroundColourId, Colour (0xfff5f5f5));

    g.fillAll (findColour (TooltipWindow::backgroundColourId));
    g.setColour (findColour (TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    AttributedString s;
    s.setJustification (Justification::left);
    s.append (text, BrevionAssets::font (BrevionAssets::Face::sans, tooltipFontHeight()),
              findColour (TooltipWindow::textColourId));
    TextLayout layout;
    layout.createLayout (s, 400.0f);
    layout.draw (g, Rectangle<float> (5.0f, 2.0f, (float) width - 5.0f, (float) height));
}

//==============================================================================
// File browser

void BrevionLookAndFeel::layoutFileBrowserComponent (FileBrowserComponent& browser,
                                                     DirectoryContentsDisplayComponent* fileListComponent,
                                                     FilePreviewComponent* previewComp, ComboBox* currentPathBox,
                                                     TextEditor* filenameBox, Button* goUpButton)
{
    const int x = scaled (8);
    // The width left for the list and its controls; a preview takes its share first, so everything
    // below must use the reduced value.
    int w = browser.getWidth() - 2 * x;

    if (previewComp != nullptr)
    {
        // The preview takes the right third at full height: of a width of 300 it gets 100, and 200
        // less the gap remain. Its position needs the width from before the subtraction.
        const int pw = w / 3;
        previewComp->setBounds (x + w - pw, 0, pw, browser.getHeight());
        w -= pw + scaled (4);
    }

    const int y = scaled (4);
    const int controlH = scaled (22);
    const int upW = scaled (50);

    if (currentPathBox != nullptr)
        currentPathBox->setBounds (x, y, w - upW - scaled (6), controlH);
    if (goUpButton != nullptr)
    {
        // Ends flush with the list's right edge; the path box stops a small gap before it.
        goUpButton->setBounds (x + w - upW, y, upW, controlH);
        // Set on the button itself, so these colours win over the skin's table, and it looks the
        // same on or off.
        goUpButton->setColour (TextButton::buttonColourId, Colour (0xffd3d3d3));
        goUpButton->setColour (TextButton::buttonOnColourId, Colour (0xffd3d3d3));
    }
    // Saving names the file: its field goes under the list, the field's own
    // "file:" label to its left. Opening picks from the list alone.
    const bool namesFile = browser.isSaveMode() && filenameBox != nullptr;
    const int nameLabelW = scaled (50);
    // The name field stands on the browser's bottom edge, as high as the controls at the top.
    const int nameY = browser.getHeight() - controlH;
    if (auto* listAsComp = dynamic_cast<Component*> (fileListComponent))
    {
        const int listY = y + controlH + scaled (4);
        // Without a name field the list runs down to the bottom edge.
        const int listBottom = namesFile ? nameY - scaled (6) : browser.getHeight();
        listAsComp->setBounds (x, listY, w, listBottom - listY);
    }
    if (filenameBox != nullptr)
    {
        filenameBox->setVisible (namesFile);
        if (namesFile)
        {
            filenameBox->setBounds (x + nameLabelW, nameY, w - nameLabelW, controlH);
            // The toolkit's font would not fit the field at the smaller sizes.
            filenameBox->applyFontToAllText (filenameBox->getFont().withHeight ((float) controlH * 0.7f));
        }
    }
}

void BrevionLookAndFeel::drawFileBrowserRow (Graphics& g, int width, int height, const File&, const String& filename,
                                             Image* icon, const String& fileSizeDescription,
                                             const String& fileTimeDescription, bool isDirectory, bool isItemSelected,
                                             int, DirectoryContentsDisplayComponent& dcc)
{
    // The list's own colours come first; a display that is not a component falls back to the
    // skin's table.
    auto* listComp = dynamic_cast<Component*> (&dcc);
    auto colourOf = [&] (int id) { return listComp != nullptr ? listComp->findColour (id) : findColour (id); };

    if (isItemSelected)
        g.fillAll (colourOf (DirectoryContentsDisplayComponent::highlightColourId));

    // Also where the name starts, so names line up whether or not a row has an icon.
    const int iconX = scaled (32);
    // Images are drawn at the current colour's opacity, so an opaque colour has to be set before
    // the icon.
    g.setColour (Colours::black);

    if (icon != nullptr && icon->isValid())
    {
        g.drawImageWithin (*icon, scaled (2), scaled (2), iconX - scaled (4), height - scaled (4),
                           RectanglePlacement::centred | RectanglePlacement::onlyReduceInSize, false);
    }
    else if (auto* d = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage())
    {
        // The drawable takes a float rectangle, so the margins are multiplied by the scale
        // directly.
        const float s = mScaleFactor;
        d->drawWithin (g, Rectangle<float> (2.0f * s, 2.0f * s, (float) iconX - 4.0f * s, (float) height - 4.0f * s),
                       RectanglePlacement::centred | RectanglePlacement::onlyReduceInSize, 1.0f);
    }

    g.setColour (colourOf (DirectoryContentsDisplayComponent::textColourId));
    g.setFont (BrevionAssets::font (BrevionAssets::Face::sans, (float) height * 0.7f));

    // Size and date appear only for files, and only in rows wide enough; otherwise the name gets
    // the whole row.
    if (width > scaled (450) && ! isDirectory)
    {
        // In a row 600 wide the name ends at 420, the size lies between 420 and 472, and the date
        // between 480 and 592.
        const int sizeX = roundToInt ((float) width * 0.7f);
        const int dateX = roundToInt ((float) width * 0.8f);
        g.drawFittedText (filename, iconX, 0, sizeX - iconX, height, Justification::centredLeft, 1);

        g.setFont (BrevionAssets::font (BrevionAssets::Face::sans, (float) height * 0.5f));
        g.setColour (Colour (0xff555555));
        g.drawFittedText (fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height, Justification::centredRight, 1);
        g.drawFittedText (fileTimeDescription, dateX, 0, width - 8 - dateX, height, Justification::centredRight, 1);
    }
    else
    {
        g.drawFittedText (filename, iconX, 0, width - iconX, height, Justification::centredLeft, 1);
    }
}
