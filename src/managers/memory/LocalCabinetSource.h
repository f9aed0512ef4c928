#pragma once

#include "model/CabinetEntry.h"
#include "model/CabinetInfo.h"
#include "ui/widgets/BrevionListItem.h"

#include <memory>

class FilterThread;

// Where a memory manager page's local cabinet list comes from. The Lumo
// family filters the merged cabinet list with the controller's own filter
// thread (fed from the global one); the RX family lists the cabinets found on
// the computer as they are. The threads only raise flags here: the page's
// tick takes them up on the message thread.
class LocalCabinetSource
{
public:
    virtual ~LocalCabinetSource() = default;

    // Once per tick: hands a finished global pass on to the local filter.
    // True when the rows may have changed since the last call.
    virtual bool poll() = 0;
    // The rows, built afresh; deviceNames are the names of the device list.
    virtual juce::Array<BrevionListItem> rows (const juce::StringArray& deviceNames) const = 0;
    // The lists a launch plan needs have been made.
    virtual bool isReady() const = 0;
    // The filter behind the toggles and the search field; null without one.
    virtual FilterThread* filter() const { return nullptr; }
};

// Lumo: the local filter's last snapshot, sorted by name.
std::unique_ptr<LocalCabinetSource> createFilteredCabinetSource (FilterThread& local, FilterThread& global);
// RX: the listing's records in its order.
std::unique_ptr<LocalCabinetSource> createListedCabinetSource();

namespace memmgr
{
// Rows of the Lumo local list: one per filtered entry, sorted by name
// ignoring case; in the device when the entry's location is the device.
juce::Array<BrevionListItem> filteredCabinetRows (const juce::Array<CabinetEntry>& filtered);
// Rows of the RX local list: one per computer record in order; in the device
// when a device row bears the safe name of the record's file.
juce::Array<BrevionListItem> listedCabinetRows (const juce::Array<CabinetInfo>& records,
                                                const juce::StringArray& deviceNames);
// The computer records named by a factory set, in the set's order: what a
// launch plan writes, whatever the filters show.
juce::Array<BrevionListItem> factorySetRows (const juce::Array<CabinetInfo>& records, const juce::StringArray& names);
} // namespace memmgr
