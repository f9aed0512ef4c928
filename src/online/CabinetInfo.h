#pragma once

// The cabinet description is a model value type; this header keeps old includes working.
#include "model/CabinetInfo.h"
