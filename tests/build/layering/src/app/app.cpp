/*
 * Adds 3 to the low layer's value, its only dependency.
 */
#include "app/app.h"

#include "low/low.h"
int app_value() { return low_value() + 3; }
