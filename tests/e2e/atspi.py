#!/usr/bin/python3
"""What a screen reader finds of a program, through AT-SPI (pyatspi, so run
by the system's Python). Talks to the session bus of its environment.

    atspi.py tree APP            the accessible tree of APP, as JSON
    atspi.py press APP NAME      presses the push button NAME of APP
    atspi.py events APP SECONDS  what APP tells a reader for SECONDS, a JSON
                                 line an event, after a line "ready"

A node is {"role", "name", "description", "relations": {TYPE: [names]},
"children": [...]}.
"""
import json
import sys
import time

import pyatspi
from gi.repository import GLib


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
            "states": sorted(pyatspi.stateToString(s) for s in accessible.getState().getStates()),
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


# What a reader hears of: a note shown, a name or value changed, the focus.
EVENTS = ["object:state-changed:showing", "object:state-changed:focused",
          "object:property-change:accessible-name", "object:property-change:accessible-value",
          "object:value-changed", "object:announcement"]


def events(app_name, seconds):
    application(app_name)

    def heard(event):
        try:
            source = event.source
            if source is None or source.getApplication().name != app_name:
                return
            value = None
            if event.type in ("object:value-changed", "object:property-change:accessible-value"):
                try:
                    value = source.queryValue().currentValue
                except NotImplementedError:
                    pass
            print(json.dumps({"type": event.type, "role": source.getRoleName(),
                              "name": source.name, "detail1": event.detail1, "value": value},
                             ensure_ascii=False), flush=True)
        except Exception as error:  # an object gone meanwhile is no event to report
            print(json.dumps({"type": "error", "error": str(error)}), flush=True)

    pyatspi.Registry.registerEventListener(heard, *EVENTS)
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    GLib.idle_add(lambda: print("ready", flush=True) and False)
    pyatspi.Registry.start()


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
    elif len(sys.argv) == 4 and sys.argv[1] == "events":
        events(sys.argv[2], float(sys.argv[3]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
