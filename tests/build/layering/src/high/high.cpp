/*
 * Sums the low layer's value and its own subfolder's part value.
 */
#include "high/high.h"

#include "high/part/part.h"
#include "low/low.h"
int high_value() { return low_value() + part_value(); }
