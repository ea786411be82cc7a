# Prints a table: its fields as name:type:length:decimals, then one record a
# line, values separated by tabs (dates YYYY-MM-DD, numbers as read).
import sys
import dbfread

tabla = dbfread.DBF(sys.argv[1], encoding="cp1252", char_decode_errors="strict")
print("\t".join("%s:%s:%d:%d" % (c.name, c.type, c.length, c.decimal_count) for c in tabla.fields))
for registro in tabla:
    valores = []
    for v in registro.values():
        if v is None:
            valores.append("")
        elif hasattr(v, "isoformat"):
            valores.append(v.isoformat())
        else:
            valores.append(str(v))
    print("\t".join(valores))
