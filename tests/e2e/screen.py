#!/usr/bin/env python3
"""What a tmux pane shows, cell by cell, from `tmux capture-pane -p -e`.

    screen.py attr FILE ROW COL0 COL1 ATTR [rgb]
        cells COL0..COL1-1 of ROW (from 0) show the colours of the PC text attribute ATTR
        (hexadecimal): the 16 PC colours, or with rgb the VGA's own levels in 24-bit colour;
        attribute 07h, the blank screen's, is the terminal's default colours.
"""

import re
import sys

# PC colour numbers (blue 1, green 2, red 4) against ANSI ones (red 1, green 2, blue 4).
ANSI_OF_PC = [0, 4, 2, 6, 1, 5, 3, 7]
VGA_RGB = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
           (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
           (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]


def cells(text):
    rows = []
    fg, bg = 'default', 'default'
    for line in text.split('\n'):
        row = []
        i = 0
        while i < len(line):
            m = re.match(r'\x1b\[([0-9;:]*)m', line[i:])
            if m:
                params = [int(p) if p else 0 for p in m.group(1).replace(':', ';').split(';')]
                k = 0
                while k < len(params):
                    p = params[k]
                    if p == 0:
                        fg, bg = 'default', 'default'
                    elif 30 <= p <= 37:
                        fg = 'c%d' % (p - 30)
                    elif 90 <= p <= 97:
                        fg = 'c%d' % (p - 90 + 8)
                    elif p == 39:
                        fg = 'default'
                    elif 40 <= p <= 47:
                        bg = 'c%d' % (p - 40)
                    elif 100 <= p <= 107:
                        bg = 'c%d' % (p - 100 + 8)
                    elif p == 49:
                        bg = 'default'
                    elif p in (38, 48) and k + 1 < len(params):
                        if params[k + 1] == 5:
                            colour = 'c%d' % params[k + 2]
                            k += 2
                        else:
                            colour = 'rgb(%d,%d,%d)' % tuple(params[k + 2:k + 5])
                            k += 4
                        if p == 38:
                            fg = colour
                        else:
                            bg = colour
                    k += 1
                i += m.end()
                continue
            m = re.match(r'\x1b[^a-zA-Z]*[a-zA-Z]', line[i:])
            if m:
                i += m.end()
                continue
            row.append((line[i], fg, bg))
            i += 1
        rows.append(row)
    return rows


def expected(attr, rgb):
    if attr == 0x07:
        return 'default', 'default'
    f, b = attr & 15, (attr >> 4) & 7
    if rgb:
        return 'rgb(%d,%d,%d)' % VGA_RGB[f], 'rgb(%d,%d,%d)' % VGA_RGB[b]
    return 'c%d' % (ANSI_OF_PC[f & 7] + (8 if f & 8 else 0)), 'c%d' % ANSI_OF_PC[b]


def main(argv):
    if len(argv) < 7 or argv[1] != 'attr':
        print(__doc__)
        return 2
    rows = cells(open(argv[2], encoding='utf-8').read())
    row, c0, c1, attr = int(argv[3]), int(argv[4]), int(argv[5]), int(argv[6], 16)
    want = expected(attr, len(argv) > 7 and argv[7] == 'rgb')
    line = rows[row] if row < len(rows) else []
    bad = 0
    for c in range(c0, c1):
        have = line[c][1:] if c < len(line) else ('default', 'default')  # tmux trims blank cells
        if have != want:
            print('row %d column %d: %r shows %s on %s, want %s on %s' %
                  (row, c, line[c][0] if c < len(line) else ' ', have[0], have[1], want[0], want[1]))
            bad += 1
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
