#pragma once
// Folders of the build the tests run from. Every test source sees these names (the test
// build includes this header first), spelled as the build's folders were once given to the
// compiler; they are functions so that no source's command line names a folder of one
// checkout, and a compile cache filled by one checkout serves another.

namespace buildpaths {
const char* InstallDir();  // the build's installation folder (install/ plus what mkinstall adds)
const char* FixturesDir(); // tests/fixtures of the source tree
const char* BinaryDir();   // the build folder, where the tools are built
} // namespace buildpaths

#define KORVINEL_SOURCE_INSTALL_DIR (::buildpaths::InstallDir())
#define KORVINEL_FIXTURES (::buildpaths::FixturesDir())
#define KORVINEL_BINARY_DIR (::buildpaths::BinaryDir())
