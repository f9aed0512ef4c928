#pragma once

#include <juce_events/juce_events.h>

// Lets a view read and set any of its parameter widgets as one number.
// Never deleted through this interface, hence no virtual destructor.
class BrevionEditorComponent
{
public:
    virtual double getValue() = 0;
    virtual void setValue (double value, juce::NotificationType notification) = 0;

protected:
    ~BrevionEditorComponent() = default;
};
