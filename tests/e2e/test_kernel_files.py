"""Links at the files' names to files of the kernel's interfaces (/proc,
/sys). Those call themselves regular files, and the ones here hold nothing
but numbers, which a reader that opened them would load as a game or as
weights. They are never opened: each is reported as a file that cannot be
read, nothing of it is used (the game starts from the start position, after
L the game in memory goes on, the weights stay the defaults), and the link
is left as it is."""

import os
from typing import Dict, List

from harness import Case
from texts import *

from test_parameters import search_then_lose, saved as shuttle_saved

EOF_LOSS = eof_at_origin() + INVALID + IMPOSSIBLE + illegal(False)

# A number (the highest process number), and a range of numbers ("0-7").
KERNEL_FILES = [("/proc", "/proc/sys/kernel/pid_max"),
                ("/sys", "/sys/devices/system/cpu/online")]


def links(targets: Dict[str, str]) -> dict:
    """A link at each name to its target, still there after the run."""
    def prepare(directory: str) -> None:
        for name, target in targets.items():
            os.symlink(target, os.path.join(directory, name))

    def check(directory: str) -> List[str]:
        failures = []
        for name, target in targets.items():
            path = os.path.join(directory, name)
            found = os.readlink(path) if os.path.islink(path) else None
            if found != target:
                failures.append(f"{name} no longer leads to {target}: {found!r}")
        return failures

    return dict(prepare=prepare, check=check)


def kernel_file_cases(kind: str, target: str) -> List[Case]:
    return [
        # At start-up, then at L: the game in memory stays, the raised depth
        # included.
        Case(f"saved game a link to a file of {kind}, at start-up and at L", ["B"],
             stdin="+\nL\n", files={PARAMS: DEFAULT_PARAMS},
             files_after={PARAMS: DEFAULT_PARAMS, SAVE: None},
             stdout=START + SAVE_UNREADABLE + game_start() + "Tour 1 " + PROMPT + deeper(4)
             + PROMPT + SAVE_UNREADABLE + game_start(profondeur=4) + EOF_LOSS + FAREWELL,
             timeout=10, **links({SAVE: target})),
        # The default weights give the value 2 here.
        Case(f"parameter file a link to a file of {kind}", ["B"], frozen=True,
             files={SAVE: shuttle_saved()}, files_after={SAVE: shuttle_saved(), PARAMS: None},
             stdout=START + PARAMS_UNREADABLE + LOADED + search_then_lose(2),
             timeout=10, **links({PARAMS: target})),
        Case(f"both files links to a file of {kind}", ["-h"],
             files_after={SAVE: None, PARAMS: None},
             stdout=START + PARAMS_UNREADABLE + SAVE_UNREADABLE + HELP + FAREWELL,
             timeout=10, **links({SAVE: target, PARAMS: target})),
    ]


CASES = []
for kind, target in KERNEL_FILES:
    if os.path.isfile(target):
        CASES += kernel_file_cases(kind, target)
    else:
        # Without the file, a link to it would be a dangling link, which is
        # unreadable too: the cases would pass without showing anything.
        for case in kernel_file_cases(kind, target):
            print(f"SKIP {case.name}: {target} is missing here")
