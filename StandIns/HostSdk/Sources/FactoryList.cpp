/*
 * Keeps two factory lists: factories that have added themselves (listed) and factories the host
 * has registered. RegisterListed registers each listed factory not already registered and writes
 * one RegisterFactory ledger entry for each. Remove takes a factory out of both lists.
 * UnregisterAll empties only the registered list, so the next RegisterListed registers every
 * listed factory again. One mutex guards both lists.
 */
#include "FactoryList.h"

#include <algorithm>

#include "CallText.h"
#include "InterfaceFactory.h"
#include "Ledger.h"

namespace HostSdk {

namespace {

void Erase(std::vector<const InterfaceFactory*>& list, const InterfaceFactory* factory)
{
    // The erase-remove pattern removes every copy of the pointer, not just the first.
    list.erase(std::remove(list.begin(), list.end(), factory), list.end());
}

bool Contains(const std::vector<const InterfaceFactory*>& list, const InterfaceFactory* factory)
{
    return std::find(list.begin(), list.end(), factory) != list.end();
}

}  // namespace

FactoryList& FactoryList::Get()
{
    // Never destroyed: factories of modules unloaded at exit still take
    // themselves off.
    static FactoryList* list = new FactoryList();
    return *list;
}

void FactoryList::Add(const InterfaceFactory* factory)
{
    std::lock_guard<std::mutex> lock(fMutex);
    // Duplicates are not checked here; RegisterListed's Contains test keeps the registered list
    // free of them.
    fListed.push_back(factory);
}

void FactoryList::Remove(const InterfaceFactory* factory)
{
    std::lock_guard<std::mutex> lock(fMutex);
    Erase(fListed, factory);
    Erase(fRegistered, factory);
}

size_t FactoryList::RegisterListed()
{
    std::vector<const InterfaceFactory*> added;
    {
        std::lock_guard<std::mutex> lock(fMutex);
        for (const InterfaceFactory* factory : fListed) {
            if (!Contains(fRegistered, factory)) {
                fRegistered.push_back(factory);
                added.push_back(factory);
            }
        }
    }
    // Ledger entries are written after the lock is released, from the collected list of newly
    // added factories.
    for (const InterfaceFactory* factory : added) {
        LedgerRecord record;
        record.object = "HostApp";
        record.call = "RegisterFactory";
        record.arguments = JoinArguments(
            {HexText(factory->GetImplementationID()), IdText(factory->GetInterfaceID())});
        Ledger::Get().Record(record);
    }
    return added.size();
}

void FactoryList::UnregisterAll()
{
    std::lock_guard<std::mutex> lock(fMutex);
    fRegistered.clear();
}

std::vector<const InterfaceFactory*> FactoryList::GetRegistered() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    // Returns a copy, so callers can walk it without holding the lock.
    return fRegistered;
}

const InterfaceFactory* FactoryList::FindRegistered(ImplementationID implementation) const
{
    std::lock_guard<std::mutex> lock(fMutex);
    // Returns the first registered factory with that implementation id.
    for (const InterfaceFactory* factory : fRegistered)
        if (factory->GetImplementationID() == implementation)
            return factory;
    return nullptr;
}

size_t FactoryList::GetListedCount() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fListed.size();
}

}  // namespace HostSdk
