/*
 * Holds the single process-wide factory pointer. SetInstance takes ownership and deletes the
 * previous factory, unless the same one is passed again.
 */
#include "GPlatformEncodingFactory.h"

GPlatformEncodingFactory* GPlatformEncodingFactory::sPlatformEncodingFactory = nullptr;

GPlatformEncodingFactory* GPlatformEncodingFactory::GetInstance() { return sPlatformEncodingFactory; }

void GPlatformEncodingFactory::SetInstance(GPlatformEncodingFactory* factory)
{
    if (factory == sPlatformEncodingFactory)
        return;
    delete sPlatformEncodingFactory;
    sPlatformEncodingFactory = factory;
}
