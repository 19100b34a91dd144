#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "transfer/TransferDialog.h"

// What the upload worker needs of its dialog besides the transfer's status
// and progress: the password question and the end of a successful upload.
class IUploadDialog : public ITransferDialog
{
public:
    // The password the user enters for a protected project source; empty
    // when the user cancels. `again`: the panel refused the password entered
    // before, and the question says so. Returns once the user answered.
    virtual std::optional<uint32_t> AskPassword(bool again) = 0;
    // The upload is complete and the project file is at `projectPath`: the
    // dialog ends with OK. Called last by the worker, without waiting.
    virtual void UploadSucceeded(const std::string& projectPath) = 0;
};
