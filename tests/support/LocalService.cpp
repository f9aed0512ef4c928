/*
 * Gives tests two kinds of web service on the loopback interface: a Python script that works from
 * a temporary folder, and a port where nothing answers. Tests place files with put(), read back
 * what the script logged with requests(), and direct the program there with useAsServiceRoot().
 * That call sets global URLs, which keep their values after the service object is gone.
 */
#include "support/LocalService.h"

#include "controller/MainTraitement.h"
#include "support/TestEnvironment.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rx310test
{
namespace
{
// What the controller builds from the local server file at start.
void useServiceRoot (const juce::String& root)
{
    // The paths are appended without a separator, so the root must end in a slash, as both root()
    // methods make it.
    serverRootURL = root;
    moduleURL = root + "modules/ksLicenses/";
    apiURL = root + "modules/ksLicenses/api.php?device=" + gApiDeviceKey + "&ver=" + gAppVersionString;
    cabinetDataURL = root + "kestrune_data/qrl/";
}
} // namespace

LocalService::LocalService()
{
    mFolder = temporaryHome().getNonexistentChildFile ("service", "", false);
    mFolder.createDirectory();
    const auto script = juce::File (RX310_SOURCE_DIR).getChildFile ("tests/support/fake_service.py");
    if (! mProcess.start (juce::StringArray { "python3", script.getFullPathName(), mFolder.getFullPathName() }, 0))
        return;

    // The script picks the port and reports it through this file. The wait ends after about 60
    // seconds; if the file is still absent, its text reads as empty and the port becomes 0.
    const auto portFile = mFolder.getChildFile ("port.txt");
    for (int waited = 0; waited < 60000 && ! portFile.existsAsFile(); waited += 20)
        juce::Thread::sleep (20);
    mPort = portFile.loadFileAsString().getIntValue();
}

LocalService::~LocalService()
{
    if (mProcess.isRunning())
    {
        // The script must have ended before its folder is deleted, or it could still be writing
        // there; the wait is limited to 5 seconds.
        mProcess.kill();
        mProcess.waitForProcessToFinish (5000);
    }
    mFolder.deleteRecursively();
}

juce::String LocalService::root() const
{
    return "http://127.0.0.1:" + juce::String (mPort) + "/";
}

void LocalService::put (const juce::String& path, const void* data, size_t size)
{
    auto file = mFolder.getChildFile (path);
    file.getParentDirectory().createDirectory();
    if (size == 0)
    {
        file.deleteFile();
        file.create(); // replaceWithData would leave no file
    }
    else
        file.replaceWithData (data, size);
}

void LocalService::put (const juce::String& path, const juce::String& text)
{
    // The size is counted in UTF-8 bytes without the terminating zero, so an accented letter may
    // count as two.
    put (path, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void LocalService::remove (const juce::String& path)
{
    mFolder.getChildFile (path).deleteFile();
}

juce::Array<juce::var> LocalService::requests() const
{
    // The log holds one JSON value per line; when it is absent, as after clearRequests(), the
    // result is an empty array.
    juce::Array<juce::var> result;
    juce::StringArray lines;
    lines.addLines (mFolder.getChildFile ("requests.log").loadFileAsString());
    for (const auto& line : lines)
        if (line.isNotEmpty())
            result.add (juce::JSON::parse (line));
    return result;
}

void LocalService::clearRequests()
{
    mFolder.getChildFile ("requests.log").deleteFile();
}

void LocalService::useAsServiceRoot() const
{
    useServiceRoot (root());
}

UnreachableService::UnreachableService()
{
    // The socket is bound but never listens, so connections to it are refused, and keeping it open
    // stops another program from taking the port.
    mSocket = ::socket (AF_INET, SOCK_STREAM, 0);
    if (mSocket < 0)
        return;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = 0; // a free port
    socklen_t length = sizeof (address);
    // Port 0 lets the system choose, so the number must be read back, and it arrives in network
    // byte order.
    if (::bind (mSocket, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0
        && ::getsockname (mSocket, reinterpret_cast<sockaddr*> (&address), &length) == 0)
        mPort = ntohs (address.sin_port);
}

UnreachableService::~UnreachableService()
{
    if (mSocket >= 0)
        ::close (mSocket);
}

juce::String UnreachableService::root() const
{
    return "http://127.0.0.1:" + juce::String (mPort) + "/";
}

void UnreachableService::useAsServiceRoot() const
{
    useServiceRoot (root());
}
} // namespace rx310test
