#include "LumoTestSupport.h"

#include "controller/ParameterMirror.h"
#include "devicelink/LinkThreads.h"

namespace lumotest
{
std::vector<Bytes> Mailbox::drain()
{
    std::vector<Bytes> out;
    std::array<Message, numSlots> messages;
    takeMessages (messages);
    for (auto& m : messages)
        if (m.length > 0)
            out.emplace_back (m.bytes.begin(), m.bytes.begin() + m.length);
    if (beginParameters())
        for (int i = 0; i < numSlots; ++i)
            if (const int v = takeParameter (i); v >= 0)
                out.push_back ({ 1, i, v });
    return out;
}

void PageFixture::SetUp()
{
    ControllerFixture::SetUp();
    c = &controller();
    c->mDeviceType = DeviceTypeLumo;
    c->mGUISize = 1.0f;
    linkthreads::setSendFactory ([] { return std::make_unique<Mailbox>(); });
    linkthreads::setReceiveFactory ([] { return std::make_unique<IdleReceiver>(); });
    gParameterMirror.fill (10, false);
    auto w = std::make_unique<ScriptedWindows>();
    windows = w.get();
    setLumoWindows (std::move (w));
}

void PageFixture::TearDown()
{
    setLumoWindows (nullptr);
    linkthreads::shutdown();
    linkthreads::setSendFactory (nullptr);
    linkthreads::setReceiveFactory (nullptr);
    gParameterMirror.fill (-1, false);
    ControllerFixture::TearDown();
}

std::unique_ptr<LumoComponent> PageFixture::makePage()
{
    auto page = std::make_unique<LumoComponent>();
    mailbox().drain();
    return page;
}

Mailbox& PageFixture::mailbox()
{
    return *static_cast<Mailbox*> (MainTraitement::getUSBThread());
}
} // namespace lumotest
