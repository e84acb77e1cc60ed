/*
 * Adds 4 to the low layer's value, its only dependency.
 */
#include "backends/tool/tool.h"

#include "low/low.h"
int tool_value() { return low_value() + 4; }
