/*
 * Writes text to an output stream as bytes in one encoding, which is ASCII when none is given.
 * Line ends are CR, LF or both, as the platform requires. The pointer constructor owns and deletes
 * the target; the reference constructor does not.
 */
#include "GText2BinStream.h"

#include "GASCIIEncoding.h"
#include "GString.h"
#include "GStringSupport.h"
#include "GUnicodeEncoding.h"
#include "PSystem.h"

GText2BinStream::GText2BinStream(GOutStream& target, GEncoding* encoding)
    : GText2BinStream(&target, encoding)
{
    // The delegated constructor assumed ownership, so it is given up here.
    mOwnsTarget = false;
}

GText2BinStream::GText2BinStream(GOutStream* target, GEncoding* encoding)
    : mTarget(target),
      mOwnsTarget(true),
      mLineEndNeedsCR(PSystem::GetLineEndingNeedsCR()),
      mLineEndNeedsLF(PSystem::GetLineEndingNeedsLF())
{
    // A Unicode stream therefore begins with a byte-order mark.
    SetEncoding(encoding, true);
}

GText2BinStream::~GText2BinStream()
{
    if (mOwnsTarget)
        delete mTarget;
}

void GText2BinStream::SetEncoding(GEncoding* encoding, bool writeMark)
{
    mEncoding = encoding ? encoding : static_cast<GEncoding*>(GASCIIEncoding::GetInstance());
    // The mark is written only for Unicode and only when asked for, in the machine's byte order.
    if (writeMark &&
        mEncoding->GetASCIIDescription() == GUnicodeEncoding::GetInstance()->GetASCIIDescription()) {
        const unsigned char littleEndian[2] = {0xFF, 0xFE};
        const unsigned char bigEndian[2] = {0xFE, 0xFF};
        mTarget->Write(GBuffer(PSystem::GetMachineByteOrder() == 0 ? littleEndian : bigEndian, 2));
    }
    // CR and LF are encoded once per encoding change, so WriteEOL writes stored bytes.
    mCarriageReturn = GString("\r").GetBuffer(mEncoding.Get());
    mLineFeed = GString("\n").GetBuffer(mEncoding.Get());
}

// Raw bytes go to the target unconverted.
int32_t GText2BinStream::Write(const GBuffer& data)
{
    return mTarget->Write(data);
}

void GText2BinStream::Write(const GString& text)
{
    mTarget->Write(text.GetBuffer(mEncoding.Get()));
}

void GText2BinStream::Write(const char* text)
{
    Write(GString(text));
}

void GText2BinStream::WriteEOL()
{
    if (mLineEndNeedsCR)
        mTarget->Write(mCarriageReturn);
    if (mLineEndNeedsLF)
        mTarget->Write(mLineFeed);
}

void GText2BinStream::WriteQuotedString(const GString& text)
{
    GString quoted(text);
    GStringSupport::QuoteString(quoted);
    Write(quoted);
}
