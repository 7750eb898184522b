#include "GDestructorFailure.h"

#include "GDefaultExceptionHandler.h"

void GDestructorFailure::Report() noexcept
{
    try {
        // Rethrows what is not the framework's; that is dropped below.
        GDefaultExceptionHandler().Handle();
    } catch (...) {
    }
}
