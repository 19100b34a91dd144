#pragma once

// Registers the generic device library ("KvGenSpec", "KvGenDown") as built
// into the program's device library registry (start-up, test programs).
void InstallGenericDeviceLibraries();
