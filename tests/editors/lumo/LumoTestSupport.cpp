/*
 * Carries out the shared work of the page tests: it collects what a page deposited for the device,
 * drives popup menus by pointer or by keys, writes preset files and prepares the fixture. SetUp
 * installs the send and receive threads and the scripted windows before a test builds a page with
 * makePage. Tests then act on the page and read its effects from the mailbox or from the windows'
 * log. TearDown takes the same pieces out again.
 */
#include "LumoTestSupport.h"

#include "base/ParameterMirror.h"
#include "devicelink/LinkThreads.h"

namespace lumotest
{
// Empties the mailbox as it reads. Parameters come out by index, not in the order they were
// deposited, and a negative value marks an index with nothing waiting. Parameter 24 left at 80
// becomes {1, 24, 80}.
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

bool chooseInPopup (menuscene::ScriptedEnvironment& env, juce::ComboBox& box, std::vector<int> rows)
{
    using Window = juce::BrevPopupMenu::Window;
    box.showPopup();
    auto* window = menuscene::topWindow();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // Also catches a sub-menu that failed to open in the previous round, since getSubWindow's
        // result is only checked here.
        if (window == nullptr || ! juce::isPositiveAndBelow (rows[i], window->getRows().size()))
            return false;
        menuscene::hover (env, menuscene::centreOfRow (*window, rows[i]));
        menuscene::hover (env, menuscene::centreOfRow (*window, rows[i]), 150);
        // After the last row the window stays as it is, because the click belongs to that row and
        // not to a sub-menu of it.
        if (i + 1 < rows.size())
            window = window->getSubWindow();
    }
    // Press and release each get their own tick, so the menu sees the button go down and come up.
    // The times move the scripted clock, not the real one.
    env.buttonDown = true;
    env.now += 300;
    menuscene::tickAll();
    env.buttonDown = false;
    env.now += 50;
    menuscene::tickAll();
    return rx310test::pumpUntil ([] { return Window::getOpenWindows().isEmpty(); }, 5000);
}

bool chooseInPopupWithKeys (juce::ComboBox& box, int topRow, int downs)
{
    using Window = juce::BrevPopupMenu::Window;
    const auto press = [] (Window& window, int code) { window.keyPressed (juce::KeyPress (code)); };
    box.showPopup();
    auto* top = menuscene::topWindow();
    if (top == nullptr)
        return false;
    // No row is lit at first, so reaching row 0 takes one press and row 2 takes three.
    for (int i = 0; i <= topRow; ++i)
        press (*top, juce::KeyPress::downKey);
    press (*top, juce::KeyPress::rightKey);
    auto* sub = top->getSubWindow();
    if (sub == nullptr)
        return false;
    for (int i = 0; i < downs; ++i)
        press (*sub, juce::KeyPress::downKey);
    press (*sub, juce::KeyPress::returnKey);
    return rx310test::pumpUntil ([] { return Window::getOpenWindows().isEmpty(); }, 5000);
}

juce::File writeSimulationPreset (const juce::File& folder, const juce::String& name, const juce::String& cabinet,
                                  int source)
{
    auto text = juce::File (RX310_TEST_DATA_DIR).getChildFile ("presets/lumo_kvd_golden.brp").loadFileAsString();
    // The replacements match the golden file's text exactly and change nothing where it differs.
    // The cabinet name goes in unescaped, so a name with & or < must be passed already in XML
    // form.
    text = text.replace ("<BRP_IS_ARCADE_PRESET value=\"1\"/>", "<BRP_IS_ARCADE_PRESET value=\"0\"/>")
               .replace ("<BRP_MODESIMU value=\"2\"/>", "<BRP_MODESIMU value=\"" + juce::String (source) + "\"/>")
               .replace ("Ardent 412 &amp; &lt;Co&gt;", cabinet);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".brp");
    file.replaceWithText (text);
    return file;
}

void PageFixture::SetUp()
{
    ControllerFixture::SetUp();
    c = &controller();
    c->setDeviceType (DeviceTypeLumo);
    c->setGuiSize (1.0f);
    linkthreads::setSendFactory ([] { return std::make_unique<Mailbox>(); });
    linkthreads::setReceiveFactory ([] { return std::make_unique<IdleReceiver>(); });
    gParameterMirror.fill (10, false);
    auto w = std::make_unique<ScriptedWindows>();
    // Ownership moves to setLumoWindows below; this plain pointer is kept so that tests can set
    // answers and read the log.
    windows = w.get();
    setLumoWindows (std::move (w));
}

void PageFixture::TearDown()
{
    setLumoWindows (nullptr);
    // The threads are shut down while their factories are still installed, and the factories are
    // cleared afterwards.
    linkthreads::shutdown();
    linkthreads::setSendFactory (nullptr);
    linkthreads::setReceiveFactory (nullptr);
    gParameterMirror.fill (-1, false);
    ControllerFixture::TearDown();
}

std::unique_ptr<LumoComponent> PageFixture::makePage()
{
    auto page = std::make_unique<LumoComponent>();
    // Throws away what building the page deposited, so a test's first drain shows only what it
    // caused itself.
    mailbox().drain();
    return page;
}

Mailbox& PageFixture::mailbox()
{
    // The cast holds because the send factory installed in SetUp makes nothing but Mailbox
    // objects.
    return *static_cast<Mailbox*> (MainTraitement::getUSBThread());
}
} // namespace lumotest
