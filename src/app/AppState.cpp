/*
 * Keeps one lazily built state; a reset overwrites it in place.
 */
#include "app/AppState.h"

SAppState& AppState()
{
    static SAppState state;
    return state;
}

void ResetAppState()
{
    AppState() = SAppState();
}
