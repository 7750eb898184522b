#include "GIPPrefix.h"

const char* GIPPrefix::GetPrefix(ID id)
{
    switch (id) {
    case cDefault:
        return "QvlDef";
    case cMutex:
        return "QvlMtx";
    case cSharedMemory:
        return "QvlShD";
    case cSharedMemoryLock:
        return "QvlShL";
    }
    return nullptr;
}
