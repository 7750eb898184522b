#include "DCTGuard.h"

extern "C" {
#include <jerror.h>
}

#include "GDCTEnums.h"
#include "GSimpleException.h"

namespace {

[[noreturn]] void JumpBack(j_common_ptr info)
{
    longjmp(reinterpret_cast<DCTErrorManager*>(info->err)->jump, 1);
}

// Warnings and traces are dropped: the filters report only fatal errors.
void Silent(j_common_ptr) {}

}  // namespace

void DCTInitErrorManager(DCTErrorManager& manager)
{
    jpeg_std_error(&manager.pub);
    manager.pub.error_exit = JumpBack;
    manager.pub.output_message = Silent;
}

bool DCTGuarded(j_common_ptr info, DCTStep step, void* arg)
{
    if (setjmp(reinterpret_cast<DCTErrorManager*>(info->err)->jump))
        return false;
    step(info, arg);
    return true;
}

void DCTAbort(j_common_ptr info)
{
    info->err->msg_code = JERR_FILE_READ;
    JumpBack(info);
}

void DCTCheckTransform(int transform)
{
    if (transform < GDCTEnums::eDefaultTransform || transform > GDCTEnums::eTransform)
        throw GSimpleException(40017);
}
