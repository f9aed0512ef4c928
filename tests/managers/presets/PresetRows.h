#pragma once

#include "ui/widgets/BrevionListItem.h"

#include <initializer_list>

namespace rx310test
{
// List rows of the given slots, as a manager's selection hands them on.
inline juce::Array<BrevionListItem> rows (std::initializer_list<int> slots)
{
    juce::Array<BrevionListItem> out;
    for (int slot : slots)
    {
        BrevionListItem item;
        item.mSlot = slot;
        out.add (item);
    }
    return out;
}
} // namespace rx310test
