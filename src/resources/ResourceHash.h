#pragma once

#include <cstdint>

namespace EmbeddedResources
{
// Hash of a block name: h = h * 31 + c over the bytes, each byte taken as a
// signed char (so bytes from 0x80 count negative), wrapping at 32 bits. The
// build checks that the names of the set hash to distinct values.
constexpr std::uint32_t hashResourceName (const char* name) noexcept
{
    std::uint32_t h = 0;
    for (; *name != 0; ++name)
        h = h * 31u + static_cast<std::uint32_t> (static_cast<std::int32_t> (static_cast<signed char> (*name)));
    return h;
}
} // namespace EmbeddedResources
