#!/usr/bin/env python3
"""Each library's share of a wasm built with --profiling-funcs: the code section's function bodies
by the name section's names, grouped by the names' prefixes, and the data segments beside them.
Usage: scripts/web/wasm_shares.py grumkin.wasm [TOP]"""
import re
import subprocess
import sys


def leb(b, i):
    r = s = 0
    while True:
        x = b[i]
        i += 1
        r |= (x & 0x7F) << s
        s += 7
        if x < 0x80:
            return r, i


def sections(b):
    i = 8
    while i < len(b):
        sid = b[i]
        size, j = leb(b, i + 1)
        yield sid, b[j:j + size]
        i = j + size


def parse(path):
    b = open(path, 'rb').read()
    imports = 0
    bodies = []
    names = {}
    data = 0
    other = {}
    for sid, s in sections(b):
        if sid == 2:  # imports: functions among them take the first indices
            n, i = leb(s, 0)
            for _ in range(n):
                for _ in range(2):
                    ln, i = leb(s, i)
                    i += ln
                kind = s[i]
                i += 1
                if kind == 0:
                    _, i = leb(s, i)
                    imports += 1
                elif kind == 1:
                    i += 1
                    flags, i = leb(s, i)
                    _, i = leb(s, i)
                    if flags & 1:
                        _, i = leb(s, i)
                elif kind == 2:
                    flags, i = leb(s, i)
                    _, i = leb(s, i)
                    if flags & 1:
                        _, i = leb(s, i)
                elif kind == 3:
                    i += 2
        elif sid == 10:
            n, i = leb(s, 0)
            for _ in range(n):
                size, i = leb(s, i)
                bodies.append(size)
                i += size
        elif sid == 11:
            data += len(s)
        elif sid == 0:
            ln, i = leb(s, 0)
            name = s[i:i + ln].decode()
            i += ln
            if name == 'name':
                while i < len(s):
                    kind = s[i]
                    size, j = leb(s, i + 1)
                    if kind == 1:
                        n, k = leb(s, j)
                        for _ in range(n):
                            idx, k = leb(s, k)
                            ln, k = leb(s, k)
                            names[idx] = s[k:k + ln].decode(errors='replace')
                            k += ln
                    i = j + size
            else:
                other[name] = len(s)
        else:
            other[sid] = len(s)
    return imports, bodies, names, data, other


GROUPS = [
    ('SQLite', r'^(sqlite3|_?sqlite|unix|pcache|btree|pager|vdbe|wal|yy|pager|fts|json|rtree|memdb)|sqlite', re.I),
    ('FreeType', r'^(FT_|ft_|tt_|TT_|cff|CFF|t1_|T1_|ps_|PS_|af_|AF_|pfr|FNT|fnt|bdf|pcf|sfnt|gray_|Gray_|psh|PSH|cid|winfnt|t42|tt_|afm|_ft|ft|pshinter|FT)', 0),
    ('SDL2_ttf', r'^(TTF_|ttf|Render_|TTF)', 0),
    ('SDL2', r'^(SDL_|GLES2_|GL_|Emscripten_|SDL|SW_|Blit|blit|Map|_?sdl|Android|hid|KMSDRM|SDL2)', 0),
    ('FriBidi', r'^(fribidi|_fribidi)', 0),
    ('grumkin', r'grumkin', 0),
    ('libc++/libc++abi', r'^(std::|__cxxabiv1|__cxa|operator new|operator delete|_ZN?St|__cxx|__gxx|void std::|bool std::|char std::|int std::|unsigned long std::|.*std::__2)', 0),
]


def group(name):
    for g, pat, flags in GROUPS:
        if re.search(pat, name, flags):
            return g
    return 'libc and the rest'


def main():
    path = sys.argv[1]
    top = int(sys.argv[2]) if len(sys.argv) > 2 else 25
    imports, bodies, names, data, other = parse(path)
    mangled = [names.get(imports + i, f'#{i}') for i in range(len(bodies))]
    try:
        plain = subprocess.run(['c++filt'], input='\n'.join(mangled), capture_output=True, text=True,
                               check=True).stdout.split('\n')
    except (OSError, subprocess.CalledProcessError):
        plain = mangled
    shares = {}
    for name, size in zip(plain, bodies):
        g = group(name)
        shares[g] = shares.get(g, 0) + size
    total = sum(bodies) + data
    print(f'{path}: {sum(bodies)} bytes of code in {len(bodies)} functions, {data} bytes of data')
    for g, size in sorted(shares.items(), key=lambda x: -x[1]):
        print(f'  {g:22} {size:9d}  {100 * size / total:5.1f}%')
    print(f'  {"data segments":22} {data:9d}  {100 * data / total:5.1f}%')
    print(f'largest {top} functions:')
    for name, size in sorted(zip(plain, bodies), key=lambda x: -x[1])[:top]:
        print(f'  {size:8d}  {name[:110]}')


main()
