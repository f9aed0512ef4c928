#pragma once

#include "model/CabinetInfo.h"

// Cabinet packages: zlib-compressed XML carrying a cabinet's data package
// ("Qrd"), its pictures ("Image", "Image_t", "Image_b", "Image_c") and its
// description. Information packages (".infocab") carry no data package.

// Unpacks a package lying in its folder into N.qrl, NF, NT, NB, NC and the
// reduced description (the package itself, or N.kscab for an information
// package). A package that cannot be read is set aside as "<file>.bad".
bool extractCabinetPackage (const juce::File& package, bool infoPackage);

// Reads a package held in memory into info (1), or leaves it untouched (0).
int parseCabinetPackage (const juce::MemoryBlock& package, const juce::String& name, CabinetInfo& info);

// Moves a file that failed to read aside ("<name>.bad"), never deleting it.
void setPackageAside (const juce::File& package);
