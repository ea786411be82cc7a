#!/usr/bin/env bash
# Runs a window test program on a virtual screen of its own (Xvfb, 1920x1080)
# under the openbox window manager, as a desktop would show the windows:
#
#   ventanas_reales.sh ESCALA PROGRAMA [ARGUMENTOS...]
#
# ESCALA is Qt's scale factor (1, 1.25, 1.5). The server picks a free display
# itself (-displayfd), so parallel runs never race for one; each run also has
# its own runtime folder for the program's single-instance lock.
set -euo pipefail
escala=$1
shift

tmp=$(mktemp -d)
chmod 700 "$tmp"
xvfb=""
wm=""
fin() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap fin EXIT

# Waits up to 10 s for a file with something in it; else shows the log.
espera() {
    for _ in $(seq 100); do
        [ -s "$1" ] && return 0
        sleep 0.1
    done
    cat "$2" >&2
    echo "$3 no arranco" >&2
    exit 1
}

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$tmp/pantalla" 2>"$tmp/xvfb.log" &
xvfb=$!
espera "$tmp/pantalla" "$tmp/xvfb.log" Xvfb
export DISPLAY=":$(tr -dc 0-9 <"$tmp/pantalla")"

# openbox runs its start-up command once it manages the screen.
openbox --sm-disable --startup "sh -c 'echo listo >$tmp/wm_listo'" >"$tmp/wm.log" 2>&1 &
wm=$!
espera "$tmp/wm_listo" "$tmp/wm.log" openbox

export XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
export QT_SCALE_FACTOR="$escala"
export TARVESK_GESTOR_VENTANAS=openbox
# Under the sanitizer build, what the desktop's libraries keep is not ours.
supp="$(cd "$(dirname "$0")" && pwd)/lsan_sistema.supp"
export LSAN_OPTIONS="suppressions=$supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$@"
