#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into corpus/<target>/, drawn from the worked
examples of the program's behaviour (log lines and how they read, numbers through pictures,
drawing edge cases). Run it again after changing how a target decodes its input."""

import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def target(name, cases):
    folder = os.path.join(HERE, 'corpus', name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for case, data in cases.items():
        if isinstance(data, str):
            data = data.encode('latin-1')
        with open(os.path.join(folder, case), 'wb') as out:
            out.write(data)


def number_text():
    texts = ['12', '  12.5  ', '-3', '1e3', '1E3', '1d3', '1 e 3', '2.5E-1', '.5', '12!', '12#',
             '12%', '12&', '12 %', '1.5%', '32768%', '1.5&', '&H1F', '&HFFFF', '&17', '&O17', '',
             '   ', '0', '-0', '.', '-', 'e5', '1e-50', '1e-40', '1,2', 'abc', '12abc', '1.2.3',
             '$5', '1,000', '1e40', '1e400', '29.5', '.125', '1.234568E+07', '33.33333',
             '25.32813', '.0000001', '1.5E-07', '1E-08', '-.25', '12345678901234567890123',
             '0.000000000000000000001234567890123456789', '&H80000000', '&HFFFFFFFFF',
             '&h-8000%', '-32768%', '2147483647&', '2147483648&', '\t\n 7\r', '1e999999999999',
             '5e', '5e-', '&', '&8']
    target('number_text', {'text_%02d' % i: t for i, t in enumerate(texts)})


def figure_and_picture():
    values = [25.456, 33.333332, 3.785411784, 5, 0, 0.004, 0.05, 0.125, 0.005, 9.995, 9.999,
              99.994, 99.995, 123.4, 1234.5, 123456.7, 1234567, 9999999.5, -3.2, -9.5, -0.125,
              -0.004, -0.0, -13.2, -99999.99, -123456.7, 0.5, 1, 2.5, 7, 12, 9999, 9999.5, 12345,
              12345678, 123456789, -5, 29.5, 100, -3, -0.25, 0.1, 100 / 3, 25.328125, 1e-7,
              1.5e-7, 1e-8, 3.4e38, 1.4e-45]
    cases = {}
    for i, v in enumerate(values):
        # The value, then a general picture (prefix length, integer positions, decimals, prefix
        # characters), then free bytes tried as a picture of their own.
        general = struct.pack('<HHH', i % 13, (i * 7) % 22, i % 5) + b'Avg  =' * 3 + b'##.##'
        cases['value_%02d' % i] = struct.pack('<f', v) + general
    target('figure_and_picture', cases)


def log_reader():
    target('log_reader', {
        'one_line': b'29.5,"12-21-1998"\r\n',
        'blanks': b'  31.2 , "01-02-1999"\r\n',
        'unquoted_date': b'30,01-05-1999   \r\n',
        'comma_in_date': b'28.4,"a,b"\r\n',
        'no_digits': b'abc,"x"\r\n',
        'letters_after': b'12abc,"x"\r\n',
        'scientific': b'1.234568E+07,"x"\r\n',
        'field_after_date': b'27,"x",5\r\n',
        'digit_after_quote': b'27,"x"5\r\n',
        'short_line': b'33.1\r\n29.5,"x"\r\n',
        'empty': b'',
        'end_mark_only': b'\x1a',
        'end_mark_inside': b'29.5,"12-21-1998"\r\n\x1a30,"12-22-1998"\r\n',
        'lf_only': b'29.5,"12-21-1998"\n30,"12-22-1998"\n',
        'empty_line_after': b'29.5,"12-21-1998"\r\n\r\n',
        'no_line_end': b'29.5,"12-21-1998"',
        'trailing_blanks': b'29.5,"12-21-1998"\r\n   ',
        'type_markers': b'12%,"a"\r\n1.5%,"b"\r\n',
        'overflow': b'1e400,"a"\r\n',
        'radix': b'&H1F,"a"\r\n&O17,"b"\r\n',
        'nul_and_lf_cr': b'2\x009\n\r.5,"1\n\r2"\r\n',
        'long_number': b'1' * 5000 + b',"x"\r\n',
        'long_fraction': b'.' + b'0' * 4500 + b'15,"x"\r\n',
        'open_quote': b'29.5,"' + b'y' * 600,
        'quote_first': b'"' + b'z' * 300,
        # Lines as the appends write them across block boundaries, the batch reader's ground.
        'written_lines': b''.join(b'%s,"12-21-1998"\r\n' % f for f in
                                  [b'27.27273', b'31', b'29.5', b'.1234567', b'12345678'] * 12),
        'written_and_typed': b''.join(b'%s,"12-21-1998"\r\n' % f for f in
                                      [b'27.27273', b' 31', b'29.5', b'-2', b'1.2.3'] * 12),
    })


NAMED = ['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12', 'Up', 'Down',
         'Left', 'Right', 'Home', 'End', 'PageUp', 'PageDown', 'Insert', 'Delete', 'Tab', 'Enter',
         'Backspace', 'Escape', 'CtrlBreak', 'PrintScreen', 'KeypadCentre', 'Other', 'None']


def line_editor():
    def key(name, shift=0, ctrl=0, alt=0):
        return bytes([0x80 + NAMED.index(name), shift | (ctrl << 1) | (alt << 2)])

    def text(s):
        return bytes(ord(c) - 0x20 for c in s)

    def code(c, ctrl=0, alt=0):
        return bytes([0x60 | ctrl | (alt << 1), c])

    def start(row, column, legend=0, screen=7, ahead=0):
        return struct.pack('<HHBBB', row - 1, column - 1, legend, screen, ahead)

    target('line_editor', {
        'miles_300': start(12, 38) + text('300') + key('Enter'),
        'redo_abc': start(12, 38) + text('abc') + key('Enter') + text('12') + key('Enter'),
        'overflow_then_number': start(14, 49) + text('1e40') + key('Enter') + text('10') + key('Enter'),
        'full_line': start(20, 38) + text('1' * 256) + key('Enter'),
        'full_line_typed_live': start(24, 70, ahead=1) + text('2' * 256) + key('Enter'),
        'tabs': start(3, 1) + key('Tab') + text('12345') + key('Tab') + key('Enter'),
        'right_adds_blanks': start(5, 10) + text('12') + key('Right') + key('Right') + key('Enter'),
        'insert_then_left': start(6, 20) + text('123') + key('Home') + key('Insert') + text('9') +
                            key('Left') + text('8') + key('Enter'),
        'backspace_at_start': start(7, 1) + text('12') + key('Home') + key('Backspace') * 2 + key('Enter'),
        'words': start(8, 30) + text('ab cd  ef') + key('Left', ctrl=1) * 2 + key('Right', ctrl=1) +
                 key('End', ctrl=1) + key('Enter'),
        'escape_clears': start(9, 40) + text('hello') + key('Escape') + text('7') + key('Enter'),
        'legend': start(10, 25) + code(20, ctrl=1) + text('5') + code(20, ctrl=1) + key('Enter'),
        'legend_on_at_start': start(11, 25, legend=1) + code(20, ctrl=1) + text('5') + key('Enter'),
        'ctrl_c': start(12, 25) + text('123') + key('Home') + code(3, ctrl=1),
        'ctrl_break': start(12, 25) + text('45') + key('CtrlBreak', ctrl=1),
        'bells': start(13, 25) + key('Up') + key('PageUp') + code(ord('a'), alt=1) + key('F1') +
                 key('F1', shift=1) + text('1') + key('Enter'),
        'pending_wrap_start': start(10, 81) + text('42') + key('Enter'),
        'pending_wrap_bottom': start(24, 81) + text('42') + key('Enter'),
        'wrap_and_back': start(23, 75) + text('1234567890') + key('Home') + key('End') +
                         key('Left') * 2 + key('Delete') + key('Enter'),
        'high_codes': start(4, 4) + code(253) + code(254) + code(1) + code(0) + code(127) + key('Enter'),
        'mixed_ahead': start(15, 60, ahead=3) + text('3.14159e2') + key('Left') * 4 + key('Delete') + key('Enter'),
        'no_enter': start(16, 1) + text('99'),
        'bottom_row': start(25, 70) + text('1' * 20) + key('Home') + key('End') + key('Enter'),
        'ctrl_enter_line_feed': start(17, 1) + text('1') + key('Enter', ctrl=1) +
                                key('Backspace', ctrl=1) + key('Enter'),
    })


def drawing():
    def coordinate(v):
        if -40 <= v <= 680:
            return struct.pack('<BH', 200, v + 40)
        return struct.pack('<Bh', 0, v)

    def single(v):
        return struct.pack('<Bf', 0, v)

    def colour(c):
        return bytes([100 if c else 160])

    def line(a, b, c=1, box=False):
        return bytes([1 if box else 0]) + b''.join(coordinate(v) for v in a + b) + colour(c)

    def single_line(a, b, c=1, box=False):
        return bytes([3 if box else 2]) + b''.join(single(v) for v in a + b) + colour(c)

    def fill(p):
        return bytes([4]) + coordinate(p[0]) + coordinate(p[1])

    def fill_tile(p, tile):
        return bytes([5]) + coordinate(p[0]) + coordinate(p[1]) + bytes([len(tile)]) + bytes(tile)

    def window(x1, y1, x2, y2):
        return bytes([6]) + single(x1) + single(y1) + single(x2) + single(y2)

    set_up = bytes([0])
    corridor = (line((10, 10), (40, 40), box=True) + line((60, 10), (90, 40), box=True) +
                line((40, 25), (60, 25)) + line((40, 27), (60, 27)) + line((40, 26), (40, 26), 0) +
                line((60, 26), (60, 26), 0) + fill((20, 20)))
    target('drawing', {
        'lines': set_up + line((0, 0), (4, 1)) + line((4, 1), (0, 0)) + line((0, 10), (8, 13)) +
                 line((0, 20), (1, 24)),
        'clipped': set_up + line((300, 60), (330, -30)) + line((40, 168), (40, -20)) +
                   line((100, -50), (200, -10)),
        'boxes': set_up + line((30, 40), (10, 20), box=True) + line((-10, -10), (20, 10), box=True),
        'clear_line': set_up + line((5, 5), (60, 30)) + line((5, 5), (60, 30), 0) + line((5, 5), (5, 50)),
        'single_rounding': set_up + single_line((166.5, 165.5), (107.5, 10.5)),
        'box_fill': set_up + line((0, 0), (17, 9), box=True) + fill((1, 1)) + fill((0, 0)) + fill((150, -5)),
        'corridor': set_up + corridor,
        'world_window': set_up + window(-90, 168, 550, -32) + single_line((0, 0), (0, 120)) +
                        single_line((360, 40), (230, 80)) + single_line((0, 170), (550, -32)) +
                        bytes([9]) + line((0, 0), (10, 10)) + bytes([8]),
        'window_refused': set_up + window(5, 0, 5, 100) + line((0, 0), (10, 10)),
        'overflow': set_up + line((-32768, 0), (32767, 32767)),
        'far_lines': set_up + line((-20000, 100), (20000, 120)) + line((320, -30000), (330, 30000)),
        'tiles': set_up + line((100, 50), (200, 150), box=True) + fill_tile((150, 100), [0xFF, 0x00, 0x81]) +
                 bytes([10]) + fill_tile((5, 5), []) + fill_tile((5, 5), [1] * 65),
        'invert': set_up + bytes([11]) + struct.pack('<HHHH', 13, 41, 1, 8) +
                  bytes([11]) + struct.pack('<HHHH', 26, 81, 5, 8),
        'before_set_up': bytes([250]) + line((0, 0), (10, 10)) + bytes([13, 0]) + line((0, 0), (10, 10)),
    })


def terminal_input():
    # A split seed, whether arbitrary bytes may come, then events: a key below 110, an answer
    # from 110 (even: a control sequence, odd: a string) with the bytes that shape it, arbitrary
    # bytes from 250 (when allowed) with their length.
    keys = bytes(range(35))
    control = lambda kind, *shape: bytes([110]) + struct.pack('<H', kind) + bytes(shape)
    string = lambda kind, *shape: bytes([111]) + struct.pack('<H', kind) + bytes(shape)
    answers = (control(0, 5, 0, 3, 1, 4, 0) + string(2, 1, 0, 1, 0) + control(2, 0, 1, 0, 4) +
               string(0, 0, 6, 0, 65, 66, 16, 67, 1, 0) + string(1, 5, 0, 0, 2) + control(4, 1, 0, 2) +
               string(3, 0, 3, 0, 70, 71, 72, 1) + control(5, 0, 3, 0) + string(4, 0, 1, 0, 9, 2))
    target('terminal_input', {
        'keys_alone': bytes([1, 0]) + keys,
        'answers_alone': bytes([1, 0]) + answers,
        'mixed_in_pieces': bytes([4, 0]) + bytes(b for pair in zip(keys, answers) for b in pair),
        'mixed_bytewise': bytes([3, 0]) + keys[:10] + answers + keys[10:],
        'late_answers_between_keys': bytes([9, 0]) + bytes([0]) + answers[:7] + bytes([10, 11]) + answers[7:],
        'arbitrary': bytes([6, 1]) + bytes([250, 40, 0]) + b'\x1b_G' + bytes(range(0x80, 0xa0)) +
                     b'\x1b[?1;2' + bytes([250, 8, 0]) + b'\x9b1;2\x9cqz' + keys[:5],
    })


if __name__ == '__main__':
    number_text()
    figure_and_picture()
    log_reader()
    line_editor()
    drawing()
    terminal_input()
