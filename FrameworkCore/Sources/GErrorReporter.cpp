#include "GErrorReporter.h"

GErrorReporter* GErrorReporter::sInstance = nullptr;

GErrorReporter* GErrorReporter::GetInstance()
{
    if (!sInstance)
        sInstance = new GErrorReporter;
    return sInstance;
}

void GErrorReporter::SetInstance(GErrorReporter* reporter)
{
    if (reporter == sInstance)
        return;
    delete sInstance;
    sInstance = reporter;
}

void GErrorReporter::Report(const GString&) const
{
}
