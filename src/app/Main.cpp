/*
 * Registers how JUCE creates the application object, then hands control to JUCE's main.
 */
#include "app/BrevionRemoteApplication.h"

int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
    { return new BrevionRemoteApplication(); };
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
