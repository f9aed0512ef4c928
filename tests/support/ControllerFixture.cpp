/*
 * Points the XDG data and config variables at a new temporary folder before each test and puts the
 * saved values back afterwards. The controller is a singleton made on the first call of
 * controller(), so a test can prepare files in those folders before it starts.
 */
#include "support/ControllerFixture.h"
#include "support/TestEnvironment.h"

#include <cstdlib>

namespace rx310test
{
void ControllerFixture::SetUp()
{
    mSavedData = std::getenv ("XDG_DATA_HOME");
    mSavedConfig = std::getenv ("XDG_CONFIG_HOME");
    mHome = makeUniqueTemporaryFolder ("rx310-controller");
    dataHome().createDirectory();
    configHome().createDirectory();
    setenv ("XDG_DATA_HOME", dataHome().getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", configHome().getFullPathName().toRawUTF8(), 1);
    KSActionBroadcaster::reopen();
    gApplicationQuitting = false;
}

void ControllerFixture::TearDown()
{
    // The controller must go first, while its folders still exist and the variables still lead to
    // them.
    MainTraitement::deleteInstance();
    gApplicationQuitting = false;
    setenv ("XDG_DATA_HOME", mSavedData.toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", mSavedConfig.toRawUTF8(), 1);
    mHome.deleteRecursively();
}

MainTraitement& ControllerFixture::controller()
{
    if (MainTraitement::getInstance() == nullptr)
        MainTraitement::createInstance();
    return *MainTraitement::getInstance();
}
} // namespace rx310test
