#include "GException.h"

#include <new>

#include "GAllocator.h"
#include "GBuffer.h"
#include "GExceptionLocation.h"
#include "GExceptionMessages.h"
#include "GMemoryException.h"
#include "GStringPoolSupport.h"

namespace {

const int32_t cGeneralException = 2450;

// Thrown by the capturing thread's own new handler: memory ran out while the
// location was read.
struct PrivateException {};

void ThrowPrivateException()
{
    throw PrivateException();
}

// Puts the capturing thread's handler in front of the allocator's for a
// scope. Only this thread sees it: the process-wide handler stays.
class CaptureNewHandler {
public:
    CaptureNewHandler() : mPrevious(GAllocator::SetThreadNewHandler(&ThrowPrivateException)) {}
    ~CaptureNewHandler() { GAllocator::SetThreadNewHandler(mPrevious); }
    CaptureNewHandler(const CaptureNewHandler&) = delete;
    CaptureNewHandler& operator=(const CaptureNewHandler&) = delete;

private:
    std::new_handler mPrevious;
};

}  // namespace

GException::GException() : mID(cGeneralException)
{
    CaptureLocation();
}

GException::GException(int32_t id) : mID(id)
{
    if (id != GMemoryException::cID)
        CaptureLocation();
}

GException::GException(const GException& other) : mID(other.mID)
{
    // An out-of-memory exception is copied while memory is short: it stays
    // without a location, as when it was made.
    if (mID != GMemoryException::cID)
        CaptureLocation();
}

GException& GException::operator=(const GException& other)
{
    if (this != &other) {
        mLocation = other.mLocation;
        mID = other.mID;
    }
    return *this;
}

GException::~GException() = default;

void GException::CaptureLocation()
{
    // The allocator is made before the thread's handler is put in front of
    // its own, so that running out of memory reaches the handler.
    GAllocator::GetInstance();
    CaptureNewHandler handler;
    try {
        const GLngString location = GExceptionLocation::GetLngDescription();
        mLocation = location;
    } catch (const PrivateException&) {
        // The location stays empty.
    }
}

GLngString GException::GetLngDescription() const
{
    return GLngString(mID);
}

GLngString GException::GetLngFullDescription() const
{
    if (mLocation.IsEmpty())
        return GetLngDescription();
    GLngString full(mLocation);
    full += GLngString(GString(": "));
    full += GetLngDescription();
    return full;
}

int32_t GException::GetExceptionID() const
{
    return mID;
}

GString GException::GetDescription() const
{
    return GetLngDescription().GetReadableString();
}

GString GException::GetFullDescription() const
{
    return GetLngFullDescription().GetReadableString();
}

void GException::Initialize()
{
    GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "WinAnsiEncoding", GExceptionMessages::cTable,
                                          GExceptionMessages::cCount, false);
}
