#pragma once

#include <juce_core/juce_core.h>

// Names of the data files and folders, and the cabinet file extensions.
// They are inline so that any process-wide File built from them during static
// initialisation (in a unit that includes this header first) sees them
// already constructed; there is still one instance for the whole program.

// In the application's folder: when present, its content is the server root.
inline const juce::String gLocalConfigFileName ("RemoteLocalConfig.txt");

// In the licences folder: the user store with the stored account log-in.
inline const juce::String gUserStoreFileName ("Activation Infos.xfg");

// In the application's folder: the configuration file.
inline const juce::String gConfigFileName ("RemoteRX310.cfg");

// Under the data root: plug-in cabinet files.
inline const juce::String gQrlCabinetsFolderName ("Qrl Cabinets");

// Under the data root: the maker's cabinet packages and their pictures.
inline const juce::String gCabinetsFolderName ("Cabinets");

// Plug-in cabinet file.
inline const juce::String gQrlCabinetExtension (".qrl");

// The maker's cabinet package and cabinet information files.
inline const juce::String gKsCabinetExtension (".kscab");
