#include "GExceptionLocation.h"

#include "GExceptionContext.h"
#include "GPathName.h"
#include "GString.h"

namespace {

// A plain text, read from the caller's string when asked.
class GExceptionContextString : public GExceptionContext {
public:
    explicit GExceptionContextString(const GString& text) : mText(&text) {}
    GLngString GetLngDescription() const override { return GLngString(*mText); }

private:
    const GString* mText;
};

// A message without arguments.
class GExceptionContextStringID : public GExceptionContext {
public:
    explicit GExceptionContextStringID(int32_t id) : mID(id) {}
    GLngString GetLngDescription() const override { return GLngString(mID); }

private:
    int32_t mID;
};

// A path, read from the caller's object when asked.
class GExceptionContextPathName : public GExceptionContext {
public:
    explicit GExceptionContextPathName(const GPathName& path) : mPath(&path) {}
    GLngString GetLngDescription() const override { return GLngString(mPath->GetNativePathString()); }

private:
    const GPathName* mPath;
};

// An operation on two paths: the message with both native forms.
class GExceptionContextStringID2PathNames : public GExceptionContext {
public:
    GExceptionContextStringID2PathNames(int32_t id, const GPathName& first, const GPathName& second)
        : mID(id), mFirst(&first), mSecond(&second)
    {
    }
    GLngString GetLngDescription() const override
    {
        GLngString message(mID);
        message.AddString(mFirst->GetNativePathString());
        message.AddString(mSecond->GetNativePathString());
        return message;
    }

private:
    int32_t mID;
    const GPathName* mFirst;
    const GPathName* mSecond;
};

// The calling thread's innermost location; each links to the next outer one.
thread_local GExceptionLocation* tInnermost = nullptr;

static_assert(sizeof(GExceptionContextString) <= 4 * sizeof(void*) &&
                  sizeof(GExceptionContextStringID) <= 4 * sizeof(void*) &&
                  sizeof(GExceptionContextPathName) <= 4 * sizeof(void*) &&
                  sizeof(GExceptionContextStringID2PathNames) <= 4 * sizeof(void*),
              "a context fits the space a location keeps for it");

}  // namespace

void GExceptionLocation::Push()
{
    mOuter = tInnermost;
    tInnermost = this;
}

GExceptionLocation::GExceptionLocation(const GString& text)
    : mContext(new (mContextSpace) GExceptionContextString(text))
{
    Push();
}

GExceptionLocation::GExceptionLocation(int32_t id)
    : mContext(new (mContextSpace) GExceptionContextStringID(id))
{
    Push();
}

GExceptionLocation::GExceptionLocation(const GPathName& path)
    : mContext(new (mContextSpace) GExceptionContextPathName(path))
{
    Push();
}

GExceptionLocation::GExceptionLocation(int32_t id, const GPathName& first, const GPathName& second)
    : mContext(new (mContextSpace) GExceptionContextStringID2PathNames(id, first, second))
{
    Push();
}

GExceptionLocation::~GExceptionLocation()
{
    // Scopes end innermost first.
    tInnermost = mOuter;
    mContext->~GExceptionContext();
}

GLngString GExceptionLocation::GetLngDescription()
{
    const GExceptionLocation* innermost = tInnermost;
    return innermost ? innermost->mContext->GetLngDescription() : GLngString();
}
