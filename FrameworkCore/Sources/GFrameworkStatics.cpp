#include "GFrameworkStatics.h"

namespace {

GMutexBase<PWin32MutexImp> sCoreLayerLock;

}  // namespace

GMutexBase<PWin32MutexImp>& GFrameworkStatics::CoreLayerLock()
{
    return sCoreLayerLock;
}
