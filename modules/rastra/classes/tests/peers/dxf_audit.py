"""Reads a DXF file with ezdxf, audits it and prints what the tests check.

Usage: dxf_audit.py FILE

Prints one "name value" line each: the audit's errors and fixes, the
number of entities in the model space, and the count of each entity type
("type LINE 12"). Exit status 0 when the file was read, 2 when ezdxf
refused it (the reason on stderr).
"""
import collections
import sys

import ezdxf


def main(argv):
    if len(argv) != 2:
        print("usage: dxf_audit.py FILE", file=sys.stderr)
        return 2
    try:
        doc = ezdxf.readfile(argv[1])
    except (IOError, ezdxf.DXFStructureError) as error:
        print("not read: %s" % error, file=sys.stderr)
        return 2
    auditor = doc.audit()
    for error in auditor.errors:
        print("audit error: %s" % (error.message,), file=sys.stderr)
    msp = doc.modelspace()
    types = collections.Counter(entity.dxftype() for entity in msp)
    print("errors %d" % len(auditor.errors))
    print("fixes %d" % len(auditor.fixes))
    print("entities %d" % sum(types.values()))
    for name in sorted(types):
        print("type %s %d" % (name, types[name]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
