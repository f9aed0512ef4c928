#include "app/BrevionRemoteApplication.h"

#include "app/RemoteWindow.h"
#include "controller/MainTraitement.h"

BrevionRemoteApplication::BrevionRemoteApplication() = default;
BrevionRemoteApplication::~BrevionRemoteApplication() = default;

const juce::String BrevionRemoteApplication::getApplicationName() { return "Brevion Remote RX310"; }
const juce::String BrevionRemoteApplication::getApplicationVersion() { return {}; }
bool BrevionRemoteApplication::moreThanOneInstanceAllowed() { return false; }

void BrevionRemoteApplication::initialise (const juce::String& commandLine)
{
    MainTraitement::createInstance();
    MainTraitement::getInstance()->start();
    mMainWindow.reset();
    mMainWindow = std::make_unique<RemoteWindow>();
    applyLaunchArgument (commandLine);
}

void BrevionRemoteApplication::shutdown()
{
    MainTraitement::deleteInstance();
    mMainWindow.reset();
}

void BrevionRemoteApplication::anotherInstanceStarted (const juce::String&) {}

void BrevionRemoteApplication::applyLaunchArgument (const juce::String& commandLine)
{
    auto* controller = MainTraitement::getInstance();
    if (controller == nullptr)
        return;

    controller->mLaunchMode = 0;
    juce::StringArray fields;
    fields.addTokens (commandLine, "#", "");
    if (fields.isEmpty())
        return;

    controller->mLaunchMode = fields[0].getIntValue();
    controller->mSerialNumber = fields[1];
    controller->mDeviceType = fields[2].getIntValue();
    controller->mLaunchValue = fields[3].getIntValue();
    controller->loadFactoryPresetList (controller->mDeviceType);
}
