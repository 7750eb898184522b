#pragma once
#include "IPMUnknown.h"

// The implementation of a plug-in interface over the host's boss object that
// holds it: references and queries go to the boss, which deletes the object
// when its last reference is given back.
template <class Interface>
class CPMUnknown : public Interface {
public:
    explicit CPMUnknown(IPMUnknown* boss) : fBoss(boss) {}

    IPMUnknown* QueryInterface(PMIID interfaceID) const override
    {
        return fBoss->QueryInterface(interfaceID);
    }
    uint32_t AddRef() const override { return fBoss->AddRef(); }
    uint32_t Release() const override { return fBoss->Release(); }

protected:
    IPMUnknown* GetBoss() const { return fBoss; }

private:
    IPMUnknown* fBoss;
};
