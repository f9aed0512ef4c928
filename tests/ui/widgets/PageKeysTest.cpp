#include "support/MenuScenes.h"
#include "support/TestEnvironment.h"
#include "support/WindowUser.h"
#include "ui/lookandfeel/BrevionComboBox.h"
#include "ui/lookandfeel/BrevionSlider.h"
#include "ui/widgets/SubMenuComboBox.h"

#include <functional>
#include <memory>

// The lists and knobs of a page with keys of its own leave the page its keys
// (channel arrows, copy, the search key), whatever was clicked last: none of
// them changes the list or the knob. A list elsewhere (the setup page's) keeps
// the keyboard for its type-ahead.
namespace
{
struct KeyedPage : juce::Component, juce::KeyListener
{
    KeyedPage()
    {
        setWantsKeyboardFocus (true);
        addKeyListener (this);
    }
    ~KeyedPage() override { removeKeyListener (this); }

    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        // Tab goes on to the toolkit, which moves the keyboard on.
        if (key.isKeyCode (juce::KeyPress::tabKey))
            return false;
        keys.add (key.getTextDescription());
        return true;
    }

    juce::StringArray keys;
};

struct OnScreen : juce::Component
{
    OnScreen()
    {
        setSize (400, 300);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
    }
    ~OnScreen() override { removeFromDesktop(); }
};

// A window with the page on it and one control on the page; the page holds
// the keyboard.
struct Scene
{
    explicit Scene (juce::Component& c, juce::Rectangle<int> bounds) : control (c)
    {
        window.addAndMakeVisible (page);
        page.setBounds (window.getLocalBounds());
        page.addAndMakeVisible (control);
        control.setBounds (bounds);
        focused = user.focus();
        page.grabKeyboardFocus();
    }

    // Presses every page key: true when the page heard them all, in order.
    bool pageHearsItsKeys()
    {
        static const juce::KeyPress pageKeys[] = { juce::KeyPress (juce::KeyPress::rightKey),
                                                   juce::KeyPress (juce::KeyPress::upKey),
                                                   juce::KeyPress ('C', juce::ModifierKeys::shiftModifier, 'C'),
                                                   juce::KeyPress ('F', juce::ModifierKeys::commandModifier, 0) };
        page.keys.clear();
        juce::StringArray pressed;
        for (const auto& key : pageKeys)
        {
            user.press (key);
            pressed.add (key.getTextDescription());
        }
        EXPECT_EQ (page.keys.joinIntoString (", "), pressed.joinIntoString (", "));
        return page.keys == pressed;
    }

    OnScreen window;
    KeyedPage page;
    juce::Component& control;
    rx310test::WindowUser user { window };
    bool focused = false;
};

std::unique_ptr<juce::ComboBox> dropDownList (bool pageKeys)
{
    auto box = std::make_unique<BrevionComboBox> ("list", false, nullptr, false);
    box->addItemList ({ "Alpha", "Bravo", "Charlie" }, 1);
    if (pageKeys)
        leaveKeysWithPage (*box);
    return box;
}

std::unique_ptr<juce::ComboBox> subMenuList()
{
    auto box = std::make_unique<SubMenuComboBox> ("presets");
    box->addItemList ({ "Alpha", "Bravo", "Charlie" }, 1);
    juce::BrevPopupMenu menu;
    for (int id = 1; id <= 3; ++id)
        menu.addItem (id, box->getItemText (id - 1));
    box->setMenu (menu);
    leaveKeysWithPage (*box);
    return box;
}

// The toolkit's own list, as the arcade page's cabinet list.
std::unique_ptr<juce::ComboBox> plainList()
{
    auto box = std::make_unique<juce::ComboBox> ("cabinets");
    box->addItemList ({ "Alpha", "Bravo", "Charlie" }, 1);
    leaveKeysWithPage (*box);
    return box;
}

struct BoxRow
{
    const char* what;
    std::function<std::unique_ptr<juce::ComboBox>()> make;
};

const BoxRow listsOfKeyedPages[] = {
    { "a drop-down list", [] { return dropDownList (true); } },
    { "a list with sub-menus", subMenuList },
    { "the toolkit's own list", plainList },
};

// The popup opened by a key, or by a click when the key is none, and closed
// with Escape. The display's keyboard taken by another program may close it
// first: the click is made again then.
bool openAndClose (Scene& scene, juce::ComboBox& box, const juce::KeyPress& key = {})
{
    bool closed = false;
    for (int attempt = 0; attempt < (key.isValid() ? 1 : 5) && ! closed; ++attempt)
    {
        if (key.isValid())
            scene.user.press (key);
        else
            scene.user.click (box);
        if (! rx310test::pumpUntil ([] { return rx310test::openMenuWindow() != nullptr; }, 5000))
            continue;
        scene.user.press (juce::KeyPress (juce::KeyPress::escapeKey));
        closed = rx310test::pumpUntil ([&] { return rx310test::openMenuWindow() == nullptr && ! box.isPopupActive(); },
                                       5000);
    }
    return closed && rx310test::runPosted();
}
} // namespace

TEST (ListBoxKeys, AClickLeavesThePageItsKeys)
{
    // The program's menus poll this instead of the display, which other test
    // programs share: the application keeps the focus, the pointer is away.
    menuscene::ScriptedEnvironment environment;
    for (const auto& r : listsOfKeyedPages)
    {
        SCOPED_TRACE (r.what);
        auto box = r.make();
        Scene scene (*box, { 20, 20, 150, 22 });
        ASSERT_TRUE (scene.focused);
        box->setSelectedId (2, juce::dontSendNotification);
        ASSERT_TRUE (openAndClose (scene, *box));
        EXPECT_TRUE (scene.pageHearsItsKeys());
        EXPECT_EQ (box->getSelectedId(), 2);
        EXPECT_FALSE (box->hasKeyboardFocus (true));
    }
}

TEST (ListBoxKeys, AListOfAPageWithoutKeysKeepsTheKeyboard)
{
    menuscene::ScriptedEnvironment environment;
    auto box = dropDownList (false);
    Scene scene (*box, { 20, 20, 150, 22 });
    ASSERT_TRUE (scene.focused);
    box->setSelectedId (2, juce::dontSendNotification);
    ASSERT_TRUE (openAndClose (scene, *box));
    // Its type-ahead: C chooses "Charlie", and the page hears nothing.
    scene.page.keys.clear();
    scene.user.press (juce::KeyPress ('c', juce::ModifierKeys(), 'c'));
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return box->getSelectedId() == 3; }, 5000));
    EXPECT_TRUE (scene.page.keys.isEmpty());
}

// Without a mouse: Tab reaches the list, Return and the space bar open it, and
// the page's keys on the list that holds the keyboard go to the page.
TEST (ListBoxKeys, TabReachesAListThatReturnOrSpaceOpens)
{
    menuscene::ScriptedEnvironment environment;
    for (const auto& r : listsOfKeyedPages)
    {
        SCOPED_TRACE (r.what);
        auto box = r.make();
        Scene scene (*box, { 20, 20, 150, 22 });
        ASSERT_TRUE (scene.focused);
        box->setSelectedId (2, juce::dontSendNotification);
        scene.user.press (juce::KeyPress (juce::KeyPress::tabKey));
        ASSERT_TRUE (box->hasKeyboardFocus (false));
        EXPECT_TRUE (openAndClose (scene, *box, juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_TRUE (openAndClose (scene, *box, juce::KeyPress (juce::KeyPress::spaceKey)));
        EXPECT_TRUE (scene.pageHearsItsKeys());
        EXPECT_EQ (box->getSelectedId(), 2);
        EXPECT_TRUE (box->hasKeyboardFocus (false));
    }
}

// A knob dragged with the pointer left on it, or whose value box was typed
// into, leaves the page its keys; the box open for typing keeps its own.
TEST (KnobKeys, AKnobLeavesThePageItsKeys)
{
    menuscene::ScriptedEnvironment environment;
    BrevionSlider knob ("knob", 5);
    knob.setRange (0.0, 100.0, 1.0);
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 40, 14);
    knob.setValue (50.0, juce::dontSendNotification);
    Scene scene (knob, { 40, 40, 80, 100 });
    ASSERT_TRUE (scene.focused);

    scene.user.drag (knob, { 0, -30 });
    const double dragged = knob.getValue();
    ASSERT_GT (dragged, 50.0);
    EXPECT_TRUE (scene.pageHearsItsKeys());
    EXPECT_EQ (knob.getValue(), dragged);

    auto* box = knob.getValueBox();
    ASSERT_NE (box, nullptr);
    scene.user.hover (knob);
    ASSERT_TRUE (box->isVisible());
    scene.user.click (*box);
    ASSERT_TRUE (box->isBeingEdited());
    scene.page.keys.clear();
    for (const auto c : juce::String ("20"))
        scene.user.press (juce::KeyPress (c, juce::ModifierKeys(), c));
    scene.user.press (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_TRUE (scene.page.keys.isEmpty()) << scene.page.keys.joinIntoString (", ");
    scene.user.press (juce::KeyPress (juce::KeyPress::returnKey));
    // The editor hears its Return through a message.
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return ! box->isBeingEdited(); }, 5000));
    EXPECT_EQ (knob.getValue(), 20.0);
    EXPECT_TRUE (scene.pageHearsItsKeys());
    EXPECT_EQ (knob.getValue(), 20.0);
}
