# Prints the first sheet of an XLS file, one row a line, cells separated by
# tabs, each as kind:value (t text, n number, f date YYYY-MM-DD, v empty).
import sys
import xlrd

libro = xlrd.open_workbook(sys.argv[1])
hoja = libro.sheet_by_index(0)
print("hoja:" + hoja.name)
for r in range(hoja.nrows):
    celdas = []
    for c in range(hoja.ncols):
        celda = hoja.cell(r, c)
        if celda.ctype == xlrd.XL_CELL_TEXT:
            celdas.append("t:" + celda.value)
        elif celda.ctype == xlrd.XL_CELL_DATE:
            a, m, d = xlrd.xldate_as_tuple(celda.value, libro.datemode)[:3]
            celdas.append("f:%04d-%02d-%02d" % (a, m, d))
        elif celda.ctype == xlrd.XL_CELL_NUMBER:
            celdas.append("n:" + repr(celda.value))
        else:
            celdas.append("v:")
    print("\t".join(celdas))
