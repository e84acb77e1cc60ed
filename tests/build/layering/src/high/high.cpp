/*
 * Builds the upper layer's value on the lower one: 1 + 1 gives 2.
 */
#include "high/high.h"

#include "low/low.h"
int high_value() { return low_value() + 1; }
