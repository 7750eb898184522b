#include "GDefaultExceptionHandler.h"

#include "GErrorReporter.h"
#include "GMemoryException.h"
#include "GSimpleException.h"
#include "GString.h"

void GDefaultExceptionHandler::Handle(const GSimpleException& e) const
{
    Handle(static_cast<const GException&>(e));
}

void GDefaultExceptionHandler::Handle(const GMemoryException& e) const
{
    Handle(static_cast<const GException&>(e));
}

void GDefaultExceptionHandler::Handle(const GException& e) const
{
    GErrorReporter::GetInstance()->Report(e.GetFullDescription());
}
