/*
 * Keeps one source for the whole program, created on first use.
 */
#include "units/data/KeyNameSource.h"

SKeyNameSource& KeyNameSource()
{
    static SKeyNameSource source;
    return source;
}
