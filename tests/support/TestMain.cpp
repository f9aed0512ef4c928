#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

#include "support/TestEnvironment.h"

namespace
{
// A modal window a test leaves open swallows the clicks of every later test
// in the same program: the test that left it fails, and it is dismissed.
struct ModalWindowsLeftOpen : ::testing::EmptyTestEventListener
{
    void OnTestEnd (const ::testing::TestInfo&) override
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        juce::StringArray left;
        for (int i = 0; i < modal.getNumModalComponents(); ++i)
            if (auto* c = modal.getModalComponent (i))
                left.add ("\"" + c->getName() + "\"");
        if (left.isEmpty())
            return;
        ADD_FAILURE() << "modal windows left open: " << left.joinIntoString (", ");
        modal.cancelAllModalComponents();
    }
};
} // namespace

int main (int argc, char** argv)
{
    // Every test sees private data and config folders, never the real home.
    rx310test::useTemporaryHome();
    rx310test::prepareDisplayWithoutWindowManager();
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI gui;
    // Appended last, so its failure is reported with the test.
    ::testing::UnitTest::GetInstance()->listeners().Append (new ModalWindowsLeftOpen);
    return RUN_ALL_TESTS();
}
