#!/usr/bin/python3
"""What a screen reader finds of a program, through AT-SPI (pyatspi, so run
by the system's Python). Talks to the session bus of its environment.

    atspi.py tree APP            the accessible tree of APP, as JSON
    atspi.py press APP NAME      presses the push button NAME of APP

A node is {"role", "name", "description", "relations": {TYPE: [names]},
"children": [...]}.
"""
import json
import sys
import time

import pyatspi


def application(name, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    sys.exit(f"atspi.py: no application {name} on the accessibility bus")


def node(accessible):
    relations = {}
    for relation in accessible.getRelationSet():
        kind = relation.getRelationType().value_nick
        relations.setdefault(kind, []).extend(
            relation.getTarget(i).name for i in range(relation.getNTargets()))
    children = [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]
    return {"role": accessible.getRoleName(), "name": accessible.name,
            "description": accessible.description, "relations": relations,
            "children": [node(c) for c in children if c is not None]}


def find(accessible, role, name):
    if accessible.getRoleName() == role and accessible.name == name:
        return accessible
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        found = child is not None and find(child, role, name)
        if found:
            return found
    return None


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "tree":
        json.dump(node(application(sys.argv[2])), sys.stdout, ensure_ascii=False)
    elif len(sys.argv) == 4 and sys.argv[1] == "press":
        button = find(application(sys.argv[2]), "push button", sys.argv[3])
        if not button:
            sys.exit(f"atspi.py: no button {sys.argv[3]}")
        action = button.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        action.doAction(names.index("Press") if "Press" in names else 0)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
