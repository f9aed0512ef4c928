/*
 * Answers the questions of the online services and the preset files from the controller and the
 * process-wide settings. One constant object implements both interfaces, and
 * installControllerServices registers it with each layer, which has to happen before either layer
 * asks. Each answer looks the controller up again, so the object works before one exists and after
 * it has gone, then giving defaults, null or an empty string.
 */
#include "controller/ControllerServices.h"

#include "controller/MainTraitement.h"
#include "online/account/AccountCheck.h"
#include "online/OnlineServiceConfig.h"
#include "presets/PresetDeviceAccess.h"

namespace
{
// Reads the process state afresh on each call, so a test or a sign-in that
// changes it is seen by the next request. Holds nothing itself.
class ControllerServices final : public online::ServiceEnvironment, public PresetDeviceAccess
{
public:
    online::ServiceAddresses addresses() const override
    {
        // The values are matched by position and are all read the same way, so a change of order
        // in the struct must be followed here. Each is fetched on its own, not as one snapshot of
        // the four.
        return { serverRootURL.get(), moduleURL.get(), apiURL.get(), cabinetDataURL.get() };
    }
    online::AccountCredentials credentials() const override
    {
        return { gUserLogin.get(), gUserPassword.get(), gEncryptedPassword.get() };
    }
    juce::File cabinetsFolder() const override { return gCabinetsFolder; }
    online::AppVersion appVersion() const override
    {
        return { gAppVersionString, gAppVersionMajor, gAppVersionMinor, gAppVersionRevision };
    }
    online::DeviceFacts deviceFacts() const override
    {
        online::DeviceFacts facts;
        // Without a controller the facts keep the defaults of their struct, so the caller still
        // gets a usable object.
        if (auto* controller = MainTraitement::getInstance())
        {
            facts.deviceType = controller->deviceType();
            facts.firmwareMajor = controller->firmwareVersionMajor();
            facts.firmwareMinor = controller->firmwareVersionMinor();
            facts.binariesFolder = controller->binariesFolder();
        }
        return facts;
    }
    int checkAccount (const juce::String& login, const juce::String& password) const override
    {
        // The controller's own check is preferred; without a controller the login is checked
        // directly, so signing in does not depend on one.
        if (auto* controller = MainTraitement::getInstance())
            return controller->verifyPrestashopInfos (login, password);
        return account::checkLogin (login, password, "verifyPrestashopInfos Connection Error : ");
    }

    PresetContext presetContext() const override
    {
        PresetContext context;
        context.appMajor = gAppVersionMajor;
        context.appMinor = gAppVersionMinor;
        context.appRevision = gAppVersionRevision;
        if (auto* controller = MainTraitement::getInstance())
        {
            context.deviceType = controller->deviceType();
            context.firmwareMajor = controller->firmwareVersionMajor();
            context.firmwareMinor = controller->firmwareVersionMinor();
        }
        return context;
    }
    int parameterValue (int parameter, int channel) const override
    {
        // Read through a static function, so unlike the other device answers it needs no
        // controller instance.
        return MainTraitement::getParameterMirror (parameter, channel).value;
    }
    std::shared_ptr<const LumoCabinetTable> lumoCabinets() const override
    {
        auto* controller = MainTraitement::getInstance();
        // The shared pointer keeps this table alive while the caller reads it, even if the receive
        // thread takes over a newer one meanwhile. It is null without a controller, so callers
        // must test it; the same holds for the two tables below.
        return controller != nullptr ? controller->lumoCabinetTable().snapshot() : nullptr;
    }
    std::shared_ptr<const RXCabinetTable> rxCabinets() const override
    {
        auto* controller = MainTraitement::getInstance();
        return controller != nullptr ? controller->rxCabinetTable().snapshot() : nullptr;
    }
    std::shared_ptr<const UserImpulseTable> userImpulses() const override
    {
        auto* controller = MainTraitement::getInstance();
        return controller != nullptr ? controller->userImpulseTable().snapshot() : nullptr;
    }
    juce::String currentLumoCabinetName() const override
    {
        auto* controller = MainTraitement::getInstance();
        return controller != nullptr ? controller->currentCabinet().name : juce::String();
    }
    void setCurrentPresetFile (const juce::File& file) const override
    {
        // The method can be const because the change lands in the controller, not in this object.
        // Without a controller the choice is dropped.
        if (auto* controller = MainTraitement::getInstance())
        {
            controller->setCurrentPresetFile (file);
            // The folder follows the file, so both settings name the same place after a preset is
            // opened or saved.
            controller->setCurrentPresetFolder (file.getParentDirectory());
        }
    }
};

// Stateless, constant-initialised and trivially destroyed: a thread still
// running at exit reads a valid object.
const ControllerServices gControllerServices;
} // namespace

void installControllerServices()
{
    // Both layers keep a pointer to the same object, which has static storage, so nobody has to
    // own or free it.
    online::setServiceEnvironment (&gControllerServices);
    setPresetDeviceAccess (&gControllerServices);
}
