/*
 * Walks a layout table and moves the page's children to where its rows say. A row is matched to a
 * child by name and by how many rows of that name came before it; its kind then picks the editor
 * call that scales and sets the bounds. Rows and children must agree on type, since most kinds
 * cast without a check.
 */
#include "catalogue/PageLayout.h"
#include "ui/lookandfeel/BrevionAnimButton.h"
#include "ui/lookandfeel/BrevionVUMeter.h"
#include "ui/lookandfeel/ResizableEditor.h"
#include "ui/widgets/BrevionImagesButton.h"
#include "ui/widgets/MicPositioner.h"

#include <map>

// Apart from the tables: the picture generator reads those without the widgets.
namespace catalogue
{
void placeRows (juce::Component& page, const std::vector<LayoutRow>& rows, ResizableEditor& editor, int left)
{
    std::map<juce::String, int> seen;
    for (const auto& row : rows)
    {
        // Counted whether or not a child is found: the third "Arrows" row gets occurrence 2, hence
        // the third child of that name.
        const int occurrence = seen[row.name]++;
        juce::Component* c = nullptr;
        int k = 0;
        // k goes up only on a name match, as && skips it otherwise. The children come in z-order,
        // so bringing one of several namesakes to the front would change which row it gets.
        for (auto* child : page.getChildren())
            if (child->getName() == row.name && k++ == occurrence)
            {
                c = child;
                break;
            }
        if (c == nullptr)
            continue;
        // With left at 450, a row at 1129 lands at 679 before scaling.
        const int x = row.x - left;
        switch (row.kind)
        {
        case RowKind::knob:
            editor.setSliderBoundsScaled (static_cast<juce::Slider*> (c), x, row.y, row.w, row.h, row.textW, row.textH,
                                          row.textY, row.font);
            break;
        case RowKind::label:
            editor.setLabelBoundsScaled (static_cast<juce::Label*> (c), x, row.y, row.w, row.h, row.font);
            break;
        case RowKind::text:
            editor.setTextEditorBoundsScaled (static_cast<juce::TextEditor*> (c), x, row.y, row.w, row.h, row.font,
                                              nullptr);
            break;
        // The row's w and h go unused here. A child of none of these types keeps the bounds it
        // had.
        case RowKind::picture:
            if (auto* images = dynamic_cast<BrevionImagesButton*> (c))
                editor.setImagesButtonBoundsScaled (images, x, row.y);
            else if (auto* anim = dynamic_cast<BrevionAnimButton*> (c))
                editor.setAnimButtonBoundsScaled (anim, x, row.y, 1.0f);
            else if (auto* drawable = dynamic_cast<juce::DrawableButton*> (c))
                editor.setDrawableButtonBoundsScaled (drawable, x, row.y, 1.0f);
            else if (auto* button = dynamic_cast<juce::ImageButton*> (c))
                editor.setBoundsScaledToImage (button, x, row.y, button->getNormalImage());
            else if (auto* image = dynamic_cast<juce::ImageComponent*> (c))
                editor.setImageComponentBoundsScaled (image, x, row.y);
            break;
        case RowKind::meter:
            editor.setVUMeterBoundsScaled (static_cast<BrevionVUMeter*> (c), x, row.y, row.w, row.h);
            break;
        case RowKind::positioner:
            editor.setMicPositionerBoundsScaled (static_cast<MicPositioner*> (c), x, row.y, row.w, row.h);
            break;
        case RowKind::box:
            editor.setBoxBoundsScaled (c, x, row.y, row.w, row.h, ResizableEditor::BoxGrowth::aboutCentre,
                                       { row.roomTop, row.roomBottom });
            break;
        case RowKind::boxOnEdge:
            editor.setBoxBoundsScaled (c, x, row.y, row.w, row.h, ResizableEditor::BoxGrowth::upwards);
            break;
        case RowKind::plain: editor.setBoundsScaled (c, x, row.y, row.w, row.h); break;
        }
    }
}
} // namespace catalogue
