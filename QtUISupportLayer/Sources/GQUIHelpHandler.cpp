#include "GQUIHelpHandler.h"

void GQUIHelpHandler::Start() {}

void GQUIHelpHandler::Stop() {}
