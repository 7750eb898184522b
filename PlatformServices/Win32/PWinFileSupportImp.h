#pragma once

// The Windows side of GFileSupportBase.
// The forks issue completes this class: CreateForks, which lists a file's
// NTFS streams as GForkBase<PWinForkImp> objects.
class PWinFileSupportImp {
};
