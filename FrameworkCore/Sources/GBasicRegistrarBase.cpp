/*
 * Sets a registrar's second flag only when its first flag is already set.
 */
#include "GBasicRegistrarBase.h"

void GBasicRegistrarBase::TestInitialize(GBasicRegistrarBase& registrar)
{
    if (registrar.mFirstFlag)
        registrar.mSecondFlag = true;
}
