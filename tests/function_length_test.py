#!/usr/bin/env python3
"""No function of the program is longer than LIMIT lines, but for the texts
and tables named below, which read best whole.  A function is found by its
braces: a block opened after a parameter list outside any other function;
its lambdas and inner blocks count in it.  Comments, strings and character
literals are blanked first, so their braces count for nothing.

Usage: function_length_test.py SOURCE_DIR LIMIT FOLDER..."""
import pathlib
import re
import sys

# Texts and tables, whole: "folder/file.cpp:function" (none is that long now).
EXEMPT = set()


def blanked(text):
    """text with its comments, strings and characters as blanks, its line
    ends kept."""
    blank = lambda s: re.sub(r'[^\n]', ' ', s)
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|(?<![\w])\'(?:\\.|[^\'\\\n])+\'',
                         re.S)
    return pattern.sub(lambda m: blank(m.group()), text)


def functions(text):
    """(name, first line, line count) of each function in text."""
    text = blanked(text)
    open_blocks = []  # each open block: its function (name, line) or None
    last = 0
    for m in re.finditer(r'[{};]', text):
        if m.group() == '{':
            head = text[last:m.start()]
            in_function = any(block is not None for block in open_blocks)
            is_function = (not in_function and re.search(r'\)[\s\w&*:<>,-]*$', head) is not None and
                           re.search(r'\b(namespace|class|struct|enum|union)\b[^()]*$', head) is None and
                           re.search(r'(=|\breturn)\s*[^;]*$', head) is None)
            if in_function:
                open_blocks.append('inner')
            elif is_function:
                names = re.findall(r'([~\w:]+|operator\s*\S+)\s*\(', head)
                open_blocks.append((names[0] if names else '?', text.count('\n', 0, m.start()) + 1))
            else:
                open_blocks.append(None)
        elif m.group() == '}' and open_blocks:
            block = open_blocks.pop()
            if isinstance(block, tuple):
                yield block[0], block[1], text.count('\n', 0, m.start()) + 1 - block[1] + 1
        last = m.end()


def long_functions(text, limit):
    return [(name, line, count) for name, line, count in functions(text) if count > limit]


def check_itself():
    body = lambda lines: ''.join('  x += 1;\n' for _ in range(lines))
    cases = [
        ('fifty lines', 'int f() {\n' + body(48) + '}\n', []),
        ('fifty-one lines', 'int f() {\n' + body(49) + '}\n', [('f', 1, 51)]),
        ('a lambda counts in its function', 'void g() {\n  auto h = [] {\n' + body(48) + '  };\n}\n',
         [('g', 1, 52)]),
        ('a member in a namespace and a class',
         'namespace n {\nclass c {\n  void m() const {\n' + body(49) + '  }\n};\n}\n', [('m', 3, 51)]),
        ('braces in comments, strings and characters count for nothing',
         'int f() {\n  // }\n  s = "}}";\n  c = \'}\';\n  /* } */\n' + body(45) + '}\n', [('f', 1, 51)]),
        ('a table is no function', 'const int t[] = {\n' + body(60) + '};\n', []),
    ]
    failed = 0
    for name, text, expected in cases:
        got = long_functions(text, 50)
        if got != expected:
            print(f'the check itself: {name}: {got}, not {expected}')
            failed += 1
    return failed


def main():
    source, limit, folders = pathlib.Path(sys.argv[1]), int(sys.argv[2]), sys.argv[3:]
    failed = check_itself()
    for folder in folders:
        for path in sorted((source / folder).rglob('*')):
            if path.suffix not in ('.cpp', '.hpp', '.inc'):
                continue
            relative = path.relative_to(source).as_posix()
            for name, line, count in long_functions(path.read_text(encoding='utf-8'), limit):
                if f'{relative}:{name}' not in EXEMPT:
                    print(f'{relative}:{line}: {name} is {count} lines long, more than {limit}: split it into parts')
                    failed += 1
    sys.exit(1 if failed else 0)


main()
