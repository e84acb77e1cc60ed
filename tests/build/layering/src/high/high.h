/*
 * Declares the upper layer's function without exposing its dependency on low.
 */
#pragma once
int high_value();
