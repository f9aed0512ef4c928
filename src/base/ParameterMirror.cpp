#include "base/ParameterMirror.h"

// Defined with their declarations: the device link fills the mirror, so it
// must not depend on a layer above it to exist.
ParameterTable gParameterMirror;
ParameterTable gStoredPresetValues;
SetupTable gSetupValues;
