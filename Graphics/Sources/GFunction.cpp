/*
 * Defaults that refuse any change to the number of output values.
 */
#include "GFunction.h"

bool GFunction::CanSetNumberOfOutputValues(int32_t)
{
    return false;
}

bool GFunction::SetNumberOfOutputValues(int32_t)
{
    return false;
}
