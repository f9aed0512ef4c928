#pragma once

#include "online/CatalogueTypes.h"

namespace rx310test
{
// A catalogue entry with only what the lists show of it.
inline CatalogueProduct product (int id, const juce::String& name)
{
    CatalogueProduct p;
    p.id = id;
    p.name = name;
    return p;
}
} // namespace rx310test
