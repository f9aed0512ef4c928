#pragma once

// Gives the online services and the preset files what they read of the
// controller (addresses, account, folders, versions, device state) through
// the interfaces their layers define. Idempotent.
void installControllerServices();
