#include "GExceptionHandler.h"

#include <exception>

#include "GAbortException.h"
#include "GMemoryException.h"
#include "GSimpleException.h"

void GExceptionHandler::Handle() const
{
    // A rethrow with nothing being handled would end the process.
    if (!std::current_exception())
        return;
    try {
        throw;
    } catch (const GMemoryException& e) {
        Handle(e);
    } catch (const GSimpleException& e) {
        Handle(e);
    } catch (const GAbortException&) {
        throw;
    } catch (const GException& e) {
        Handle(e);
    }
}
