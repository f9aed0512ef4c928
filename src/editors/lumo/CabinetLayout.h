#pragma once

#include "editors/lumo/LumoLayout.h"

// Design bounds of the cabinet column's children in page pixels (scale 1.0):
// the browser in its own section, the current cabinet's name, icon, info,
// favourite and Load in the room's header strip, the details over the room.
// The search field's clear button is placed by its own look (two sizes).
namespace lumo::cabinet::layout
{
const lumolayout::Row* rows();
int numRows();
const lumolayout::Row* find (const char* key);
} // namespace lumo::cabinet::layout
