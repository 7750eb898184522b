#include "GSignalBase.h"

#include "GMutexLocker.h"

namespace {

GDict<int32_t, GSignalBase*>*& Registry()
{
    static GDict<int32_t, GSignalBase*>* registry = nullptr;
    return registry;
}

}  // namespace

GMutexBase<PWin32MutexImp>& GSignalBase::GetStaticMutex()
{
    static GMutexBase<PWin32MutexImp>* mutex = new GMutexBase<PWin32MutexImp>;
    return *mutex;
}

GSignalBase* GSignalBase::GetSignal(int32_t id)
{
    GMutexLocker locker(GetStaticMutex());
    if (!Registry())
        return nullptr;
    GSignalBase** found = Registry()->Lookup(id);
    return found ? *found : nullptr;
}

void GSignalBase::RegisterSignal(GSignalBase* signal)
{
    GMutexLocker locker(GetStaticMutex());
    if (!Registry())
        Registry() = new GDict<int32_t, GSignalBase*>;
    Registry()->Set(signal->GetID(), signal);
}
