#pragma once

// Key and pointer events sent straight to one window of this process through
// the X server, so that they reach it as a user's would but cannot stray to
// another window (tests of other programs share the display).
namespace xevents
{
bool available();
// keysym: an X key symbol (Return 0xff0d, Escape 0xff1b).
void key (unsigned long window, unsigned long keysym, bool down);
// Window-relative and screen positions of the pointer; a motion also moves
// the real pointer there.
void button (unsigned long window, int x, int y, int rootX, int rootY, bool down);
void motion (unsigned long window, int x, int y, int rootX, int rootY, bool buttonHeld);
} // namespace xevents
