"""The machine's processes as the exhibition's benchmarks count them: each one's parent, name and
processor time, and the processes below one of them."""
import os


def processes():
    """Every process, by pid: (parent, name, processor time in clock ticks)."""
    table = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    text = stat.read()
            except OSError:
                continue
            name = text[text.index("(") + 1:text.rindex(")")]
            fields = text.rsplit(")", 1)[1].split()
            table[int(entry)] = (int(fields[1]), name, int(fields[11]) + int(fields[12]))
    return table


def tree(table, root):
    """`root` and every process below it in `table`."""
    found = {root}
    grew = True
    while grew:
        grew = False
        for pid, (parent, _, _) in table.items():
            if parent in found and pid not in found:
                found.add(pid)
                grew = True
    return found
