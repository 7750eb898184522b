#include "GFileSupportBase.h"

#include "GBuffer.h"
#include "GFileBase.h"
#include "GFileInStream.h"
#include "GFileSystemBase.h"
#include "GPathName.h"
#include "GSimpleException.h"
#include "GStreamSupport.h"
#include "PWin32FileImp.h"
#include "PWin32FileSystemImp.h"

namespace {

enum : int32_t { cBlockSize = 4096 };

}  // namespace

template <class Imp>
bool GFileSupportBase<Imp>::AreEqual(const GPathName& first, const GPathName& second)
{
    try {
        GFileBase<PWin32FileImp> a(first, false);
        GFileBase<PWin32FileImp> b(second, false);
        if (a.GetLength() != b.GetLength())
            return false;
        a.Open(PWin32FileImp::cModeRead);
        b.Open(PWin32FileImp::cModeRead);
        GBuffer blockA, blockB;
        for (;;) {
            const int32_t countA = a.Read(blockA, cBlockSize);
            const int32_t countB = b.Read(blockB, cBlockSize);
            if (countA < 1)
                return countB < 1;
            if (countA != countB || blockA != blockB)
                return false;
        }
    } catch (const GSimpleException&) {
        return false;
    }
}

template <class Imp>
bool GFileSupportBase<Imp>::FileIsOfType(const GPathName& file, GTypeEnums::Types kind)
{
    if (!GFileSystemBase<PWin32FileSystemImp>::FileExists(file))
        return false;
    GFileInStream in(file);
    return GStreamSupport::StreamIsOfType(in, kind);
}

template <class Imp>
GTypeEnums::Types GFileSupportBase<Imp>::GetFileType(const GPathName& file)
{
    if (!GFileSystemBase<PWin32FileSystemImp>::FileExists(file))
        return GTypeEnums::cNotImplemented;
    GFileInStream in(file);
    return GStreamSupport::GetStreamType(in);
}

template class GFileSupportBase<PWinFileSupportImp>;
