/*
 * Builds a scaled copy of the link timings by passing the millisecond fields through one rounding
 * helper; the source object stays as it was.
 */
#include "transfer/TransferTiming.h"

#include <initializer_list>

namespace {

int ScaleMs(int ms, int num, int den)
{
    if (ms <= 0)
        return ms;
    // The product is formed in 64 bits so it cannot overflow; 500 ms at 1/1000 gives 0, which
    // becomes 1.
    const long long scaled = static_cast<long long>(ms) * num / den;
    return scaled < 1 ? 1 : static_cast<int>(scaled);
}

} // namespace

STransferTiming STransferTiming::Scaled(int num, int den) const
{
    STransferTiming t = *this;
    if (den <= 0)
        return t;
    for (int* v : {&t.serialReadPerByteMs, &t.serialWritePerByteMs, &t.serialWriteConstantMs,
                   &t.readTimeoutMs, &t.longReadTimeoutMs, &t.eraseTimeoutPerMiBMs,
                   &t.usbTransferTimeoutMs, &t.openFailPauseMs, &t.connectSettleMs,
                   &t.startSettleMs})
        *v = ScaleMs(*v, num, den);
    return t;
}
