/*
 * Holds one program-wide pointer; setting it replaces the previous one without freeing anything.
 */
#include "model/PictureFunctions.h"

namespace {
const IPictureFunctions* g_pictureFunctions = nullptr;
} // namespace

const IPictureFunctions* PictureFunctions() { return g_pictureFunctions; }

void SetPictureFunctions(const IPictureFunctions* functions) { g_pictureFunctions = functions; }
