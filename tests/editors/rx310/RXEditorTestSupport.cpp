#include "RXEditorTestSupport.h"
#include "ui/lookandfeel/GuiScale.h"

#include "online/OnlineGlobals.h"

namespace rxtest
{
void EditorFixture::SetUp()
{
    ControllerFixture::SetUp();
    c = &controller();
    c->mDeviceType = DeviceTypeRX310;
    // Through the one source, so the look and feel follows too (a test before
    // may have left it at another size).
    setGuiScale (1.0f);
    c->mDeviceValue120 = 0;
    linkthreads::setSendFactory ([] { return std::make_unique<MailboxReader>(); });
    linkthreads::setReceiveFactory ([] { return std::make_unique<IdleReceiver>(); });
    gParameterMirror.fill (0, false);
    for (int i = 0; i < 8; ++i)
        c->mMicrophoneTables[0][(size_t) i] = {}, c->mMicrophoneTables[1][(size_t) i] = {};
}

void EditorFixture::TearDown()
{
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
    return *static_cast<MailboxReader*> (MainTraitement::getUSBThread());
}

IdleReceiver& EditorFixture::receiver()
{
    return *static_cast<IdleReceiver*> (MainTraitement::getUSBThreadR());
}

void EditorFixture::setCabinetSlot (int slot, const juce::String& name, int layout, int instrument)
{
    auto table = *c->mRXCabinetSlots.snapshot();
    auto* r = table.data() + slot * MemoryTables::cabinetRecordSize;
    std::fill (r, r + MemoryTables::cabinetRecordSize, 0);
    r[0] = 1;
    for (int i = 0; i < name.length(); ++i)
        r[3 + i] = (uint8_t) name[i];
    r[61] = (uint8_t) layout;
    r[63] = (uint8_t) instrument;
    const char* mics[] = {
        "Dyn 57", "Cond 87", "Ribbon 121", "Dyn 421", "Cond 414", "Ribbon 160", "Dyn 7B", "Tube 47"
    };
    const int types[] = { 1, 0, 2, 1, 0, 2, 1, 7 };
    for (int k = 0; k < 8; ++k)
    {
        r[76 + k] = (uint8_t) types[k];
        for (int i = 0; mics[k][i] != 0; ++i)
            r[84 + 12 * k + i] = (uint8_t) mics[k][i];
    }
    c->mRXCabinetSlots.setShown (table);
}

void EditorFixture::setImpulseSlot (int slot, const juce::String& name)
{
    auto table = *c->mUserImpulseSlots.snapshot();
    auto* r = table.data() + slot * MemoryTables::userImpulseRecordSize;
    std::fill (r, r + MemoryTables::userImpulseRecordSize, 0);
    r[0] = 1;
    r[1] = 0x02;
    r[2] = 0x5F;
    for (int i = 0; i < name.length(); ++i)
        r[3 + i] = (uint8_t) name[i];
    c->mUserImpulseSlots.setShown (table);
}

juce::Component* child (RXComponent& view, const char* key)
{
    return view.getRowComponent (key);
}
} // namespace rxtest
