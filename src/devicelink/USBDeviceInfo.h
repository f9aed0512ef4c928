#pragma once

// The listed device is a model value type; this header keeps old includes working.
#include "model/DeviceInfo.h"
