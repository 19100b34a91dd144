#pragma once

// The made-up samples that chart and trend units draw in the editor: a
// pseudo-random number 0 .. 99 each. They are never saved, copied or sent.
int ChartPreviewSample();
