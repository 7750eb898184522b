/*
 * Holds one print job (user, job path, printer, port and copy count) and converts it to and from a
 * dictionary text keyed by the field names. ToText writes every field, and the text constructor
 * reads them back. Any key the text lacks comes back as an empty value.
 */
#include "GPPJob.h"

#include "GBuffer.h"
#include "GDict.h"

namespace {

const char cUserName[] = "UserName";
const char cJobPath[] = "JobPath";
const char cPrinterName[] = "PrinterName";
const char cPortName[] = "PortName";
const char cCopyCount[] = "CopyCount";

const GString& Field(const GDict<GBuffer, GString>& record, const char* key)
{
    const GString* value = record.Lookup(GBuffer(key));
    // A missing key reads as the empty string, not as an error.
    return value ? *value : GString::cEmptyString;
}

}  // namespace

GPPJob::GPPJob(const GString& userName, const GPathName& jobPath, const GString& printerName,
               const GString& portName, int32_t copyCount)
    : mUserName(userName),
      mJobPath(jobPath),
      mPrinterName(printerName),
      mPortName(portName),
      mCopyCount(copyCount)
{
}

GPPJob::GPPJob(const GString& recordText) : mCopyCount(0)
{
    GDict<GBuffer, GString> record;
    record.FromString(recordText);
    mUserName = Field(record, cUserName);
    const GString& path = Field(record, cJobPath);
    // An empty path leaves the job path empty instead of setting it from empty text.
    if (!path.IsEmpty())
        mJobPath.SetNativePathString(path);
    mPrinterName = Field(record, cPrinterName);
    mPortName = Field(record, cPortName);
    mCopyCount = Field(record, cCopyCount).GetInt32();
}

void GPPJob::ToText(GString& text) const
{
    GDict<GBuffer, GString> record;
    record.Set(GBuffer(cUserName), mUserName);
    record.Set(GBuffer(cJobPath), mJobPath.GetNativePathString());
    record.Set(GBuffer(cPrinterName), mPrinterName);
    record.Set(GBuffer(cPortName), mPortName);
    record.Set(GBuffer(cCopyCount), GString(mCopyCount));
    record.ToString(text);
}

bool GPPJob::IsValid() const
{
    // A job counts as valid only when all four texts are present and there is at least one copy,
    // so a record missing any field fails here.
    return !mUserName.IsEmpty() && !mJobPath.IsEmpty() && !mPrinterName.IsEmpty() && !mPortName.IsEmpty() &&
           mCopyCount > 0;
}

const GString& GPPJob::GetDefaultPortName()
{
    // Built once, on first call, as the decimal text of a fixed number.
    static const GString port(int32_t(10987));
    return port;
}
