#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

// What the online services take from the rest of the program: the service's
// addresses, the account, folders and versions, the connected device, and the
// seams for the account check, blocking messages and showing files.

namespace online
{
struct ServiceAddresses
{
    juce::String serverRoot, module, api, cabinetData;
};

struct AccountCredentials
{
    juce::String login, password, encryptedPassword;
};

struct AppVersion
{
    juce::String text;
    int major = 0, minor = 0, revision = 0;
};

// The device the update checks are made for.
struct DeviceFacts
{
    int deviceType = 0;
    int firmwareMajor = 255;
    int firmwareMinor = 255;
    juce::File binariesFolder;
};
// The controller's device unless a test set a source.
DeviceFacts currentDeviceFacts();
void setDeviceFactsSource (std::function<DeviceFacts()> source);

// What the program gives the services; the controller installs its own, and
// its values are read afresh at each request (a sign-in changes the account).
// Called from worker threads: each call returns a copy.
class ServiceEnvironment
{
public:
    virtual ServiceAddresses addresses() const = 0;
    virtual AccountCredentials credentials() const = 0;
    virtual juce::File cabinetsFolder() const = 0;
    virtual AppVersion appVersion() const = 0;
    virtual DeviceFacts deviceFacts() const = 0;
    virtual int checkAccount (const juce::String& login, const juce::String& password) const = 0;

protected:
    ~ServiceEnvironment() = default;
};
// Installed once for the life of the process; nullptr leaves empty values.
void setServiceEnvironment (const ServiceEnvironment* environment);
ServiceAddresses serviceAddresses();
AccountCredentials accountCredentials();
juce::File cabinetsFolder();
AppVersion appVersion();

// The account check of the service (0 no reply, 1 unexpected reply, 2
// refused, 3 accepted); blocks its caller. The controller's check unless a
// test set one.
using AccountCheck = std::function<int (const juce::String& login, const juce::String& password)>;
void setAccountCheck (AccountCheck check);
int checkAccount (const juce::String& login, const juce::String& password);

// Shows a message and returns when the user has closed it (or the waiting
// thread is asked to stop). Safe from worker threads.
using MessagePrompt = std::function<void (const juce::String& title, const juce::String& text)>;
void setMessagePrompt (MessagePrompt prompt);
void showMessageAndWait (const juce::String& title, const juce::String& text);

// Shows a downloaded file to the user (in the file manager).
using FileRevealer = std::function<void (const juce::File&)>;
void setFileRevealer (FileRevealer revealer);
void revealFile (const juce::File& file);
} // namespace online
