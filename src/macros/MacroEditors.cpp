/*
 * Holds the program's one set of dialog hooks, empty at first.
 */
#include "macros/MacroEditors.h"

SMacroEditors& MacroEditors()
{
    static SMacroEditors editors;
    return editors;
}
