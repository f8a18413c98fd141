#!/usr/bin/env python3
"""Writes the seed corpora in fuzz/corpus/: realistic inputs for each fuzz target, and a few that
are not, in the byte form each target reads. The inputs mirror the targets' choices and
FuzzedDataProvider's way of taking them (whole numbers from the end of the input, texts from
its start), so a change to a target's reading means running this again:
    fuzz/make_seeds.py
"""
import struct
import sys
from pathlib import Path

BASIC = "ybnqiuxtdsog"
ARRAY, DICT, STRUCT, VARIANT = 12, 13, 14, 15
WORDS = ["xesam:title", "xesam:artist", "xesam:album", "mpris:length", "mpris:trackid",
         "vlc:nowplaying", "xesam:url", "file:///music/one.flac", "http://radio.example/stream",
         "PlaybackStatus", "Metadata", "Position", "Playing", "Paused", "Stopped",
         "/org/mpris/MediaPlayer2/TrackList/NoTrack", "", "42", " -7 "]
PATH_CHARACTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"
RANGES = {"y": (0, 255), "n": (-2**15, 2**15 - 1), "q": (0, 2**16 - 1), "i": (-2**31, 2**31 - 1),
          "u": (0, 2**32 - 1), "x": (-2**63, 2**63 - 1), "t": (0, 2**64 - 1)}


class Input:
    def __init__(self):
        self.front = bytearray()
        self.back = []  # in the order taken: the last byte of the input first

    def number(self, low, high, value):
        assert low <= value <= high
        span, width = high - low, 0
        while width < 8 and span >> (8 * width):
            width += 1
        self.back.extend((value - low).to_bytes(width, "big"))

    def text(self, raw, limit):
        data = raw.encode() if isinstance(raw, str) else raw
        assert len(data) <= limit
        self.front += data.replace(b"\\", b"\\\\")
        if len(data) < limit:
            self.front += b"\\E"

    def bytes(self):
        return bytes(self.front) + bytes(reversed(self.back))


def put_type(into, kind):
    if isinstance(kind, str) and kind != "v":
        into.number(0, 15, BASIC.index(kind))
    elif kind == "v":
        into.number(0, 15, VARIANT)
    elif kind[0] == "a":
        into.number(0, 15, ARRAY)
        put_type(into, kind[1])
    elif kind[0] == "e":
        into.number(0, 15, DICT)
        into.number(0, 11, BASIC.index(kind[1]))
        put_type(into, kind[2])
    else:
        into.number(0, 15, STRUCT)
        into.number(1, 4, len(kind[1]))
        for member in kind[1]:
            put_type(into, member)


def put_value(into, kind, value):
    if kind == "v":
        held_kind, held = value
        put_type(into, held_kind)
        put_value(into, held_kind, held)
    elif isinstance(kind, tuple) and kind[0] == "a":
        into.number(0, 16, len(value))
        for item in value:
            put_value(into, kind[1], item)
    elif isinstance(kind, tuple) and kind[0] == "e":
        into.number(0, 16, len(value))
        for key, item in value:
            put_value(into, kind[1], key)
            put_value(into, kind[2], item)
    elif isinstance(kind, tuple):
        for member, item in zip(kind[1], value):
            put_value(into, member, item)
    elif kind in RANGES:
        into.number(*RANGES[kind], value)
    elif kind == "b":
        into.number(0, 255, int(value))
    elif kind == "d":
        if isinstance(value, int):
            into.number(0, 255, 0)
            into.number(*RANGES["i"], value)
        else:
            into.number(0, 255, 1)
            into.number(*RANGES["t"], struct.unpack("<Q", struct.pack("<d", value))[0])
    elif kind == "s":
        if isinstance(value, tuple):  # (unit, times)
            into.number(0, 255, 100)
            into.text(value[0], 8)
            into.number(0, 1100, value[1])
        elif value in WORDS:
            into.number(0, 255, WORDS.index(value))
        else:
            into.number(0, 255, 200)
            into.text(value, 256)
    elif kind == "o":
        if value in ("/", WORDS[15]):
            into.number(0, 3, 0 if value == "/" else 1)
        else:
            segments = value.strip("/").split("/")
            into.number(0, 3, 2)
            into.number(1, 4, len(segments))
            for segment in segments:
                into.number(1, 8, len(segment))
                for character in segment:
                    into.number(0, len(PATH_CHARACTERS) - 1, PATH_CHARACTERS.index(character))
    elif kind == "g":
        into.number(0, 2, len(value))
        for member in value:
            put_type(into, member)
    else:
        raise ValueError(kind)


def message(*arguments):
    into = Input()
    into.number(1, 3, len(arguments))
    for kind, value in arguments:
        put_type(into, kind)
        put_value(into, kind, value)
    return into.bytes()


SV = ("e", "s", "v")


def metadata(**fields):
    return [(key, value) for key, value in fields.items()]


track = metadata(**{"mpris:trackid": ("o", "/org/mpris/Track/t1"),
                    "xesam:title": ("s", "Song"),
                    "xesam:artist": (("a", "s"), ["Ann", "Bo"]),
                    "xesam:album": ("s", "Gr\u00fc\u00df \u266b"),
                    "mpris:length": ("x", 215_000_000),
                    "xesam:url": ("s", "file:///music/one.flac")})
stream = metadata(**{"vlc:nowplaying": ("s", "Now\nplaying\t\u2028"),
                     "xesam:url": ("s", "http://radio.example/stream"),
                     "mpris:length": ("x", 0)})
odd = metadata(**{"xesam:title": ("i", -7),
                  "xesam:artist": ("s", "Solo"),
                  "xesam:album": (("a", "y"), list(b"Disc\xc3\x28\xff\x00")),
                  "mpris:length": ("d", float("nan")),
                  "mpris:trackid": ("s", "/org/mpris/MediaPlayer2/TrackList/NoTrack")})

deep = ("s", "Abyss")
for _ in range(18):
    deep = ("v", deep)

MPRIS_METADATA = {
    "get_all": message((SV, [("Metadata", (SV, track)), ("PlaybackStatus", ("s", "Playing")),
                             ("Position", ("x", 61_000_000))])),
    "stream": message((SV, [("Metadata", (SV, stream)), ("PlaybackStatus", ("s", "Paused"))])),
    "one_by_one": message((SV, track), ("s", "Paused"), ("x", -5)),
    "wrong_types": message((SV, [("Metadata", (SV, odd)), ("Position", ("d", 1e300))])),
    "long_title": message((SV, [("xesam:title", ("s", ("\U0001f3b5", 1100)))])),
    "deep": message(deep),
    "containers": message((("a", ("r", ["s", "i"])), [("x", 1), ("y", 2)]),
                          (("e", "i", ("a", "s")), [(1, ["a"]), (2, [])]),
                          (("r", ["o", "g", "b", "t"]), ["/a/b_c", ["v", ("e", "s", "v")],
                                                          True, 2**64 - 1])),
}

# The settings file: the whole input but its last byte is the file when that byte is even;
# when it is odd, the input is keys and values to write and read back.
SETTINGS_FILE = {
    "defaults": b"[General]\nmaxWidth=300\nscroll=true\nshowAlbum=false\nshowArtist=true\n"
                b"shownLaunchAtLoginPrompt=true\nviewStyle=2\n\x00",
    "escapes": b"[General]\n\\x3Bkey\\x3D=va\\nl\\tue\\\\\r\nname=Gr\xc3\xbc\xc3\x9f "
               b"\xf0\x9f\x8e\xb5\n[Other]\nignored=1\n; a comment\n# another\n\n\x00",
    "cut_short": b"[General]\nviewStyle=2\nmaxWid\x00",
    "bad_escape": b"[General]\nviewStyle=\\q\n\x00",
    "pairs": None,
}



def settings_pairs(pairs):
    """pairs: (key, value, removed) with value a text, a whole number or a float."""
    into = Input()
    into.number(0, 255, 1)
    for key, value, removed in pairs:
        into.text(key, 64)
        if isinstance(value, (str, bytes)):
            into.number(0, 255, 1)
            into.text(value, 256)
        elif isinstance(value, int):
            into.number(0, 255, 0)
            into.number(0, 255, 1)
            into.number(*RANGES["x"], value)
        else:
            into.number(0, 255, 0)
            into.number(0, 255, 0)
            into.number(*RANGES["t"], struct.unpack("<Q", struct.pack("<d", value))[0])
        into.number(0, 7, 0 if removed else 1)
    return into.bytes()


SETTINGS_FILE["pairs"] = settings_pairs([
    ("viewStyle", "2", False), ("maxWidth", 300, False), ("x=y\n[z]", 0.1, True),
    (b"\xff\x00;", b"v\\al\r\n\xed\xa0\x80", False), ("", float("nan"), False)])

AUTOSTART_NAMES = ["a.desktop", "B.desktop", "lyrabar.desktop", "lyrabar-2.desktop", ".desktop",
                   "notes.txt", "z z.desktop"]


def autostart(files, program, slash):
    """files: (name, content) pairs; program: the one to write, given a leading "/" if slash."""
    into = Input()
    into.number(0, 4, len(files))
    for name, content in files:
        into.number(0, len(AUTOSTART_NAMES) - 1, AUTOSTART_NAMES.index(name))
        into.text(content, 4096)
    into.text(program, 512)
    into.number(0, 255, int(slash))
    return into.bytes()


AUTOSTART_FOLDER = {
    "entries": autostart(
        [("a.desktop", "[Desktop Entry]\nType=Application\nName=A\nExec=/usr/bin/a --flag %U\n"),
         ("lyrabar.desktop", "[Desktop Entry]\nExec=\"/opt/Lyra bar/lyrabar\"\nHidden=false\n")],
        "/opt/with space/and\"quote$x`y\\z", False),
    "hidden_and_others": autostart(
        [("B.desktop", "[Desktop Entry]\nExec=/usr/bin/h\nHidden=true\n"),
         ("notes.txt", "[Desktop Entry]\nExec=/usr/bin/notes\n"),
         ("z z.desktop", "[Other]\nExec=/x\n[Desktop Entry]\nName[de]=Gr\u00fc\u00df\n"
                         "Exec=/usr/bin/pct%%sign %f\nX-GNOME-Autostart-enabled=false\n")],
        "Gr\u00fc\u00df \u266b", True),
    "broken": autostart(
        [("lyrabar-2.desktop", b"\x00\xff\xfe not a key file\n[[["),
         ("a.desktop", "[Desktop Entry]\nExec=\\s/usr/bin/x\\t\\n\\\\ 'single quoted\n")],
        "/bin/%x", False),
    "relative": autostart([], "lyrabar", False),
}

if __name__ == "__main__":
    corpus = Path(__file__).resolve().parent / "corpus"
    for target, seeds in (("mpris_metadata", MPRIS_METADATA), ("settings_file", SETTINGS_FILE),
                          ("autostart_folder", AUTOSTART_FOLDER)):
        folder = corpus / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in seeds.items():
            (folder / name).write_bytes(data)
