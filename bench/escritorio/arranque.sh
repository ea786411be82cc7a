#!/usr/bin/env bash
# Start-up of the desktop program, the main window's idle memory, and the
# peak of a run that prints the sample documents.
#
#   bench/escritorio/arranque.sh [BUILD] [VECES]
#
# Each run starts tarvesk on a fresh demo installation and reads its start-up
# trace (TARVESK_TRAZA): the moment each stage window opens, counted from the
# process start. The way to the login window holds the stage animations
# (about 6 s by design); the splash time is the program's own start. With
# automatic login the main window opens instead; its memory is read from
# /proc after it has idled. Runs under Xvfb when xvfb-run is there (the real
# X11 path), else on the offscreen platform.
set -euo pipefail
build=${1:-build}
veces=${2:-5}
raiz=$(cd "$(dirname "$0")/../.." && pwd)
case "$build" in /*) ;; *) build="$raiz/$build" ;; esac
bin="$build/bin"
for p in tarvesk tarvesk-cli ../banco/dornix-sim ../lib/tarvesk/DN64.so; do
  [ -x "$bin/$p" ] || { echo "falta $bin/$p; construya primero" >&2; exit 1; }
done

if [ -z "${TARVESK_BANCO_DENTRO:-}" ] && [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  TARVESK_BANCO_DENTRO=1 exec xvfb-run -a -s '-screen 0 1280x800x24' "$0" "$@"
fi
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
plataforma=${QT_QPA_PLATFORM:-xcb}

tmp=$(mktemp -d)
pid="" sim_pid=""
fin() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  exec 3>&- 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap fin EXIT
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# One run up to the trace line $2; leaves that line's milliseconds in t1 and
# those of entra0 in t0, with the program still running as $pid.
corre() {
  local inst=$1 hasta=$2 log=$tmp/log i
  (cd "$inst" && TARVESK_TRAZA=1 exec "$bin/tarvesk") >"$log" 2>&1 &
  pid=$!
  # The log is made by the program's shell: it may not be there on the first look.
  for ((i = 0; i < 300; i++)); do
    grep -qs "^tarvesk: $hasta " "$log" && break
    sleep 0.05
  done
  t0=$(sed -n 's/^tarvesk: entra0 \([0-9]*\) ms$/\1/p' "$log")
  t1=$(sed -n "s/^tarvesk: $hasta \([0-9]*\) ms$/\1/p" "$log")
  [ -n "$t1" ] || { echo "tarvesk no llegó a $hasta:" >&2; cat "$log" >&2; exit 1; }
}

termina() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=""; }

inst="$tmp/inst"
"$bin/tarvesk-cli" instalar "$inst" >/dev/null
# The printer the main window checks and then watches for: the simulator on 127.0.0.1.
mkdir -p "$inst/impresora" "$inst/entrada"
mkfifo "$inst/impresora/ordenes"
"$build/banco/dornix-sim" --carpeta "$inst/impresora" <"$inst/impresora/ordenes" >"$inst/impresora/sim.out" 2>&1 &
sim_pid=$!
exec 3>"$inst/impresora/ordenes"
for ((i = 0; i < 100; i++)); do grep -q "^TCP " "$inst/impresora/sim.out" && break; sleep 0.1; done
puerto=$(sed -n 's/^TCP 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$inst/impresora/sim.out")
"$bin/ajusta-instalacion" "$inst" ximpresora modelo=3 tipo=3 ip=127.0.0.1 puerta="$puerto"
"$bin/ajusta-instalacion" "$inst" xsistema archifis="$inst/entrada/*.txt" colaimpre=2 tiempo=1
"$bin/ajusta-instalacion" "$inst" xcontrol rif=J-31234567-8

echo "Plataforma: $plataforma, $veces arranques"
splash=() login=()
for ((n = 0; n < veces; n++)); do
  corre "$inst" seguridad
  termina
  splash+=("$t0") login+=("$t1")
done
echo "Hasta la presentación (entra0): ${splash[*]} ms"
echo "Hasta la ventana de ingreso (seguridad): ${login[*]} ms"

printf 'automatico=si\n' >"$inst/estacion.ini"
corre "$inst" inicio
printf 'Hasta la ventana principal con ingreso automático: %s ms\n' "$t1"
sleep "${REPOSO:-10}"
[ -e "$inst/est_001.txt" ] || echo "aviso: la verificación de la impresora no escribió est_001.txt" >&2
rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
pss=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null || echo "?")
cpu=$(awk '{print $14 + $15}' "/proc/$pid/stat")
sleep 5
cpu2=$(awk '{print $14 + $15}' "/proc/$pid/stat")
echo "Ventana principal en reposo (${REPOSO:-10} s): RSS ${rss} kB, PSS ${pss} kB, pico ${hwm} kB"
echo "CPU en reposo: $(( (cpu2 - cpu) * 1000 / $(getconf CLK_TCK) )) ms en 5 s"

# Then the sample documents through the printing form, one after the other,
# and the peak of the whole run (the company is an ordinary taxpayer: the
# special taxpayer's invoice would wait for good).
docs=(factura.txt devolucion.txt reporte_x.txt reporte_z.txt)
for n in "${docs[@]}"; do
  doc="$raiz/examples/$n"
  cp "$doc" "$inst/entrada/.$n.part" && mv "$inst/entrada/.$n.part" "$inst/entrada/$n"
  for ((i = 0; i < 1200; i++)); do [ -e "$inst/entrada/$n" ] || break; sleep 0.1; done
  [ -e "$inst/entrada/$n" ] && echo "aviso: $n no se imprimió" >&2
done
sleep 2
pico=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
despues=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
termina
echo "Tras imprimir ${#docs[@]} documentos: RSS ${despues} kB, pico de la corrida ${pico} kB"
# One line for scripts/bench.
echo "CIFRA escritorio_reposo_kb=$rss escritorio_pico_kb=$pico escritorio_tras_imprimir_kb=$despues"
