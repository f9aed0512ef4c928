#pragma once

#include <juce_core/juce_core.h>

namespace rx310test
{
// The local stand-in of the maker's web service: a small HTTP server on
// 127.0.0.1 with a free port, serving files from its own folder. Stopped
// when the object goes.
class LocalService
{
public:
    LocalService();
    ~LocalService();

    bool isRunning() const { return mPort > 0; }
    // "http://127.0.0.1:<port>/"
    juce::String root() const;

    // Writes a file the service then serves at path (relative to the root;
    // update.php and api/<opt> are the update and API replies).
    void put (const juce::String& path, const void* data, size_t size);
    void put (const juce::String& path, const juce::String& text);
    void put (const juce::String& path, const juce::MemoryBlock& data) { put (path, data.getData(), data.getSize()); }
    // Removes a file put before.
    void remove (const juce::String& path);

    // Each request so far: an object with "path" (decoded), "rawPath" and "query" (decoded values).
    juce::Array<juce::var> requests() const;
    void clearRequests();

    // Makes this service the program's service root.
    void useAsServiceRoot() const;

private:
    juce::File mFolder;
    juce::ChildProcess mProcess;
    int mPort = 0;
};

// The service stopped: a local port held bound and never listened on, so
// every connection to it is refused at once, as when the service cannot be
// reached. No other server can take the port while this object lives.
class UnreachableService
{
public:
    UnreachableService();
    ~UnreachableService();

    bool isHeld() const { return mPort > 0; }
    // "http://127.0.0.1:<port>/"
    juce::String root() const;
    // Makes this address the program's service root.
    void useAsServiceRoot() const;

private:
    int mSocket = -1, mPort = 0;
    JUCE_DECLARE_NON_COPYABLE (UnreachableService)
};
} // namespace rx310test
