/*
 * Keeps one shared builder, created on first use; a reset assigns into the same object, so
 * references to it stay valid.
 */
#include "build/ProjectImageBuilder.h"

SProjectImageBuilder& ProjectImageBuilder()
{
    static SProjectImageBuilder builder;
    return builder;
}

void ResetProjectImageBuilder()
{
    ProjectImageBuilder() = SProjectImageBuilder();
}
