#include <gtest/gtest.h>

#include "app/BrevionRemoteApplication.h"
#include "app/MainComponent.h"
#include "app/RemoteWindow.h"
#include "support/ControllerFixture.h"
#include "support/TestEnvironment.h"

namespace
{
class Application : public rx310test::ControllerFixture
{
};

struct LaunchCase
{
    const char* argument;
    int mode;
    const char* serial;
    int type;
};

TEST_F (Application, LaunchArgumentFillsTheSelection)
{
    const LaunchCase cases[] = {
        { "2#A1B2C3#3", 2, "A1B2C3", 3 },
        { "2#A1B2C3#6#99", 2, "A1B2C3", 6 },
        { "word", 0, "", 0 },
        { "x#S9#y", 0, "S9", 0 },
    };
    auto& c = controller();
    for (const auto& tc : cases)
    {
        SCOPED_TRACE (tc.argument);
        BrevionRemoteApplication::applyLaunchArgument (tc.argument);
        EXPECT_EQ (c.launchMode(), tc.mode);
        EXPECT_EQ (c.serialNumber(), tc.serial);
        EXPECT_EQ (c.deviceType(), tc.type);
    }

    // No argument: mode 0, and the selection the controller had stays.
    c.setSerialNumber ("KEEP");
    c.setDeviceType (DeviceTypeLumo);
    BrevionRemoteApplication::applyLaunchArgument ({});
    EXPECT_EQ (c.launchMode(), 0);
    EXPECT_EQ (c.serialNumber(), "KEEP");
    EXPECT_EQ (c.deviceType(), DeviceTypeLumo);
}

TEST_F (Application, MainWindowShowsWaitingAtStart)
{
    controller();
    RemoteWindow window;
    EXPECT_EQ (window.getName(), "Brevion Remote RX310");
    EXPECT_TRUE (window.isVisible());
    EXPECT_FALSE (window.isResizable());
    ASSERT_NE (window.mMainComponent, nullptr);
    EXPECT_EQ (window.getContentComponent(), window.mMainComponent);
    EXPECT_EQ (window.mMainComponent->getWidth(), window.getContentComponent()->getWidth());
}
} // namespace
