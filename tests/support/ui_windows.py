#!/usr/bin/python3
"""Prints the names of the program's showing windows, one a line, as a
screen reader finds them on the accessibility bus. Exit 1 when the program
is not on the bus."""
import sys

import pyatspi


def main():
    for application in pyatspi.Registry.getDesktop(0):
        if application is None or application.name != "Rupa":
            continue
        for window in application:
            try:
                if window.getState().contains(pyatspi.STATE_SHOWING):
                    print(window.name)
            except Exception:
                pass
        return 0
    return 1


sys.exit(main())
