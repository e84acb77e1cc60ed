/*
 * Supplies the constant the upper layer adds to, depending on nothing above.
 */
#include "low/low.h"
int low_value() { return 1; }
