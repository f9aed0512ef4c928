/*
 * Draws and sizes the rows inside a menu window. A row either shows a custom component as its
 * child or lets the look and feel draw it. The constructor sets the row's ideal size, which the
 * window then uses for its column layout, and highlight changes are passed down to the custom
 * component.
 */
#include "ui/widgets/popupmenu/BrevPopupMenuWindow.h"

namespace juce
{
BrevPopupMenu::ItemComponent::ItemComponent (const Item& itemToCopy, int standardItemHeight, Component* parentWindow)
    : item (itemToCopy)
{
    if (item.customComp != nullptr)
        addAndMakeVisible (item.customComp.get());
    // The parent comes first, because getIdealSize asks the look and feel that the row inherits
    // from the window.
    parentWindow->addAndMakeVisible (this);

    int width = 80, height = 16;
    getIdealSize (width, height, standardItemHeight);
    setSize (width, jlimit (2, 600, height));
    // Mouse events on the row thereby reach the window, which does the tracking.
    addMouseListener (parentWindow, false);
}

BrevPopupMenu::ItemComponent::~ItemComponent()
{
    // The component is reference counted and may outlive the row, so it is detached here.
    if (item.customComp != nullptr)
        removeChildComponent (item.customComp.get());
}

void BrevPopupMenu::ItemComponent::getIdealSize (int& width, int& height, int standardItemHeight)
{
    if (item.customComp != nullptr)
        item.customComp->getIdealSize (width, height);
    else
        getLookAndFeel().getIdealPopupMenuItemSize (item.text, item.isSeparator, standardItemHeight, width, height);
}

// Cuts the text at the marker: Open, marker, Ctrl+O gives Open and Ctrl+O. Without a marker the
// key text is empty.
void BrevPopupMenu::ItemComponent::splitKeyText (const String& text, String& mainText, String& keyText)
{
    const int marker = text.indexOf ("<end>");
    if (marker < 0)
    {
        mainText = text;
        keyText = {};
        return;
    }
    mainText = text.substring (0, marker);
    keyText = text.substring (marker + 5).trim();
}

void BrevPopupMenu::ItemComponent::paint (Graphics& g)
{
    if (item.customComp != nullptr)
        return;
    String mainText, keyText;
    splitKeyText (item.text, mainText, keyText);
    getLookAndFeel().drawPopupMenuItem (g, getLocalBounds(), item.isSeparator, item.active, isHighlighted,
                                        item.isTicked, item.subMenu != nullptr, mainText, keyText, item.image.get(),
                                        item.usesColour ? &item.textColour : nullptr);
}

void BrevPopupMenu::ItemComponent::resized()
{
    // A custom component is the child here; plain rows have none.
    if (auto* child = getChildComponent (0))
        child->setBounds (getLocalBounds().reduced (2, 0));
}

void BrevPopupMenu::ItemComponent::setHighlighted (bool shouldBeHighlighted)
{
    // An inactive row stays unlit even when the window makes it the highlighted row.
    const bool shouldBe = shouldBeHighlighted && item.active;
    if (shouldBe == isHighlighted)
        return;
    isHighlighted = shouldBe;
    if (item.customComp != nullptr)
        item.customComp->setHighlighted (shouldBe);
    repaint();
}
} // namespace juce

//==============================================================================
HeaderItemComponent::HeaderItemComponent (const juce::String& name) : CustomComponent (false)
{
    setName (name);
}

void HeaderItemComponent::paint (juce::Graphics& g)
{
    g.setFont (getLookAndFeel().getPopupMenuFont().boldened());
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    g.drawFittedText (getName(), 12, 0, getWidth() - 16, juce::roundToInt ((float) getHeight() * 0.8f),
                      juce::Justification::bottomLeft, 1);
}

void HeaderItemComponent::getIdealSize (int& idealWidth, int& idealHeight)
{
    // Makes a header larger than a plain row: 100 by 20 becomes 125 by 30.
    getLookAndFeel().getIdealPopupMenuItemSize (getName(), false, -1, idealWidth, idealHeight);
    idealHeight += idealHeight / 2;
    idealWidth += idealWidth / 4;
}

NormalComponentWrapper::NormalComponentWrapper (juce::Component* component, int w, int h, bool triggersAutomatically)
    : CustomComponent (triggersAutomatically), idealWidth (w), idealHeight (h)
{
    addAndMakeVisible (component);
}

void NormalComponentWrapper::resized()
{
    // Null once the wrapped component has been deleted by its owner, since JUCE then removes it
    // from this parent.
    if (auto* child = getChildComponent (0))
        child->setBounds (getLocalBounds());
}

void NormalComponentWrapper::getIdealSize (int& w, int& h)
{
    w = idealWidth;
    h = idealHeight;
}
