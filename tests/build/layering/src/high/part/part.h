/*
 * Declares the function through which high.cpp reaches its nested part.
 */
#pragma once
int part_value();
