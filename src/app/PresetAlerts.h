#pragma once

// The program's way of telling a failed preset import: one message window
// through the dialog runner, opened once the caller has returned, so its loop
// runs inside the page's hold and never under the caller's own code.
void routePresetAlertsThroughRunner();
