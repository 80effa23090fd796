#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Run once and commit the result; rerunning gives the same files (the sampled changes use a fixed
random seed). Each target's directory is emptied first, so a seed dropped here goes from the corpus.
"""
import os
import random
import shutil
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")

SAVER = b"C:\\NETZEMO\\QVSAVER.EXE"
KIB64 = 64 * 1024

# The settings file as the writer writes it, from the one canonical file that the unit test
# SettingsFile.ReadingAWrittenFileAndSavingAgainGivesTheSameBytes holds the writer to.
with open(os.path.join(ROOT, "tests", "data", "canonical_settings.ini"), "rb") as canonical:
    WRITER_FILE = canonical.read()

# Bytes put in place of one byte of the writer's file: the line ends, NUL, blank, "=", a byte with
# the high bit, Ctrl-Z, a lower-case letter and a digit.
CHANGE_BYTES = [0x00, 0x0A, 0x0D, 0x20, 0x3D, 0xFF, 0x1A, 0x61, 0x39]


def write(target, name, data):
    directory = os.path.join(CORPUS, target)
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, name), "wb") as f:
        f.write(data)


def one_byte_changes(data, rng):
    """(name, bytes) for changes at each line's key start, "=", value start and line end (each with a
    share of CHANGE_BYTES, rotating so that every byte meets every kind of position), and at sampled
    positions with sampled bytes."""
    out = []
    start = 0
    line_number = 0
    rotation = 0
    while start < len(data):
        end = data.index(b"\n", start) + 1
        line = data[start:end]
        positions = [("key", start)]
        equals = line.find(b"=")
        if equals >= 0:
            positions.append(("eq", start + equals))
            value = equals + 1
            while value < len(line) and line[value:value + 1] == b" ":
                value += 1
            positions.append(("value", start + value))
        positions.append(("cr", end - 2) if line.endswith(b"\r\n") else ("lf", end - 1))
        positions.append(("lf", end - 1))
        seen = set()
        for kind, at in positions:
            if at in seen:
                continue
            seen.add(at)
            for k in range(3):
                b = CHANGE_BYTES[(rotation + k) % len(CHANGE_BYTES)]
                if data[at] == b:
                    continue
                changed = data[:at] + bytes([b]) + data[at + 1:]
                out.append((f"change-L{line_number:02d}-{kind}-{b:02x}.ini", changed))
            rotation += 3
        start = end
        line_number += 1
    for _ in range(60):
        at = rng.randrange(len(data))
        b = rng.randrange(256)
        if data[at] == b:
            continue
        out.append((f"change-at{at:04d}-{b:02x}.ini", data[:at] + bytes([b]) + data[at + 1:]))
    return out


def settings_reader_seeds(rng):
    t = "settings_reader_fuzz"
    write(t, "writer-full.ini", WRITER_FILE)
    for name, data in one_byte_changes(WRITER_FILE, rng):
        write(t, name, data)
    write(t, "lf-only.ini", WRITER_FILE.replace(b"\r\n", b"\n"))
    write(t, "cr-only.ini", WRITER_FILE.replace(b"\r\n", b"\r"))
    write(t, "bom.ini", b"\xef\xbb\xbf" + WRITER_FILE)
    write(t, "bom-first-line-key.ini", b"\xef\xbb\xbfSAVER PATH = C:\\NETZEMO\\\r\nLOOPING = Yes\r\n")
    write(t, "utf16le.ini", b"\xff\xfe" + WRITER_FILE.decode("latin-1").encode("utf-16-le"))
    write(t, "utf16be.ini", b"\xfe\xff" + WRITER_FILE.decode("latin-1").encode("utf-16-be"))
    write(t, "tabs.ini", WRITER_FILE.replace(b" = ", b"\t=\t"))
    write(t, "nul-bytes.ini", WRITER_FILE.replace(b"C:\\VIDEOS\\", b"C:\\VI\x00DEOS\\").replace(b"= On", b"= \x00On"))
    write(t, "nul-only.ini", b"\x00" * 64)
    write(t, "ctrl-z-end.ini", WRITER_FILE + b"\x1a")
    write(t, "no-last-line-end.ini", WRITER_FILE.rstrip(b"\r\n"))
    write(t, "empty.ini", b"")
    write(t, "keys-only.ini", b"SAVER PATH=\nLOOPING=\nMINUTES TO WAIT=\nGOVERNOR=NONE\nPASSWORD==\n")
    write(t, "lower-case-keys.ini", WRITER_FILE.lower())
    write(t, "lines-reordered.ini", b"MINUTES TO WAIT = 07\r\nPLAY SOUNDTRACK = NO\r\nANIMATION FILE = C:\\V\\CLIP.AVI\r\n"
          b"SAVER PATH = C:\\P\\\r\nLOOPING = Yes\r\nSAVER PATH = C:\\Q\\\r\n")
    for name, number in [("32768", b"32768"), ("-32769", b"-32769"), ("99999", b"99999"), ("-32768", b"-32768"),
                         ("32767", b"32767"), ("fraction", b"2.9"), ("digits-40", b"9" * 40), ("sign-only", b"-")]:
        write(t, f"number-{name}.ini", WRITER_FILE.replace(b"MINUTES TO WAIT = 07", b"MINUTES TO WAIT = " + number)
              .replace(b"PosX = -5", b"PosX = " + number).replace(b"PosY = 10", b"PosY = " + number))
    write(t, "long-value-64k.ini", WRITER_FILE.replace(b"C:\\VIDEOS\\INTRO.AVI", b"C:\\" + b"V" * KIB64 + b".AVI"))
    write(t, "long-line-64k-no-key.ini", b"SAVER PATH = C:\\NETZEMO\\\r\n" + b"x" * KIB64 + b"\r\nLOOPING = Yes\r\n")
    write(t, "long-key-64k.ini", b"SAVER PATH" + b" " * KIB64 + b"= C:\\NETZEMO\\\r\n")
    write(t, "many-lines.ini", b"LOOPING = Yes\r\n" * 2000)
    # Names in every script: each Unicode form, and ANSI files in the code pages 1251 and 932 (whose
    # second bytes may be 0x5C, the backslash, or a letter); the reader reads each under 1252, 1251
    # and 932.
    names = WRITER_FILE.decode("latin-1").replace("C:\\VIDEOS\\INTRO.AVI", "C:\\Видео\\動画 アニメ表示ソ Łódź.mpg")
    write(t, "names-utf8.ini", b"\xef\xbb\xbf" + names.encode("utf-8"))
    write(t, "names-utf16le.ini", b"\xff\xfe" + names.encode("utf-16-le"))
    write(t, "names-utf16be.ini", b"\xfe\xff" + names.encode("utf-16-be"))
    write(t, "names-utf16-astral.ini", b"\xff\xfe" + names.replace("Łódź", "\U0001F3AC").encode("utf-16-le"))
    write(t, "names-cp1251.ini", WRITER_FILE.replace(b"C:\\VIDEOS\\INTRO.AVI", "C:\\Видео\\ЯЩИК.avi".encode("cp1251")))
    write(t, "names-cp932.ini", WRITER_FILE.replace(b"C:\\VIDEOS\\INTRO.AVI",
                                                    "C:\\動画\\ソフト\\アニメ表示ソ.avi".encode("cp932")))
    write(t, "names-cp932-lead-byte-at-line-end.ini", WRITER_FILE.replace(b"= On\r\n", b"= On\x83\r\n"))
    write(t, "cr-cr-lf.ini", WRITER_FILE.replace(b"\r\n", b"\r\r\n"))
    write(t, "stray-cr.ini", WRITER_FILE.replace(b"SAVER PATH = C:\\NETZEMO\\", b"SAVER PATH = C:\\NETZEMO\\\rC:\\EVIL\\"))


def run_value_seeds():
    t = "run_value_fuzz"
    a, b = b"C:\\A.EXE", b"C:\\B.EXE"
    values = {
        "empty": b"",
        "blank": b" ",
        "two-characters": b"X,",
        "another-program": a,
        "path-alone": SAVER,
        "path-lower-case": SAVER.lower(),
        "path-first": SAVER + b"," + a,
        "path-last": a + b"," + SAVER,
        "path-between": a + b"," + SAVER + b"," + b,
        "path-between-blanks": a + b" " + SAVER + b" " + b,
        "path-give-or-take-two": SAVER + b",X",
        "three-before": b"AB," + SAVER,
        "four-after": SAVER + b",ABC",
        "stray-after": a + b"," + SAVER + b",X",
        "path-twice": SAVER + b"," + a + b"," + SAVER,
        "path-ends-longer-entry": b"D:" + SAVER + b"," + a,
        "path-starts-longer-entry": SAVER + b".BAK," + a,
        "marker-first": b"\x01," + a,
        "marker-between": a + b",\x02," + b,
        "marker-glued": b"X\x01\x01,Y",
        "nul-bytes": a + b"\x00," + SAVER + b"\x00" + b,
        "line-ends": a + b"\r\n" + SAVER + b"\r" + b,
        "high-bit": b"C:\\Z\xc9MO\\Z.EXE," + SAVER,
    }
    for name, value in values.items():
        write(t, f"run-{name}.txt", value)
    # A "Run" value of about 4,000 characters with the path in the middle.
    programs = [b"C:\\TOOLS\\PROG%04d.EXE" % i for i in range(200)]
    write(t, "run-4000-path-middle.txt", b",".join(programs[:100] + [SAVER] + programs[100:]))
    write(t, "run-4000-marker-middle.txt", b" ".join(programs[:100] + [b"\x01"] + programs[100:]))
    write(t, "run-8000-no-path.txt", b",".join(programs * 2))
    # The program directory, a NUL, then the value.
    directories = {
        "no-backslash": b"C:\\NETZEMO",
        "blank": b"C:\\NET ZEMO\\",
        "quotes": b"C:\\\"NET\" ZEMO\\",
        "ansi": b"C:\\Z\xc9MO \xe4\xf6\\",
        "empty": b"",
        "network": b"\\\\SERVER\\NZ\\",
        "root": b"C:\\",
        "leading-comma": b",X\\",
        "long": b"C:\\" + b"D" * 300 + b"\\",
    }
    for name, directory in directories.items():
        write(t, f"dir-{name}.txt", directory + b"\x00" + a + b",\x01," + b)
        write(t, f"dir-{name}-last.txt", directory + b"\x00" + a + b",\x02")


WIN_INI_SECTION = (
    b"[windows]\r\nload=\r\nrun=\r\n\r\n[mci extensions]\r\n"
    b"mid=Sequencer\r\nrmi=Sequencer\r\nwav=waveaudio\r\navi=AVIVideo\r\nmov=QTWVideo\r\n"
    b"fli=animation\r\nflc=animation\r\nmmm=MMMovie\r\nmpg=MPEGVideo\r\ndat=MPEGVideo\r\n"
    b"av=MPEGVideo\r\nqt=QTWVideo\r\n;xyz=commented\r\n\r\n[fonts]\r\nwav=ignored\r\n"
)
DEVICES = b"AVIVideo=Video for Windows\r\nQTWVideo=2, QuickTime for Windows\r\nanimation=Autodesk Animation Player\r\n"


def filter_list_seeds(rng):
    t = "filter_list_fuzz"
    ff = b"\x0c"
    seeds = {
        "typical": WIN_INI_SECTION + ff + DEVICES,
        "no-devices": WIN_INI_SECTION,
        "no-section": b"[windows]\r\nrun=\r\n[fonts]\r\n" + ff + DEVICES,
        "header-last": b"[windows]\r\n[MCI Extensions]",
        "header-with-comment": b"[Mci Extensions] ; comment\nmov=QTWVideo\n\x1a" + ff + DEVICES,
        "lf-only": WIN_INI_SECTION.replace(b"\r\n", b"\n") + ff + DEVICES,
        "cr-only": WIN_INI_SECTION.replace(b"\r\n", b"\r") + ff + DEVICES,
        "bom": b"\xef\xbb\xbf" + WIN_INI_SECTION + ff + DEVICES,
        "nul-bytes": WIN_INI_SECTION.replace(b"mov=", b"m\x00v=").replace(b"avi=", b"avi=\x00") + ff + b"\x00=x\r\n",
        "no-equals": b"[mci extensions]\r\nmov\r\nx\r\n=\r\n==\r\n" + ff + DEVICES,
        "long-descriptions": b"[mci extensions]\r\nfli=one\r\nflc=two\r\nflx=one\r\n" + ff
        + b"one=Autodesk Animation Player\r\ntwo=0123456789012345678901234, Late\r\n",
        "placed-marker": b"[mci extensions]\r\nfli=m\r\n" + ff + b"m=XXXX\r\n",
        "blank-answers": b"[mci extensions]\r\nmov=QTWVideo\r\nxyz=blank\r\n" + ff + b"blank=    \r\n",
        "more-pairs": b"[mci extensions]\r\naaaa=A\r\nbbb=A\r\nccc=A\r\nddd=A\r\nmov=Q\r\nee=A\r\nfff=A\r\n" + ff
        + b"A=Animation\r\nQ=QuickTime Video\r\n",
        "mpeg-more": b"[mci extensions]\r\nav=x\r\nav=y\r\n" + ff + b"MPEG Files=MPEG Files\r\n",
    }
    for name, data in seeds.items():
        write(t, f"winini-{name}.ini", data)
    # A section of 1,000 entries over 40 devices (the builder takes the first 98 entries).
    entries = b"".join(b"e%03d=dev%02d\r\n" % (i, i % 40) for i in range(1000))
    devices = b"".join(b"dev%02d=Device number %02d\r\n" % (i, i) for i in range(0, 40, 2))
    write(t, "winini-1000-entries.ini", b"[mci extensions]\r\n" + entries + b"[fonts]\r\n" + ff + devices)
    # 64 KiB lines: an entry, an ignored line, and a device description.
    write(t, "winini-64k-entry.ini", b"[mci extensions]\r\n" + b"k" * KIB64 + b"=dev\r\nmov=QTWVideo\r\n" + ff + DEVICES)
    write(t, "winini-64k-device.ini", b"[mci extensions]\r\nfli=" + b"d" * KIB64 + b"\r\n" + ff + DEVICES)
    write(t, "winini-64k-answer.ini", b"[mci extensions]\r\nfli=dev\r\n" + ff + b"dev=" + b"a" * KIB64 + b"\r\n")
    # Sampled one-byte changes of the typical file.
    typical = seeds["typical"]
    for _ in range(40):
        at = rng.randrange(len(typical))
        b = rng.choice(CHANGE_BYTES + [rng.randrange(256)])
        if typical[at] != b:
            write(t, f"winini-change-at{at:04d}-{b:02x}.ini", typical[:at] + bytes([b]) + typical[at + 1:])


def picture_seeds():
    t = "picture_fuzz"
    texts = {
        "released-pressed": b"1,2 &+", "last-pair": b"27,28 &+", "unloaded": b"0,0 &+", "rocker": b"5,6 &+",
        "blanks-first": b"   7,8", "beyond-last": b"29,1", "negative": b"-1,2", "plus": b"+3,4", "no-comma": b"12",
        "comma-only": b",", "empty": b"", "blank": b" ", "caption": b"&Close", "fraction": b"2.9,3.1",
        "32768": b"32768,32768", "-32769": b"1,-32769", "99999": b"99999,99999", "nul": b"1\x00,2",
        "digits-4000": b"1" * 4000, "second-comma": b"3,,4", "high-bit": b"\xb9,\xb2",
    }
    for name, text in texts.items():
        write(t, f"image-{name}.txt", text)


def choice_seeds():
    t = "choice_text_fuzz"

    def box(mode, icon, default, text, buttons=None):
        data = bytes([mode, icon, default]) + text
        return data if buttons is None else data + b"\x00" + buttons

    seeds = {
        "close-prompt": box(0, 2, 1, b"You have made changes.|Do you wish to save them?", b"Yes|No|Cancel"),
        "save-failed": box(8, 3, 1, b"The settings could not be saved.|C:\\\\WINDOWS\\\\TARVOLT.INI", b"_OK"),
        "play-location": box(9, 2, 2, b"Video playback location:| - Always Centered| - Move Randomly|"
                             b" - Cycle Through Nine Tiled Positions|- or Full Screen (MPEG/AVI Only)",
                             b"Center|Random|Tiled|Full"),
        "options": box(10, 5, 1, b"OPTIONS:|Info on NET ZEMO|Info on Tarvolt Sofware, Inc.",
                       b"NET _ZEMO|_Tarvolt|V_antrel|_Cancel"),
        "escapes": box(1, 0, 0, b"a\\|b\\\\|c\\", b"R&D|_&|__"),
        "empty-lines": box(2, 6, 9, b"||||", b"||"),
        "ten-buttons": box(7, 1, 9, b"x", b"1|2|3|4|5|6|7|8|9|10"),
        "text-1200": box(3, 4, 1, b"y" * 1200, b"_OK"),
        "line-ends": box(8, 1, 1, b"one\r\ntwo\rthree\n", b"Yes\r|No\n"),
        "no-buttons-given": box(9, 2, 3, b"Only a text, the box gives its own buttons"),
        "bars-only": b"|" * 20,
        "backslashes-only": b"\\" * 20,
        "long-caption": box(0, 1, 1, b"x", b"C" * 2000 + b"|_Cancel"),
    }
    for name, data in seeds.items():
        write(t, f"choice-{name}.txt", data)


def main():
    rng = random.Random(20240611)
    targets = ["settings_reader_fuzz", "run_value_fuzz", "filter_list_fuzz", "picture_fuzz", "choice_text_fuzz"]
    for t in targets:
        shutil.rmtree(os.path.join(CORPUS, t), ignore_errors=True)
    settings_reader_seeds(rng)
    run_value_seeds()
    filter_list_seeds(rng)
    picture_seeds()
    choice_seeds()
    for t in targets:
        files = os.listdir(os.path.join(CORPUS, t))
        size = sum(os.path.getsize(os.path.join(CORPUS, t, f)) for f in files)
        print(f"{t}: {len(files)} seeds, {size} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
