/*
 * Declares the one function that high.cpp takes from below.
 */
#pragma once
int low_value();
