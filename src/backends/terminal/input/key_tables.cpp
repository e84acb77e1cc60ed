/*
 * Maps the part of a terminal sequence that identifies a key, a final byte or a number, to a
 * TableKey. Each sequence form has its own constant table, because the same code can mean
 * different keys in different forms: number 13 is F3 before a tilde and Enter as a kitty code. The
 * public functions pass their table to one shared search. No state is kept and nothing is parsed,
 * so the caller must already know which form it has read; an empty result means the form has no
 * such key here.
 */
#include "backends/terminal/input/key_tables.h"

#include <span>

namespace tankora {
namespace {

// One table row. The code is a char for final bytes, an int for sequence numbers and a char32_t
// for characters.
template <typename Code>
struct Entry {
  Code code;
  TableKey key;
};

// The modifiers set here are those the sequence itself implies, as 'Z' implies Shift with Tab.
constexpr TableKey named(NamedKey key, bool shift = false, bool ctrl = false) {
  return TableKey{key, 0, shift, ctrl, false};
}
constexpr TableKey text(char c) { return TableKey{NamedKey::kNone, static_cast<std::uint8_t>(c)}; }
// Not the same as finding nothing: the lookup succeeds. Apart from its flag the result equals a
// character entry with code 0, so the flag has to be tested before the character is used.
constexpr TableKey ignored() { return TableKey{NamedKey::kNone, 0, false, false, true}; }

// Code is deduced from both arguments, so a lookup value whose type differs from the table's does
// not compile.
template <typename Code, std::size_t N>
std::optional<TableKey> find(const Entry<Code> (&table)[N], Code code) {
  // The first match wins. No table here repeats a code, so rows may be reordered freely, but a
  // duplicate row would never be reached.
  for (const Entry<Code>& entry : table) {
    if (entry.code == code) return entry.key;
  }
  return std::nullopt;
}

// CSI R is F3 in every form: this program never asks for a cursor position report, so no report
// can arrive to be mistaken for it.
constexpr Entry<char> kCsiFinals[] = {
    {'A', named(NamedKey::kUp)},          {'B', named(NamedKey::kDown)},
    {'C', named(NamedKey::kRight)},       {'D', named(NamedKey::kLeft)},
    {'E', named(NamedKey::kKeypadCentre)}, {'G', named(NamedKey::kKeypadCentre)},
    {'F', named(NamedKey::kEnd)},         {'H', named(NamedKey::kHome)},
    {'P', named(NamedKey::kF1)},          {'Q', named(NamedKey::kF2)},
    {'R', named(NamedKey::kF3)},          {'S', named(NamedKey::kF4)},
    {'Z', named(NamedKey::kTab, true)},
    {'a', named(NamedKey::kUp, true)},    {'b', named(NamedKey::kDown, true)},
    {'c', named(NamedKey::kRight, true)}, {'d', named(NamedKey::kLeft, true)},
};

// Lower-case a to d imply Ctrl here but Shift in the CSI table: 'a' is Ctrl+Up after SS3 and
// Shift+Up after CSI. Keypad digits and signs come back as characters, so 'p' gives '0'.
constexpr Entry<char> kSs3Finals[] = {
    {'A', named(NamedKey::kUp)},           {'B', named(NamedKey::kDown)},
    {'C', named(NamedKey::kRight)},        {'D', named(NamedKey::kLeft)},
    {'E', named(NamedKey::kKeypadCentre)}, {'F', named(NamedKey::kEnd)},
    {'H', named(NamedKey::kHome)},
    {'P', named(NamedKey::kF1)},           {'Q', named(NamedKey::kF2)},
    {'R', named(NamedKey::kF3)},           {'S', named(NamedKey::kF4)},
    {'a', named(NamedKey::kUp, false, true)},    {'b', named(NamedKey::kDown, false, true)},
    {'c', named(NamedKey::kRight, false, true)}, {'d', named(NamedKey::kLeft, false, true)},
    {'M', named(NamedKey::kEnter)},
    {'p', text('0')}, {'q', text('1')}, {'r', text('2')}, {'s', text('3')}, {'t', text('4')},
    {'u', text('5')}, {'v', text('6')}, {'w', text('7')}, {'x', text('8')}, {'y', text('9')},
    {'j', text('*')}, {'k', text('+')}, {'l', text(',')}, {'m', text('-')}, {'n', text('.')},
    {'o', text('/')}, {'X', text('=')},
};

// 25-34 are what rxvt and the linux console send for Shift+F3 to Shift+F10 (their F13-F20). A PC
// keyboard has no F13, so they are always taken as the shifted keys.
constexpr Entry<int> kTildeNumbers[] = {
    {1, named(NamedKey::kHome)},     {2, named(NamedKey::kInsert)},  {3, named(NamedKey::kDelete)},
    {4, named(NamedKey::kEnd)},      {5, named(NamedKey::kPageUp)},  {6, named(NamedKey::kPageDown)},
    {7, named(NamedKey::kHome)},     {8, named(NamedKey::kEnd)},
    {11, named(NamedKey::kF1)},      {12, named(NamedKey::kF2)},     {13, named(NamedKey::kF3)},
    {14, named(NamedKey::kF4)},      {15, named(NamedKey::kF5)},     {17, named(NamedKey::kF6)},
    {18, named(NamedKey::kF7)},      {19, named(NamedKey::kF8)},     {20, named(NamedKey::kF9)},
    {21, named(NamedKey::kF10)},     {23, named(NamedKey::kF11)},    {24, named(NamedKey::kF12)},
    {25, named(NamedKey::kF3, true)}, {26, named(NamedKey::kF4, true)},
    {28, named(NamedKey::kF5, true)}, {29, named(NamedKey::kF6, true)},
    {31, named(NamedKey::kF7, true)}, {32, named(NamedKey::kF8, true)},
    {33, named(NamedKey::kF9, true)}, {34, named(NamedKey::kF10, true)},
    {57427, named(NamedKey::kKeypadCentre)},
};

// Kept apart from the CSI finals because the letters collide: 'A' is F1 here and Up there.
constexpr Entry<char> kLinuxConsole[] = {
    {'A', named(NamedKey::kF1)}, {'B', named(NamedKey::kF2)}, {'C', named(NamedKey::kF3)},
    {'D', named(NamedKey::kF4)}, {'E', named(NamedKey::kF5)},
};

// Pause alone is no key of the program; Ctrl+Pause becomes Ctrl-Break where the decoder sees the
// modifier. F13 and beyond, the media keys and the like are keys without a character.
constexpr Entry<int> kKittyKeys[] = {
    {27, named(NamedKey::kEscape)},  {13, named(NamedKey::kEnter)}, {9, named(NamedKey::kTab)},
    {127, named(NamedKey::kBackspace)}, {8, named(NamedKey::kBackspace)},
    {57358, ignored()}, {57359, ignored()}, {57360, ignored()},  // Caps, Scroll and Num Lock
    {57361, named(NamedKey::kPrintScreen)}, {57362, named(NamedKey::kOther)},
    {57363, named(NamedKey::kOther)},                            // Menu
    {57399, text('0')}, {57400, text('1')}, {57401, text('2')}, {57402, text('3')},
    {57403, text('4')}, {57404, text('5')}, {57405, text('6')}, {57406, text('7')},
    {57407, text('8')}, {57408, text('9')}, {57409, text('.')}, {57410, text('/')},
    {57411, text('*')}, {57412, text('-')}, {57413, text('+')},
    {57414, named(NamedKey::kEnter)}, {57415, text('=')}, {57416, text(',')},
    {57417, named(NamedKey::kLeft)},  {57418, named(NamedKey::kRight)},
    {57419, named(NamedKey::kUp)},    {57420, named(NamedKey::kDown)},
    {57421, named(NamedKey::kPageUp)}, {57422, named(NamedKey::kPageDown)},
    {57423, named(NamedKey::kHome)},  {57424, named(NamedKey::kEnd)},
    {57425, named(NamedKey::kInsert)}, {57426, named(NamedKey::kDelete)},
    {57427, named(NamedKey::kKeypadCentre)},
};

// Holds no letters, since us_shifted() computes those.
constexpr Entry<char32_t> kUsShift[] = {
    {U'1', {NamedKey::kNone, '!'}}, {U'2', {NamedKey::kNone, '@'}}, {U'3', {NamedKey::kNone, '#'}},
    {U'4', {NamedKey::kNone, '$'}}, {U'5', {NamedKey::kNone, '%'}}, {U'6', {NamedKey::kNone, '^'}},
    {U'7', {NamedKey::kNone, '&'}}, {U'8', {NamedKey::kNone, '*'}}, {U'9', {NamedKey::kNone, '('}},
    {U'0', {NamedKey::kNone, ')'}}, {U'-', {NamedKey::kNone, '_'}}, {U'=', {NamedKey::kNone, '+'}},
    {U'[', {NamedKey::kNone, '{'}}, {U']', {NamedKey::kNone, '}'}}, {U'\\', {NamedKey::kNone, '|'}},
    {U';', {NamedKey::kNone, ':'}}, {U'\'', {NamedKey::kNone, '"'}}, {U',', {NamedKey::kNone, '<'}},
    {U'.', {NamedKey::kNone, '>'}}, {U'/', {NamedKey::kNone, '?'}}, {U'`', {NamedKey::kNone, '~'}},
};

}  // namespace

std::optional<TableKey> csi_final_key(char final_byte) { return find(kCsiFinals, final_byte); }
std::optional<TableKey> ss3_final_key(char final_byte) { return find(kSs3Finals, final_byte); }
// Gaps in the numbering, such as 16 and 22, give nothing.
std::optional<TableKey> tilde_key(int number) { return find(kTildeNumbers, number); }
std::optional<TableKey> linux_console_key(char final_byte) {
  return find(kLinuxConsole, final_byte);
}
// No range overlaps a row of the table, so the order of these tests does not matter. The first
// range ends at 57398, right before the keypad's '0' at 57399. A code in neither, such as 97 for a
// plain letter, gives nothing.
std::optional<TableKey> kitty_functional_key(int code) {
  if (code >= 57376 && code <= 57398) return named(NamedKey::kOther);  // F13-F35
  if (code >= 57428 && code <= 57440) return named(NamedKey::kOther);  // media keys
  if (code >= 57441 && code <= 57454) return ignored();                // modifiers alone
  return find(kKittyKeys, code);
}

char32_t us_shifted(char32_t base) {
  // A letter keeps its distance from the start of the alphabet: 'q' is 16 past 'a' and becomes
  // 'Q', 16 past 'A'. Letters beyond a to z fall through unchanged.
  if (base >= U'a' && base <= U'z') return base - U'a' + U'A';
  // The rows hold only ASCII, so widening the 8-bit character gives its Unicode value.
  if (const std::optional<TableKey> entry = find(kUsShift, base)) return entry->character;
  return base;
}

}  // namespace tankora
