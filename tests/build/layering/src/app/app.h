/*
 * Declares the app layer's one function, without pulling in low's header.
 */
#pragma once
int app_value();
