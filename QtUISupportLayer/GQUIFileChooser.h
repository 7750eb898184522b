#pragma once
#include <QString>

#include "GTable.h"

class GFileType;
class GPathName;
class GString;

// The kit's file and folder choosers over Qt's standard file dialogs: file
// types become the dialog's filter, the dialog starts in the given folder or
// the user's home folder, is parented to the host's wrapper and runs between
// one pair of the host's modal hooks with a null handle (Qt makes the dialog
// itself). Every chooser answers whether the user chose something.
//
// Paths cross in the platform's form: a start folder becomes the folder Qt
// opens, and every chosen text becomes its Windows form before it is set as
// a native path.
//
// User-interface thread only.
namespace GQUIFileChooser {

// From the home folder with the caller's QFileDialog::Options; folder is left
// as it was when nothing is chosen.
bool ChooseFolder(GPathName& folder, const GString& title, int options);
// Empties folder first; from start (the home folder when empty), folders
// only.
bool ChooseFolder(GPathName& folder, const GString& title, const GPathName& start);

// One existing file; path is left as it was when nothing is chosen. A null
// type gives the all-files filter alone.
bool ChooseOpenFile(GPathName& path, const GString& title, const GTable<const GFileType*>& types,
                    const GPathName& start);
bool ChooseOpenFile(GPathName& path, const GString& title, const GFileType* type,
                    const GPathName& start);

// Several existing files, appended to paths in the dialog's order (paths is
// not emptied); true when at least one was chosen.
bool ChooseOpenFiles(GTable<GPathName>& paths, const GString& title,
                     const GTable<const GFileType*>& types, const GPathName& start);
bool ChooseOpenFiles(GTable<GPathName>& paths, const GString& title,
                     const GTable<const GFileType*>& types);
bool ChooseOpenFiles(GTable<GPathName>& paths, const GString& title, const GFileType* type);

// A file to save to, proposing name (each "/" made "-", so that it cannot
// name a subfolder) in start or the home folder. Empties path first.
bool ChooseSaveFile(GPathName& path, const GString& title, const GString& name,
                    const GPathName& start, const GFileType* type);
bool ChooseSaveFile(GPathName& path, const GString& title, const GString& name,
                    const GFileType* type);

// One entry per descriptor, in the order of a dictionary keyed by the
// descriptor text (not the table's), each "<descriptor> (*.<ext> *.<ext>)"
// with the extensions in table order (duplicates kept), then the all-files
// entry, text 2021 followed by "(*.*)"; entries separated by ";;".
void BuildFilter(const GTable<const GFileType*>& types, QString& filter);
// Whether the name, read as a path, has an extension.
bool HasExtension(const GString& name);
// path.SetNativePathString(text).
void SetNativePath(const GString& text, GPathName& path);

}  // namespace GQUIFileChooser
