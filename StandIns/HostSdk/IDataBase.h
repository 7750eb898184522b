#pragma once
#include "IPMUnknown.h"

// The database a document's objects live in; the plug-in only hands it to
// UIDList.
class HOSTSDK_API IDataBase : public IPMUnknown {
public:
    enum { kDefaultIID = 20021 };
};

// The database of a document, borrowed (no reference to give back), or null
// for an object that is no document.
HOSTSDK_API IDataBase* GetDataBase(const IPMUnknown* object);
