/*
 * Keeps the one builder instance; after a reset, Build() reports an error until a `build` is
 * installed again.
 */
#include "compile/ProjectImageBuilder.h"

SProjectImageBuilder& ProjectImageBuilder()
{
    static SProjectImageBuilder builder;
    return builder;
}

void ResetProjectImageBuilder()
{
    ProjectImageBuilder() = SProjectImageBuilder();
}
