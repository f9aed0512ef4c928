#pragma once

// The interface scale the controller holds (its GUISize setting): 0.5, 0.75
// or 1.0. Widgets that read it once when they are built ask here.
float currentGuiScale();
