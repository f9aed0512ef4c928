#include "support/MenuScenes.h"
#include "support/TestEnvironment.h"
#include "support/WindowUser.h"
#include "ui/lookandfeel/BrevionComboBox.h"
#include "ui/widgets/SubMenuComboBox.h"

#include <functional>
#include <memory>

// A click on a list box of a page with keys of its own leaves the keyboard
// with the page: the page's keys (channel arrows, copy, the search key) reach
// the page once the list's popup is gone, and none of them changes the list.
// A list elsewhere (the setup page's) keeps the keyboard for its type-ahead.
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

struct BoxRow
{
    const char* what;
    std::function<std::unique_ptr<juce::ComboBox>()> make;
    bool pageKeys = true;
};
} // namespace

TEST (ListBoxKeys, AClickLeavesThePageItsKeys)
{
    // The program's menus poll this instead of the display, which other test
    // programs share: the application keeps the focus, the pointer is away.
    menuscene::ScriptedEnvironment environment;
    const BoxRow rows[] = {
        { "a drop-down list",
          []
          {
              auto box = std::make_unique<BrevionComboBox> ("list", false, nullptr, false);
              box->addItemList ({ "Alpha", "Bravo", "Charlie" }, 1);
              leaveKeysWithPage (*box);
              return box;
          } },
        { "a list with sub-menus",
          []
          {
              auto box = std::make_unique<SubMenuComboBox> ("presets");
              box->addItemList ({ "Alpha", "Bravo", "Charlie" }, 1);
              juce::BrevPopupMenu menu;
              for (int id = 1; id <= 3; ++id)
                  menu.addItem (id, box->getItemText (id - 1));
              box->setMenu (menu);
              leaveKeysWithPage (*box);
              return box;
          } },
        { "a drop-down list of a page without keys of its own",
          []
          {
              auto box = std::make_unique<BrevionComboBox> ("list", false, nullptr, false);
              box->addItemList ({ "Alpha", "Bravo", "Charlie" }, 1);
              return box;
          },
          false },
    };
    const juce::KeyPress pageKeys[] = { juce::KeyPress (juce::KeyPress::rightKey),
                                        juce::KeyPress ('C', juce::ModifierKeys::shiftModifier, 'C'),
                                        juce::KeyPress ('F', juce::ModifierKeys::commandModifier, 0) };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        OnScreen window;
        KeyedPage page;
        window.addAndMakeVisible (page);
        page.setBounds (window.getLocalBounds());
        auto box = r.make();
        page.addAndMakeVisible (*box);
        box->setBounds (20, 20, 150, 22);
        box->setSelectedId (2, juce::dontSendNotification);
        rx310test::WindowUser user (window);
        ASSERT_TRUE (user.focus());
        page.grabKeyboardFocus();
        ASSERT_TRUE (user.focus());

        // The popup's Escape closes it; the display's keyboard taken by
        // another program may close it first: the click is made again then.
        bool closed = false;
        for (int attempt = 0; attempt < 5 && ! closed; ++attempt)
        {
            user.click (*box);
            if (! rx310test::pumpUntil ([] { return rx310test::openMenuWindow() != nullptr; }, 5000))
                continue;
            user.press (juce::KeyPress (juce::KeyPress::escapeKey));
            closed = rx310test::pumpUntil ([] { return rx310test::openMenuWindow() == nullptr; }, 5000);
        }
        ASSERT_TRUE (closed);
        ASSERT_TRUE (rx310test::runPosted());

        page.keys.clear();
        if (! r.pageKeys)
        {
            // Its type-ahead: C chooses "Charlie", and the page hears nothing.
            user.press (juce::KeyPress ('c', juce::ModifierKeys(), 'c'));
            EXPECT_TRUE (rx310test::pumpUntil ([&] { return box->getSelectedId() == 3; }, 5000));
            EXPECT_TRUE (page.keys.isEmpty());
            continue;
        }
        juce::StringArray pressed;
        for (const auto& key : pageKeys)
        {
            user.press (key);
            pressed.add (key.getTextDescription());
        }
        EXPECT_EQ (page.keys.joinIntoString (", "), pressed.joinIntoString (", "));
        EXPECT_EQ (box->getSelectedId(), 2);
        EXPECT_FALSE (box->hasKeyboardFocus (true));
    }
}
