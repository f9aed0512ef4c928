#pragma once

#include <atomic>

// Open while a page runs a nested modal loop: the shell must not replace the
// page meanwhile (it would delete the page under its own loop), and defers
// every page change until no scope is open.
class PageModalScope
{
public:
    PageModalScope() noexcept { ++openScopes(); }
    ~PageModalScope() { --openScopes(); }
    PageModalScope (const PageModalScope&) = delete;
    PageModalScope& operator= (const PageModalScope&) = delete;

    static bool isAnyOpen() noexcept { return openScopes().load() > 0; }

private:
    static std::atomic<int>& openScopes() noexcept
    {
        static std::atomic<int> count { 0 };
        return count;
    }
};
