#!/usr/bin/env bash
# One close request, as a window manager sends it, ends the program within a
# second whatever window is up, and nothing it started outlives it (a chooser
# it runs as an outside program); on the way, a closed menu leaves no picture. Each case starts the program in a private
# home (@HOME@ in a step) with the maker's service unreachable (a closed local port), brings up
# a window as a user would, sends WM_DELETE_WINDOW once and waits, bounded, for
# the process to end. A case runs several times: the faults it guards against
# depend on when the request arrives.
# usage: close_once.sh PROGRAM SIMULATED_DEVICE_PROGRAM X11CLOSE
set -u
app=$1
simulated=$2
x11close=$3
rounds=${CLOSE_ONCE_ROUNDS:-3}
# Long enough for a cold, busy machine to show each window. The program ends
# well within a second of the request; the bound leaves room for a busy machine.
bound=30
within=3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Menu bar items and rows (main window pixels; the menu bar is the same on every page).
file_menu=18,12
help_menu=497,12
help_website=530,36
help_updates=530,58
folders_menu=422,12
folders_impulses=460,36

failed=0
run() {
  local name=$1 program=$2 device=$3
  shift 3
  for ((round = 1; round <= rounds; ++round)); do
    local home attempt rc=122
    # A menu that did not take the clicks (122: dismissed by a busy machine
    # before its row lit up) is tried again from the start, twice at most;
    # every other sign and the close itself get no second chance.
    for ((attempt = 1; attempt <= 3 && rc == 122; ++attempt)); do
      home=$work/$name-$round-$attempt
      mkdir -p "$home/data/Kestrunex/Brevion Remote RX310" "$home/config"
      mkdir -m 700 "$home/run"
      # A case may start with cabinets on the computer (a copy of its folder).
      [ -n "${cabinets_seed:-}" ] && cp -al "$cabinets_seed" "$home/data/Kestrunex/Cabinets"
      # Nothing listens on port 9 here: every request to the service fails at once.
      echo "http://127.0.0.1:9/" >"$home/data/Kestrunex/Brevion Remote RX310/RemoteLocalConfig.txt"
      # CASE_PATH, when set, is the program's PATH (one without the desktop's choosers).
      PATH=${CASE_PATH:-$PATH} HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run \
        RX310_SIMULATED_DEVICE=$device X11CLOSE_SHOT=$home/failed.ppm X11CLOSE_WITHIN=$within \
        "$x11close" "Brevion" "$bound" "${@//@HOME@/$home}" -- "$program" >"$home/out.txt" 2>&1
      rc=$?
    done
    # Whatever the program started runs with its home: nothing may outlive
    # it (a process that ended, a zombie too, shows no environment). What
    # does is reported, then stopped.
    local left
    left=$(grep -lzxF "HOME=$home" /proc/[0-9]*/environ 2>/dev/null | while read -r f; do
      p=${f%/environ}
      echo -n " ${p#/proc/}($(cat "$p/comm" 2>/dev/null))"
      kill -9 "${p#/proc/}" 2>/dev/null
    done)
    if [ $rc -ne 0 ]; then
      echo "$name, round $round: exit code $rc${left:+, left running:$left}"
      cat "$home/out.txt"
      failed=$((failed + 1))
      return
    fi
    if [ -n "$left" ]; then
      echo "$name, round $round: still running after the program ended:$left"
      failed=$((failed + 1))
      return
    fi
  done
  echo "$name: ended after one close request ($rounds rounds)"
}

# The close sent the instant the window appears, before anything is drawn in it.
run at-once "$app" ""
# An open menu.
run menu "$app" "" grey:5,100 menu:$file_menu
# A menu closed without a choice: the page is drawn again where it was (its
# picture must not stay on screen until the pointer moves).
run closed-menu "$app" "" grey:5,100 menu:$help_menu click:$help_menu nopopup grey:$help_website grey:530,90
# A blocking window: the website link's check finds no connection.
run blocking "$app" "" grey:5,100 menu:$help_menu pick:$help_website white:375,300
# A non-blocking window over a device's page: the update check's "No Internet connection".
run no-connection "$simulated" rx310 title:5A000001 menu:$help_menu pick:$help_updates white:712,300 grey:538,250
# The same after its "Search the Kestrune knowledge base" link was followed (nothing
# opens pages here: the launch fails at once, as on a desktop without a browser).
run no-connection-link "$simulated" rx310 title:5A000001 menu:$help_menu pick:$help_updates white:712,300 \
  grey:538,250 click:665,545
# The migration window a Lumo with old firmware opens by itself.
run migration "$simulated" oldlumo title:5B000001 white:100,240
# A blocking question at start: an RX-310 without cabinets asks whether to load the
# default ones (the sign: its "Load cabinets manually" button).
run question "$simulated" emptyrx310 title:5A000001 white:100,240 colour:575,385
# A transfer running: the migration's preset backup, from a device that answers slowly
# (its folder is made on the backup's thread, once it runs).
run backup "$simulated" oldlumoslow title:5B000001 white:100,240 click:500,385 \
  "file:@HOME@/data/Kestrunex/Presets/Backup/5B000001"

# The start-up listing running: a cabinets folder of many description files,
# still being unpacked when the window manager's close comes, as the window
# shows the device or within the program's first second. The copies are hard
# links: the listing replaces a file it rewrites, never writes into it.
seed=$work/cabinets
mkdir -p "$seed"
python3 - "$seed" <<'EOF_PY'
import os, sys, zlib
picture = os.urandom(32768).hex().upper()
for i in range(1000):
    xml = ('<?xml version="1.0" encoding="UTF-8"?>\n<Cabinet Version="2" InfDate="2024-01-01" Size="5" '
           'Instrument="0"><Image Data="%s"/><CabDsc>Cabinet %d</CabDsc></Cabinet>' % (picture, i))
    with open(os.path.join(sys.argv[1], "Startup %04d.kscab" % i), "wb") as f:
        f.write(zlib.compress(xml.encode()))
EOF_PY
for ms in 0 500 1000; do
  cabinets_seed=$seed run "start-up-listing-$ms" "$simulated" rx310 title:5A000001 after:$ms
done

# A folder chooser up (Folders, "Select user impulse directory"): the desktop's
# own, an outside program (zenity, which tools/setup.sh test installs, or
# kdialog, taken in a KDE session), and JUCE's own window where the program
# finds no such program on its PATH.
found=0
if command -v zenity >/dev/null; then
  found=1
  KDE_FULL_SESSION= run chooser-zenity "$app" "" grey:5,100 menu:$folders_menu pick:$folders_impulses \
    "window:Select the folder"
fi
if command -v kdialog >/dev/null; then
  found=1
  KDE_FULL_SESSION=true run chooser-kdialog "$app" "" grey:5,100 menu:$folders_menu pick:$folders_impulses \
    "window:Select the folder"
fi
[ $found -eq 1 ] || echo "chooser-outside: neither zenity nor kdialog is installed (tools/setup.sh test installs zenity): case left out"
mkdir -p "$work/no-choosers"
CASE_PATH=$work/no-choosers run chooser-own "$app" "" grey:5,100 menu:$folders_menu pick:$folders_impulses \
  "window:Select the folder"

[ $failed -eq 0 ] || { echo "$failed case(s) failed"; exit 1; }
echo "every case ended after one close request"
