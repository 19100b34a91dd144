#include "BuildPaths.h"

// The folders come from the build as KORVINEL_BUILD_* definitions of this source only.
const char* buildpaths::InstallDir() { return KORVINEL_BUILD_INSTALL_DIR; }
const char* buildpaths::FixturesDir() { return KORVINEL_BUILD_FIXTURES_DIR; }
const char* buildpaths::BinaryDir() { return KORVINEL_BUILD_BINARY_DIR; }
