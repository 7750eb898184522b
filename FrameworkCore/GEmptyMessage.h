#pragma once

// The message of signals that carry nothing (idle, repeater, out of memory,
// preferences changed).
class GEmptyMessage {};
