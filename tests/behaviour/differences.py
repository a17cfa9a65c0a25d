#!/usr/bin/python3
"""HACKING's table of the page's differences from the window, made from the behaviour table
(table.json beside this file): its rows that the page does otherwise, and its list of
differences that no row of actions shows.

Usage: differences.py           prints the table, in Markdown
"""

import json
import os

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "table.json")


def rows():
    """(the window, the page, why, test) for each difference."""
    with open(TABLE, encoding="utf-8") as f:
        table = json.load(f)
    out = []
    for row in table["rows"]:
        page = row.get("page")
        if not page:
            continue
        why = page.get("skip") or page["why"]
        where = "`BehaviourTable`, " if "skip" not in page else "window only: "
        out.append((page["window"], page["instead"], why,
                    f"{where}row “{row['name']}” of `tests/behaviour/table.json`"))
    for d in table["differences"]:
        out.append((d["window"], d["page"], d["why"], d["test"]))
    return out


def markdown(indent="  "):
    lines = ["| the window | the page | why | test |", "|---|---|---|---|"]
    lines += [f"| {w} | {p} | {why} | {test} |" for w, p, why, test in rows()]
    return "\n".join(indent + line for line in lines)


if __name__ == "__main__":
    print(markdown())
