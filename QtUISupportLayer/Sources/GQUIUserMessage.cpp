#include "GQUIUserMessage.h"

GQUIUserMessage::GQUIUserMessage() = default;

GQUIUserMessage::~GQUIUserMessage() = default;
