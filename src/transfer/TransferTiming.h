#pragma once

// Every fixed delay and time-out of the panel links in one place. The
// defaults are what real panels need; tests run the same code with the
// values scaled down so that a suite of failing probes still runs quickly.
struct STransferTiming
{
    // Serial read total time-out: this much per requested byte plus the
    // constant that OpenLink or SetLinkTimeout gives.
    int serialReadPerByteMs = 3;
    // Serial write total time-out: per byte plus a constant.
    int serialWritePerByteMs = 100;
    int serialWriteConstantMs = 5000;
    // Read time-out constant of every probe and of the normal sequence.
    int readTimeoutMs = 2000;
    // Read time-out while the panel works long on one command (the Windows CE
    // start and file begin commands).
    int longReadTimeoutMs = 10000;
    // Added to the read time-out per whole MiB of picture data: the panel
    // erases its image area before it answers the begin command.
    int eraseTimeoutPerMiBMs = 2000;
    // USB transfer time-out until a sequence sets another.
    int usbTransferTimeoutMs = 10000;
    // Pause after a port could not be opened, so that the message can be read.
    int openFailPauseMs = 1000;
    // Pause between the connect reply and the panel-information request: the
    // panel switches into its download mode after the connect command.
    int connectSettleMs = 500;
    // Pause after the download-start command before the next request.
    int startSettleMs = 500;

    // The same timing with every value multiplied by num/den; a value that
    // was not zero stays at least 1 ms.
    STransferTiming Scaled(int num, int den) const;
};
