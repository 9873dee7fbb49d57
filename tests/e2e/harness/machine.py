"""The Wine prefix as the installer leaves it: the installer's registry
values, the user's folders, the default installation folders, profile
files, the analytics files and the stand-in product."""

import contextlib
import glob
import os
import shutil
import subprocess

from .settings import BIN, REGISTRY_KEY, WINE_PREFIX, WINE_RUN, E2eError

def windows_path(unix_path):
    """The Unix path as Wine's Z: drive sees it."""
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


def reg_query(name):
    """A value of the installer's registry key, or None. reg prints in the
    console's code page: in a Chinese locale that is GBK, which holds the
    Chinese folder names the tests use. (reg export would do without it,
    but drops the last character of a value stored without terminator.)"""
    env = dict(os.environ, LC_ALL="zh_CN.UTF-8")
    result = subprocess.run([WINE_RUN, "reg", "query", REGISTRY_KEY, "/v", name], capture_output=True, env=env)
    for line in result.stdout.decode("gbk", errors="replace").splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[0] == name:
            return parts[2] if len(parts) == 3 else ""
    return None


def reg_set(name, value):
    subprocess.run([WINE_RUN, "reg", "add", REGISTRY_KEY, "/v", name, "/t", "REG_SZ", "/d", value, "/f"],
                   check=True, capture_output=True)


DESKTOP_KEY = r"HKCU\Control Panel\Desktop"


@contextlib.contextmanager
def display_dpi(dpi):
    """The prefix's display at dpi (LogPixels) for the Wine programs started
    inside the block; each reads it once, when it starts. The value the
    prefix had comes back afterwards. Only for a test that holds the
    screen's lock: another program started meanwhile would get the DPI."""
    result = subprocess.run([WINE_RUN, "reg", "query", DESKTOP_KEY, "/v", "LogPixels"], capture_output=True,
                            text=True)
    before = None
    for line in result.stdout.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[0] == "LogPixels":
            before = int(parts[2], 0)
    def write(value):
        if value is None:
            subprocess.run([WINE_RUN, "reg", "delete", DESKTOP_KEY, "/v", "LogPixels", "/f"], capture_output=True)
        else:
            subprocess.run([WINE_RUN, "reg", "add", DESKTOP_KEY, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                            str(value), "/f"], check=True, capture_output=True)
    write(dpi)
    try:
        yield
    finally:
        write(before)


def reg_clear():
    for name in ("InstallPath", "UnInstallEp"):
        subprocess.run([WINE_RUN, "reg", "delete", REGISTRY_KEY, "/v", name, "/f"], capture_output=True)


def prefix_user_folder(*parts):
    """A folder of the prefix's user (C:\\users\\<name>\\...) as a Unix path."""
    users = [u for u in glob.glob(os.path.join(WINE_PREFIX, "drive_c", "users", "*"))
             if os.path.basename(u) not in ("Public",)]
    if len(users) != 1:
        raise E2eError("expected one user in the prefix, found %r" % users)
    return os.path.join(users[0], *parts)


def unix_path(windows):
    """A C:\\ or Z:\\ path of the prefix as a Unix path."""
    drive, rest = windows[:2].upper(), windows[2:].replace("\\", "/")
    if drive == "Z:":
        return rest
    if drive == "C:":
        return os.path.join(WINE_PREFIX, "drive_c") + rest
    raise E2eError("no Unix path for %r" % windows)


def default_install_folders():
    """Every folder the installer may choose by default on some machine
    (cleaned before and after each test): the program files, or the roaming
    application data for an elevated administrator."""
    return [os.path.join(WINE_PREFIX, "drive_c", "Program Files", "Notavion"),
            os.path.join(WINE_PREFIX, "drive_c", "Program Files (x86)", "Notavion"),
            prefix_user_folder("AppData", "Roaming", "velmora", "Notavion")]


def default_install_folder():
    """The one default folder under Wine. The installer installs for the
    user, under %APPDATA%\\velmora, only when the console session's user is
    a local administrator by NetUserGetInfo and the process runs in the
    Administrators group; otherwise into the 32-bit program files. Wine's
    process is in the Administrators group, but its NetUserGetInfo reports
    the prefix's user with guest privilege (level 1, usri1_priv 0): the
    program files, "Program Files (x86)" in a 64-bit prefix and "Program
    Files" in a 32-bit one (which has no other)."""
    program_files = "Program Files (x86)" if os.environ.get("NOTAVION_WINE_ARCH") == "win64" else "Program Files"
    return os.path.join(WINE_PREFIX, "drive_c", program_files, "Notavion")


def read_profile(path):
    """A Windows profile file (what WritePrivateProfileString writes) as
    {section: {key: value}}, keys as written; UTF-16 with its mark, else
    the ANSI code page (ASCII here)."""
    with open(path, "rb") as file:
        raw = file.read()
    text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("gbk")
    sections = {}
    current = None
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1], {})
        elif "=" in line and current is not None:
            key, value = line.split("=", 1)
            current[key] = value
        else:
            raise E2eError("%s: a line that is no entry: %r" % (path, line))
    return sections


def analytics_folder():
    """The tracker's settings and staging files."""
    return prefix_user_folder("AppData", "Local", "CVLocal", "Notavion.downloader")


def records_folder():
    """Where the installer writes "CVAnalytics.ini"."""
    return prefix_user_folder("AppData", "Roaming", "CorvelData", "Notavion")


def staged_records():
    """The analytics records waiting in the staging file (one per line)."""
    path = os.path.join(analytics_folder(), "Notavion.downloader_CVSQueue.txt")
    if not os.path.exists(path):
        return []
    with open(path, "rb") as file:
        return [line for line in file.read().split(b"\n") if line.strip()]


def install_stand_in(folder):
    """What the sample package leaves in a folder: the program and the
    uninstaller."""
    shutil.copy(os.path.join(BIN, "demo-product.exe"), os.path.join(folder, "Notavion.exe"))
    shutil.copy(os.path.join(BIN, "sample-uninstaller.exe"), os.path.join(folder, "uninst.ep"))
