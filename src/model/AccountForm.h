#pragma once

#include <juce_core/juce_core.h>

// The fields of the account sign-in form, kept between the form's openings.
struct AccountForm
{
    juce::String FirstName, LastName, Email, Password, BirthDay, BirthMonth, BirthYear, Country;
};
