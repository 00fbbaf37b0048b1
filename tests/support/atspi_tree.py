#!/usr/bin/python3
"""Prints what a screen reader learns of one program over the accessibility
bus (AT-SPI): the tree of the application whose process is PID, as JSON.

    atspi_tree.py PID

Each node is {"role", "name", "description", "states", "labelled_by",
"children"}, with the role and state names AT-SPI gives them ("push button",
"focusable"); "labelled_by" holds the names of the labels that the node
says name it, which is where a screen reader finds what a combo box is for. Exits
with 2 while no application of that process is on the bus, so that a caller
can ask again: a program registers a while after its window is shown.

Run with Debian's own /usr/bin/python3: pyatspi (python3-pyatspi) is not
found by another python3 that may come first on PATH.
"""

import json
import sys

import pyatspi

# A settings window of a few hundred nodes is read well within this; a
# deeper tree would be a program that lists itself in a loop.
MAX_DEPTH = 40


def label_names(accessible):
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for index in range(relation.getNTargets()):
                target = relation.getTarget(index)
                names.append((target.name or "") if target is not None else "")
    return names


def node(accessible, depth):
    states = accessible.getState()
    children = []
    if depth < MAX_DEPTH:
        for index in range(accessible.childCount):
            child = accessible.getChildAtIndex(index)
            if child is not None:
                children.append(node(child, depth + 1))
    return {
        "role": accessible.getRoleName(),
        "name": accessible.name or "",
        "description": accessible.description or "",
        "states": sorted(pyatspi.stateToString(state) for state in states.getStates()),
        "labelled_by": label_names(accessible),
        "children": children,
    }


def application_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        try:
            if application is not None and application.get_process_id() == pid:
                return application
        except Exception:  # an application that left while it was asked
            continue
    return None


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 64
    application = application_of(int(sys.argv[1]))
    if application is None:
        return 2
    json.dump(node(application, 0), sys.stdout, ensure_ascii=False)
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
