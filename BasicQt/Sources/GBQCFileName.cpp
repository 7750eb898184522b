#include "GBQCFileName.h"

#include <QFile>

namespace GBQCFileName {

QString leftWithin(const QString& name, int limit)
{
    int bytes = 0;
    int end = 0;
    while (end < name.size()) {
        const bool pair = name[end].isHighSurrogate() && end + 1 < name.size() && name[end + 1].isLowSurrogate();
        const int width = pair ? 2 : 1;
        bytes += QFile::encodeName(name.mid(end, width)).size();
        if (end + width > limit || bytes > limit)
            break;
        end += width;
    }
    return name.left(end);
}

}  // namespace GBQCFileName
