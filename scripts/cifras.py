#!/usr/bin/python3
"""The figures of one `make bench` run as a Markdown table of ratios.

    scripts/cifras.py CARPETA            # the table, from CARPETA/*.json and CARPETA/*.txt
    scripts/cifras.py CARPETA --readme README.md
                                         # the same table written between the README's marks

CARPETA holds the benchmarks' JSON output (--benchmark_out) and the text
output of the scripts that print "CIFRA clave=valor ..." lines.
"""
import glob
import json
import os
import re
import sys

INICIO = "<!-- cifras: scripts/cifras.py las escribe desde make bench -->"
FIN = "<!-- /cifras -->"

# (benchmark, figure, measured counter, reference counter, unit, ratio counter, goal)
FIGURAS = [
    ("BM_Zetas/100", "`tarvesk-cli zetas 1 100` on the PNP stand-in, wall time, against the time the stand-in says it spent answering in the same run (median of the runs; measured and reference: the best run)",
     "s_programa", "s_impresora", "s", "razon", 1.10),
    ("BM_Zetas/100", "the same, worst run", None, None, "", "razon_mayor", None),
    ("BM_Zetas/100", "the same, against a replay of the run's calls in a fresh process (not the stand-in's time in the program: see below)",
     "s_programa", "s_repeticion", "s", "razon_repeticion", None),
    ("BM_Zetas/100", "the least reader of Zs, for comparison: a process that only loads the stand-in, makes the run's same calls and writes each Z's answer to a file, against the stand-in's time in its own run (median)",
     None, None, "", "razon_minimo", None),
    ("BM_Zetas/100", "the stand-in's own account checked: the run's calls made back to back in a fresh process, against the time their journal lines say (median; 1 is an account that leaves nothing out)",
     None, None, "", "cuenta_impresora", None),
    ("BM_Zetas/1000", "`tarvesk-cli zetas 1 1000`, wall time, against the stand-in's own time in the same run (median of the runs)",
     "s_programa", "s_impresora", "s", "razon", 1.10),
    ("BM_Zetas/1000", "the same, worst run", None, None, "", "razon_mayor", None),
    ("BM_Zetas/1000", "the same, against a replay in a fresh process",
     "s_programa", "s_repeticion", "s", "razon_repeticion", None),
    ("BM_Zetas/1000", "the least reader of Zs, the same way",
     None, None, "", "razon_minimo", None),
    ("BM_Zetas/1000", "page faults of the program's run, against the replay's (memory handed back and faulted in again shows here)",
     "fallos_programa", "fallos_impresora", "", None, None),
    ("BM_TickIncompletosFrenteANoCoinciden", "a tick over 1,000 unchanged incomplete files, against a tick over 10,000 non-matching files (CPU)",
     "ms_incompletos", "ms_no_coinciden", "ms", "razon", 1.0),
    ("BM_TickIncompletosFrenteANoCoinciden", "the same 1,000 files each read again, as every tick did before (and still does for a file changed a moment ago)",
     "ms_incompletos_releidos", "ms_no_coinciden", "ms", "razon_releidos", None),
    ("BM_ReglaZetaRequerida", "the Z-required rule, `rreporte` of 1,000,000 records against 10,000",
     "ms_1000000", "ms_10000", "ms", "razon", 1.10),
    ("BM_ReglaZetaRequerida", "the reading the rule used to make (every record from the first), 1,000,000 records, against the rule now",
     "ms_1000000_leyendo_todo", "ms_1000000", "ms", None, None),
    ("BM_RecuperacionDeUnImpreso", "the recovery of a document printed before a stop, `rreporte` of 1,000,000 records against 10,000",
     "ms_1000000", "ms_10000", "ms", "razon", 1.10),
    ("BM_LoteDeUnaCorrida", "a run's 22 log records appended as one batch, against one `write()` a record",
     None, None, "", "razon_lote", 2.0),
    ("BM_LoteDeUnaCorrida", "the same 22 records appended one by one (as before)",
     None, None, "", "razon_uno_a_uno", None),
    ("BM_FacturaPorTcp", "driver, an invoice over TCP to the simulator, time per command against the pause each command must make",
     "ms_por_comando", "pausa_ms_por_comando", "ms", None, None),
    ("BM_LlegadaHastaLaImpresora", "a document's first byte to the printer, against the run's mandated pauses (900 ms)",
     "ms_primer_byte", "pausas_primer_byte_ms", "ms", "razon_primer_byte", None),
]


def lee_benchmarks(carpeta):
    r = {}
    for archivo in sorted(glob.glob(os.path.join(carpeta, "*.json"))):
        try:
            with open(archivo) as f:
                datos = json.load(f)
        except (OSError, ValueError):
            continue
        for b in datos.get("benchmarks", []):
            nombre = re.sub(r"/(iterations|manual_time|real_time).*$", "", b.get("name", ""))
            nombre = re.sub(r"/(iterations:\d+|manual_time|real_time)", "", nombre)
            r[nombre] = b
    return r


def lee_cifras(carpeta):
    r = {}
    for archivo in sorted(glob.glob(os.path.join(carpeta, "*.txt"))):
        with open(archivo, errors="replace") as f:
            for linea in f:
                if linea.startswith("CIFRA "):
                    for par in linea.split()[1:]:
                        clave, _, valor = par.partition("=")
                        try:
                            r[clave] = float(valor)
                        except ValueError:
                            pass
    return r


def numero(v, unidad=""):
    if v is None:
        return "—"
    texto = f"{v:.3g}" if abs(v) < 1000 else f"{v:,.0f}"
    return texto + (" " + unidad if unidad else "")


def fila(figura, medido, referencia, razon, meta):
    estado = ""
    if meta is not None and razon is not None:
        estado = "yes" if razon <= meta else "**no**"
    r = "—" if razon is None else (f"{razon:.3f}" if razon < 10 else numero(razon))
    return (f"| {figura} | {medido} | {referencia} | {r} | "
            f"{'≤ ' + numero(meta) if meta is not None else ''} | {estado} |")


def tabla(carpeta):
    b = lee_benchmarks(carpeta)
    c = lee_cifras(carpeta)
    filas = ["| Figure | Measured | Reference | Ratio | Goal | Met |",
             "|---|---|---|---|---|---|"]
    vistos = set()
    for nombre, figura, med, ref, unidad, clave, meta in FIGURAS:
        x = b.get(nombre)
        if not x:
            filas.append(fila(figura, "not run", "", None, meta))
            continue
        vistos.add(nombre)
        m = x.get(med) if med else None
        rf = x.get(ref) if ref else None
        razon = x.get(clave) if clave else (m / rf if m is not None and rf else None)
        filas.append(fila(figura, numero(m, unidad), numero(rf, unidad), razon, meta))
    # The desktop program's memory.
    if "escritorio_reposo_kb" in c and "escritorio_pico_kb" in c:
        reposo, pico = c["escritorio_reposo_kb"], c["escritorio_pico_kb"]
        filas.append(fila("`tarvesk` peak resident memory over a run that prints the sample documents, against the main window idle",
                          numero(pico / 1024, "MB"), numero(reposo / 1024, "MB"), pico / reposo, 1.5))
    else:
        filas.append(fila("`tarvesk` peak resident memory against idle", "not run", "", None, 1.5))
    # Every other ratio a benchmark reports beside a goal (the table engine's
    # batch appends among them).
    for nombre, x in sorted(b.items()):
        if nombre in vistos:
            continue
        for clave in sorted(k for k in x if k.startswith("razon")):
            meta = x.get("meta" + clave[len("razon"):]) or x.get("meta")
            if "orden_ms" in x and "linea_ms" in x:  # the driver over a 9600-baud line
                filas.append(fila(f"driver, `{nombre[3:]}` over a 9600-baud pty, against the line time of its bytes",
                                  numero(x["orden_ms"], "ms"), numero(x["linea_ms"], "ms"), x[clave], meta))
            else:
                filas.append(fila(f"`{nombre}` {clave}", "", "", x[clave], meta))
    return "\n".join(filas) + "\n"


def escribe_readme(ruta, texto):
    with open(ruta) as f:
        todo = f.read()
    if INICIO not in todo or FIN not in todo:
        sys.exit(f"{ruta}: faltan las marcas {INICIO} ... {FIN}")
    antes, resto = todo.split(INICIO, 1)
    _, despues = resto.split(FIN, 1)
    with open(ruta, "w") as f:
        f.write(antes + INICIO + "\n\n" + texto + "\n" + FIN + despues)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    texto = tabla(sys.argv[1])
    if len(sys.argv) == 4 and sys.argv[2] == "--readme":
        escribe_readme(sys.argv[3], texto)
    else:
        sys.stdout.write(texto)


if __name__ == "__main__":
    main()
