// Path subjects are part of the library's interface: their code is made here
// once rather than only where a caller happens to use them.
#include "GPathName.h"
#include "GSubjectT.h"

template class GObserverT<GPathName>;
template class GSubjectT<GPathName>;
