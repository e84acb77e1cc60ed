/*
 * Declares the tool backend's one function; callers see nothing of low.
 */
#pragma once
int tool_value();
