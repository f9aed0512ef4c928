/*
 * Puts the controller, the parameter mirror and the link thread factories into a known state
 * before each RX editor test and undoes that afterwards. Views built through the fixture start
 * with an emptied mailbox, so a test reads only the deposits that follow. The link threads are the
 * header's own types, reached through the controller's global getters.
 */
#include "RXEditorTestSupport.h"
#include "ui/lookandfeel/GuiScale.h"

#include "online/OnlineThreads.h"
#include "support/MemoryTableScenes.h"

namespace rxtest
{
void EditorFixture::SetUp()
{
    ControllerFixture::SetUp();
    c = &controller();
    c->setDeviceType (DeviceTypeRX310);
    // Through the one source, so the look and feel follows too (a test before
    // may have left it at another size).
    setGuiScale (1.0f);
    c->setDeviceEditChannel (0);
    linkthreads::setSendFactory ([] { return std::make_unique<MailboxReader>(); });
    linkthreads::setReceiveFactory ([] { return std::make_unique<IdleReceiver>(); });
    gParameterMirror.fill (0, false);
    c->editMicrophoneTables ([] (auto& tables) { tables[0] = {}, tables[1] = {}; });
}

void EditorFixture::TearDown()
{
    // Stops the link threads while the factories and the controller set up for the test are still
    // in place.
    linkthreads::shutdown();
    linkthreads::setSendFactory (nullptr);
    linkthreads::setReceiveFactory (nullptr);
    gParameterMirror.fill (-1, false);
    ControllerFixture::TearDown();
}

std::unique_ptr<RXComponent> EditorFixture::makeView()
{
    auto view = std::make_unique<RXComponent>();
    mailbox().drain();
    return view;
}

MailboxReader& EditorFixture::mailbox()
{
    // The unchecked cast relies on the send factory that SetUp installed.
    return *static_cast<MailboxReader*> (MainTraitement::getUSBThread());
}

IdleReceiver& EditorFixture::receiver()
{
    return *static_cast<IdleReceiver*> (MainTraitement::getUSBThreadR());
}

void EditorFixture::setCabinetSlot (int slot, const juce::String& name, int layout, int instrument)
{
    rx310test::setRXCabinetSlot (*c, slot, name, layout, instrument);
}

void EditorFixture::setImpulseSlot (int slot, const juce::String& name)
{
    rx310test::setRXImpulseSlot (*c, slot, name);
}

juce::Component* child (RXComponent& view, const char* key)
{
    return view.getRowComponent (key);
}
} // namespace rxtest
