#!/bin/sh
# Runs the browser $CORVANE_BROWSER with these arguments, killed when the test
# that started it ends, even by a signal no handler sees (a test's timeout):
# a browser that the driver reaches over a socket outlives its driver otherwise.
exec setpriv --pdeathsig KILL "$CORVANE_BROWSER" "$@"
