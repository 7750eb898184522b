#pragma once
#include "GNonCopyable.h"
#include "GString.h"
#include "GTable.h"

// The arguments behind GCommandArgs. A platform subclass fills the table and
// then cleans it once with ProcessArgs.
class GCommandArgsImp : private GNonCopyable {
public:
    GCommandArgsImp() = default;
    virtual ~GCommandArgsImp() = default;

    const GTable<GString>& Get() const { return mArgs; }

protected:
    // From the last argument to the first: an empty one is removed; one of
    // more than two UTF-16 units that starts with a double quote loses its
    // first and its last unit (whatever that is); with processEscapes the
    // escapes \t, \n, \", \' and \\ are replaced. Every argument ends up as
    // UTF-16 text in the Unicode encoding.
    void ProcessArgs(bool processEscapes);

    GTable<GString> mArgs;
};
