#pragma once

// The record lives in the model layer; this path keeps older includes working.
#include "model/CabinetEntry.h"
