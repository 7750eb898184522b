#include "GFileSystemSupport.h"

#include "GPathName.h"
#include "GSimpleException.h"

void GFileSystemSupport::ThrowIfRelative(const GPathName& path)
{
    if (path.IsRelative())
        throw GSimpleException(40068);
}

bool GFileSystemSupport::IsBelow(const GPathName& inner, const GPathName& outer)
{
    GPathName branch = inner.GetBranch();
    while (!branch.IsEmpty()) {
        if (branch == outer)
            return true;
        GPathName up = branch.GetBranch();
        if (up == branch)
            break;
        branch = up;
    }
    return false;
}
