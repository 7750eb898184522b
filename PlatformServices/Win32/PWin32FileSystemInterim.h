#pragma once
// The few file-system operations the file object and its streams need,
// straight over the Win32 calls, until the file-system facade exists.
// TODO(files): GFileSystemBase (FolderExists, CreateFolder, FileExists,
// CreateFile, RemoveFile) replaces every use of these, and this file goes.
// As the facade does, each refuses a relative path with GSimpleException
// 40068; failures of the system raise PWin32SystemException; aliases are not
// followed.

class GPathName;

namespace PWin32FileSystemInterim {

// True for a folder; false when nothing is there.
bool FolderExists(const GPathName& folder);
// Creates the folder and its missing parents; false when it existed.
bool MakeFolders(const GPathName& folder);
// True for anything there that is not a folder.
bool FileExists(const GPathName& file);
// Creates a new empty file (and its missing folders) with normal
// attributes; false when the file existed.
bool MakeNewFile(const GPathName& file);
// Deletes a file, read-only or not; false when there is no file.
bool RemoveExistingFile(const GPathName& file);

}  // namespace PWin32FileSystemInterim
