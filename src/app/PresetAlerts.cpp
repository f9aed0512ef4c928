/*
 * Passes a preset alert's title and message to the dialog runner, copied into the queued call
 * because the handler's arguments are only references.
 */
#include "app/PresetAlerts.h"

#include "dialogs/DialogRunner.h"
#include "presets/PresetImport.h"

void routePresetAlertsThroughRunner()
{
    setPresetAlertHandler (
        [] (const juce::String& title, const juce::String& message, bool)
        {
            dialogs::MessageRequest request;
            request.windowName = request.title = title;
            request.message = message;
            juce::MessageManager::callAsync ([request] { dialogs::runner().showMessage (nullptr, request); });
        });
}
