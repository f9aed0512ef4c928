#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The catalogue pages' message boxes, shown on the message thread without a
// nested loop, and the shell's cover. Tests install a recording one.
namespace catalogue
{
class CatalogueDialogs
{
public:
    virtual ~CatalogueDialogs() = default;
    virtual void showMessage (bool warning, const juce::String& title, const juce::String& message) = 0;
    // Covers the page (wait cursor, no input) until the shell replaces it.
    virtual void coverPage() = 0;
};

// The program's boxes (an asynchronous alert window with one "OK").
// Alert windows; the cover is the one of the page's window.
std::shared_ptr<CatalogueDialogs> defaultCatalogueDialogs (juce::Component& page);
} // namespace catalogue
