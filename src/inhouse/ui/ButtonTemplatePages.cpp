/*
 * Defines the button pages' registration function, which registers nothing.
 */
#include "inhouse/ui/TemplatePages.h"

void RegisterButtonTemplatePages() {}
