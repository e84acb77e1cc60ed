#pragma once

#include <cstdint>
#include <string_view>

namespace tankora::page {

// The calls into the page's own script (start.js), which installs them on the module as
// `Module.page`. The only place where C++ reaches into JavaScript.

// Shows the 640 x 200 bitmap (rows of 80 bytes, bit 7 leftmost) on the canvas, with the text
// it shows (25 rows of 80 characters, each ended by a line feed), what the key waits are for
// now (KeyUse as a number), how many line entries the run has begun (each prompt asked counts
// one) and, in a line entry, the cell its cursor mark is on (row * 80 + column; -1 for none).
void paint(const std::uint8_t* bits, std::string_view text, int use, int entries, int mark);
// Suspends the program until the page has a key for it (or storage work it waits for is done).
void wait_for_key();
// Copies the working directory's mileage.dat into the browser's storage and suspends the
// program until the storage has answered: kKept, kStorageFull or kStorageRefused (page_numbers.h).
int keep_log();
// Takes the browser storage's lock of the log (suspending the program until it has it) and
// copies the stored log into the working directory; false, with the lock given back, when the
// stored log could not be read.
bool lock_log();
// Gives the lock back; never suspends.
void unlock_log();
// In a page served by `tankora --serve`: appends the figure with the date (yyyymmdd) through
// the server and puts the log as the server then holds it into the working directory,
// suspending the program until the server has answered. The answer (page_numbers.h):
// kAppendHere when the page is not served, kAppendedElsewhere, or the error code the append
// ended with.
int append_served(float figure, int date);
// Sounds the bell tone the page made from bell_tone(); silent before the page had a gesture.
void bell();
// The browser's local calendar date as yyyymmdd.
int today();
// Suspends the program for the given time, letting the page take events meanwhile.
void sleep_milliseconds(int milliseconds);
// Writes text on the browser's console.
void write_console(std::string_view text);

}  // namespace tankora::page
