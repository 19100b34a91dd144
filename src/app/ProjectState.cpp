/*
 * Keeps one state, made on first use, reset in place.
 */
#include "app/ProjectState.h"

SProjectState& ProjectState()
{
    static SProjectState state;
    return state;
}

void ResetProjectState()
{
    ProjectState() = SProjectState();
}
