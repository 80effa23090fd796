#!/usr/bin/env bash
# Draws the control panel's button bitmaps and the program icon into resources/.
#
# ImageMagick renders every picture as a plain RGB (or RGBA) PPM/PAM into a scratch
# directory; the Python part below turns them into palettised Windows BMP v3 files with
# exactly the bit depth LoadBitmap is given, and writes the icon. Neither step stores a
# timestamp or any other metadata, so running this again gives the same bytes.
#
# Usage: tools/draw-buttons.sh [output-dir]      (default: resources/ beside tools/)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../resources}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

font=/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf
if [ ! -r "$font" ]; then
    echo "draw-buttons: missing $font (Debian package fonts-dejavu-extra)" >&2
    exit 1
fi
command -v convert >/dev/null || { echo "draw-buttons: ImageMagick convert not found" >&2; exit 1; }
command -v python3 >/dev/null || { echo "draw-buttons: python3 not found" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

panel="rgb(192,192,192)"   # the dialog background the buttons sit on
jobs="$work/jobs.txt"      # lines: <picture> <bmp> <bits>
: >"$jobs"

# rgb(r,g,b) mixed with another colour: mix R G B R2 G2 B2 PERCENT-OF-SECOND
mix() {
    local r=$(( ($1 * (100 - $7) + $4 * $7 + 50) / 100 ))
    local g=$(( ($2 * (100 - $7) + $5 * $7 + 50) / 100 ))
    local b=$(( ($3 * (100 - $7) + $6 * $7 + 50) / 100 ))
    echo "rgb($r,$g,$b)"
}

# Draw arguments for a two-pixel bevel on a WxH face.
# bevel W H OUTER-TOP-LEFT INNER-TOP-LEFT INNER-BOTTOM-RIGHT OUTER-BOTTOM-RIGHT
bevel() {
    local x=$(( $1 - 1 )) y=$(( $2 - 1 ))
    printf '%s\n' \
        -fill "$3" -draw "line 0,0 $x,0" -draw "line 0,0 0,$y" \
        -fill "$6" -draw "line 0,$y $x,$y" -draw "line $x,0 $x,$y" \
        -fill "$4" -draw "line 1,1 $((x - 1)),1" -draw "line 1,1 1,$((y - 1))" \
        -fill "$5" -draw "line 1,$((y - 1)) $((x - 1)),$((y - 1))" -draw "line $((x - 1)),1 $((x - 1)),$((y - 1))" \
        -fill "$panel" -draw "point 0,0" -draw "point $x,0" -draw "point 0,$y" -draw "point $x,$y"
}

# The ink box of TEXT drawn on a WxH face at gravity GRAVITY: "W H X Y".
# ink_box W H SIZE GRAVITY TEXT
ink_box() {
    convert -size "$1x$2" xc:black -font "$font" -pointsize "$3" -interline-spacing -1 -gravity "$4" \
        -fill white -annotate +0+0 "$5" -format '%@\n' info: | sed 's/[x+]/ /g'
}

# Draw arguments that underline a caption's access letter, the one after its "&", where the
# caption drawn centred on a WxH face puts it: one pixel below the letter's ink, DX pixels right and
# down, in COLOUR. A letter alone on a caption's last line is found as what it adds to the picture.
# access_underline W H SIZE CAPTION DX COLOUR
access_underline() {
    local w=$1 h=$2 size=$3 caption=$4 dx=$5 colour=$6
    [[ "$caption" == *"&"* ]] || return 0
    local before=${caption%%&*} after=${caption#*&}
    local letter=${after:0:1} x0 x1 y
    if [[ "$before" == *"|" && "$after" == "$letter" ]]; then
        local a b bw bh bx by
        a="$(printf '%s' "${before}${letter}" | tr '|' '\n')"
        b="$(printf '%s' "${before} " | tr '|' '\n')"
        read -r bw bh bx by < <(convert \
            \( -size "${w}x${h}" xc:black -font "$font" -pointsize "$size" -interline-spacing -1 -gravity center \
               -fill white -annotate +0+0 "$a" \) \
            \( -size "${w}x${h}" xc:black -font "$font" -pointsize "$size" -interline-spacing -1 -gravity center \
               -fill white -annotate +0+0 "$b" \) \
            -compose difference -composite -format '%@\n' info: | sed 's/[x+]/ /g')
        x0=$bx
        x1=$((bx + bw - 1))
        y=$((by + bh + 1))
    else
        local text=${before}${after} cw ch cx cy ww wh wx wy pw ph px py lw lh lx ly
        read -r cw ch cx cy < <(ink_box "$w" "$h" "$size" center "$text")
        read -r ww wh wx wy < <(ink_box "$w" "$h" "$size" west "$text")
        read -r pw ph px py < <(ink_box "$w" "$h" "$size" west "${before}${letter}")
        read -r lw lh lx ly < <(ink_box "$w" "$h" "$size" west "$letter")
        x1=$((px + pw - 1 + cx - wx))
        x0=$((x1 - lw + 1))
        y=$((ly + lh + 1))
    fi
    printf '%s\n' -fill "$colour" -draw "line $((x0 + dx)),$((y + dx)) $((x1 + dx)),$((y + dx))"
}

# button NAME W H BITS "R G B" TEXT-COLOUR "CAPTION" [POINTSIZE]
# Writes NAME_OUT (raised) and NAME_IN (sunken, caption one pixel right and down).
# A caption containing "|" is drawn on two lines; the letter after an "&" is underlined, as the
# access key that Alt presses it with.
button() {
    local name=$1 w=$2 h=$3 bits=$4 face=$5 ink=$6 caption=$7 size=${8:-12}
    local fr fg fb
    read -r fr fg fb <<<"$face"
    local base="rgb($fr,$fg,$fb)"
    local light dark shade
    light="$(mix "$fr" "$fg" "$fb" 255 255 255 55)"
    dark="$(mix "$fr" "$fg" "$fb" 0 0 0 45)"
    # White captions get a one-pixel drop shadow in a deep tone of the face so they stand
    # off it; dark captions on the bright faces read well enough without one.
    shade="$base"
    [ "$ink" = white ] && shade="$(mix "$fr" "$fg" "$fb" 0 0 0 60)"
    local plain="${caption//&/}"
    local text="${plain//|/$'\n'}"

    local state dx edges underline
    for state in OUT IN; do
        if [ "$state" = OUT ]; then
            dx=0
            mapfile -t edges < <(bevel "$w" "$h" white "$light" "$dark" "rgb(32,32,32)")
        else
            dx=1
            mapfile -t edges < <(bevel "$w" "$h" "rgb(32,32,32)" "$dark" "$light" white)
        fi
        mapfile -t underline < <(access_underline "$w" "$h" "$size" "$caption" $((dx + 1)) "$shade";
                                 access_underline "$w" "$h" "$size" "$caption" "$dx" "$ink")
        convert -size "${w}x${h}" "xc:$base" +antialias -stroke none "${edges[@]}" \
            -antialias -font "$font" -pointsize "$size" -interline-spacing -1 -gravity center \
            -fill "$shade" -annotate "+$((dx + 1))+$((dx + 1))" "$text" \
            -fill "$ink" -annotate "+$dx+$dx" "$text" \
            +antialias -gravity northwest "${underline[@]}" \
            -alpha off -depth 8 "PPM:$work/${name}_$state.ppm"
        echo "$work/${name}_$state.ppm $out/${name}_$state.bmp $bits" >>"$jobs"
    done
}

# Pixel glyphs, 7 rows high, for the rocker switch's "ON"/"OFF" legends and the icon's "NZ".
declare -A glyph=(
    [O]=".##. #..# #..# #..# #..# #..# .##."
    [N]="#...# ##..# #.#.# #.#.# #..## #...# #...#"
    [F]="#### #... #... ###. #... #... #..."
    [Z]="##### ....# ...#. ..#.. .#... #.... #####"
)

# Draw arguments that put WORD's glyphs at X,Y, each glyph pixel SCALE pixels square:
# pixel-text X Y WORD [SCALE]
pixel_text() {
    local x=$1 y=$2 word=$3 k=${4:-1} i ch row r c width
    for ((i = 0; i < ${#word}; i++)); do
        ch=${word:i:1}
        r=0
        width=0
        for row in ${glyph[$ch]}; do
            width=${#row}
            for ((c = 0; c < ${#row}; c++)); do
                [ "${row:c:1}" = "#" ] || continue
                printf '%s\n' -draw "rectangle $((x + c * k)),$((y + r * k)) $((x + c * k + k - 1)),$((y + r * k + k - 1))"
            done
            r=$((r + 1))
        done
        x=$((x + (width + 1) * k))
    done
}

# Width in pixels of WORD set in the pixel glyphs.
pixel_width() {
    local word=$1 i w=0 row
    for ((i = 0; i < ${#word}; i++)); do
        row=${glyph[${word:i:1}]%% *}
        w=$((w + ${#row} + 1))
    done
    echo $((w - 1))
}

# The 45x25 rocker switch, seen from above. The rocker pivots on the seam in the middle:
# the half that is pressed slopes down into the housing (smaller, darkening towards its
# end), the other slopes up towards the viewer (full size, brightening towards its end).
# "on" is pressed on the left with a lit green "ON"; "off" is pressed on the right.
rocker() {
    local state=$1 file=$2
    local -a args=(-size 45x25 "xc:rgb(64,64,64)" +antialias -stroke none)
    # Housing: black rim with rounded corners, a dark well inside it.
    args+=(-fill black -draw "rectangle 0,0 44,24" -fill "rgb(48,48,48)" -draw "rectangle 1,1 43,23")
    args+=(-fill "$panel" -draw "point 0,0" -draw "point 44,0" -draw "point 0,24" -draw "point 44,24")

    # half SIDE PRESSED TONE-AT-PIVOT TONE-MID TONE-AT-END HIGHLIGHT SHADOW
    # SIDE is left or right; PRESSED is 1 for the half pushed into the housing.
    half() {
        local side=$1 pressed=$2 x0 x1 y0=3 y1=21
        if [ "$side" = left ]; then x0=3 x1=21; else x0=23 x1=41; fi
        if [ "$pressed" = 1 ]; then
            y0=4 y1=20
            if [ "$side" = left ]; then x0=4; else x1=40; fi
        fi
        # bands of tone from the end (drawn first, widest) to the pivot
        local len=$((x1 - x0 + 1)) third=$(( (x1 - x0 + 1) / 3 ))
        args+=(-fill "$5" -draw "rectangle $x0,$y0 $x1,$y1")
        if [ "$side" = left ]; then
            args+=(-fill "$4" -draw "rectangle $((x0 + third)),$y0 $x1,$y1")
            args+=(-fill "$3" -draw "rectangle $((x0 + len - third)),$y0 $x1,$y1")
        else
            args+=(-fill "$4" -draw "rectangle $x0,$y0 $((x1 - third)),$y1")
            args+=(-fill "$3" -draw "rectangle $x0,$y0 $((x0 + third - 1)),$y1")
        fi
        args+=(-fill "$6" -draw "line $x0,$y0 $x1,$y0" -draw "line $x0,$y0 $x0,$y1")
        args+=(-fill "$7" -draw "line $x0,$y1 $x1,$y1" -draw "line $x1,$y0 $x1,$y1")
    }
    local on_ink off_ink
    if [ "$state" = on ]; then
        half left 1 "rgb(0,216,0)" "rgb(0,176,0)" "rgb(0,136,0)" "rgb(0,88,0)" "rgb(96,232,96)"
        half right 0 "rgb(176,176,176)" "rgb(200,200,200)" "rgb(224,224,224)" white "rgb(112,112,112)"
        on_ink="rgb(224,255,224)" off_ink="rgb(112,112,112)"
    else
        half left 0 "rgb(176,176,176)" "rgb(200,200,200)" "rgb(224,224,224)" white "rgb(112,112,112)"
        half right 1 "rgb(136,136,136)" "rgb(112,112,112)" "rgb(88,88,88)" "rgb(32,32,32)" "rgb(176,176,176)"
        on_ink="rgb(0,112,0)" off_ink=white
    fi
    args+=(-fill black -draw "line 22,2 22,22")
    # Legends, centred in each half.
    local ty=9 wo wf
    wo=$(pixel_width ON)
    wf=$(pixel_width OFF)
    local -a t
    mapfile -t t < <(pixel_text $(( 3 + (19 - wo) / 2 )) "$ty" ON)
    args+=(-fill "$on_ink" "${t[@]}")
    mapfile -t t < <(pixel_text $(( 23 + (19 - wf + 1) / 2 )) "$ty" OFF)
    args+=(-fill "$off_ink" "${t[@]}")
    convert "${args[@]}" -alpha off -depth 8 "PPM:$file"
}

# A small monitor showing "NZ": icon SIZE FILE
icon() {
    local s=$1 file=$2
    local -a args=(-size "${s}x${s}" xc:none +antialias -stroke none)
    if [ "$s" -eq 32 ]; then
        # stand
        args+=(-fill "rgb(64,64,72)" -draw "rectangle 13,24 18,27" -draw "rectangle 7,27 24,29")
        args+=(-fill "rgb(150,150,160)" -draw "line 8,27 23,27")
        # cabinet
        args+=(-fill "rgb(24,24,32)" -draw "roundrectangle 0,1 31,25 3,3")
        args+=(-fill "rgb(176,176,188)" -draw "roundrectangle 1,2 30,24 2,2")
        args+=(-fill "rgb(232,232,240)" -draw "line 3,2 28,2" -draw "line 1,4 1,22")
        args+=(-fill "rgb(96,96,108)" -draw "line 3,24 28,24" -draw "line 30,4 30,22")
        # screen with a dark-to-bright blue glow
        args+=(-fill "rgb(16,16,24)" -draw "rectangle 3,4 28,21")
        args+=(-fill "rgb(0,40,120)" -draw "rectangle 4,5 27,20")
        args+=(-fill "rgb(0,64,176)" -draw "rectangle 4,5 27,14")
        args+=(-fill "rgb(40,110,220)" -draw "rectangle 4,5 27,8")
        args+=(-fill "rgb(255,64,64)" -draw "point 27,23" -draw "point 26,23")
        # "NZ" in double-size pixel glyphs with a dark drop shadow
        local -a t
        mapfile -t t < <(pixel_text 6 7 NZ 2)
        args+=(-fill "rgb(0,16,48)" "${t[@]}")
        mapfile -t t < <(pixel_text 5 6 NZ 2)
        args+=(-fill "rgb(255,224,64)" "${t[@]}")
    else
        args+=(-fill "rgb(64,64,72)" -draw "rectangle 6,12 9,13" -draw "rectangle 3,14 12,15")
        args+=(-fill "rgb(24,24,32)" -draw "rectangle 1,0 14,0" -draw "rectangle 0,1 15,12")
        args+=(-fill "rgb(176,176,188)" -draw "rectangle 1,1 14,11")
        args+=(-fill "rgb(0,64,176)" -draw "rectangle 2,2 13,10")
        args+=(-fill "rgb(40,110,220)" -draw "rectangle 2,2 13,3")
        args+=(-fill "rgb(255,224,64)")
        # 5x5 "NZ"
        local rows=("#..#.####" "##.#...#." "#.##..#.." "#..#.#..." "#..#.####")
        local r c
        for r in 0 1 2 3 4; do
            for ((c = 0; c < 9; c++)); do
                [ "${rows[r]:c:1}" = "#" ] && args+=(-draw "point $((3 + c)),$((4 + r))")
            done
        done
    fi
    convert "${args[@]}" -depth 8 "PAM:$file"
}

# Button faces by group: power red, security amber, video blue, monitoring teal,
# small helpers violet, calls green, stream settings orange.
red="176 40 32"
amber="232 176 48"
blue="40 88 168"
teal="0 120 120"
violet="112 88 168"
green="40 128 56"
orange="240 136 32"

button POWR 95 35 8 "$red"    white "&Close"
button PASS 95 35 8 "$amber"  black "P&assword"
button SELE 95 35 8 "$blue"   white "Select &Video"
button SYSM 95 35 8 "$teal"   white "&System Mon"
button LOCA 95 35 8 "$blue"   white "Play &Location"
button OPTN 40 35 8 "$violet" white "&Opt"
button TEST 95 35 8 "$teal"   white "&Test"
button HELP 40 35 8 "$violet" white "Help|&?"
button PLAY 95 35 8 "$blue"   white "&Play"
button SAVE 95 35 8 "$green"  white "&Call Saver"
button VIDO 95 35 8 "$green"  white "&Call Player"
button OSTR 95 35 4 "$orange" black "Stream Prefs"
button TSTR 95 35 4 "$orange" black "Test Stream"

rocker on "$work/ROCK_OUT.ppm"
rocker off "$work/ROCK_IN.ppm"
echo "$work/ROCK_OUT.ppm $out/ROCK_OUT.bmp 4" >>"$jobs"
echo "$work/ROCK_IN.ppm $out/ROCK_IN.bmp 4" >>"$jobs"

icon 32 "$work/icon32.pam"
icon 16 "$work/icon16.pam"

python3 - "$jobs" "$out/QVBOX.ico" "$work/icon32.pam" "$work/icon16.pam" <<'PY'
import struct
import sys


def read_netpbm(path):
    """Returns (width, height, channels, bytes) of a binary PPM (P6) or PAM (P7) file."""
    data = open(path, "rb").read()
    if data.startswith(b"P7"):
        end = data.index(b"ENDHDR\n") + len(b"ENDHDR\n")
        fields = {}
        for line in data[:end].decode("ascii").splitlines()[1:-1]:
            if line and not line.startswith("#"):
                key, _, value = line.partition(" ")
                fields[key] = value.strip()
        w, h, ch = int(fields["WIDTH"]), int(fields["HEIGHT"]), int(fields["DEPTH"])
        if int(fields["MAXVAL"]) != 255:
            sys.exit(f"{path}: expected 8-bit samples")
        return w, h, ch, data[end:end + w * h * ch]
    if not data.startswith(b"P6"):
        sys.exit(f"{path}: not a PPM/PAM file")
    tokens, pos = [], 2
    while len(tokens) < 3:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        tokens.append(int(data[start:pos]))
    w, h, maxval = tokens
    if maxval != 255:
        sys.exit(f"{path}: expected 8-bit samples")
    pos += 1
    return w, h, 3, data[pos:pos + w * h * 3]


def median_cut(counts, n):
    """Deterministic median cut over a {colour: count} table, giving at most n colours."""
    boxes = [sorted(counts)]
    while len(boxes) < n:
        best, spread_best, axis_best = None, 0, 0
        for i, box in enumerate(boxes):
            if len(box) < 2:
                continue
            for axis in range(3):
                spread = max(c[axis] for c in box) - min(c[axis] for c in box)
                if spread > spread_best:
                    best, spread_best, axis_best = i, spread, axis
        if best is None:
            break
        box = sorted(boxes.pop(best), key=lambda c: (c[axis_best], c))
        total = sum(counts[c] for c in box)
        run, cut = 0, 1
        for j, c in enumerate(box[:-1]):
            run += counts[c]
            if run * 2 >= total:
                cut = j + 1
                break
        boxes[best:best] = [box[:cut], box[cut:]]
    palette = []
    for box in boxes:
        total = sum(counts[c] for c in box)
        palette.append(tuple((sum(c[k] * counts[c] for c in box) + total // 2) // total for k in range(3)))
    return palette


def palettise(pixels, n):
    """Maps RGB pixels onto at most n colours; returns (palette, indices)."""
    counts = {}
    for p in pixels:
        counts[p] = counts.get(p, 0) + 1
    if len(counts) <= n:
        palette = sorted(counts, key=lambda c: (-counts[c], c))
    else:
        # Too many shades of anti-aliased text: keep the face and edge colours exactly
        # and share the remaining entries out among the rare in-between shades.
        ranked = sorted(counts, key=lambda c: (-counts[c], c))
        keep = [c for c in ranked[:n // 2] if counts[c] >= 8]
        rest = {c: counts[c] for c in ranked[len(keep):]}
        palette = keep + sorted(set(median_cut(rest, n - len(keep))) - set(keep))
    index = {c: i for i, c in enumerate(palette)}
    cache = {}

    def nearest(p):
        if p not in cache:
            cache[p] = min(range(len(palette)), key=lambda i: sum((p[k] - palette[i][k]) ** 2 for k in range(3)))
        return cache[p]

    return palette, [index[p] if p in index else nearest(p) for p in pixels]


def write_bmp(path, w, h, rgb, bits):
    """Uncompressed bottom-up BMP v3 with a full 2**bits-entry palette."""
    pixels = [tuple(rgb[i:i + 3]) for i in range(0, len(rgb), 3)]
    palette, idx = palettise(pixels, 1 << bits)
    palette += [(0, 0, 0)] * ((1 << bits) - len(palette))
    stride = ((w * bits + 31) // 32) * 4
    rows = []
    for y in range(h - 1, -1, -1):
        line = idx[y * w:(y + 1) * w]
        if bits == 8:
            row = bytes(line)
        else:
            line = line + [0] * (w % 2)
            row = bytes((line[i] << 4) | line[i + 1] for i in range(0, len(line), 2))
        rows.append(row + b"\0" * (stride - len(row)))
    image = b"".join(rows)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 0, len(image), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + colours + image)


def icon_image(path):
    """One 32-bit icon entry: BITMAPINFOHEADER, BGRA rows bottom-up, then the AND mask."""
    w, h, ch, data = read_netpbm(path)
    if ch != 4:
        sys.exit(f"{path}: icon pictures need an alpha channel")
    xor, mask = [], []
    mstride = ((w + 31) // 32) * 4
    for y in range(h - 1, -1, -1):
        bitsrow = 0
        for x in range(w):
            r, g, b, a = data[(y * w + x) * 4:(y * w + x) * 4 + 4]
            if a < 128:
                r = g = b = a = 0
                bitsrow |= 1 << (w - 1 - x)
            else:
                a = 255
            xor.append(struct.pack("<BBBB", b, g, r, a))
        mask.append(bitsrow.to_bytes((w + 7) // 8, "big") + b"\0" * (mstride - (w + 7) // 8))
    body = b"".join(xor) + b"".join(mask)
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(body), 0, 0, 0, 0)
    return w, h, info + body


jobs, ico_path, *icon_sources = sys.argv[1:]
for line in open(jobs):
    src, dst, bits = line.split()
    w, h, ch, data = read_netpbm(src)
    write_bmp(dst, w, h, data, int(bits))

entries = [icon_image(p) for p in icon_sources]
directory = struct.pack("<HHH", 0, 1, len(entries))
offset = len(directory) + 16 * len(entries)
blobs = b""
for w, h, blob in entries:
    directory += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(blob), offset + len(blobs))
    blobs += blob
with open(ico_path, "wb") as f:
    f.write(directory + blobs)
PY

# Check what was written: size and bit depth straight from each BMP header.
python3 - "$out" <<'PY'
import struct
import sys

want = {
    "POWR": (95, 35, 8), "PASS": (95, 35, 8), "ROCK": (45, 25, 4), "SELE": (95, 35, 8),
    "SYSM": (95, 35, 8), "LOCA": (95, 35, 8), "OPTN": (40, 35, 8), "TEST": (95, 35, 8),
    "HELP": (40, 35, 8), "PLAY": (95, 35, 8), "SAVE": (95, 35, 8), "VIDO": (95, 35, 8),
    "OSTR": (95, 35, 4), "TSTR": (95, 35, 4),
}
bad = 0
for name, (w, h, bits) in want.items():
    for state in ("OUT", "IN"):
        path = f"{sys.argv[1]}/{name}_{state}.bmp"
        head = open(path, "rb").read(54)
        size, bw, bh, planes, bpp, comp = struct.unpack("<IiiHHI", head[14:34])
        if head[:2] != b"BM" or size != 40 or (bw, bh, bpp) != (w, h, bits) or planes != 1 or comp != 0:
            print(f"draw-buttons: {path}: got {bw}x{bh} {bpp}-bit, want {w}x{h} {bits}-bit", file=sys.stderr)
            bad += 1
sys.exit(1 if bad else 0)
PY

echo "draw-buttons: wrote 28 bitmaps and QVBOX.ico to $out"
