#include "GFileSystemSupport.h"

#include "GPathName.h"
#include "GSimpleException.h"

void GFileSystemSupport::ThrowIfRelative(const GPathName& path)
{
    if (path.IsRelative())
        throw GSimpleException(40068);
}
