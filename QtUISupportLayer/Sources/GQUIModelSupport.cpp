#include "GQUIModelSupport.h"

#include <QString>

#include "GBQModelSupport.h"
#include "GPathName.h"
#include "GQStringSupport.h"

namespace GQUIModelSupport {

bool GetDataPath(const QModelIndex& index, int role, GPathName& path)
{
    QString text;
    if (!GBQModelSupport::GetDataString(index, role, text))
        return false;
    path = GQStringSupport::ToGPathName(text, true);
    return true;
}

QModelIndex FindByPath(QAbstractItemModel* model, const GPathName& path, int role)
{
    return GBQModelSupport::FindByData(model, GQStringSupport::ToQString(path), role);
}

}  // namespace GQUIModelSupport
