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

}  // namespace

GThreadLocalTable<GExceptionContext*>& GExceptionLocation::ContextStack()
{
    static GThreadLocalTable<GExceptionContext*> sContextStack;
    return sContextStack;
}

void GExceptionLocation::Push(GExceptionContext* context)
{
    try {
        ContextStack().GetTable().Append(context);
    } catch (...) {
        delete context;
        throw;
    }
}

GExceptionLocation::GExceptionLocation(const GString& text)
{
    Push(new GExceptionContextString(text));
}

GExceptionLocation::GExceptionLocation(int32_t id)
{
    Push(new GExceptionContextStringID(id));
}

GExceptionLocation::GExceptionLocation(const GPathName& path)
{
    Push(new GExceptionContextPathName(path));
}

GExceptionLocation::GExceptionLocation(int32_t id, const GPathName& first, const GPathName& second)
{
    Push(new GExceptionContextStringID2PathNames(id, first, second));
}

GExceptionLocation::~GExceptionLocation()
{
    GTable<GExceptionContext*>* stack = ContextStack().FindTable();
    if (!stack || stack->GetCount() == 0)
        return;
    const int32_t last = stack->GetCount() - 1;
    delete (*stack)[last];
    stack->RemoveAt(last);
}

GLngString GExceptionLocation::GetLngDescription()
{
    GTable<GExceptionContext*>* stack = ContextStack().FindTable();
    if (!stack || stack->GetCount() == 0)
        return GLngString();
    return (*stack)[stack->GetCount() - 1]->GetLngDescription();
}
