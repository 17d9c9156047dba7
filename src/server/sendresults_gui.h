#pragma once
// The windows' side of the mismatch shut-down: fills its hooks with the
// window procedures. Called once at start-up.

void InstallMismatchWindowHooks();
