#pragma once
#include "GPathName.h"
#include "GPrefModule.h"

// A preference module stored as a preference text file. It reads the file when
// made and again on Refresh, writes it (when dirty) only on FlushPrefs and
// SaveAs; destroying it drops unflushed changes.
class GPrefFileModule : public GPrefModule {
public:
    // A file that is missing or cannot be read leaves the module empty.
    GPrefFileModule(const GPathName& path, const GEncoding* encoding);
    ~GPrefFileModule() override;

    // Writes the groups to the new path, which the module keeps from now on.
    virtual void SaveAs(const GPathName& path);
    const GPathName& GetPathName() const { return mPath; }

protected:
    void ReadDict() override;
    void WriteDict() override;

private:
    GPathName mPath;
};
