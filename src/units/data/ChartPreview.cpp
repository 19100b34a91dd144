/*
 * Takes the remainder by 100 of the C library's shared rand sequence.
 */
#include "units/data/ChartPreview.h"

#include <cstdlib>

int ChartPreviewSample() { return std::rand() % 100; }
