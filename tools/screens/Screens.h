#pragma once

// The screens tool: every page, window and widget gallery drawn at the three
// GUI sizes into one folder, to be looked at. Every page the page factory
// (src/app/PageFactory.cpp) builds is drawn for each family without more
// ado. Any other view adds itself with one line in a file of this folder
// (new files are picked up on configure):
//
//     RX310_SCREEN_COMPONENT (lumo-editor, std::make_unique<LumoComponent>())
//
// The expression is evaluated after the GUI size is set, with a fresh
// controller, and the component is drawn at its own size. For anything more
// (several states, a device type), RX310_SCREEN gives a function body:
//
//     RX310_SCREEN (memory-manager-states)
//     {
//         shot.controller().setDeviceType (DeviceTypeLumo);
//         LumoImpulseManager page;
//         shot.save (page, "lumo-memory");
//     }

#include <juce_gui_basics/juce_gui_basics.h>

#include "controller/MainTraitement.h"

#include <vector>

namespace screens
{
// What a writer gets: the GUI size of this pass and where pictures go.
class Shot
{
public:
    Shot (const juce::File& folder, float scale) : mFolder (folder), mScale (scale) {}

    float scale() const { return mScale; }
    MainTraitement& controller() { return *MainTraitement::getInstance(); }

    // Writes <name>-<50|75|100>.png; false (and a message) when it could not
    // or when this run has written that file already.
    bool save (const juce::Image& image, const juce::String& name);
    // The component as it paints itself at its current size.
    bool save (juce::Component& component, const juce::String& name);

    int written() const { return mWritten; }

private:
    juce::File mFolder;
    float mScale;
    int mWritten = 0;
};

using Writer = void (*) (Shot&);

struct Entry
{
    const char* name;
    Writer writer;
};

// Every registered writer, in registration order.
std::vector<Entry>& registry();

// Lets the message loop run for ms (threads' answers, animations).
void pumpFor (int ms);
// A value as if the device had reported it (nothing is sent).
void setMirror (int entry, int value);
// The page with a window drawn centred over it.
juce::Image withWindow (juce::Component& page, juce::Component& window);
// A fresh, empty folder of that name in the tool's home: its path, shown by
// file boxes, is the same in every run.
juce::File scratchFolder (const juce::String& name);
// Gives the folder, its files and sub-folders one fixed date, so that file
// lists show the same dates in every run.
void fixDates (const juce::File& folder);
// The one date of every picture (file dates, a window's today).
juce::Time fixedDate();

// Shows count cabinets of the table as the device's and waits for the
// cabinet filter's pass over them.
void showDeviceCabinets (MainTraitement& c, const LumoCabinetTable& cabinets, int count);

struct Registration
{
    Registration (const char* name, Writer writer) { registry().push_back ({ name, writer }); }
};
} // namespace screens

#define RX310_SCREEN_JOIN2(a, b) a##b
#define RX310_SCREEN_JOIN(a, b) RX310_SCREEN_JOIN2 (a, b)

#define RX310_SCREEN(name)                                                                                             \
    static void RX310_SCREEN_JOIN (rx310Screen, __LINE__) (screens::Shot & shot);                                      \
    static const screens::Registration RX310_SCREEN_JOIN (rx310ScreenRegistration, __LINE__) (                         \
        #name, &RX310_SCREEN_JOIN (rx310Screen, __LINE__));                                                            \
    static void RX310_SCREEN_JOIN (rx310Screen, __LINE__) ([[maybe_unused]] screens::Shot & shot)

#define RX310_SCREEN_COMPONENT(name, ...)                                                                              \
    RX310_SCREEN (name)                                                                                                \
    {                                                                                                                  \
        auto component = __VA_ARGS__;                                                                                  \
        shot.save (*component, #name);                                                                                 \
    }
