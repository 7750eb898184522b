/*
 * Each factory adds itself to the FactoryList when constructed and removes itself when destroyed,
 * so it stays listed for exactly its lifetime.
 */
#include "InterfaceFactory.h"

#include "FactoryList.h"

InterfaceFactory::InterfaceFactory(ImplementationID implementation, PMIID interfaceID,
                                   CreateFunction create)
    : fImplementation(implementation), fInterfaceID(interfaceID), fCreate(create)
{
    HostSdk::FactoryList::Get().Add(this);
}

InterfaceFactory::~InterfaceFactory()
{
    HostSdk::FactoryList::Get().Remove(this);
}
