#pragma once
#include "GPathName.h"
#include "GString.h"
#include "GDict.h"
#include "GTable.h"

class GPrefModule;
class GVPTJobOptionsCopy;

// The host-neutral steps of an export: listing the Ostranes of the printer
// processor's registry (GPPRegistry, one reading of the file per call),
// unpacking an Ostrane's package, naming the output, and handing the
// finished PDF to the printer processor.
//
// An Ostrane package is a ZIP archive whose entries are encrypted with the
// traditional PKWARE cipher under the package password. The entry whose name
// contains "PrinterFiles/" holds the job options, extracted to disk into a
// new unique folder under the temporary folder; "Project/Project.prefs" holds
// the project preferences, read into memory only. The unique folders are
// never removed: every unpacking makes a new one.
//
// The package password is a setting: group "CSPluginUI", key "PackageKey",
// in the scrambled hexadecimal form of GStringSupport::Scramble, descrambled
// only while a package is opened and never logged.
class GVPTSaveAsSupport {
public:
    GVPTSaveAsSupport() = delete;

    // The names of the registered Ostranes that take jobs from the plug-in,
    // in registry order; false when there is none.
    static bool GetPluginOstranes(GTable<GString>& names);
    // The entry's "PDFSettings", or the name itself when that is empty;
    // false for an empty name or no entry.
    static bool GetDisplayName(const GString& name, GString& text);
    // Rewrites the entry with "IsPlugin" "false"; the entry stays. False for
    // an empty name or no entry.
    static bool RemoveFromList(const GString& name);

    // The first "PrinterFiles/" entry that extracts; false when none does.
    static bool ExtractJobOptions(const GPathName& package, GPathName& jobOptions);
    // Job options and the group "PluginSettings" of the project preferences
    // merged into settings; true only when both were had.
    static bool UnpackPackage(const GPathName& package, GPathName& jobOptions, GPrefModule* settings);
    // The same for the package of a registered Ostrane; false for an empty
    // name or no entry.
    static bool ExtractJobOptionsFor(const GString& name, GPathName& jobOptions);
    static bool UnpackPackageFor(const GString& name, GPathName& jobOptions, GPrefModule* settings);

    // <temporary folder>/<logon name>.
    static GPathName GetUserTempFolder();
    // <folder>/<leaf>.pdf, the folder made when missing; when that file
    // exists already, the same leaf in a new unique subfolder, so that no
    // earlier PDF is overwritten. The leaf goes through MakeSafePathComponent.
    // Nothing is reserved: the name is taken only when the host writes the
    // file, which it never does over an existing one.
    static void MakeOutputPath(const GPathName& folder, const GString& leaf, GPathName& output);
    // For a host that could not write the `output` MakeOutputPath chose:
    // when a file of that name is there now, another export took the name
    // between the choice and the host's write (two exports of one document
    // at once); `output` becomes the same leaf in a new unique subfolder, and
    // the result is true. False, `output` unchanged, while the name is free:
    // the host failed for another reason.
    static bool MakeOutputPathAfterClash(const GPathName& folder, const GString& leaf, GPathName& output);
    // A name as one path component that stays where it is joined: the
    // characters Windows refuses in names (< > : " / \ | ? * and controls)
    // become '_', trailing dots and blanks go, an empty name, "." and ".."
    // become "_", and a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, any
    // letter case, also before an extension) gets '_' after it.
    static GString MakeSafePathComponent(const GString& name);

    // The job record for the PDF (logon name, the PDF, the Ostrane's name,
    // port "10987", one copy) as message 145 to every listening printer
    // processor; true when at least one was sent to.
    static bool SendJob(const GString& ostraneName, const GPathName& pdf);

    // Keeps the job-options copies in the host's PDF settings folder in line
    // with the Ostranes listed for the plug-in (GVPTJobOptionsCopy.h): a name
    // no longer listed loses its copy (the object and its file) and leaves
    // the table; a listed name without a copy gets one of its job options.
    // A copy that failed stays while its name is listed and is never handed
    // to another name.
    static void SyncJobOptionsCopies(GDict<GString, GVPTJobOptionsCopy*>& copies);

    // The package password's setting as stored (scrambled hexadecimal text),
    // or its default when none is stored.
    static GString GetPackageKeySetting();

private:
    static GString GetPackagePassword();
    static bool GetPackagePath(const GString& name, GPathName& package);
    static GPathName MakeUniqueTempFolder();
    static GPathName OutputFile(const GString& leaf);
    static GPathName InNewSubfolder(const GPathName& folder, const GPathName& file);
};
