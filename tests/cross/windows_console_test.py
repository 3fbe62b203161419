#!/usr/bin/env python3
"""The Windows program in a real console: wine behind a pseudo-terminal.

Behind a pty, wine gives the program a Windows console that it renders on
the terminal, so this is the program's console path as a user sees it:
WriteConsoleW, the status line, the dialogue with Enter typed as a carriage
return.  The terminal is raw, so that the CR reaches the console as typed,
and wide, so that no line wraps.  Standard input stays open until the
program ends.

    windows_console_test.py CORVANE_EXE WINE [WINE ARGS...]

Prints one line a check and exits non-zero when one fails.
"""
import os
import pty
import re
import select
import signal
import struct
import sys
import tempfile
import time

DIGITS = 40000
TIMEOUT = 300
NAME = "B\u00fcro-PC \u2013 wine"


def run_in_console(command, directory, answers, columns=200):
    """Runs command in a console of `columns`; types each answer after each
    prompt.  Returns the bytes the terminal received and the exit status."""
    pid, fd = pty.fork()
    if pid == 0:
        import fcntl
        import termios
        import tty
        tty.setraw(0)
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 50, columns, 0, 0))
        os.chdir(directory)
        # wine reads the arguments of a Unix process in the Unix locale.
        os.execvpe(command[0], [part.encode() for part in command],
                   dict(os.environ, WINEDEBUG="-all", TERM="xterm", LC_ALL="C.UTF-8", LANG="C.UTF-8"))
    received, typed, started = b"", 0, time.monotonic()
    while time.monotonic() - started < TIMEOUT:
        ready, _, _ = select.select([fd], [], [], 0.2)
        if ready:
            try:
                data = os.read(fd, 65536)
            except OSError:  # the program ended: the terminal is gone
                break
            if not data:
                break
            received += data
        if typed < len(answers) and received.count(b"256000] ") + received.count(b"256000]\x1b") > typed:
            os.write(fd, answers[typed].encode() + b"\r")
            typed += 1
    else:
        os.kill(pid, signal.SIGKILL)
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    return received, os.waitstatus_to_exitcode(status)


def screen_lines(received):
    """The lines as the terminal shows them: the console's cursor moves
    become blanks, a CR starts the line again, and trailing blanks (which
    the console may send as an erase) are dropped."""
    text = received.decode("utf-8", errors="replace")
    text = re.sub(r"\x1b\[(\d*)C", lambda m: " " * int(m.group(1) or 1), text)
    text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", text)
    lines = []
    for line in text.split("\r\n"):
        lines.append(line.split("\r")[-1].rstrip())
    return lines


def main():
    exe, wine = os.path.realpath(sys.argv[1]), sys.argv[2:]
    failures = []

    def check(ok, what):
        print(("ok: " if ok else "FAIL: ") + what)
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory() as directory:
        with open(os.path.join(directory, "corvane.dat"), "w", encoding="utf-8", newline="") as history:
            history.write(NAME + "\r\n")
        received, status = run_in_console(wine + [exe], directory, ["3", "300000", str(DIGITS)])
        lines = screen_lines(received)
        with open(os.path.join(directory, "corvane.dat"), encoding="utf-8", newline="") as history:
            history_lines = history.read().split("\r\n")

    check(status == 0, f"the run ends with status 0 (got {status})")
    prompt = "Enter number of digits for pi [4;256000]"
    expected_dialogue = [
        "Corvane -- computing power benchmark based on Machin's pi number computing",
        "algorithm.",
        "",
        prompt + " 3",
        "           3  has been entered.",
        prompt + " 300000",
        "      300000  has been entered.",
        "You misspelled. 256000 is maximum. Retry, please.",
        prompt + f" {DIGITS}",
        f"       {DIGITS}  has been entered.",
        f"       {DIGITS}  has been accepted.",
    ]
    start = lines.index(expected_dialogue[0]) if expected_dialogue[0] in lines else -1
    quit_line = "Hit Ctrl+Z then Enter to quit."
    check(quit_line in lines, "the help names the keys that end a Windows console's input")
    help_end = lines.index(quit_line) + 2 if quit_line in lines else -1
    dialogue = lines[start:start + 3] + lines[help_end:help_end + 8] if start >= 0 and help_end > 0 else []
    check(dialogue == expected_dialogue, "the dialogue: help text, prompts typed with Enter as CR, the refusals")
    if dialogue != expected_dialogue:
        print("\n".join(lines[:40]))

    raw = received.decode("utf-8", errors="replace")
    shown = re.findall(r"arctg\(1/5\): (\d+)% of (\d+) term pairs, [\d.]+ s elapsed", raw)
    check(len(shown) >= 2 and int(shown[-1][0]) > int(shown[0][0]),
          f"the status line follows the 1/5 series ({len(shown)} updates)")
    check(re.search(r"arctg\(1/239\): \d+% of \d+ term pairs", raw) is not None, "the status line follows the 1/239 series")
    check(" Calculating arctg(1/239)." in lines and " Computing arctg(1/5)*4." in lines,
          "the status line is erased before the next console line")
    check(not any("term pairs" in line for line in lines), "no status line is left on the screen")

    verdict = "corvane: pi.out verified: \u03c0 right to the 1193rd decimal; " \
              f"{DIGITS} digits have no reference to compare with"
    check(verdict in lines, "the verdict shows \u03c0 in UTF-8")

    benchmark = [line for line in lines if line.startswith("Benchmark value for ")]
    check(len(benchmark) == 1 and re.fullmatch(re.escape(f"Benchmark value for {NAME} is") + r" +[\d.]+", benchmark[0]),
          f"the benchmark line shows the UTF-8 name: {benchmark}")
    appended = history_lines[1] if len(history_lines) > 1 else ""
    check(appended.startswith(NAME) and len(appended.encode("utf-8")) == 66,
          "the history line is appended under the name, 66 bytes")

    # The keys the help names end the input: the run reads no count.
    with tempfile.TemporaryDirectory() as directory:
        received, status = run_in_console(wine + [exe], directory, ["\x1a"])
    check(status == (901 & 255) and " Invalid value specified." in screen_lines(received),
          f"Ctrl+Z then Enter ends the input with 901 (got {status})")

    # A name that is no ASCII reaches the console as given, through a
    # command line that Windows hands over in UTF-16.
    with tempfile.TemporaryDirectory() as directory:
        missing = "\u03a9mega \u041e\u0442\u0447\u0451\u0442 \u6771\u4eac.dat"
        received, status = run_in_console(wine + [exe, "--report", missing], directory, [])
        lines = screen_lines(received)
    check(status == (1002 & 255), f"a report of a missing file ends with 1002 (got {status})")
    check(any(line.startswith(f"corvane: cannot read '{missing}': ") for line in lines),
          f"the console names the missing file as given: {[line for line in lines if line]}")

    # A narrow console, in which the prompt still fits on its row: the status
    # line drops what does not fit, so that it never wraps into a row that
    # its next redraw cannot clear.
    with tempfile.TemporaryDirectory() as directory:
        with open(os.path.join(directory, "corvane.dat"), "w", encoding="utf-8", newline="") as history:
            history.write("Narrow\r\n")
        received, status = run_in_console(wine + [exe], directory, [str(DIGITS)], columns=60)
    raw = received.decode("utf-8", errors="replace")
    check(status == 0, f"the run in 60 columns ends with status 0 (got {status})")
    check(re.search(r"arctg\(1/5\): \d+%, [\d.]+ s elapsed, about [\d.]+ s left", raw) is not None
          and "term pairs" not in raw, "in 60 columns the status line is shortened to fit")
    check(not any(re.search(r"arctg\(1/\d+\): \d", line) for line in screen_lines(received)),
          "in 60 columns no status line is left")

    print(f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
