/*
 * Wraps a PWinCommandArgsImp that mImp owns and deletes. The narrow constructor ignores argc and
 * argv and passes only the escape flag.
 */
#include "GCommandArgs.h"

#include "PWinCommandArgsImp.h"

GCommandArgs::GCommandArgs(int, const char**, bool processEscapes) : mImp(new PWinCommandArgsImp(processEscapes))
{
}

GCommandArgs::GCommandArgs(int argc, const char16_t** argv, bool processEscapes)
    : mImp(new PWinCommandArgsImp(argc, argv, processEscapes))
{
}

GCommandArgs::~GCommandArgs()
{
    delete mImp;
}

const GTable<GString>& GCommandArgs::Get() const
{
    return mImp->Get();
}
