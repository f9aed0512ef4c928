#include "app/BrevionRemoteApplication.h"

BrevionRemoteApplication::BrevionRemoteApplication() = default;
BrevionRemoteApplication::~BrevionRemoteApplication() = default;

const juce::String BrevionRemoteApplication::getApplicationName() { return "Brevion Remote RX310"; }
const juce::String BrevionRemoteApplication::getApplicationVersion() { return {}; }
bool BrevionRemoteApplication::moreThanOneInstanceAllowed() { return false; }
void BrevionRemoteApplication::initialise (const juce::String&) {}
void BrevionRemoteApplication::shutdown() {}
void BrevionRemoteApplication::anotherInstanceStarted (const juce::String&) {}
void BrevionRemoteApplication::applyLaunchArgument (const juce::String&) {}
