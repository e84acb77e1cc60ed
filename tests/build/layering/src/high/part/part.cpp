/*
 * Adds 2 to low's value, so high_value counts low twice.
 */
#include "high/part/part.h"

#include "low/low.h"
int part_value() { return low_value() + 2; }
