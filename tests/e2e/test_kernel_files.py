"""Links at the files' names to files of the kernel's interfaces (/proc,
/sys, the control groups, the message queues). Those call themselves regular
files, and most here hold nothing but numbers, which a reader that opened
them would load as a game or as weights (any text loads as a game). They are
never opened: each is reported as a file that cannot be read, nothing of it
is used (the game starts from the start position, after L the game in memory
goes on, the weights stay the defaults), and the link is left as it is.

A file system that is not mounted here is mounted by this file, as root, on
a directory of its own until the harness ends; a message queue is always
made on one of this file's own mounts, so that none of the system's is
touched."""

import atexit
import ctypes
import os
import tempfile
from typing import Dict, List, Optional, Tuple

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


# A file, or why there is none here.
Found = Tuple[Optional[str], str]

_libc = ctypes.CDLL(None, use_errno=True)


def mount_points(fstype: str) -> List[str]:
    """Where file systems of that type are mounted, as the system lists
    them."""
    try:
        with open("/proc/self/mounts") as f:
            return [fields[1] for fields in (line.split() for line in f) if fields[2] == fstype]
    except OSError:
        return []


def unmount(directory: str) -> None:
    if _libc.umount2(directory.encode(), 0) != 0:
        _libc.umount2(directory.encode(), 2)  # MNT_DETACH: something still holds it
    os.rmdir(directory)


def mounted_for_the_file(fstype: str, options: Optional[str] = None) -> Found:
    """A file system of that type mounted on a directory of its own, gone
    when the harness ends."""
    if os.geteuid() != 0:
        return None, f"mounting {fstype} needs root"
    directory = tempfile.mkdtemp(prefix="morvath-e2e-noyau-")
    if _libc.mount(b"none", directory.encode(), fstype.encode(), 0,
                   options.encode() if options else None) != 0:
        error = ctypes.get_errno()
        os.rmdir(directory)
        return None, f"{fstype} cannot be mounted here: {os.strerror(error)}"
    atexit.register(unmount, directory)
    return directory, ""


def cgroup_file(fstype: str, options: Optional[str] = None) -> Found:
    """The processes of a control group's hierarchy: numbers, one a line."""
    for point in mount_points(fstype):
        path = os.path.join(point, "cgroup.procs")
        if os.path.isfile(path):
            return path, ""
    directory, why = mounted_for_the_file(fstype, options)
    return (os.path.join(directory, "cgroup.procs"), "") if directory else (None, why)


def queue_file() -> Found:
    """A message queue of this run's own, removed before its mount goes (a
    queue outlives its mount: every mount of mqueue shows the same ones)."""
    directory, why = mounted_for_the_file("mqueue")
    if not directory:
        return None, why
    path = os.path.join(directory, f"morvath-e2e-{os.getpid()}")
    os.close(os.open(path, os.O_CREAT | os.O_EXCL | os.O_RDWR, 0o600))
    atexit.register(os.unlink, path)
    return path, ""


def fixed_file(target: str) -> Found:
    return (target, "") if os.path.isfile(target) else (None, f"{target} is missing here")


FOUND = [(kind, fixed_file(target)) for kind, target in KERNEL_FILES] + [
    # A named hierarchy of no controller, where no hierarchy is mounted.
    ("cgroup v1", cgroup_file("cgroup", "none,name=morvath")),
    ("cgroup v2", cgroup_file("cgroup2")),
    ("mqueue", queue_file()),
]

CASES = []
for kind, (target, why) in FOUND:
    if target and os.path.isfile(target):
        CASES += kernel_file_cases(kind, target)
    else:
        # Without the file, a link to it would be a dangling link, which is
        # unreadable too: the cases would pass without showing anything.
        for case in kernel_file_cases(kind, target or "nothing"):
            print(f"SKIP {case.name}: {why or target + ' is missing here'}")
