#pragma once

#include "online/CabinetInfo.h"

#include <functional>
#include <memory>

// The Lumo page's local cabinet list comes from the controller's second
// filter thread (computer cabinets only, Guitar and Bass shown). This is the
// part of it the page uses; the stand-in below lists the computer cabinets
// of the listing without filtering until that thread is wired in.
class LocalCabinetSource
{
public:
    virtual ~LocalCabinetSource() = default;

    virtual void setCategoryFilter (int category, bool shown) = 0;
    virtual void setLocationFilter (int location, bool shown) = 0;
    virtual void setSearchText (const juce::String& text) = 0;
    // 0 rebuilds the merged list, 1 filters only; a running pass is stopped.
    virtual void startFiltering (int mode) = 0;
    virtual bool hasFinished() const = 0;
    // A locked copy of the filtered list.
    virtual juce::Array<CabinetInfo> filteredCabinets() const = 0;
    // Called on the filter's own thread at the end of a pass.
    virtual void setFinishedCallback (std::function<void()> callback) = 0;
};

std::unique_ptr<LocalCabinetSource> createUnfilteredCabinetSource();
